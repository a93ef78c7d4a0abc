/*
 * Prices sparks and level-ups as sums of terms that grow by a constant factor, and remembers the
 * results for unchanged inputs. The next-spark price is kept as one number; level-up prices are
 * kept as terms and running sums, so that a different count or amount of money can be answered
 * from the same data. Requests longer than the remembered run go to the direct walk in
 * ComputeLevelUpCosts. That walk and LevelUpCosts must change together, since both have to give
 * identical results. The merge level is not among the compared inputs, so one cache object must
 * serve a single level.
 */
#include "Game/BallPriceCache.h"

#include "Game/Balancing.h"
#include "Library/NumericCasts.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <cmath>

namespace Game {

namespace {

// Lies just below the largest double. A power or sum that overflows to infinity still compares
// greater, so the same test catches it.
constexpr double PriceCap = 1e308;

// First sparks of a run that has only merge level 0, priced as multiples of the base factor.
constexpr double FirstBallFactors[] = {10.0, 15.0, 22.0, 30.0};

double CappedCost() {
    Platform::Log::Warning("Cost capped");
    return PriceCap;
}

// Higher merge levels grow faster: level 3 adds 0.03 to the configured growth base.
double LevelUpGrowthBase(int mergeLevel) {
    return Balancing::Instance().BallLevelUpCostExp + mergeLevel * 0.01;
}

} // namespace

double BallPriceCache::ComputeNextBallCost(int mergeLevel, const NextBallInputs& inputs) {
    const Balancing& balancing = Balancing::Instance();
    const double base = inputs.BaseFactor;
    // The bounds keep the index within the four factors: two level 0 sparks pick index 1, so the
    // price is 15 times the base.
    if (inputs.HighestMergeLevel == 0 && inputs.BallsOfLevelZero >= 1 && inputs.BallsOfLevelZero <= 4) {
        return base * FirstBallFactors[inputs.BallsOfLevelZero - 1];
    }
    // A spark of level L is priced as BallsPerMerge^L sparks of level 0 (single-precision power, rounded).
    const float power = std::pow(static_cast<float>(balancing.BallsPerMerge), static_cast<float>(mergeLevel));
    const int count = Library::RoundHalfToEven<int>(power);
    if (count < 1) {
        return 0.0;
    }
    const double factor = base * static_cast<double>(balancing.BallCostFactor);
    const double growth = static_cast<double>(balancing.BallCostBase);
    // With a summed-up amount of 5 and a count of 3, the exponents are 4, 5 and 6.
    const double firstExponent = static_cast<double>(inputs.SummedUpBallAmount) - 1.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double term = factor * std::pow(growth, firstExponent + i);
        if (term > PriceCap) {
            return CappedCost();
        }
        sum += term;
    }
    // Terms that each pass the cap test can still add up to more than the cap.
    if (sum > PriceCap) {
        return CappedCost();
    }
    return sum;
}

double BallPriceCache::ComputeLevelUpCosts(int mergeLevel, const LevelUpInputs& inputs, int levelUpCount,
                                           bool isMaximumMode, double money, int& maxAmountOfLevelUps) {
    maxAmountOfLevelUps = levelUpCount;
    const int priced = isMaximumMode ? 1000 : levelUpCount;
    if (priced <= 0) {
        return 0.0;
    }
    const double growth = LevelUpGrowthBase(mergeLevel);
    double sum = 0.0;
    for (int i = 0; i < priced; ++i) {
        const double term = inputs.CostFactor * std::pow(growth, static_cast<double>(inputs.BoughtLevelUps) + i);
        if (term > PriceCap) {
            return PriceCap;
        }
        sum += term;
        // With terms 10, 20, 40 and money 35, the sum reaches 70 at i = 2, so two level-ups are
        // reported for 30. The test is strict, so money equal to the sum still pays for it.
        if (isMaximumMode && sum > money) {
            maxAmountOfLevelUps = i;
            // When not even one fits, the price shown is that of one level-up.
            if (i != 0) {
                sum -= term;
            }
            return std::min(sum, PriceCap);
        }
    }
    if (isMaximumMode) {
        maxAmountOfLevelUps = priced;
    }
    return std::min(sum, PriceCap);
}

