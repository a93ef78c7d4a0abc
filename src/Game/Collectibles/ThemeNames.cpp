/*
 * Turns raw members of authored theme records into checked values, with nullopt or false for what
 * doesn't fit, so the loaders can leave out a bad record.
 */
#include "Game/Collectibles/ThemeNames.h"

#include "Platform/Json/JsonValue.h"

namespace Game::Collectibles {

bool ThemeNames::IsResourceName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    // Dots and slashes fail here, so "../a" is refused while "ice-2" passes.
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The result is a plain int, which the caller casts to its own category enum; the enum's numbers
// must match the ones here. A member that is present but no string isn't treated as missing: it
// gives nullopt, not Default.
std::optional<int> ThemeNames::ParseCategory(const Platform::JsonValue* value) {
    if (value == nullptr) {
        return 0;
    }
    const std::string* name = value->AsString();
    if (name == nullptr) {
        return std::nullopt;
    }
    if (*name == "Default") {
        return 0;
    }
    if (*name == "Special") {
        return 1;
    }
    if (*name == "Invisible") {
        return 2;
    }
    return std::nullopt;
}

std::optional<std::string> ThemeNames::StringMember(const Platform::JsonValue& object, std::string_view name) {
    const Platform::JsonValue* value = object.Find(name);
    const std::string* text = value != nullptr ? value->AsString() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    return *text;
}

} // namespace Game::Collectibles
