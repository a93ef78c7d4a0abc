#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
} // namespace Platform::Ui

namespace UI {
class LongPressButton;
}
namespace UI::Upgrades {
class UpgradeView;
}

namespace UI::Comfort {

// The upgrade group of the convenience controls: one button buys, in the upgrades tab's row order (cheapest
// first), as many offered upgrades as the money covers; a hold button keeps buying the cheapest offer.
class ComfortUpgradeControlsView final : public Platform::Component {
public:
    static constexpr Platform::Vec2 Size{820.0f, 150.0f};

    // How many of the offers, in row order, the money covers and what they cost together: offers are taken while
    // the running total stays within the money (an exact fit counts), and the first that would exceed it ends the
    // walk.
    struct Amount {
        int Count = 0;
        double Total = 0.0;
    };
    static Amount AmountOfUpgradesToBuy(const std::vector<double>& pricesInRowOrder, double money);
    // The two buttons' texts and state for an amount; firstPrice is the cheapest offer's.
    struct Look {
        std::string PurchaseText;
        std::string HoldText;
        bool Interactable = false;
    };
    static Look LookOf(const Amount& amount, double firstPrice);

    // Builds the group (hidden until the controller decides it) centred at position under parent.
    static ComfortUpgradeControlsView& Create(Platform::GameObject& parent, Platform::Vec2 position);

    // The upgrades tab's rows, in display order.
    void Initialize(std::vector<Platform::Ref<Upgrades::UpgradeView>> upgradeViews);
    // Recomputes the amount and both buttons from the rows and the money.
    void UpdateButtons();
    void OnPurchaseUpgradesButton();
    void OnHoldToPurchaseUpgradesButton();

    int AmountToBuy() const { return _amountOfUpgradesToBuy; }
    Platform::Ui::Label* Title() const;
    Platform::Ui::Button* PurchaseButton() const;
    Platform::Ui::Label* PurchaseButtonText() const;
    LongPressButton* HoldButton() const;
    Platform::Ui::Label* HoldButtonText() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // The rows that show an offer now, in row order.
    std::vector<Upgrades::UpgradeView*> OfferedRows() const;
    void OnMoneyChanged(double money, bool skipAudio);

    std::vector<Platform::Ref<Upgrades::UpgradeView>> _upgradeViews;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Button> _purchaseUpgradesButton;
    Platform::Ref<Platform::Ui::Label> _purchaseUpgradesButtonText;
    Platform::Ref<LongPressButton> _holdToPurchaseUpgradesButton;
    Platform::Ref<Platform::Ui::Label> _holdToPurchaseUpgradesButtonText;
    int _amountOfUpgradesToBuy = 0;
    // Money changes of one frame recompute the buttons once, in Update.
    bool _buttonsDirty = false;
    uint64_t _purchaseListener = 0;
    uint64_t _holdListener = 0;
};

} // namespace UI::Comfort
