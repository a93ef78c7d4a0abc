/*
 * Lays out a fixed set of NumRows boost rows once and fills them with the permanent ad offers in
 * list order. Rows beyond the offers are hidden, and offers beyond the rows aren't shown. Boost
 * changes reassign and refresh the rows while upgrade changes only refresh them, and both are
 * listened to only while the tab is enabled. The scroll resets after an ascension or a game state
 * switch are subscribed from Awake to OnDestroy, so they also apply to a hidden tab.
 */
#include "UI/Boosts/TabBoosts.h"

#include "EventBus.h"
#include "Game/BoostModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Boosts/BoostView.h"
#include "UI/UiBuild.h"

#include <string>
#include <utility>

namespace UI::Boosts {

TabBoosts& TabBoosts::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "TabBoosts").GetGameObject();
    // Built inactive, so that the first OnEnable finds the rows.
    const bool wasActive = object.ActiveSelf();
    object.SetActive(false);
    const UiBuild::ScrollRow row = UiBuild::AddHorizontalScrollRow(object, "Rows", BoostView::Height);
    auto& tab = object.AddComponent<TabBoosts>();
    tab._boostViewParent = Platform::Ref<Platform::Ui::RectTransform>(row.content);
    tab._scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(row.scroll);
    for (int i = 0; i < NumRows; ++i) {
        std::string name = "Boost";
        name += std::to_string(i);
        BoostView& view = BoostView::Create(row.content.GetGameObject(), std::move(name));
        Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(view.GetGameObject());
        rect.anchorMin = {0.0f, 0.5f};
        rect.anchorMax = {0.0f, 0.5f};
        rect.pivot = {0.0f, 0.5f};
        // Positions are fixed, whether or not a row is shown. Each step is the row width of 300
        // plus the spacing, so row 2 starts at 600 + 3 * Spacing.
        rect.anchoredPosition = {Spacing + static_cast<float>(i) * (BoostView::Width + Spacing), 0.0f};
        tab._boostViews.emplace_back(view);
    }
    row.content.sizeDelta = {Spacing + static_cast<float>(NumRows) * (BoostView::Width + Spacing), 0.0f};
    // Assigns the models while the tab is inactive, so the texts aren't filled yet; activating the
    // tab runs OnEnable, which repeats this and fills them.
    tab.OnBoostsChanged();
    object.SetActive(wasActive);
    return tab;
}

BoostView* TabBoosts::Row(int index) const {
    return index >= 0 && index < static_cast<int>(_boostViews.size())
               ? _boostViews[static_cast<std::size_t>(index)].Get()
               : nullptr;
}

void TabBoosts::Awake() {
    EventBus::OnAscended.Add(this, [this](int) { ScrollToStart(); });
    EventBus::OnGameStateSwitched.Add(this, [this] { ScrollToStart(); });
}

void TabBoosts::OnDestroy() {
    EventBus::OnAscended.Remove(this);
    EventBus::OnGameStateSwitched.Remove(this);
}

void TabBoosts::OnEnable() {
    EventBus::OnBoostsChanged.Add(this, [this] { OnBoostsChanged(); });
    // Upgrades change the durations.
    EventBus::OnUpgradesChanged.Add(this, [this](std::string_view) { UpdateAllRows(); });
    OnBoostsChanged();
}

void TabBoosts::OnDisable() {
    EventBus::OnBoostsChanged.Remove(this);
    EventBus::OnUpgradesChanged.Remove(this);
}

void TabBoosts::OnBoostsChanged() {
    const auto& offers = Game::BoostModel::PermanentAdOfferBoostModels();
    for (std::size_t i = 0; i < _boostViews.size(); ++i) {
        BoostView* view = _boostViews[i].Get();
        if (view == nullptr) {
            continue;
        }
        if (i < offers.size()) {
            // Activated first, because UpdateBuyButton, which Initialize calls, does nothing for
            // an inactive row.
            view->GetGameObject().SetActive(true);
            view->Initialize(offers[i]);
        } else {
            view->GetGameObject().SetActive(false);
        }
    }
    // Initialize returns early for a model the row already has, so the rows are refreshed here to
    // pick up the changed boosts.
    UpdateAllRows();
}

void TabBoosts::UpdateAllRows() {
    for (const auto& row : _boostViews) {
        if (BoostView* view = row.Get()) {
            view->UpdateBuyButton();
        }
    }
}

void TabBoosts::ScrollToStart() {
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->StopMovement();
        scroll->SetNormalizedPosition({0.0f, scroll->NormalizedPosition().y});
    }
}

} // namespace UI::Boosts
