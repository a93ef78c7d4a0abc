/*
 * Finds the shown theme's index in the unlocked list and steps it by one, wrapping at the ends.
 */
#include "Game/Collectibles/ThemeStepping.h"

#include <algorithm>

namespace Game::Collectibles {

namespace {

// The index is signed so that -1 can stand for an id not in the list.
long PositionOf(const std::vector<std::string>& unlocked, std::string_view shown) {
    const auto found = std::find(unlocked.begin(), unlocked.end(), shown);
    return found != unlocked.end() ? static_cast<long>(found - unlocked.begin()) : -1;
}

} // namespace

std::optional<std::string> ThemeStepping::Next(const std::vector<std::string>& unlocked, std::string_view shown) {
    if (unlocked.empty()) {
        return std::nullopt;
    }
    // Of 3 themes, index 2 gives 3 % 3 = 0 and an absent id gives 0 % 3 = 0. The empty check above
    // keeps the divisor from being zero.
    const long at = (PositionOf(unlocked, shown) + 1) % static_cast<long>(unlocked.size());
    return unlocked[static_cast<std::size_t>(at)];
}

std::optional<std::string> ThemeStepping::Previous(const std::vector<std::string>& unlocked, std::string_view shown) {
    if (unlocked.empty()) {
        return std::nullopt;
    }
    long at = PositionOf(unlocked, shown) - 1;
    // Index 0 gives -1 and an absent id gives -2; both land on the last.
    if (at < 0) {
        at = static_cast<long>(unlocked.size()) - 1;
    }
    return unlocked[static_cast<std::size_t>(at)];
}

} // namespace Game::Collectibles
