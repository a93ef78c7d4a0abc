#pragma once

#include <string>
#include <string_view>

namespace UI {

// Translations for labels that must never come out blank: a term with a text in the current language gives that
// text, anything else (a default text such as "Ok" passed where a term is expected) is shown as it stands.
class LocaText {
public:
    LocaText() = delete;

    static std::string Get(std::string_view termOrText);
    // Upper case by the invariant culture.
    static std::string Upper(std::string_view termOrText);
    // Wrapped in small-caps tags.
    static std::string SmallCaps(std::string_view termOrText);
};

} // namespace UI
