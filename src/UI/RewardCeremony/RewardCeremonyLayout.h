#pragma once

#include "Game/RewardType.h"
#include "Platform/Math/Vec2.h"
#include "Service/InAppPurchases/IapShopConfig.h"

#include <string_view>

namespace UI::RewardCeremony {

// Where the ceremony puts its reward icons around the present, and which HUD point each reward flies to.
class RewardCeremonyLayout {
public:
    RewardCeremonyLayout() = delete;

    // The shop's starter bundle, whose rewards get a layout of their own.
    static constexpr std::string_view StarterBundleProductId =
        Service::InAppPurchases::IapShopConfig::StarterBundleProductId;

    // Between the centres of two neighbouring icons of the starter bundle's grid: an icon (220) and a gap.
    static constexpr Platform::Vec2 StarterSpacing{250.0f, 250.0f};

    enum class LandingTarget { MoneyText, PremiumText, BoostsTab, VaultTab };

    // The local position of icon k of n in the icon parent (canvas units).
    static Platform::Vec2 IconPosition(int k, int n, bool isStarterBundle);
    static bool IsStarterBundle(std::string_view iapProductId, int numRewards);
    static LandingTarget TargetFor(Game::RewardType type);
    // (x, y) turned counter-clockwise by the angle.
    static Platform::Vec2 Rotate(Platform::Vec2 point, float degrees);
};

} // namespace UI::RewardCeremony
