#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {
class JsonValue;
}

namespace Game::Collectibles {

// Checks on the names and categories authored theme records carry.
class ThemeNames {
public:
    ThemeNames() = delete;

    // A resource or id name from data: non-empty, only [A-Za-z0-9_-], so it can never form a path.
    static bool IsResourceName(std::string_view name);
    // "Default", "Special" or "Invisible" as 0, 1, 2; a missing member is Default; nullopt for anything else.
    static std::optional<int> ParseCategory(const Platform::JsonValue* value);
    // The member as a string, or nullopt.
    static std::optional<std::string> StringMember(const Platform::JsonValue& object, std::string_view name);
};

} // namespace Game::Collectibles
