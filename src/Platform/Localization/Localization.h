#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Platform {

// The term tables of the game's languages (Languages/lang-<code>.json in the resources, an object from term to
// text) and the culture's case mapping. One language is loaded at a time.
class Localization {
public:
    Localization() = delete;

    // The languages the game offers, in the order the options show them.
    static constexpr std::array<std::string_view, 6> Languages = {"en", "de", "fr", "es", "pt", "ko"};
    static constexpr std::string_view DefaultLanguage = "en";

    // The code when it is one of Languages, else the default (a stored code from another build or a damaged file).
    static std::string_view KnownLanguageOrDefault(std::string_view code);
    // The player's choice, kept in the preferences so that the next start opens in it.
    static constexpr std::string_view LanguagePreferenceKey = "loc.language";

    // Loads the table of KnownLanguageOrDefault(code) and keeps it as the player's choice. False, with the current
    // table and choice kept, when it cannot be read.
    static bool SwitchLanguage(std::string_view code);

    // Replaces the loaded table. False, with the current table kept, when the code is not a plain language code
    // ("en", "pt-BR"), the file is missing or it is not an object of texts.
    static bool LoadLanguage(std::string_view code);
    // The first of the device's preferred languages that the game offers, else the default.
    static std::string_view DeviceLanguage();
    // At start: the player's stored choice (a code outside Languages means the default), else the device's
    // language; the default when that table cannot be read. False when neither loads.
    static bool LoadStartLanguage();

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
