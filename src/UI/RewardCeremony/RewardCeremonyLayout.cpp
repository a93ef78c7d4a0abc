/*
 * Works out where reward icons sit and which HUD point they fly to, from its arguments alone and
 * with no state between calls. IconPosition chooses between a centred icon, the starter bundle's
 * fixed pattern, a side-by-side pair and a ring, with Rotate turning the offsets. TargetFor is
 * independent of the positions.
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

Platform::Vec2 RewardCeremonyLayout::IconPosition(int k, int n, bool isStarterBundle) {
    if (n <= 1) {
        return {};
    }
    if (isStarterBundle) {
        switch (k) {
        case 0:
            return {0.0f, 240.0f};
        case 1:
            return {200.0f, 100.0f};
        case 2:
        case 3:
        case 4:
            // Icons 2, 3 and 4 turn by -20, 0 and 20 degrees, so icon 3 stays at (-200, 100).
            return Rotate({-200.0f, 100.0f}, -20.0f + 20.0f * static_cast<float>(k - 2));
        default: {
            // The bottom row spreads from -300 to 300; with a single icon on it (six rewards) it sits in the middle.
            const int span = n - 6;
            // With eight rewards, icons 5, 6 and 7 get x -300, 0 and 300.
            const float share = span > 0 ? std::min(1.0f, static_cast<float>(k - 5) / static_cast<float>(span)) : 0.5f;
            return {-300.0f + 600.0f * share, k % 2 == 1 ? -264.0f : -160.0f};
        }
        }
    }
    if (n == 2) {
        // The pair lies level: icon 0 at x -128, icon 1 at x 128.
        return Rotate({0.0f, 128.0f}, static_cast<float>(k) * 180.0f + 90.0f);
    }
    // The radius grows by 8 per icon: four icons sit 176 out, 90 degrees apart.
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
