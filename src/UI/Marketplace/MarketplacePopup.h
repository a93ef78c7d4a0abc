#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <array>
#include <cstdint>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
class Toggle;
} // namespace Platform::Ui

namespace UI {
class UIController;
}

namespace UI::Marketplace {

class BoostItemsTab;
class PermanentUpgradesTab;
namespace IapShop {
class IapShopView;
}

// The marketplace: the shop, the permanent enhancements and the boost items in three tabs chosen by toggles
// (0, 1, 2). A new popup is made on every open and destroyed when it closes.
class MarketplacePopup final : public Platform::Component, public IBackButtonStackObject {
public:
    static constexpr int ShopIndex = 0;
    static constexpr int EnhancementsIndex = 1;
    static constexpr int BoostItemsIndex = 2;

    // Makes a new popup under the controller's popup layer (an open one is closed first); null without a layer.
    static MarketplacePopup* Open(UIController& ui);
    // Destroys the open popup, if any.
    static void HideMarketplacePopup();
    static MarketplacePopup* Current();

    void ShowIapShop();
    void ShowPermanentUpgrades();
    void ShowBoostItems();
    void Show();
    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    void OnToggleChanged(bool isOn);

    Platform::Ui::Label* Title() const;
    Platform::Ui::Label* Footer() const;
    Platform::Ui::Toggle* TabToggle(int index) const;
    Platform::Ui::Label* TabLabel(int index) const;
    PermanentUpgradesTab* Enhancements() const;
    IapShop::IapShopView* Shop() const;
    BoostItemsTab* BoostItems() const;

protected:
    void OnDestroy() override;

private:
    static MarketplacePopup& Build(Platform::GameObject& parent);
    void Select(int index);

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _title;
    std::array<Platform::Ref<Platform::Ui::Label>, 3> _tabLabels;
    Platform::Ref<Platform::Ui::Label> _footerText;
    std::array<Platform::Ref<Platform::Ui::Toggle>, 3> _toggles;
    Platform::Ref<IapShop::IapShopView> _iapShopView;
    Platform::Ref<PermanentUpgradesTab> _permanentUpgradesTab;
    Platform::Ref<BoostItemsTab> _boostItemsTab;
    uint64_t _closeListener = 0;
};

} // namespace UI::Marketplace
