#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
class ScrollRect;
} // namespace Platform::Ui

namespace UI::Comfort {
class ComfortUpgradeControlsView;
}

namespace UI::Upgrades {

class UpgradeView;

// The upgrades tab: the ten cheapest run-upgrade levels for sale, one per row, cheapest first, in a horizontal
// scroll view. Rows without an offer are hidden.
class TabUpgrades : public Platform::Component {
public:
    static constexpr int NumRows = 10;
    // Space around and between the rows.
    static constexpr float Spacing = 10.0f;

    // Builds the view under parent (stretched over it) and returns it.
    static TabUpgrades& Create(Platform::GameObject& parent);

    // The rows in display order.
    const std::vector<Platform::Ref<UpgradeView>>& UpgradeViews() const { return _upgradeViews; }
    Platform::Ui::ScrollRect* GetScrollRect() const;

    // The callback the rows call before a purchase; nothing is done with it here.
    void OnPurchase(UpgradeView& upgradeView);

    // The convenience controls that buy from these rows: they get the rows now and are recomputed after every
    // refill while they are shown.
    void SetComfortControls(Comfort::ComfortUpgradeControlsView& controls);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnUpgradesChanged(std::string_view upgradeId);
    void OnMoneyChanged(double money, bool skipAudio);
    void UpdateFields();
    void ScrollToStart();
    void ScrollToStartOnAscended(int levelBefore);

    Platform::Ref<Platform::Ui::RectTransform> _upgradeViewParent;
    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    std::vector<Platform::Ref<UpgradeView>> _upgradeViews;
    Platform::Ref<Comfort::ComfortUpgradeControlsView> _comfortUpgradeControlsView;
    // Money changes of one frame are drawn once, in Update.
    bool _pricesDirty = false;
};

} // namespace UI::Upgrades
