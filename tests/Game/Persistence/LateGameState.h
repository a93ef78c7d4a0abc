/*
 * Builds a large saved game in memory from fixed values, for tests to write out, change or load.
 * LateGameProgress puts the save together: it calls LateGameRun once for the home run and once for
 * the joined event, and LateGameAccount for what is kept outside a run. Nothing here reads a clock
 * or a random source, so repeated calls give equal values. HostileSaveTest edits the result by
 * list index and by exact JSON text, so the order of entries and some numbers matter outside this
 * header.
 */
#pragma once

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/UpgradeModel.h"
#include "Model/EventGameStates/EventState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace PersistenceTesting {

// A run late in the game with every saved member away from its constructor value: many sites, upgrades, boosts,
// skills, rewards of every value kind, and statistics with big totals.
inline std::shared_ptr<Game::GameState> LateGameRun(int seed) {
    // The seed changes only the user id's ending and NumAscensions; two runs with different seeds
    // are otherwise equal.
    auto gs = std::make_shared<Game::GameState>();
    // The sum is wider than 32 bits, as the literal's own type is. Seed 0 ends the id in
    // 100000000000, which is the LegacyUserId that LateGameProgress gives the save root.
    gs->LegacyUserId = "6f1c2a9e-0d2b-4c1e-9a3f-" + std::to_string(100000000000 + seed);
    gs->NumAscensions = 17 + seed;
    gs->Money = 1.2345678901234567e251;
    gs->UncollectedMoney = 5.0;
    // HostileSaveTest searches the written JSON for "CurrentLevel":1312, so a new number here must
    // be changed there too.
    gs->CurrentLevel = 1312;
    gs->MaxLevelReached = 1400;
    gs->CurrentLevelState.TotalHitpoints = 9.87654321e300;
    // Sites 1 to 143, with hit points growing by site: site 7 gets 6.8586e298 and site 143 about
    // 1.4e300, still within a double's range.
    for (int site = 1; site < 144; ++site) {
        gs->CurrentLevelState.Sites[site] = Game::ObstacleState{6.8586e298 * site / 7.0};
    }
    // Sixteen entries, of which the loop fills the first six with 12000, 10300, 8600, 6900, 5200
    // and 3500; the other ten stay 0.
    gs->BallUpgrades.assign(16, 0);
    for (int level = 0; level < 6; ++level) {
        gs->BallUpgrades[static_cast<std::size_t>(level)] = 12000 - level * 1700;
    }
    for (int level = 0; level < 6; ++level) {
        for (int k = 0; k < 8; ++k) {
            // Skill types stay within 1 to 10 and do not repeat within a merge level, since k
            // spans only eight values. Level 5 with k = 7 gives 1 + 12 % 10 = 3. Rarities run 0 to
            // 4, then start again at 0.
            gs->Skills.ActiveSkills[static_cast<std::size_t>(level)].push_back(
                {static_cast<Game::Skills::SkillType>(1 + (level + k) % 10),
                 static_cast<Game::Skills::SkillRarity>(k % 5)});
        }
        gs->Skills.ProcessedUpgradeLevels[static_cast<std::size_t>(level)] = 10000 - level * 1000;
    }
    // HostileSaveTest changes the first pick in place, so this list must not be empty.
    gs->Skills.AvailableSkillPicks = {{2, 3000, 12345}, {5, 1000, -7}};
    gs->Skills.NumRerolls = 9;
    gs->Balls = 3;
    gs->MergeBalls = std::vector<int>{0, 1, 1};
    gs->CurrentBalls = {9, 8, 7, 6, 5, 4};
    gs->UnlockedMergeLevels = {0, 1, 2, 3, 4, 5};
    gs->Upgrades = std::map<std::string, int>{{"bd19", 3}};
    for (int type = 0; type < 14; ++type) {
        const auto upgradeType = static_cast<Game::UpgradeType>(type);
        const int most = Game::UpgradeModel::GetUpgradeModel(upgradeType)->MaxLevel;
        std::vector<int> bought;
        // Bought levels run from 0 without gaps and stop at the model's MaxLevel: type 0 gets at
        // most levels 0 to 39, type 13 at most 0 to 52. HostileSaveTest puts levels from 40
        // upwards in front of the BallDamage list.
        for (int level = 0; level < std::min(40 + type, most); ++level) {
            bought.push_back(level);
        }
        gs->UpgradesV2.emplace(upgradeType, Game::UpgradeLevels(bought));
    }
    gs->ActiveBoosts = {{Game::BoostType::DamageTimesTwo, 1'700'003'600},
                        {Game::BoostType::AutoCollect, Game::ActiveBoost::NeverEnds}};
    gs->MainSeed = -123456789;
    gs->SeedAddAscension = 1299;
    gs->StartTimestamp = 1'650'000'000;
    gs->LastActiveTimestamp = 1'699'999'000;
    // JSON has no number for infinity, so this total needs a form of its own in the file.
    gs->TotalDamageDealt = std::numeric_limits<double>::infinity();
    gs->CollectedSoulballs = 4.5e15;
    gs->SoulballsBonus = 0.1;
    gs->LastRandomFind = 1'699'990'000;
    gs->LastGhostSpark = -1;
    gs->LastRandomAdOffer = 1'699'000'000;
    gs->LastCalculatedOfflineDurationSeconds = 28800;
    gs->FTUESteps = 0x3ff;
    gs->LastGiftObstacleLevel = 1310;
    gs->IsAutoMerge = true;
    gs->CurrentLevelThemeModel = "unlock750";
    gs->LevelThemeChangedLevel = 1300;
    const auto reward = [](Game::RewardType type, Game::RewardValue value, Game::RewardValue one,
                           Game::RewardValue two) {
        auto r = std::make_shared<Game::Reward>();
        r->RewardType = type;
        r->Value = std::move(value);
        r->ParameterOne = std::move(one);
        r->ParameterTwo = std::move(two);
        // The quotes need escaping in JSON, and the ü lies outside ASCII.
        r->TitleOverrideText = "A \"quoted\" title ü";
        r->DescRep = "<b>1.5M</b>";
        r->IsIapReward = true;
        return r;
    };
    // The spelled-out types fix which kind each value holds: a double, 64-bit integers, a string,
    // bools and empty values. The last entry is a null pointer, so code walking the list must
    // allow for one.
    gs->UncollectedRewards = {
        reward(Game::RewardType::Cash, 2.5e40, std::monostate{}, std::monostate{}),
        reward(Game::RewardType::BoostItem, int64_t{3}, std::string("ItemGhostSpark"), true),
        reward(Game::RewardType::RandomSkillFragment, int64_t{12}, false, std::monostate{}),
        nullptr,
    };
    gs->HasUnlockedSkills = true;
    gs->GameStatistics = std::make_shared<Game::Persistence::Statistics::GameStatistics>(1'690'000'000);
    auto& s = *gs->GameStatistics;
    s.TotalDamageDealt = 3.3e305;
    s.TotalMoneyEarned = std::numeric_limits<double>::infinity();
    // The largest 64-bit value, 18446744073709551615, is not exact as a double; reading it through
    // one would change it.
    s.TotalPremiumEarned = std::numeric_limits<uint64_t>::max();
    s.TotalNumBallCollisions = 123456789012345;
    s.OfflineDamageDealt = 1e300;
    s.OfflineMoneyEarned = 0.1;
    s.OfflineNumBallCollisions = 77;
    s.OfflineLevelsProgressed = 40;
    s.NumBallsPurchased = 111111;
    s.NumBallLevelUps = 2222;
    s.NumSkillsPicked = 33;
    s.NumUpgradesPurchased = 444;
    s.SpeedUpButtonHeldDownSeconds = 0.1f;
    s.SpecialSparksStarted = 5;
    s.BoostsActivated = 6;
    gs->ComfortLevelUpMode = Game::Comforts::ComfortLevelUpMode::Maximum;
    gs->ComfortSkillPickMode = Game::Comforts::ComfortSkillPickMode::RandomPick;
    return gs;
}

inline std::shared_ptr<Game::Persistence::MetaState> LateGameAccount() {
    // The nested parts, such as DailyPerks and MetaStatistics, are dereferenced below without
    // being created here, so the initial state must already hold them.
    auto ms = Game::Persistence::MetaState::GetInitialMetaState(1'650'000'000);
    ms->Premium = 98765;
    ms->HasPurchasedStarterBundle = true;
    ms->CurrentSafeLevel = 44;
    ms->CurrentAdsFreeBoostsLevel = 3;
    ms->PlayerActions = 9'000'000'000;
    ms->PlayerActionsPayedOut = 8'999'000'000;
    ms->PlayerActionsBonus = 250;
    ms->Enhancements = {{"pBD", 6}, {"pBD2", 3}, {"pNCU", 1}};
    ms->BoostItems = {{Game::BoostType::ItemGhostSpark, 4}, {Game::BoostType::ItemSparkDrill, 1}};
    ms->LastServerTimestampDiff = Game::Persistence::MetaState::NotMeasured;
    ms->RewardedChapters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    ms->UnlockedLevelThemes = {"default", "unlock75", "unlock750"};
    ms->ActiveLevelThemes = {"unlock750"};
    ms->UnlockedSparkThemes = {"default", "fire"};
    ms->ActiveSparkTheme = "fire";
    ms->UnlockedTrailThemes = {"default", "comet"};
    ms->ActiveTrailTheme = "comet";
    ms->ActiveGlobalBoosts = {{Game::BoostType::AdsFreeBoosts5d, 1'700'400'000}};
    ms->BoostItemSaleNotificationStatus->Announced = {"sale_7", "sale_8"};
    ms->DailyPerks->UnlockedDailyPerks = 40;
    ms->DailyPerks->HasNewPremiumPerk = true;
    ms->DailyPerks->NumPremiumPerkTickets = 2;
    ms->DailyPerks->UtcOffsetSeconds = -3600;
    ms->DailyPerks->NumberedDay = 19700;
    ms->SkillCollection->Items.push_back(
        {Game::Skills::SkillType::DamageIncrease, Game::Skills::SkillRarity::Epic, 420});
    ms->NumPurchases = 3;
    ms->NumAdsWatched = 812;
    ms->AdOffersDenied = 17;
    auto& lifetime = *ms->MetaStatistics;
    lifetime.TotalDamageDealt = Game::Persistence::Statistics::MetaStatistics::BigInt(
        "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890");
    // This is 2^64 + 1: an unsigned 64-bit integer would wrap it to 1, so it must stay a big
    // integer from text to text.
    lifetime.TotalMoneyEarned = Game::Persistence::Statistics::MetaStatistics::BigInt("18446744073709551617");
    lifetime.TotalPremiumEarned = 5000;
    lifetime.TotalNumBallCollisions = 987654321;
    lifetime.NumRestarts = 17;
    lifetime.TotalLevelsCleared = 20000;
    lifetime.HighestLevelEverReached = 1400;
    lifetime.SpeedUpButtonHeldDownSeconds = 1234.5f;
    lifetime.NumEventStarts = 4;
    ms->Achievements->Levels = std::map<std::string, int>{{"NumLevelUps", 3}, {"MaxLevel", 9}};
    return ms;
}

// The save root of a late game: the home run, the account and two events, one of them joined.
inline std::shared_ptr<Game::Persistence::Progress> LateGameProgress() {
    auto progress = std::make_shared<Game::Persistence::Progress>();
    progress->CloudUserId = "cloud-user-42";
    progress->LegacyUserId = "6f1c2a9e-0d2b-4c1e-9a3f-100000000000";
    progress->StartTimestamp = 1'650'000'000;
    progress->SavegameVersion = 63;
    progress->ClientVersion = "0.23.1";
    progress->LastSessionStartTimestamp = 1'699'999'000;
    progress->LastClientSyncTimestamp = 1'699'999'999;
    progress->Platform = "Android";
    progress->DefaultGameState = LateGameRun(0);
    progress->MetaState = LateGameAccount();
    auto joined = std::make_shared<Model::EventGameStates::EventState>();
    joined->Status = Game::Events::EventStatus::Active;
    joined->ConfigId = "lotsa";
    joined->NumRepeats = 2;
    joined->GameState = LateGameRun(1);
    // The id is read after ConfigId is set because it is built from it, as "test" gives "test_0"
    // in the offline tests. It ties the run to its event.
    joined->GameState->EventId = joined->Id();
    joined->MaxLevelReached = 321;
    joined->StartTimestamp = 1'699'900'000;
    joined->DurationBonusSeconds = -2;
    joined->RewardedMilestones = {0, 1, 2};
    joined->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    joined->GameStatistics->TotalDamageDealt = 1e200;
    // Above the signed 32-bit limit of 2147483647, so a plain int could not hold it.
    joined->GameStatistics->NumHits = 4'000'000'000;
    joined->ActiveRandomizedBoostEffectType = 5;
    auto available = std::make_shared<Model::EventGameStates::EventState>();
    available->Status = Game::Events::EventStatus::Available;
    available->ConfigId = "early";
    // Order matters: HostileSaveTest reaches into the run of entry 0, which must be the joined
    // event, and repeats entry 1 to make a long list. The available event is given no run here.
    progress->EventStates = {joined, available};
    return progress;
}

} // namespace PersistenceTesting
