#pragma once

#include "Game/Skills/SkillType.h"

#include <vector>

namespace Game::Skills {

// Turns level-ups into skill picks once the run has skills unlocked: each threshold of the skill-unlock levels a
// merge level's level-ups reach earns it one pending pick, seeded from the threshold, the level and the run's seed.
// It also keeps the collection news the player has not seen and leads the player to them.
class SkillsUnlockController {
public:
    // The controller in effect; null until the root makes one.
    static SkillsUnlockController* Instance;

    SkillsUnlockController() = default;
    ~SkillsUnlockController();
    SkillsUnlockController(const SkillsUnlockController&) = delete;
    SkillsUnlockController& operator=(const SkillsUnlockController&) = delete;

    // Once, at the game's start: follows the level-ups of the running game and the collection's news.
    void Initialize();

    // Collection news wait to be seen.
    bool IsHighlightingCollection() const { return !_updatedSkillTypes.empty(); }
    // The player has seen the collection: the news and the guidance to it end.
    void SetHighlightsSatisfied();

    // A merge level's level-up count changed: one pick per threshold newly reached, in ascending order, each
    // announced with NewSkillPickAvailable.
    void OnBallLevelChange(int ballLevel, int upgradeLevel);
    void OnSkillCollectionUpdated(SkillType skillType, bool hasNewSkillType, bool hasNewRarity);

    const std::vector<SkillType>& UpdatedSkillTypes() const { return _updatedSkillTypes; }

private:
    std::vector<SkillType> _updatedSkillTypes;
    bool _initialized = false;
};

} // namespace Game::Skills
