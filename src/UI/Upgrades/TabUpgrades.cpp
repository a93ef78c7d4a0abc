/*
 * Shows upgrade offers in a fixed set of rows that are refilled, shown or hidden, never created
 * anew after Create. Events drive the rest: an upgrade change refills and resizes the rows at
 * once, while a money change only sets a flag that Update turns into a single refresh. Those two
 * events are heard only while the tab is enabled, so OnEnable catches up on what was missed. The
 * events that scroll back to the start stay subscribed from Awake to OnDestroy.
 */
#include "UI/Upgrades/TabUpgrades.h"

#include "EventBus.h"
#include "Game/UpgradeController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Comfort/ComfortUpgradeControlsView.h"
#include "UI/UiBuild.h"
#include "UI/Upgrades/UpgradeView.h"

#include <string>
#include <vector>

namespace UI::Upgrades {

TabUpgrades& TabUpgrades::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "TabUpgrades").GetGameObject();
    // Built inactive, so that the first OnEnable finds the rows.
    const bool wasActive = object.ActiveSelf();
    object.SetActive(false);
    const UiBuild::ScrollRow row = UiBuild::AddHorizontalScrollRow(object, "Rows", UpgradeView::Height);
    Platform::Ui::ScrollRect& scroll = row.scroll;
    Platform::Ui::RectTransform& rows = row.content;

    auto& tab = object.AddComponent<TabUpgrades>();
    tab._upgradeViewParent = Platform::Ref<Platform::Ui::RectTransform>(rows);
    tab._scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(scroll);
    for (int i = 0; i < NumRows; ++i) {
        UpgradeView& view = UpgradeView::Create(rows.GetGameObject(), "Upgrade" + std::to_string(i));
        Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(view.GetGameObject());
        rect.anchorMin = {0.0f, 0.5f};
        rect.anchorMax = {0.0f, 0.5f};
        rect.pivot = {0.0f, 0.5f};
        // With a row width of 300, say, the rows start at 10, 320 and 630. OnUpgradesChanged sizes
        // the content with the same step, so the two formulas must change together.
        rect.anchoredPosition = {Spacing + static_cast<float>(i) * (UpgradeView::Width + Spacing), 0.0f};
        // Rows are stored from left to right, because OnUpgradesChanged gives the offer at index i
        // to the row at index i.
        tab._upgradeViews.emplace_back(view);
    }
    object.SetActive(wasActive);
    return tab;
}

// Can return null, so callers need to check, as the methods here do.
Platform::Ui::ScrollRect* TabUpgrades::GetScrollRect() const {
    return _scrollRect.Get();
}

void TabUpgrades::Awake() {
    EventBus::OnAscended.Add(this, &TabUpgrades::ScrollToStartOnAscended);
    EventBus::OnGameStateSwitched.Add(this, &TabUpgrades::ScrollToStart);
}

// Each handler added in Awake is removed here, so that the bus does not call into a destroyed tab.
void TabUpgrades::OnDestroy() {
    EventBus::OnAscended.Remove(this, &TabUpgrades::ScrollToStartOnAscended);
    EventBus::OnGameStateSwitched.Remove(this, &TabUpgrades::ScrollToStart);
}

void TabUpgrades::OnEnable() {
    EventBus::OnUpgradesChanged.Add(this, &TabUpgrades::OnUpgradesChanged);
    EventBus::OnMoneyChanged.Add(this, &TabUpgrades::OnMoneyChanged);
    // The handler ignores the id, so an empty one does for a full refill. UpdateFields then also
    // clears a flag left from before the tab was disabled.
    OnUpgradesChanged({});
    UpdateFields();
}

void TabUpgrades::OnDisable() {
    EventBus::OnUpgradesChanged.Remove(this, &TabUpgrades::OnUpgradesChanged);
    EventBus::OnMoneyChanged.Remove(this, &TabUpgrades::OnMoneyChanged);
}

void TabUpgrades::Update() {
    if (_pricesDirty) {
        UpdateFields();
    }
}

void TabUpgrades::OnPurchase(UpgradeView& /*upgradeView*/) {}

// Until this is called the reference is empty and refills skip the controls.
void TabUpgrades::SetComfortControls(Comfort::ComfortUpgradeControlsView& controls) {
    _comfortUpgradeControlsView = Platform::Ref<Comfort::ComfortUpgradeControlsView>(controls);
    controls.Initialize(_upgradeViews);
}

// Refills every row whichever upgrade changed, since one change can move other offers to different
// rows.
void TabUpgrades::OnUpgradesChanged(std::string_view /*upgradeId*/) {
    std::vector<Game::UpgradeController::AvailableUpgrade> offers;
    // Without a controller the list stays empty, which hides all rows.
    if (Game::UpgradeController* controller = Game::UpgradeController::Instance) {
        offers = controller->GetAvailableUpgrades();
    }
    int shown = 0;
    for (std::size_t i = 0; i < _upgradeViews.size(); ++i) {
        UpgradeView* view = _upgradeViews[i].Get();
        if (view == nullptr) {
            continue;
        }
        Platform::GameObject& row = view->GetGameObject();
        // With 3 offers rows 0 to 2 show and the rest hide; offers beyond the last row are left
        // out.
        const bool hasOffer = i < offers.size();
        if (row.ActiveSelf() != hasOffer) {
            row.SetActive(hasOffer);
        }
        // A hidden row keeps its last offer unseen.
        if (hasOffer) {
            view->Initialize(offers[i], [this](UpgradeView& purchased) { OnPurchase(purchased); });
            ++shown;
        }
    }
    if (Platform::Ui::RectTransform* rows = _upgradeViewParent.Get()) {
        // Three rows of width 300 give 10 + 3 * 310 = 940: the last one ends at 930, which leaves
        // the same gap on the right as on the left.
        rows->sizeDelta = {Spacing + static_cast<float>(shown) * (UpgradeView::Width + Spacing), UpgradeView::Height};
    }
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        // Has to follow the resize, as fewer rows can leave the old scroll position past the new
        // end.
        scroll->Clamp();
    }
    // Comes last, so the controls work from rows that already hold their new offers.
    if (Comfort::ComfortUpgradeControlsView* controls = _comfortUpgradeControlsView.Get();
        controls != nullptr && controls->IsActiveAndEnabled()) {
        controls->UpdateButtons();
    }
}

void TabUpgrades::OnMoneyChanged(double /*money*/, bool /*skipAudio*/) {
    _pricesDirty = true;
}

void TabUpgrades::UpdateFields() {
    // Cleared before the loop, so a money change raised during it sets the flag again for the next
    // Update.
    _pricesDirty = false;
    for (const auto& ref : _upgradeViews) {
        if (UpgradeView* view = ref.Get()) {
            view->UpdateFields();
        }
    }
}

// Needed only for its signature: this event passes an int, OnGameStateSwitched nothing.
void TabUpgrades::ScrollToStartOnAscended(int /*levelBefore*/) {
    ScrollToStart();
}

void TabUpgrades::ScrollToStart() {
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        // Stops the glide first, or leftover inertia could carry the row away from the start
        // again.
        scroll->StopMovement();
        scroll->SetNormalizedPosition({0.0f, scroll->NormalizedPosition().y});
    }
}

} // namespace UI::Upgrades
