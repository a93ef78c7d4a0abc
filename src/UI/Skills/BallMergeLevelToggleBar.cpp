/*
 * Lays out one selector per merge level in a row and keeps them in step with the running game.
 * Create makes the toggles in a common group, and Initialize then binds each to the ball model of
 * its index and to one shared callback. While enabled, the bar listens to the event bus: skill
 * events refresh the markers at once, whereas game state changes only set a flag that the next
 * Update turns into a single pass over the toggles.
 */
#include "UI/Skills/BallMergeLevelToggleBar.h"

#include "EventBus.h"
#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/Skills/BallMergeLevelToggle.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

namespace {

constexpr int NumMergeLevels = Game::GameState::NumMergeLevels;

} // namespace

BallMergeLevelToggleBar& BallMergeLevelToggleBar::Create(Platform::GameObject& parent, float width) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, "BallToggles", {width, BallMergeLevelToggle::Size + 10.0f}).GetGameObject();
    auto& group = object.AddComponent<Platform::Ui::ToggleGroup>();
    BallMergeLevelToggleBar& bar = object.AddComponent<BallMergeLevelToggleBar>();
    bar._togglesParent = Platform::Ref<Platform::GameObject>(object);
    const float step = width / static_cast<float>(NumMergeLevels);
    // Centres each toggle in its share of the width, measured from the middle of the bar. With
    // width 900 and six levels the step is 150, so level 0 sits at 75 - 450 = -375 and level 5 at
    // 825 - 450 = 375.
    for (int level = 0; level < NumMergeLevels; ++level) {
        BallMergeLevelToggle& toggle = BallMergeLevelToggle::Create(object, group);
        toggle.GetGameObject().SetName("Toggle" + std::to_string(level));
        Platform::Ui::RectTransform::Of(toggle.GetGameObject()).anchoredPosition = {
            step * (static_cast<float>(level) + 0.5f) - width * 0.5f, 0.0f};
        bar._ballToggles.emplace_back(toggle);
    }
    return bar;
}

// The index in _ballToggles is the merge level, so the order in which Create fills the list
// matters. Each toggle gets its own copy of the callback.
void BallMergeLevelToggleBar::Initialize(std::function<void(int)> onToggleCallback) {
    if (_isInitialized) {
        Platform::Log::Warning("Already initialized, aborting!");
        return;
    }
    for (int level = 0; level < static_cast<int>(_ballToggles.size()); ++level) {
        if (BallMergeLevelToggle* toggle = _ballToggles[static_cast<std::size_t>(level)].Get()) {
            toggle->SetBallModel(Game::BallModel::Get(level), onToggleCallback);
        }
    }
    _isInitialized = true;
}

// Events are missed while disabled, so both checks run here to catch up. With no toggles in the
// list yet they do nothing.
void BallMergeLevelToggleBar::OnEnable() {
    EventBus::OnGameStateChanged.Add(this, &BallMergeLevelToggleBar::OnGameStateChanged);
    EventBus::OnNewSkillPickAvailable.Add(this, &BallMergeLevelToggleBar::CheckHighlights);
    EventBus::OnActiveSkillsUpdated.Add(this, &BallMergeLevelToggleBar::CheckHighlights);
    CheckVisibility();
    CheckHighlights(0, 0);
}

// Mirrors OnEnable; a subscription added there needs its removal here, or enabling again would add
// it twice.
void BallMergeLevelToggleBar::OnDisable() {
    EventBus::OnGameStateChanged.Remove(this, &BallMergeLevelToggleBar::OnGameStateChanged);
    EventBus::OnNewSkillPickAvailable.Remove(this, &BallMergeLevelToggleBar::CheckHighlights);
    EventBus::OnActiveSkillsUpdated.Remove(this, &BallMergeLevelToggleBar::CheckHighlights);
}

void BallMergeLevelToggleBar::OnGameStateChanged(Game::GameState& /*gameState*/) {
    // Every hit changes the state: the toggles are looked at once in the frame's update.
    _visibilityDirty = true;
}

void BallMergeLevelToggleBar::Update() {
    if (_visibilityDirty) {
        CheckVisibility();
    }
}

void BallMergeLevelToggleBar::CheckVisibility() {
    // Cleared before the pass, so a change reported during it is handled in the next Update. A
    // direct call also settles a pass that was still due.
    _visibilityDirty = false;
    for (const auto& toggle : _ballToggles) {
        if (BallMergeLevelToggle* each = toggle.Get()) {
            each->CheckVisibility();
        }
    }
}

// The parameters only match the events' signature; whichever level changed, all markers are worked
// out again.
void BallMergeLevelToggleBar::CheckHighlights(int /*ballLevel*/, int /*upgradeLevel*/) {
    for (const auto& toggle : _ballToggles) {
        if (BallMergeLevelToggle* each = toggle.Get()) {
            each->CheckHighlight();
        }
    }
}

// Goes through SetOn, so the callback runs even when that level is already selected. A level
// outside the row is ignored.
void BallMergeLevelToggleBar::SetBallLevel(int level) {
    if (BallMergeLevelToggle* toggle = Toggle(level)) {
        toggle->SetOn();
    }
}

// Null for a level outside the row, such as -1 or 6 with six toggles, and also for a toggle that
// no longer exists.
BallMergeLevelToggle* BallMergeLevelToggleBar::Toggle(int level) const {
    return level >= 0 && level < static_cast<int>(_ballToggles.size())
               ? _ballToggles[static_cast<std::size_t>(level)].Get()
               : nullptr;
}

} // namespace UI::Skills
