#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// The previous and next buttons of the theme previews: a step through the unlocked themes of one kind, wrapping
// at both ends. An id not in the list counts as standing before the first, so next gives the first and previous
// the last.
class ThemeStepping {
public:
    ThemeStepping() = delete;

    // Nullopt for an empty list.
    static std::optional<std::string> Next(const std::vector<std::string>& unlocked, std::string_view shown);
    static std::optional<std::string> Previous(const std::vector<std::string>& unlocked, std::string_view shown);
};

} // namespace Game::Collectibles
