#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The term tables of the game's languages (Languages/lang-<code>.json in the resources, an object from term to
// text) and the culture's case mapping. One language is loaded at a time.
class Localization {
public:
    Localization() = delete;

    // Replaces the loaded table. False, with the current table kept, when the code is not a plain language code
    // ("en", "pt-BR"), the file is missing or it is not an object of texts.
    static bool LoadLanguage(std::string_view code);
    // Nullptr when the loaded table has no such term. The pointer stays valid until the next load.
    static const std::string* Get(std::string_view term);
    // Empty until a language has been loaded.
    static const std::string& CurrentLanguage();
    // Full Unicode upper-casing by the invariant culture, which is the game's culture whatever the language.
    static std::string ToUpper(std::string_view utf8);

    // Empties the table and forgets the language.
    static void ResetForTests();
};

} // namespace Platform
