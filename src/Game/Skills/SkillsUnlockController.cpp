/*
 * Listens to two hub events: level changes become pending picks in the running game's Skills, and
 * collection updates become news with a highlighted path. The run's ProcessedUpgradeLevels keeps a
 * threshold from paying out twice. Initialize subscribes and the destructor unsubscribes, so the
 * object must stay at one address in between.
 */
#include "Game/Skills/SkillsUnlockController.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/GameState.h"
#include "Game/PresentationPort.h"
#include "Game/Skills/SkillTutorial.h"

#include <cstdint>

namespace Game::Skills {

SkillsUnlockController* SkillsUnlockController::Instance = nullptr;

SkillsUnlockController::~SkillsUnlockController() {
    // A controller that was never initialized has no handlers to remove.
    if (_initialized) {
        EventBus::OnBallLevelChange.Remove(this, &SkillsUnlockController::OnBallLevelChange);
        EventBus::OnSkillCollectionUpdated.Remove(this, &SkillsUnlockController::OnSkillCollectionUpdated);
    }
}

void SkillsUnlockController::Initialize() {
    if (_initialized) {
        return;
    }
    _initialized = true;
    EventBus::OnBallLevelChange.Add(this, &SkillsUnlockController::OnBallLevelChange);
    EventBus::OnSkillCollectionUpdated.Add(this, &SkillsUnlockController::OnSkillCollectionUpdated);
}

void SkillsUnlockController::OnBallLevelChange(int ballLevel, int upgradeLevel) {
    // The shared pointer is copied to keep this game alive through the loop, whatever the
    // announced event's listeners do to the instance.
    const std::shared_ptr<GameState> state = GameState::Instance;
    if (state == nullptr || !state->HasUnlockedSkills || ballLevel < 0 || ballLevel >= Skills::NumMergeLevels) {
        return;
    }
    Skills& skills = state->Skills;
    for (const int threshold : Balancing::Instance().SkillUnlockUpgradeLevels) {
        int& processed = skills.ProcessedUpgradeLevels[static_cast<std::size_t>(ballLevel)];
        // With thresholds 5, 10 and 20 and 5 already processed, upgrade level 12 adds just the
        // pick for 10. The list must ascend: a lower threshold after a higher one would count as
        // processed.
        if (threshold > upgradeLevel || threshold <= processed) {
            continue;
        }
        // Marked before the event is raised, so a nested level change cannot earn the same pick
        // again.
        processed = threshold;
        // Seeds add in 32 bits and wrap.
        const uint32_t seed = static_cast<uint32_t>(threshold) + static_cast<uint32_t>(ballLevel) +
                              static_cast<uint32_t>(state->MainSeed) + 17u;
        // Threshold 10, merge level 2 and main seed 100 give seed 129.
        skills.AvailableSkillPicks.push_back(AvailableSkillPick{ballLevel, threshold, static_cast<int32_t>(seed)});
        EventBus::NewSkillPickAvailable(ballLevel, threshold);
    }
}

void SkillsUnlockController::OnSkillCollectionUpdated(SkillType skillType, bool hasNewSkillType, bool hasNewRarity) {
    if (!hasNewSkillType && !hasNewRarity) {
        return;
    }
    // Recorded even when no path is highlighted below, so the news waits until
    // SetHighlightsSatisfied; a type may appear more than once.
    _updatedSkillTypes.push_back(skillType);
    const GameState* state = GameState::Instance.get();
    // The state is tested separately because HasDoneFirstSkillPick is also true without a game.
    if (state != nullptr && state->HasUnlockedSkills && SkillTutorial::HasDoneFirstSkillPick() &&
        PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->HighlightPathToSkills();
    }
}

void SkillsUnlockController::SetHighlightsSatisfied() {
    _updatedSkillTypes.clear();
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->StopHighlightingPathToSkills();
    }
}

} // namespace Game::Skills
