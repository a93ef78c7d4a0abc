#include "Game/Skills/SkillEffectController.h"

#include "Game/GameState.h"

#include <algorithm>

namespace Game::Skills {

SkillEffectController* SkillEffectController::Instance = nullptr;

const SkillEffectController& SkillEffectController::Current() {
    static const SkillEffectController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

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

} // namespace Game::Skills
