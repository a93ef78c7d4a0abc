#pragma once

#include "Game/BallPriceCache.h"

namespace Game {

// The spark catalogue: one entry per merge level 0 to 5 with the price of the next spark, the price of
// level-ups and the unlock and merge rules. Entries are made once and kept by reference.
class BallModel {
public:
    // The number of merge levels.
    static constexpr int NumberOfBalls = 6;

    // The merge level of the entry, 0 to 5.
    int Level = 0;

    // The entry of merge level 0 to 5; any other level throws std::out_of_range.
    static const BallModel& Get(int level);

    // Money price of buying one spark of this merge level now; 1e308 while no game runs.
    double GetCostsForNextBall() const;
    // Money price of levelUpCount level-ups (1000 in maximum mode, as many as the money covers), with
    // the number of level-ups the price covers in maxAmountOfLevelUps.
    double GetLevelUpCosts(int levelUpCount, bool isMaximumMode, int& maxAmountOfLevelUps) const;

    // A running game holds a spark of the level below and has not unlocked this level yet.
    bool IsUnlockable() const;
    // The running game holds at least BallsPerMerge sparks of the level below and fewer of this one.
    bool IsMergable() const;
    // Level 0 always; higher levels once unlocked in the running game.
    bool IsUnlocked() const;

    // The price inputs as the running game and the effect holders give them now.
    BallPriceCache::NextBallInputs CurrentNextBallInputs() const;
    BallPriceCache::LevelUpInputs CurrentLevelUpInputs() const;

private:
    explicit BallModel(int level) : Level(level) {}

    mutable BallPriceCache _prices;
};

} // namespace Game