double BallPriceCache::NextBallCost(int mergeLevel, const NextBallInputs& inputs) {
    // The flag is needed because a first query may equal the default inputs, and the stored 0.0
    // would then be returned as a price.
    if (!_hasNextBall || !(_nextBallInputs == inputs)) {
        _nextBallCost = ComputeNextBallCost(mergeLevel, inputs);
        _nextBallInputs = inputs;
        _hasNextBall = true;
    }
    return _nextBallCost;
}

void BallPriceCache::ExtendLevelUpTerms(int mergeLevel, int count) {
    const double growth = LevelUpGrowthBase(mergeLevel);
    auto known = static_cast<int>(_levelUpTerms.size());
    // Resumes after the terms already stored. Once a capped term is found nothing more is added,
    // so its index equals the number of stored terms.
    while (known < count && _firstCappedTerm < 0) {
        const double term =
            _levelUpInputs.CostFactor * std::pow(growth, static_cast<double>(_levelUpInputs.BoughtLevelUps) + known);
        if (term > PriceCap) {
            _firstCappedTerm = known;
            break;
        }
        const double sum = known == 0 ? term : _levelUpSums.back() + term;
        _levelUpTerms.push_back(term);
        _levelUpSums.push_back(sum);
        ++known;
    }
}

double BallPriceCache::LevelUpCosts(int mergeLevel, const LevelUpInputs& inputs, int levelUpCount, bool isMaximumMode,
                                    double money, int& maxAmountOfLevelUps) {
    const int priced = isMaximumMode ? 1000 : levelUpCount;
    if (priced <= 0) {
        maxAmountOfLevelUps = levelUpCount;
        return 0.0;
    }
    // Count, mode and money are left out of the comparison because they only choose how much of
    // the stored run is read.
    if (!_hasLevelUps || !(_levelUpInputs == inputs)) {
        _levelUpInputs = inputs;
        _levelUpTerms.clear();
        _levelUpSums.clear();
        _firstCappedTerm = -1;
        _hasLevelUps = true;
    }
    ExtendLevelUpTerms(mergeLevel, std::min(priced, MaxRememberedLevelUps));
    // A first capped term at index 5 does not affect a request for five level-ups, which uses
    // terms 0 to 4.
    const bool capsWithin = _firstCappedTerm >= 0 && _firstCappedTerm < priced;
    // Reached only by counts above MaxRememberedLevelUps; maximum mode prices 1000 and stays below
    // it.
    if (!capsWithin && priced > static_cast<int>(_levelUpSums.size())) {
        return ComputeLevelUpCosts(mergeLevel, inputs, levelUpCount, isMaximumMode, money, maxAmountOfLevelUps);
    }
    // The walk runs up to the first capped term or the last priced one.
    const int walked = capsWithin ? _firstCappedTerm : priced;
    maxAmountOfLevelUps = levelUpCount;
    if (isMaximumMode) {
        const auto begin = _levelUpSums.begin();
        // The binary search relies on sums that never fall, which holds while no term is negative.
        // It finds the first sum strictly above the money, matching the direct walk's test.
        const auto firstOver = std::upper_bound(begin, begin + walked, money);
        if (firstOver != begin + walked) {
            const auto i = static_cast<size_t>(firstOver - begin);
            maxAmountOfLevelUps = static_cast<int>(i);
            // Subtracts the term instead of reading the previous sum, because rounding can make
            // the two differ and the direct walk subtracts.
            const double sum = i != 0 ? _levelUpSums[i] - _levelUpTerms[i] : _levelUpSums[i];
            return std::min(sum, PriceCap);
        }
    }
    // Comes after the money search because the direct walk, too, stops at an unaffordable sum
    // before it reaches a later capped term.
    if (capsWithin) {
        return PriceCap;
    }
    if (isMaximumMode) {
        maxAmountOfLevelUps = priced;
    }
    return std::min(_levelUpSums[static_cast<size_t>(priced - 1)], PriceCap);
}

} // namespace Game
