#pragma once

#include <vector>

namespace Game {

// Remembers the spark and level-up prices of one merge level so that views, which ask on every money
// change, get them without redoing sums of up to 100,000 terms. A price is recomputed only when one of
// its inputs (spark counts, level-ups, price factors) differs from the last query.
class BallPriceCache {
public:
    // Everything the next-spark price depends on besides the merge level.
    struct NextBallInputs {
        // Product of the upgrade, skill, remote-event and chapter factors.
        double BaseFactor = 1.0;
        int HighestMergeLevel = 0;
        int BallsOfLevelZero = 0;
        int SummedUpBallAmount = 0;
        bool operator==(const NextBallInputs&) const = default;
    };

    // Everything the level-up terms depend on besides the merge level.
    struct LevelUpInputs {
        // Base price times the merge level's factor and the upgrade, skill, remote-event and chapter factors.
        double CostFactor = 1.0;
        int BoughtLevelUps = 0;
        bool operator==(const LevelUpInputs&) const = default;
    };

    // The price a spark of mergeLevel would cost now, capped at 1e308 (with the warning "Cost capped").
    static double ComputeNextBallCost(int mergeLevel, const NextBallInputs& inputs);
    // The price of level-ups term by term; maxAmountOfLevelUps gets the count the price covers.
    static double ComputeLevelUpCosts(int mergeLevel, const LevelUpInputs& inputs, int levelUpCount, bool isMaximumMode,
                                      double money, int& maxAmountOfLevelUps);

    // Same results as the Compute functions, from the remembered sums while the inputs are unchanged.
    double NextBallCost(int mergeLevel, const NextBallInputs& inputs);
    double LevelUpCosts(int mergeLevel, const LevelUpInputs& inputs, int levelUpCount, bool isMaximumMode, double money,
                        int& maxAmountOfLevelUps);

private:
    // Longest run of level-up terms kept; a request beyond it (possible only when the terms never grow
    // past the cap) is summed directly.
    static constexpr int MaxRememberedLevelUps = 1 << 17;

    // Adds terms until count are known or a term passes the cap.
    void ExtendLevelUpTerms(int mergeLevel, int count);

    bool _hasNextBall = false;
    NextBallInputs _nextBallInputs;
    double _nextBallCost = 0.0;

    bool _hasLevelUps = false;
    LevelUpInputs _levelUpInputs;
    // Term i is the price of level-up BoughtLevelUps + i; _levelUpSums[i] the running sum through term i,
    // added in the same order as the direct walk so both give the same bits.
    std::vector<double> _levelUpTerms;
    std::vector<double> _levelUpSums;
    // Index of the first term above the cap, once found.
    int _firstCappedTerm = -1;
};

} // namespace Game
