/*
 * Stateless geometry and mapping for the reward ceremony: the view asks for one position per icon
 * while setting up, and for a landing target when the icons fly off.
 */
#include "UI/RewardCeremony/RewardCeremonyLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace UI::RewardCeremony {

Platform::Vec2 RewardCeremonyLayout::Rotate(Platform::Vec2 point, float degrees) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {static_cast<float>(point.x * c - point.y * s), static_cast<float>(point.x * s + point.y * c)};
}

bool RewardCeremonyLayout::IsStarterBundle(std::string_view iapProductId, int numRewards) {
    return numRewards >= 2 && iapProductId == StarterBundleProductId;
}

// A single icon stays at the origin. Five starter icons get 3 columns and 2 rows: the upper row at
// x -250, 0 and 250 with y 125, the lower at x -125 and 125 with y -125.
Platform::Vec2 RewardCeremonyLayout::IconPosition(int k, int n, bool isStarterBundle) {
    if (n <= 1) {
        return {};
    }
    if (isStarterBundle) {
        // A grid of up to four columns, each row centred, the rows centred on the present: every icon with its
        // count stands clear of the others.
        const int columns = n <= 4 ? n : (n <= 9 ? 3 : 4);
        const int rows = (n + columns - 1) / columns;
        const int row = k / columns;
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        const float x = (static_cast<float>(k % columns) - static_cast<float>(inRow - 1) * 0.5f) * StarterSpacing.x;
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * StarterSpacing.y;
        return {x, y};
    }
    if (n == 2) {
        // Turns of 90 and 270 degrees put the pair side by side, at x -128 and then 128.
        return Rotate({0.0f, 128.0f}, static_cast<float>(k) * 180.0f + 90.0f);
    }
    // A counter-clockwise ring from the top whose radius grows with n: three icons stand at 0, 120
    // and 240 degrees, 168 from the centre.
    return Rotate({0.0f, 8.0f * static_cast<float>(n) + 144.0f},
                  360.0f / static_cast<float>(n) * static_cast<float>(k));
}

RewardCeremonyLayout::LandingTarget RewardCeremonyLayout::TargetFor(Game::RewardType type) {
    switch (type) {
    case Game::RewardType::Cash:
        return LandingTarget::MoneyText;
    case Game::RewardType::Premium:
    case Game::RewardType::UnlockSafe:
        return LandingTarget::PremiumText;
    case Game::RewardType::BoostItem:
        return LandingTarget::BoostsTab;
    default:
        return LandingTarget::VaultTab;
    }
}

} // namespace UI::RewardCeremony
