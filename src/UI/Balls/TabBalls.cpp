/*
 * Builds one BallView per merge level up front, so an index into _ballViews is also the merge
 * level, and afterwards toggles, positions and refreshes these same views. UpdateRows decides
 * which rows are active and lays them out; it runs at creation, in Start and at each level start.
 * Ascending and game state switches scroll back to the left end, and a switch also refreshes the
 * active rows without deciding again which of them show.
 */
#include "UI/Balls/TabBalls.h"

#include "EventBus.h"
#include "Game/BallModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Balls/BallView.h"
#include "UI/UiBuild.h"

#include <string>

namespace UI::Balls {

TabBalls& TabBalls::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "TabBalls").GetGameObject();
    const UiBuild::ScrollRow row = UiBuild::AddHorizontalScrollRow(object, "Rows", BallView::Height);
    Platform::Ui::ScrollRect& scroll = row.scroll;
    Platform::Ui::RectTransform& rows = row.content;

    auto& tab = object.AddComponent<TabBalls>();
    tab._ballViewParent = Platform::Ref<Platform::Ui::RectTransform>(rows);
    tab._scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(scroll);
    for (int level = 0; level < Game::BallModel::NumberOfBalls; ++level) {
        BallView& view = BallView::Create(rows.GetGameObject(), "Ball" + std::to_string(level),
                                          Game::BallModel::Get(level), &scroll);
        tab._ballViews.emplace_back(view);
    }
    tab.UpdateRows();
    return tab;
}

Platform::Ui::ScrollRect* TabBalls::GetScrollRect() const {
    return _scrollRect.Get();
}

// Subscribed from Awake to OnDestroy rather than while enabled, so a level start still updates the
// rows of a tab that is hidden at that moment.
void TabBalls::Awake() {
    EventBus::OnLevelStarted.Add(this, &TabBalls::OnLevelStarted);
    EventBus::OnAscended.Add(this, &TabBalls::OnAscended);
    EventBus::OnGameStateSwitched.Add(this, &TabBalls::OnGameStateSwitched);
}

void TabBalls::OnDestroy() {
    EventBus::OnLevelStarted.Remove(this, &TabBalls::OnLevelStarted);
    EventBus::OnAscended.Remove(this, &TabBalls::OnAscended);
    EventBus::OnGameStateSwitched.Remove(this, &TabBalls::OnGameStateSwitched);
}

void TabBalls::Start() {
    UpdateRows();
}

BallView* TabBalls::GetBallView(int mergeLevel) const {
    if (mergeLevel < 0 || mergeLevel >= static_cast<int>(_ballViews.size())) {
        return nullptr;
    }
    return _ballViews[static_cast<std::size_t>(mergeLevel)].Get();
}

void TabBalls::OnLevelStarted() {
    UpdateRows();
}

void TabBalls::OnAscended(int /*levelBefore*/) {
    ScrollToStart();
}

void TabBalls::OnGameStateSwitched() {
    ScrollToStart();
    // Rows already shown were filled from the state before the switch.
    for (const auto& ref : _ballViews) {
        if (BallView* view = ref.Get(); view != nullptr && view->IsActiveAndEnabled()) {
            view->Refresh();
        }
    }
}

void TabBalls::UpdateRows() {
    // x is the left edge of the next shown row and ends up as the content width. Hidden rows don't
    // advance it, so they leave no gaps: with two rows shown it ends at 10 + 2 * (Width + 10),
    // which gives the same margin on the right as on the left.
    float x = Spacing;
    for (const auto& ref : _ballViews) {
        BallView* view = ref.Get();
        if (view == nullptr || view->BallModel() == nullptr) {
            continue;
        }
        const Game::BallModel& model = *view->BallModel();
        const bool shown = model.IsUnlocked() || model.IsUnlockable();
        Platform::GameObject& row = view->GetGameObject();
        // SetActive is called only on a real change; a row that was already showing gets a Refresh
        // instead.
        if (row.ActiveSelf() != shown) {
            row.SetActive(shown);
        } else if (shown && view->IsActiveAndEnabled()) {
            // A level start may come with a new state (a load, a restore) that no other notice announced.
            view->Refresh();
        }
        if (!shown) {
            continue;
        }
        if (auto* rect = row.GetComponent<Platform::Ui::RectTransform>()) {
            rect->anchorMin = {0.0f, 0.5f};
            rect->anchorMax = {0.0f, 0.5f};
            rect->pivot = {0.0f, 0.5f};
            rect->anchoredPosition = {x, 0.0f};
        }
        x += BallView::Width + Spacing;
    }
    if (Platform::Ui::RectTransform* rows = _ballViewParent.Get()) {
        rows->sizeDelta = {x, BallView::Height};
    }
    // The content may just have become narrower, when fewer rows show than before, so the scroll
    // position is brought back within its bounds.
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->Clamp();
    }
}

void TabBalls::ScrollToStart() {
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        // Stopped first, so that leftover scroll speed can't carry the rows away from the start
        // again; the vertical position is kept.
        scroll->StopMovement();
        scroll->SetNormalizedPosition({0.0f, scroll->NormalizedPosition().y});
    }
}

} // namespace UI::Balls
