/*
 * Keeps the terms of one language in memory and answers lookups from them. A load checks the code,
 * reads and parses the JSON file, fills a fresh table and only then moves it over the shared one,
 * so a failure on the way leaves the old terms in place. Startup chooses the language from the
 * preferences or the device, while a switch also saves the choice. The shared table has no lock,
 * so loads and lookups must not overlap across threads.
 */
#include "Platform/Localization/Localization.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Storage/Preferences.h"

#include <SDL.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace Platform {

namespace {

// The language and its terms are replaced together, so CurrentLanguage names the table that Get
// searches.
struct Table {
    std::string language;
    // The transparent std::less<> lets Get search with a string_view without building a
    // std::string first.
    std::map<std::string, std::string, std::less<>> terms;
};

Table& Current() {
    static Table table;
    return table;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "en", "pt-BR", "zh-Hant": a code that can only ever name a file in the languages folder.
bool IsLanguageCode(std::string_view code) {
    // For "pt-BR" the dash is at 2, which gives "pt" and "BR". Without a dash find returns npos,
    // and substr(0, npos) takes the entire code.
    const std::size_t dash = code.find('-');
    const std::string_view language = code.substr(0, dash);
    if (language.size() < 2 || language.size() > 3) {
        return false;
    }
    for (const char c : language) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    if (dash == std::string_view::npos) {
        return true;
    }
    // Only the first dash splits the code. A second one stays in this part and fails the character
    // test below, so "zh-Hant-TW" is refused.
    const std::string_view region = code.substr(dash + 1);
    if (region.size() < 2 || region.size() > 8) {
        return false;
    }
    for (const char c : region) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

} // namespace

// Matches exactly, so "pt-BR" gives "en" and not "pt". The returned view points at a constant,
// never at the caller's text, and so outlives the argument.
std::string_view Localization::KnownLanguageOrDefault(std::string_view code) {
    for (const std::string_view known : Languages) {
        if (known == code) {
            return known;
        }
    }
    return DefaultLanguage;
}

bool Localization::SwitchLanguage(std::string_view code) {
    const std::string_view language = KnownLanguageOrDefault(code);
    if (language != code) {
        Log::Warning("Localization: unknown language code, using " + std::string(language));
    }
    if (!LoadLanguage(language)) {
        return false;
    }
    // Reached only after a successful load, so a table that cannot be read is not stored as the
    // language of the next start.
    Preferences::SetString(LanguagePreferenceKey, language);
    Preferences::Save();
    return true;
}

bool Localization::LoadLanguage(std::string_view code) {
    if (!IsLanguageCode(code)) {
        Log::Warning("Localization: not a language code, nothing loaded");
        return false;
    }
    const std::string file = "Languages/lang-" + std::string(code) + ".json";
    const std::optional<std::string> text = Resources::ReadText(file);
    if (!text) {
        Log::Warning("Localization: missing term table " + file);
        return false;
    }
    std::string error;
    const std::optional<JsonValue> root = JsonValue::Parse(*text, &error);
    if (!root || !root->IsObject()) {
        Log::Error("Localization: unreadable term table " + file + ": " + (root ? "not an object" : error));
        return false;
    }
    Table table;
    table.language = std::string(code);
    for (const auto& [term, value] : root->Members()) {
        if (const std::string* translation = value.AsString()) {
            // A later duplicate wins, as it would for any other reader of the file.
            table.terms.insert_or_assign(term, *translation);
        } else {
            // A value of another kind costs only its own term; the rest of the table still loads.
            Log::Warning("Localization: term " + term + " in " + file + " is not a text");
        }
    }
    Current() = std::move(table);
    return true;
}

const std::string* Localization::Get(std::string_view term) {
    const auto& terms = Current().terms;
    const auto found = terms.find(term);
    return found != terms.end() ? &found->second : nullptr;
}

std::string_view Localization::DeviceLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string_view found = DefaultLanguage;
    // SDL returns null when it has no list to give, and otherwise ends the list with an entry
    // whose language is null.
    for (const SDL_Locale* locale = locales; locale != nullptr && locale->language != nullptr; ++locale) {
        // The country is not compared, so a device set to Brazilian Portuguese matches "pt".
        const auto known = std::find(Languages.begin(), Languages.end(), std::string_view(locale->language));
        if (known != Languages.end()) {
            // Taken from Languages and not from SDL's entry, so the view stays valid after the
            // list is freed.
            found = *known;
            break;
        }
    }
    SDL_free(locales);
    return found;
}

bool Localization::LoadStartLanguage() {
    const std::string stored = Preferences::GetString(LanguagePreferenceKey, "");
    // An empty preference means that no choice was stored, and only then is the device asked.
    const std::string_view language = stored.empty() ? DeviceLanguage() : KnownLanguageOrDefault(stored);
    if (LoadLanguage(language)) {
        return true;
    }
    // The default is tried only when another language failed, so its own file is not read a second
    // time after failing.
    return language != DefaultLanguage && LoadLanguage(DefaultLanguage);
}

const std::string& Localization::CurrentLanguage() {
    return Current().language;
}

// Malformed UTF-8 comes out as U+FFFD, which ICU substitutes while decoding.
std::string Localization::ToUpper(std::string_view utf8) {
    // The root locale is the invariant culture: full Unicode mapping (ß -> SS), no Turkish dotless i.
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toUpper(icu::Locale::getRoot());
    std::string upper;
    text.toUTF8String(upper);
    return upper;
}

void Localization::ResetForTests() {
    Current() = Table{};
}

} // namespace Platform
