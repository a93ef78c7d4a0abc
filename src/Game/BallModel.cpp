/*
 * Connects the spark catalogue to the running game: it gathers the price factors and counts in
 * effect now and hands them to the entry's price cache. The inputs are read afresh for each price
 * query during a game, and the cache compares them with the last ones, so nothing has to announce
 * a change. Price getters and rule checks test for a running game themselves, while the two input
 * builders rely on their caller for that. The getters are const but update the entry's mutable
 * cache, which everyone holding that entry shares.
 */
#include "Game/BallModel.h"

#include "Game/Balancing.h"
#include "Game/ChapterController.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/UpgradeController.h"
#include "Service/RemoteEvents/RemoteEventController.h"

#include <array>
#include <stdexcept>
#include <string>

namespace Game {

namespace {

// Equals the cap used by the price cache, so a price without a game looks the same as a capped
// one.
constexpr double PriceWithoutGame = 1e308;

} // namespace

const BallModel& BallModel::Get(int level) {
    // Built on the first call and kept for the rest of the program. BallModel has no default
    // constructor, so raising NumberOfBalls also needs another entry here to compile.
    static const std::array<BallModel, NumberOfBalls> entries{BallModel(0), BallModel(1), BallModel(2),
                                                              BallModel(3), BallModel(4), BallModel(5)};
    // Must come before the cast below, which would turn a negative level into a huge index.
    if (level < 0 || level >= NumberOfBalls) {
        throw std::out_of_range("BallModel::Get: no merge level " + std::to_string(level));
    }
    return entries[static_cast<size_t>(level)];
}

BallPriceCache::NextBallInputs BallModel::CurrentNextBallInputs() const {
    // Needs a running game: the instance is dereferenced unchecked, so callers test it first, as
    // GetCostsForNextBall does.
    GameState& state = *GameState::Instance;
    BallPriceCache::NextBallInputs inputs;
    // Every spark price uses merge level 0's skill effects, whatever level is priced.
    inputs.BaseFactor = UpgradeController::Current().NewBallCosts *
                        Skills::SkillEffectController::Current().GetSkillEffects(0).CostsNewBall *
                        Service::RemoteEvents::RemoteEventController::Current().NewBallCostsFactor *
                        ChapterController::Current().AddBallPriceFactor;
    inputs.HighestMergeLevel = state.GetHighestBallMergeLevel();
    inputs.BallsOfLevelZero = state.GetBallCountWithMergeLevel(0);
    inputs.SummedUpBallAmount = state.SummedUpBallAmount();
    return inputs;
}

BallPriceCache::LevelUpInputs BallModel::CurrentLevelUpInputs() const {
    const Balancing& balancing = Balancing::Instance();
    BallPriceCache::LevelUpInputs inputs;
    // Unlike the spark price, this uses the skill effects and the cost factor of the entry's own
    // level.
    inputs.CostFactor = balancing.BallLevelUpCostBase *
                        balancing.BallLevelUpCostPerLevelFactors[static_cast<size_t>(Level)] *
                        UpgradeController::Current().LevelUpCosts *
                        Skills::SkillEffectController::Current().GetSkillEffects(Level).CostsLevelUp *
                        Service::RemoteEvents::RemoteEventController::Current().BallLevelUpCostsFactor *
                        ChapterController::Current().LevelUpBallPriceFactor;
    inputs.BoughtLevelUps = GameState::Instance->GetBallUpgradeLevel(Level);
    return inputs;
}

double BallModel::GetCostsForNextBall() const {
    if (GameState::Instance == nullptr) {
        return PriceWithoutGame;
    }
    return _prices.NextBallCost(Level, CurrentNextBallInputs());
}

double BallModel::GetLevelUpCosts(int levelUpCount, bool isMaximumMode, int& maxAmountOfLevelUps) const {
    if (GameState::Instance == nullptr) {
        // Written here too, so the caller's variable never keeps an old count.
        maxAmountOfLevelUps = 0;
        return PriceWithoutGame;
    }
    // Money goes in beside the inputs, not within them, so earning or spending keeps the
    // remembered terms.
    return _prices.LevelUpCosts(Level, CurrentLevelUpInputs(), levelUpCount, isMaximumMode, GameState::Instance->Money,
                                maxAmountOfLevelUps);
}

bool BallModel::IsUnlockable() const {
    const auto& state = GameState::Instance;
    return state != nullptr && !state->IsMergeLevelUnlocked(Level) && state->GetBallCountWithMergeLevel(Level - 1) > 0;
}

bool BallModel::IsMergable() const {
    const auto& state = GameState::Instance;
    const int perMerge = Balancing::Instance().BallsPerMerge;
    // If BallsPerMerge is 3, three sparks of the level below and two of this level give true; a
    // third spark of this level turns it false.
    return state != nullptr && state->GetBallCountWithMergeLevel(Level - 1) >= perMerge &&
           state->GetBallCountWithMergeLevel(Level) < perMerge;
}

bool BallModel::IsUnlocked() const {
    // Answered before the game is looked at, so level 0 counts as unlocked even when none runs.
    if (Level == 0) {
        return true;
    }
    const auto& state = GameState::Instance;
    return state != nullptr && state->IsMergeLevelUnlocked(Level);
}

} // namespace Game
