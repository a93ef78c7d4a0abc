#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace Library {

// The selectable languages in the order the language screen lists them: the code the localisation switch takes,
// and the language's own name and its word for "use", joined by a comma.
class LocaModel {
public:
    LocaModel() = delete;

    static const std::vector<std::pair<std::string_view, std::string_view>>& Languages();
};

} // namespace Library
