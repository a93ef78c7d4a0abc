#pragma once

namespace Game::Skills {

// Offers skill picks when a merge level reaches the next upgrade-level threshold. The skills issue provides the
// real controller; Instance is null until then and the start-up skips it.
class SkillsUnlockController {
public:
    virtual ~SkillsUnlockController() = default;

    static inline SkillsUnlockController* Instance = nullptr;

    // Subscribes to the level-up events of the running game.
    virtual void Initialize() = 0;
};

} // namespace Game::Skills
