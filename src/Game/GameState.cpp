/*
 * Holds the rules that change one saved run: hits, income, merges, level-ups, the prestige reset
 * and the preparation of a save. SetLevel fills the obstacle sites, Damage takes hitpoints from
 * them and turns the damage into income, and CreditIncome books that income either to Money or to
 * UncollectedMoney, which Collect later moves over. The damage total of the run decides how many
 * soul sparks Ascend banks before it clears the run and lets the field build level 1. Lifetime
 * totals live outside the run in MetaState and are updated alongside it, with null checks, so a
 * run also works without them.
 */
#include "Game/GameState.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/BallModel.h"
#include "Game/BoostController.h"
#include "Game/BoostGrants.h"
#include "Game/Calculate.h"
#include "Game/Events/EventsController.h"
#include "Game/FieldPort.h"
#include "Game/FlowPort.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/UpgradeController.h"
#include "Model/EventGameStates/EventState.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Log/Log.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/TimeController.h"

#include "Library/NumericCasts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace Game {

std::shared_ptr<GameState> GameState::Instance;

namespace {

// A version-4 GUID in its 36-character lower-case text form.
std::string NewGuidText() {
    // Four 32-bit words fill the 16 bytes, low byte first.
    std::random_device device;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t word = device();
        for (int b = 0; b < 4; ++b) {
            bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    // The high four bits of byte 6 carry the version, 4, and the top two bits of byte 8 the
    // variant, binary 10. A byte 6 of 0xAB becomes 0x4B, and a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating zero make 37 characters.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Guards the unchecked indexing in Merge and LevelUpBall. BallUpgrades has 16 slots, but levels 6
// to 15 are refused here as well.
bool IsMergeLevel(int level) {
    return level >= 0 && level < GameState::NumMergeLevels;
}

} // namespace

// The level is already 1 while its sites are still empty. SetLevel for level 1 therefore has to be
// called with overrideGeneration, or it returns early and leaves nothing to hit.
std::shared_ptr<GameState> GameState::GetInitialGameState() {
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    auto state = std::make_shared<GameState>();
    state->StartTimestamp = now;
    state->LegacyUserId = NewGuidText();
    state->Money = 0.0;
    state->UncollectedMoney = 0.0;
    // One spark of merge level 0 to start with. The list needs all six entries, because Merge
    // indexes it without looking at its size.
    state->CurrentBalls = {1, 0, 0, 0, 0, 0};
    state->UnlockedMergeLevels = {0};
    state->NumAscensions = 0;
    state->BallUpgrades.assign(NumBallUpgradeSlots, 0);
    state->Skills = Skills::Skills::GetInitialBallSkills();
    state->CurrentLevelState = LevelState{};
    state->MainSeed = Library::LowBits32(now);
    state->SeedAddAscension = 0;
    state->CurrentLevel = 1;
    state->FTUESteps = 0;
    state->LastGiftObstacleLevel = 0;
    state->TotalDamageDealt = 0.0;
    state->CollectedSoulballs = 0.0;
    state->SoulballsBonus = 0.0;
    state->LastRandomFind = -1;
    state->LastGhostSpark = -1;
    state->LastRandomAdOffer = -1;
    state->IsAutoMerge = false;
    state->CurrentLevelThemeModel = "default";
    state->LevelThemeChangedLevel = 0;
    state->HasUnlockedSkills = false;
    state->GameStatistics = std::make_shared<Persistence::Statistics::GameStatistics>(now);
    return state;
}

// Looks the event up by id on each call instead of keeping a pointer. Callers have to expect null
// even when IsEvent is true.
Model::EventGameStates::EventState* GameState::EventState() const {
    Events::EventsController* controller = Events::EventsController::Instance;
    if (controller == nullptr || !EventId.has_value()) {
        return nullptr;
    }
    return controller->GetEventStateWithId(*EventId);
}

// Rounded down, so a run that has not yet earned a full soul spark banks 0. The value comes from
// the current damage total alone and excludes CollectedSoulballs.
double GameState::Soulballs() const {
    const Balancing& balancing = Balancing::Instance();
    return std::floor(std::pow(TotalDamageDealt / balancing.SoulballDivisor, balancing.SoulballExponent));
}

// Above 100000 soul sparks the bar covers a larger step, so that it still moves visibly slowly
// rather than wrapping on each spark. With 2507000, a is 6 and the step is 10^(6 - 2) = 10000, so
// the bar runs from 2500000 to 2510000. Both ends are converted back to damage, and the result is
// the share of that damage span already dealt.
float GameState::SoulBallProgress() const {
    const double soulballs = Soulballs();
    double step = 1.0;
    if (soulballs > 100000.0) {
        const int a = static_cast<int>(std::log10(soulballs));
        step = std::pow(10.0, a - a / 3);
    }
    const double n = step * std::floor(soulballs / step);
    const double low = soulballs > 0.0 ? Calculate::GetRequiredDamageForSoulballs(n) : 0.0;
    const double high = Calculate::GetRequiredDamageForSoulballs(n + step);
    return static_cast<float>((TotalDamageDealt - low) / (high - low));
}

// A spark of level n counts as BallsPerMerge to the power n. If BallsPerMerge were 4, counts of 2,
// 3 and 1 on levels 0 to 2 would give 2 + 12 + 16 = 30. Levels above the highest unlocked one are
// not counted.
int GameState::SummedUpBallAmount() {
    const float ballsPerMerge = static_cast<float>(Balancing::Instance().BallsPerMerge);
    int sum = 0;
    for (int level = GetHighestBallMergeLevel(); level >= 0; --level) {
        if (level >= static_cast<int>(CurrentBalls.size())) {
            continue;
        }
        const int unit = Library::RoundHalfToEven<int>(std::pow(ballsPerMerge, static_cast<float>(level)));
        sum += CurrentBalls[static_cast<std::size_t>(level)] * unit;
    }
    return sum;
}

void GameState::CreditIncome(double income, bool autoCollect) {
    // Money and its totals stay finite: an end-game hit can pass the double range, and +inf would poison the
    // totals and the big-integer lifetime sum.
    income = Game::Money::ClampCredit(income);
    // The sum is clamped again because two amounts within the limit can add up past it: 6e307 +
    // 6e307 is 1.2e308. Only money that reaches Money enters the earned totals here; the
    // uncollected part is counted by Collect, so no income is counted twice.
    if (autoCollect) {
        Money = Game::Money::ClampCredit(Money + income);
        if (GameStatistics != nullptr) {
            GameStatistics->TotalMoneyEarned = Game::Money::ClampCredit(GameStatistics->TotalMoneyEarned + income);
        }
        const auto& metaState = Persistence::MetaState::Instance;
        if (metaState != nullptr && metaState->MetaStatistics != nullptr) {
            Persistence::Statistics::MetaStatistics::AddWholePart(metaState->MetaStatistics->TotalMoneyEarned, income);
        }
        EventBus::MoneyChanged(Money, true);
    } else {
        UncollectedMoney = Game::Money::ClampCredit(UncollectedMoney + income);
        EventBus::UncollectedMoneyChanged(UncollectedMoney);
    }
}

// An unknown site or one already at zero hitpoints ends the call before any income or statistics,
// so several sparks striking a destroyed obstacle earn nothing more.
void GameState::Damage(int siteIndex, double damage, int ballMergeLevel) {
    const auto site = CurrentLevelState.Sites.find(siteIndex);
    if (site == CurrentLevelState.Sites.end()) {
        return;
    }
    if (site->second.Hitpoints <= 0.0) {
        Platform::Log::Info("return early, no damage applied!");
        return;
    }
    site->second.Hitpoints -= damage;

    const Skills::SkillEffects& effects = Skills::SkillEffectController::Current().GetSkillEffects(ballMergeLevel);
    const BoostController& boosts = BoostController::Current();
    const UpgradeController& upgrades = UpgradeController::Current();
    const double remoteMoney = Service::RemoteEvents::RemoteEventController::Current().MoneyEarnedFactor;
    // The factors multiply each other: 10 damage with a boost factor of 2, a remote factor of 1.5
    // and the rest at 1 earns 30.
    const double income = boosts.MoneyFactor * damage * upgrades.MoneyEarnedBonus * upgrades.MoneyFactor *
                          effects.MoneyFactor * remoteMoney;
    CreditIncome(income, boosts.AutoCollect || effects.AutoCollectOnImpact);

    // Only the run's total is scaled by the skill factor; the statistics below take the plain
    // damage. With a factor of 2, a hit of 10 adds 20 here and 10 to the event's total.
    TotalDamageDealt += effects.SoulSparkEarnFactor * damage;
    if (IsEvent()) {
        Model::EventGameStates::EventState* eventState = EventState();
        if (eventState != nullptr && eventState->GameStatistics != nullptr) {
            eventState->GameStatistics->NumHits += 1;
            eventState->GameStatistics->TotalDamageDealt += damage;
        }
    }
    if (GameStatistics != nullptr) {
        GameStatistics->ProcessDamage(damage);
    }
    EventBus::GameStateChanged(*this);
}

// Moves the whole uncollected amount to Money and counts it as earned. Both events are sent even
// when the amount is zero.
void GameState::Collect(bool isAutoCollect) {
    const double amount = UncollectedMoney;
    Money = Game::Money::ClampCredit(Money + amount);
    if (GameStatistics != nullptr) {
        GameStatistics->TotalMoneyEarned = Game::Money::ClampCredit(GameStatistics->TotalMoneyEarned + amount);
    }
    const auto& metaState = Persistence::MetaState::Instance;
    if (metaState != nullptr && metaState->MetaStatistics != nullptr) {
        Persistence::Statistics::MetaStatistics::AddWholePart(metaState->MetaStatistics->TotalMoneyEarned, amount);
    }
    UncollectedMoney = 0.0;
    EventBus::MoneyChanged(Money, isAutoCollect);
    EventBus::UncollectedMoneyChanged(0.0);
}

// Sites are numbered from 0 in the order of ObstacleModels, and Damage finds them by that number.
// Repeating the current level without overrideGeneration keeps the damaged sites as they are.
void GameState::SetLevel(int currentLevel, const Model::LevelGeneration::LevelModel& levelModel,
                         bool overrideGeneration) {
    if (currentLevel == CurrentLevel && !overrideGeneration) {
        return;
    }
    CurrentLevel = currentLevel;
    CurrentLevelState.TotalHitpoints = levelModel.TotalHitpoints;
    CurrentLevelState.Sites.clear();
    int index = 0;
    for (const auto& obstacle : levelModel.ObstacleModels) {
        CurrentLevelState.Sites[index] = ObstacleState{obstacle.Hitpoints};
        ++index;
    }
}

// A merge uses up all sparks one level below, a purchase none. From counts 4, 0 a merge to level 1
// gives 0, 1, while a purchase gives 4, 1. Whether there are enough sparks to merge is not checked
// here.
void GameState::Merge(int mergeToLevel, bool isPurchase) {
    if (!IsMergeLevel(mergeToLevel)) {
        Platform::Log::Error("Merge to a merge level outside 0 to 5: " + std::to_string(mergeToLevel));
        return;
    }
    if (!IsMergeLevelUnlocked(mergeToLevel)) {
        UnlockedMergeLevels.push_back(mergeToLevel);
    }
    CurrentBalls[static_cast<std::size_t>(mergeToLevel)] += 1;
    if (!isPurchase && mergeToLevel > 0) {
        CurrentBalls[static_cast<std::size_t>(mergeToLevel - 1)] = 0;
    }
    if (const auto& metaState = Persistence::MetaState::Instance) {
        metaState->PlayerActions += 1;
    }
    // The unlock list may have grown, so the cached highest level must be worked out again before
    // listeners ask for it.
    _highestUnlockedLevel = -1;
    EventBus::GameStateChanged(*this);
    EventBus::PlayerActionsChanged();
}

// Adds the levels and updates the counters before achievements and listeners are told. Money is
// not touched, so the price has to be handled by the caller.
void GameState::LevelUpBall(const BallModel& ballModel, int amount) {
    const int level = ballModel.Level;
    if (!IsMergeLevel(level)) {
        Platform::Log::Error("LevelUpBall for a merge level outside 0 to 5: " + std::to_string(level));
        return;
    }
    BallUpgrades[static_cast<std::size_t>(level)] += amount;
    const auto& metaState = Persistence::MetaState::Instance;
    if (metaState != nullptr) {
        metaState->PlayerActions += amount;
    }
    if (GameStatistics != nullptr) {
        GameStatistics->NumBallLevelUps += amount;
    }
    if (metaState != nullptr && metaState->MetaStatistics != nullptr) {
        metaState->MetaStatistics->NumBallLevelUps += amount;
    }
    if (Service::Achievements::AchievementsController::Instance != nullptr) {
        Service::Achievements::AchievementsController::Instance->OnNumLevelUpsPurchased();
    }
    EventBus::PlayerActionsChanged();
    EventBus::BallLevelChanged(level, BallUpgrades[static_cast<std::size_t>(level)]);
    EventBus::GameStateChanged(*this);
}

// The order matters: statistics and soul sparks are taken from the old run first, then the fields
// are reset, then the field starts the new run, and only then do listeners hear of it. The game
// pause set at the start is not ended here. Fields not reset, such as MainSeed and ActiveBoosts,
// carry over.
void GameState::Ascend() {
    using Persistence::Statistics::MetaStatistics;
    using RunStatistics = Persistence::Statistics::GameStatistics;

    if (FlowPort::Instance != nullptr) {
        FlowPort::Instance->Pause();
    }
    const auto& metaState = Persistence::MetaState::Instance;
    const std::shared_ptr<MetaStatistics> metaStatistics = metaState != nullptr && metaState->MetaStatistics != nullptr
                                                               ? metaState->MetaStatistics
                                                               : std::make_shared<MetaStatistics>(-1);
    // A copy, because GameStatistics is replaced below while the ceremony at the end still shows
    // the old run.
    const RunStatistics runStatistics = GameStatistics != nullptr ? RunStatistics(*GameStatistics) : RunStatistics(-1);
    metaStatistics->ProcessGameStatistics(*this, runStatistics);

    // Must come before TotalDamageDealt is cleared, since Soulballs is computed from it;
    // afterwards the run would bank nothing.
    CollectedSoulballs += Soulballs();
    UpgradesV2.clear();
    std::fill(BallUpgrades.begin(), BallUpgrades.end(), 0);
    Money = 0.0;
    UncollectedMoney = 0.0;
    CurrentBalls = {1, 0, 0, 0, 0, 0};
    UnlockedMergeLevels = {0};
    _highestUnlockedLevel = -1;
    Skills.Reset();
    const int levelBefore = CurrentLevel;
    // The marker differs from any real level, so SetLevel for level 1 is not skipped even when the
    // run ascended on level 1.
    CurrentLevel = AscendingLevel;
    TotalDamageDealt = 0.0;
    // Shifts the layout seeds of the next run. With a MainSeed of 100 and an ascension at level
    // 40, level 1 uses 100 + 40 + 1 = 141.
    SeedAddAscension = levelBefore;
    NumAscensions += 1;
    if (metaState != nullptr) {
        metaState->PlayerActions += 1;
    }
    LastRandomFind = -1;
    LastGiftObstacleLevel = 0;
    LevelThemeChangedLevel = 0;
    GameStatistics = std::make_shared<RunStatistics>(Service::TimeController::Instance().GetTimestamp());

    // Pending cash belongs to the old run and is dropped unless it came from an in-app purchase.
    // Other rewards stay in their order, and null entries are removed.
    std::vector<std::shared_ptr<Reward>> keptRewards;
    for (const auto& reward : UncollectedRewards) {
        if (reward != nullptr && (reward->RewardType != RewardType::Cash || reward->IsIapReward)) {
            keptRewards.push_back(reward);
        }
    }
    UncollectedRewards = std::move(keptRewards);
    HasUnlockedSkills = true;

    if (FieldPort::Instance != nullptr) {
        FieldPort::Instance->Ascend();
    } else {
        // Without a field nobody starts level 1; never leave the marker level in a run that may be saved.
        Platform::Log::Warning("Ascend without a field: level 1 set without a layout");
        CurrentLevel = 1;
        CurrentLevelState = LevelState{};
    }
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->SetTabBalls();
    }

    EventBus::GameStateChanged(*this);
    EventBus::MoneyChanged(Money, true);
    EventBus::UncollectedMoneyChanged(UncollectedMoney);
    EventBus::UncollectedRewardsChanged();
    EventBus::UpgradesChanged({});
    EventBus::Ascended(levelBefore);
    EventBus::BoostsChanged();

    if (BoostGrants::Instance != nullptr) {
        BoostGrants::Instance->UpdateBoostEffects();
    }

    if (Game::PresentationPort::Instance != nullptr) {
        const int numAscensions = Instance != nullptr ? Instance->NumAscensions : NumAscensions;
        Game::PresentationPort::Instance->ShowResetCeremony(numAscensions, runStatistics, *metaStatistics);
    }
}

// The offline duration is worked out before the timestamp is renewed. With
// dontSetLastActiveTimestamp, the earlier activity time goes into the save unchanged.
void GameState::PreSave(bool dontSetLastActiveTimestamp, int64_t now) {
    LastCalculatedOfflineDurationSeconds = Calculate::OfflineDurationSeconds();
    if (!dontSetLastActiveTimestamp) {
        LastActiveTimestamp = now;
    }
}

// Levels outside the list read as 0, so callers may ask for a neighbouring level without checking
// the range.
int GameState::GetBallUpgradeLevel(int mergeLevel) const {
    if (mergeLevel < 0 || mergeLevel >= static_cast<int>(BallUpgrades.size())) {
        return 0;
    }
    return BallUpgrades[static_cast<std::size_t>(mergeLevel)];
}

int GameState::GetBallCountWithMergeLevel(int mergeLevel) const {
    if (mergeLevel < 0 || mergeLevel >= static_cast<int>(CurrentBalls.size())) {
        return 0;
    }
    return CurrentBalls[static_cast<std::size_t>(mergeLevel)];
}

bool GameState::IsMergeLevelUnlocked(int mergeLevel) const {
    return std::find(UnlockedMergeLevels.begin(), UnlockedMergeLevels.end(), mergeLevel) != UnlockedMergeLevels.end();
}

// The list is in unlock order, so the largest entry is searched for instead of taking the last: 0,
// 1, 3, 2 gives 3. The result is cached, with -1 meaning not yet known; code that edits
// UnlockedMergeLevels directly must call ResetHighestBallMergeLevel. An empty list gives 0.
int GameState::GetHighestBallMergeLevel() {
    if (_highestUnlockedLevel == -1) {
        const auto highest = std::max_element(UnlockedMergeLevels.begin(), UnlockedMergeLevels.end());
        _highestUnlockedLevel = highest != UnlockedMergeLevels.end() ? *highest : 0;
    }
    return _highestUnlockedLevel;
}

} // namespace Game
