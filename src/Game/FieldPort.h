#pragma once

#include "Game/SpecialSparkType.h"

#include <memory>
#include <vector>

namespace Game {

class Reward;

// What the rules and the game flow ask of the live field: level starts (also those offline progress reaches), the
// game pause, the ascension's fresh start, the sudden-death check after a boost change, and the special sparks that
// boosts bring. FieldController
// implements it and the app installs it; tests of the rules install a recording one. While Instance is null the
// rules change nothing on a field.
class FieldPort {
public:
    virtual ~FieldPort() = default;

    static FieldPort* Instance;

    // Starts a level of the running state; gifts found by offline damage are appended to giftRewards when given.
    virtual void StartLevel(int currentLevel, std::vector<std::shared_ptr<Reward>>* giftRewards, double offlineDamage,
                            bool hasSwitchedLevels, bool hasSwitchedGameStates) = 0;
    // The game pause: physics of every spark off, and nothing re-aims, until Unpause.
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    // Removes every spark and starts level 1 of the new run.
    virtual void Ascend() = 0;
    // Updates the sudden-death state from the boost and the live obstacles.
    virtual void CheckForSuddenDeath() = 0;
    virtual bool HasSpecialSpark(SpecialSparkType type) const = 0;
    virtual void AddSpecialSpark(SpecialSparkType type) = 0;
    virtual void RemoveSpecialSpark(SpecialSparkType type) = 0;
};

} // namespace Game
