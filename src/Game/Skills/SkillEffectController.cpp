/*
 * Keeps one SkillEffects per merge level and recomputes them from the running game's picked
 * skills. FollowRun fills all six and then subscribes, after which a run change or an ascension
 * refreshes the whole set and a skill change refreshes a single level. Readers reach the
 * controller through Current and get references into the stored array, so a later recalculation
 * changes what they see.
 */
#include "Game/Skills/SkillEffectController.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Run.h"

#include <algorithm>

namespace Game::Skills {

SkillEffectController* SkillEffectController::Instance = nullptr;

const SkillEffectController& SkillEffectController::Current() {
    static const SkillEffectController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

// The callbacks registered by FollowRun hold this pointer, so they must be gone before the object
// is; a controller that never followed has none to remove.
SkillEffectController::~SkillEffectController() {
    if (_followsRun) {
        Run::Unfollow(this);
        EventBus::OnActiveSkillsUpdated.Remove(this, &SkillEffectController::OnActiveSkillsUpdated);
        EventBus::OnAscended.Remove(this, &SkillEffectController::OnAscended);
    }
}

void SkillEffectController::FollowRun() {
    if (_followsRun) {
        return;
    }
    _followsRun = true;
    RecalculateAll();
    Run::Follow(this, [this] { RecalculateAll(); });
    EventBus::OnActiveSkillsUpdated.Add(this, &SkillEffectController::OnActiveSkillsUpdated);
    EventBus::OnAscended.Add(this, &SkillEffectController::OnAscended);
}

// With a highest merge level of 3, -1 becomes 3, while 7 becomes 5 and -4 becomes 0. The looked-up
// level is clamped too, so the result is a valid array index.
int SkillEffectController::ClampedLevel(int ballMergeLevel) {
    if (ballMergeLevel == -1) {
        const auto& state = GameState::Instance;
        ballMergeLevel = state != nullptr ? state->GetHighestBallMergeLevel() : 0;
    }
    return std::clamp(ballMergeLevel, 0, NumMergeLevels - 1);
}

const SkillEffects& SkillEffectController::GetSkillEffects(int ballMergeLevel) const {
    return _skillEffects[static_cast<size_t>(ClampedLevel(ballMergeLevel))];
}

void SkillEffectController::SetSkillEffects(int ballMergeLevel, const SkillEffects& effects) {
    _skillEffects[static_cast<size_t>(ClampedLevel(ballMergeLevel))] = effects;
}

// Clamps by itself instead of using ClampedLevel, so -1 means level 0 here and not the highest
// level.
void SkillEffectController::Recalculate(int ballMergeLevel) {
    const int level = std::clamp(ballMergeLevel, 0, NumMergeLevels - 1);
    SkillEffects& effects = _skillEffects[static_cast<size_t>(level)];
    const auto& state = GameState::Instance;
    if (state == nullptr) {
        effects = SkillEffects();
        return;
    }
    effects.Recalculate(state->Skills.ActiveSkills[static_cast<size_t>(level)], level);
}

void SkillEffectController::RecalculateAll() {
    for (int level = 0; level < NumMergeLevels; ++level) {
        Recalculate(level);
    }
}

// The effects are recomputed before the events go out, so listeners read the new factors. The
// local shared_ptr keeps the game state alive while they run.
void SkillEffectController::OnActiveSkillsUpdated(int ballLevel, int /*upgradeLevel*/) {
    Recalculate(ballLevel);
    // Prices on screen follow the new factors.
    if (const std::shared_ptr<GameState> state = GameState::Instance) {
        EventBus::GameStateChanged(*state);
        EventBus::MoneyChanged(state->Money, true);
    }
}

void SkillEffectController::OnAscended(int /*levelBefore*/) {
    RecalculateAll();
}

} // namespace Game::Skills
