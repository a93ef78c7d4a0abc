/*
 * Checks how a save's records turn into JSON text and back. Many tests build a record, write it,
 * then parse the text with the general JSON layer and compare names or exact digits; others feed
 * hand-written text to the readers and look at which values survive. A filled late-game progress
 * from the test helpers is the shared sample, and tests that need special values overwrite its
 * fields before writing. The cloud strings are a second path: SerializeStates fills them from the
 * records and DeserializeStates rebuilds the records from them. The fake environment captures the
 * log that some checks search.
 */
#include "Game/Persistence/ProgressJson.h"

#include "Fakes/GameTestEnvironment.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "LateGameState.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Game::Persistence::Progress;
using Game::Persistence::ProgressJson;
using Platform::JsonValue;

// Keeps the order in which the object holds its members, so comparing the result with a list
// checks order, missing names and surplus names at once.
std::vector<std::string> MemberNames(const JsonValue& object) {
    std::vector<std::string> names;
    for (const auto& member : object.Members()) {
        names.push_back(member.first);
    }
    return names;
}

// Uses EXPECT because ASSERT cannot return from a function that yields a value. After a failed
// parse the test therefore goes on with a default JsonValue, and the text is printed with the
// failure.
JsonValue ParseOrFail(const std::string& text) {
    std::optional<JsonValue> json = JsonValue::Parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return json.value_or(JsonValue());
}

class ProgressJsonTest : public ::testing::Test {
protected:
    // Built anew for each test, since gtest creates one fixture object per test; a log line found
    // by a check thus comes from the same test.
    Fakes::GameTestEnvironment Env;
};

TEST_F(ProgressJsonTest, NewSaveStartsWithTheHeaderOfAFirstStart) {
    const std::shared_ptr<Progress> progress = Progress::GetInitialProgress();
    const std::string text = ProgressJson::Write(*progress);

    // An absent cloud user is still written, as an explicit null. That differs from
    // LastSyncTimestamp below, whose name must not occur in the text at all.
    EXPECT_NE(text.find(R"("CloudUserId":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("LastSessionStartTimestamp":0)"), std::string::npos);
    EXPECT_NE(text.find(R"("Platform":"Android")"), std::string::npos);
    EXPECT_NE(text.find(R"("SavegameVersion":63)"), std::string::npos);
    EXPECT_NE(text.find(R"("ClientVersion":"0.23.1")"), std::string::npos);
    EXPECT_EQ(text.find("LastSyncTimestamp"), std::string::npos);
    // Searches for the shared start of names such as SerializedMetaState, so one check covers the
    // cloud strings: the states go into the text as nested records instead.
    EXPECT_EQ(text.find("Serialized"), std::string::npos);
    // The text is compact: no line breaks, and no blank after a colon. Both checks scan the whole
    // text, so a string value in a new save that contains ": " would fail them too.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(progress->LegacyUserId, progress->DefaultGameState->LegacyUserId);
    // The start time comes from the fake clock, which is what lets it be compared with a constant.
    EXPECT_EQ(progress->StartTimestamp, Fakes::GameTestEnvironment::Now);
}

// Written, read and written again, every record gives the same text: nothing is lost or reordered on the way.
TEST_F(ProgressJsonTest, LateGameSaveRoundTripsToTheSameText) {
    const std::string first = ProgressJson::Write(*PersistenceTesting::LateGameProgress());
    std::string error;
    // The error text is passed on to the ASSERT below, so a failed read says why before the
    // pointer is used.
    const std::shared_ptr<Progress> read = ProgressJson::Read(first, &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(ProgressJson::Write(*read), first);

    // The cloud's three strings carry the same records.
    read->SerializeStates();
    // A separate Progress that keeps the strings just filled. Clearing the three states on it
    // leaves read as it is, and means that whatever DeserializeStates produces must have come from
    // the strings, not from records already there.
    Progress copy = *read;
    copy.DefaultGameState.reset();
    copy.MetaState.reset();
    copy.EventStates.clear();
    ASSERT_TRUE(copy.DeserializeStates(&error)) << error;
    EXPECT_EQ(ProgressJson::Write(copy), first);
}

// Members are written in declaration order, each record's read-only properties last; names not saved never appear.
TEST_F(ProgressJsonTest, EveryRecordWritesItsMembersInDeclarationOrder) {
    // Held in a named variable because the references and pointers below all point into this tree;
    // it must live until the last case is checked.
    const JsonValue root = ParseOrFail(ProgressJson::Write(*PersistenceTesting::LateGameProgress()));
    const JsonValue& game = *root.Find("DefaultGameState");
    const JsonValue& meta = *root.Find("MetaState");
    // Only the first element of each list or map is examined, so the late-game sample must fill
    // every container that is indexed here. An empty one would be read past its end.
    const JsonValue& event = root.Find("EventStates")->Items()[0];
    // One record type: a label for failure messages, the place of a sample in the parsed tree, and
    // the exact names expected there.
    struct Case {
        const char* record;
        const JsonValue* json;
        std::vector<std::string> names;
    };
    // A member added to a saved record, or moved within it, needs the same change in this table,
    // because the lists are compared as a whole. Nested records have entries of their own; the
    // parent's list holds just the name under which they are stored.
    const Case cases[] = {
        {"Progress",
         &root,
         {"CloudUserId", "LegacyUserId", "StartTimestamp", "SavegameVersion", "ClientVersion",
          "LastSessionStartTimestamp", "LastClientSyncTimestamp", "Platform", "DefaultGameState", "MetaState",
          "EventStates"}},
        {"GameState",
         &game,
         {"LegacyUserId",
          "NumAscensions",
          "Money",
          "UncollectedMoney",
          "CurrentLevel",
          "MaxLevelReached",
          "CurrentLevelState",
          "BallUpgrades",
          "Skills",
          "Balls",
          "MergeBalls",
          "CurrentBalls",
          "UnlockedMergeLevels",
          "Upgrades",
          "UpgradesV2",
          "ActiveBoosts",
          "MainSeed",
          "SeedAddAscension",
          "StartTimestamp",
          "LastActiveTimestamp",
          "TotalDamageDealt",
          "CollectedSoulballs",
          "SoulballsBonus",
          "LastRandomFind",
          "LastGhostSpark",
          "LastRandomAdOffer",
          "LastCalculatedOfflineDurationSeconds",
          "FTUESteps",
          "LastGiftObstacleLevel",
          "IsAutoMerge",
          "CurrentLevelThemeModel",
          "LevelThemeChangedLevel",
          "UncollectedRewards",
          "HasUnlockedSkills",
          "GameStatistics",
          "ComfortLevelUpMode",
          "ComfortSkillPickMode",
          "EventId"}},
        {"LevelState", game.Find("CurrentLevelState"), {"TotalHitpoints", "Sites"}},
        {"ObstacleState", &game.Find("CurrentLevelState")->Find("Sites")->Members()[0].second, {"Hitpoints"}},
        {"Skills",
         game.Find("Skills"),
         {"ActiveSkills", "AvailableSkillPicks", "ProcessedUpgradeLevels", "NumRerolls"}},
        {"ActiveSkill",
         &game.Find("Skills")->Find("ActiveSkills")->Items()[0].Items()[0],
         {"SkillType", "SkillRarity"}},
        {"AvailableSkillPick",
         &game.Find("Skills")->Find("AvailableSkillPicks")->Items()[0],
         {"BallMergeLevel", "BallUpgradeLevel", "Seed"}},
        {"UpgradeLevels",
         &game.Find("UpgradesV2")->Members()[0].second,
         {"pu", "NumberOfPurchasedUpgradeLevels", "FirstUnpurchasedLevel"}},
        {"ActiveBoost", &game.Find("ActiveBoosts")->Items()[0], {"Type", "EndsAtTimestamp"}},
        {"Reward",
         &game.Find("UncollectedRewards")->Items()[0],
         {"RewardType", "Value", "ParameterOne", "ParameterTwo", "TitleOverrideTerm", "TitleOverrideText", "TitleRep",
          "DescOverrideTerm", "DescOverrideText", "DescRep", "RequiresAd", "IsIapReward", "IsDailyReward", "TitleText",
          "DescriptionText"}},
        {"GameStatistics",
         game.Find("GameStatistics"),
         {"LastRestartTimestamp", "TotalDamageDealt", "TotalMoneyEarned", "TotalPremiumEarned",
          "TotalNumBallCollisions", "OfflineDamageDealt", "OfflineMoneyEarned", "OfflineNumBallCollisions",
          "OfflineLevelsProgressed", "NumBallsPurchased", "NumBallLevelUps", "NumSkillsPicked", "NumUpgradesPurchased",
          "SpeedUpButtonHeldDownSeconds", "SpecialSparksStarted", "BoostsActivated"}},
        {"MetaState",
         &meta,
         {"Premium",
          "HasPurchasedStarterBundle",
          "CurrentSafeLevel",
          "CurrentAdsFreeBoostsLevel",
          "PlayerActions",
          "PlayerActionsPayedOut",
          "PlayerActionsBonus",
          "Enhancements",
          "BoostItems",
          "LastServerTimestampDiff",
          "RewardedChapters",
          "UnlockedLevelThemes",
          "ActiveLevelThemes",
          "UnlockedSparkThemes",
          "ActiveSparkTheme",
          "UnlockedTrailThemes",
          "ActiveTrailTheme",
          "ActiveGlobalBoosts",
          "BoostItemSaleNotificationStatus",
          "DailyPerks",
          "SkillCollection",
          "NumPurchases",
          "NumAdsWatched",
          "AdOffersDenied",
          "GrantedTransactionIds",
          "MetaStatistics",
          "Achievements",
          "ConsumedAdminMessageIds"}},
        {"BoostItem", &meta.Find("BoostItems")->Items()[0], {"Type", "Amount"}},
        {"BoostItemSaleNotificationStatus", meta.Find("BoostItemSaleNotificationStatus"), {"Announced"}},
        {"DailyPerks",
         meta.Find("DailyPerks"),
         {"UnlockedDailyPerks", "HasNewDailyPerk", "HasNewPremiumPerk", "HasNewDailyAdOffer", "HasNewDailyPremiumOffer",
          "UnlockedPremiumPerks", "NumPremiumPerkTickets", "UtcOffsetSeconds", "NumberedDay"}},
        {"SkillCollection", meta.Find("SkillCollection"), {"Items"}},
        {"SkillCollectionItem",
         &meta.Find("SkillCollection")->Find("Items")->Items()[0],
         {"SkillType", "UnlockedRarity", "Amount"}},
        {"MetaStatistics",
         meta.Find("MetaStatistics"),
         {"RegisterTimestamp", "TotalDamageDealt", "TotalMoneyEarned", "TotalPremiumEarned", "TotalNumBallCollisions",
          "NumRestarts", "TotalLevelsCleared", "HighestLevelEverReached", "NumBallsPurchased", "NumBallLevelUps",
          "NumSkillsPicked", "NumUpgradesPurchased", "NumEnhancementsPurchased", "SpeedUpButtonHeldDownSeconds",
          "SpecialSparksStarted", "BoostsActivated", "NumEventStarts"}},
        {"AchievementProgress", meta.Find("Achievements"), {"Levels"}},
        {"EventState",
         &event,
         {"Status", "GameState", "NumRepeats", "MaxLevelReached", "StartTimestamp", "DurationBonusSeconds",
          "RewardedMilestones", "ConfigId", "GameStatistics", "ActiveRandomizedBoostEffectType"}},
        {"EventStatistics", event.Find("GameStatistics"), {"TotalDamageDealt", "NumHits"}},
    };
    for (const Case& c : cases) {
        // Find may have returned null for a record that is missing from the text; stopping here
        // keeps the next line from dereferencing it.
        ASSERT_NE(c.json, nullptr) << c.record;
        EXPECT_EQ(MemberNames(*c.json), c.names) << c.record;
    }
}

// Puts boundary values into the sample, checks the literal in the text first and then the value
// read back. The two halves catch different errors: a number can read back equal although its
// written form has changed.
TEST_F(ProgressJsonTest, NumbersKeepTheirSavedForms) {
    auto progress = PersistenceTesting::LateGameProgress();
    Game::GameState& gs = *progress->DefaultGameState;
    // A whole double must keep its fraction, "5.0" and not "5", because the reward reader tells
    // int64_t from double by that form.
    gs.Money = 5.0;
    // JSON has no number literal for NaN or the infinities, so these are expected as the strings
    // "NaN" and "-Infinity", and the reader must turn them back into doubles.
    gs.UncollectedMoney = std::nan("");
    gs.TotalDamageDealt = -std::numeric_limits<double>::infinity();
    // Large enough to be written with an exponent. The check accepts either letter case and leaves
    // the exact digits open, as long as the value is 1e20 again.
    gs.CollectedSoulballs = 1e20;
    gs.MainSeed = std::numeric_limits<int32_t>::min();
    const std::string text = ProgressJson::Write(*progress);
    // Copies the member out, because the tree returned by ParseOrFail is destroyed at the end of
    // this statement and a reference into it would dangle.
    const JsonValue game = *ParseOrFail(text).Find("DefaultGameState");

    EXPECT_EQ(*game.Find("Money")->NumberText(), "5.0");
    EXPECT_EQ(*game.Find("UncollectedMoney")->AsString(), "NaN");
    EXPECT_EQ(*game.Find("TotalDamageDealt")->AsString(), "-Infinity");
    EXPECT_EQ(game.Find("CollectedSoulballs")->AsDouble(), 1e20);
    EXPECT_NE(game.Find("CollectedSoulballs")->NumberText()->find_first_of("eE"), std::string::npos);
    EXPECT_EQ(*game.Find("MainSeed")->NumberText(), "-2147483648");
    // The smallest int64_t, which the sample already holds. It equals MetaState::NotMeasured, as
    // the read at the end of this test confirms, so this marker must pass through without losing a
    // digit.
    EXPECT_EQ(*ParseOrFail(text).Find("MetaState")->Find("LastServerTimestampDiff")->NumberText(),
              "-9223372036854775808");

    const std::shared_ptr<Progress> read = ProgressJson::Read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->DefaultGameState->Money, 5.0);
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(read->DefaultGameState->UncollectedMoney));
    EXPECT_EQ(read->DefaultGameState->TotalDamageDealt, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read->DefaultGameState->MainSeed, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(read->MetaState->LastServerTimestampDiff, Game::Persistence::MetaState::NotMeasured);
    // 18446744073709551615 fits neither int64_t nor, exactly, a double; it survives only if the
    // reader parses it as an unsigned 64-bit integer.
    EXPECT_EQ(read->DefaultGameState->GameStatistics->TotalPremiumEarned, std::numeric_limits<uint64_t>::max());
}

// These totals have no upper limit, so they must be written digit by digit, with no quotes, no
// exponent and no detour through a double.
TEST_F(ProgressJsonTest, LifetimeTotalsBeyond64BitsAreBareIntegerLiterals) {
    using BigInt = Game::Persistence::Statistics::MetaStatistics::BigInt;
    const BigInt huge = BigInt(1) << 1100; // 332 digits: beyond the double range as well
    auto progress = PersistenceTesting::LateGameProgress();
    progress->MetaState->MetaStatistics->TotalDamageDealt = huge;
    // 2^64 + 1 is one past what a double can tell apart: rounded to a double it would become
    // 18446744073709551616, and the final 7 in the check below would be lost.
    progress->MetaState->MetaStatistics->TotalMoneyEarned = (BigInt(1) << 64) + 1;
    const std::string text = ProgressJson::Write(*progress);

    // Other records also have a member of this name, but the 332 digits single out the right one.
    // The comma proves that the literal ends there, without a fraction or an exponent.
    EXPECT_NE(text.find(R"("TotalDamageDealt":)" + huge.str() + ","), std::string::npos);
    EXPECT_NE(text.find(R"("TotalMoneyEarned":18446744073709551617,)"), std::string::npos);
    const std::shared_ptr<Progress> read = ProgressJson::Read(text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MetaState->MetaStatistics->TotalDamageDealt, huge);
    EXPECT_EQ(read->MetaState->MetaStatistics->TotalMoneyEarned, (BigInt(1) << 64) + 1);
}

TEST_F(ProgressJsonTest, UpgradeMapIsKeyedByTypeNameWithTheBoughtList) {
    Game::GameState gs;
    // The list has a gap on purpose. Three levels are bought, so the count is 3, while the first
    // unpurchased level is 2, the lowest number not in {0, 1, 3}; a list without a gap would give
    // the same number for both.
    gs.UpgradesV2.emplace(Game::UpgradeType::BallDamage, Game::UpgradeLevels({0, 1, 3}));
    const JsonValue json = ParseOrFail(ProgressJson::ToText(gs));
    EXPECT_EQ(json.Find("UpgradesV2")->Write(),
              R"({"BallDamage":{"pu":[0,1,3],"NumberOfPurchasedUpgradeLevels":3,"FirstUnpurchasedLevel":2}})");

    // A text to read and the levels expected under BallDamage afterwards.
    struct Case {
        const char* json;
        std::vector<int> purchased; // empty: no entry at all
    };
    const Case cases[] = {
        {R"({"UpgradesV2":{"BallDamage":{"pu":[4,5]}}})", {4, 5}},
        // The record's one constructor takes level 0; without "pu" that list stays.
        {R"({"UpgradesV2":{"BallDamage":{}}})", {0}},
        // The read-only counts are written, never read back.
        {R"({"UpgradesV2":{"BallDamage":{"pu":[7],"NumberOfPurchasedUpgradeLevels":9}}})", {7}},
        // A type this build does not know is skipped; the other entries load.
        {R"({"UpgradesV2":{"NoSuchUpgrade":{"pu":[1]}}})", {}},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Game::GameState> read = ProgressJson::ReadGameState(c.json);
        ASSERT_NE(read, nullptr);
        // The unknown type must leave no entry behind and must be named in the log, so that the
        // loss can be noticed.
        if (c.purchased.empty()) {
            EXPECT_TRUE(read->UpgradesV2.empty()) << c.json;
            EXPECT_TRUE(Env.Logged("NoSuchUpgrade"));
        } else {
            // Asserted before the lookup, since at() throws when the key is missing and would hide
            // which text failed.
            ASSERT_EQ(read->UpgradesV2.count(Game::UpgradeType::BallDamage), 1u) << c.json;
            EXPECT_EQ(read->UpgradesV2.at(Game::UpgradeType::BallDamage).PurchasedLevels(), c.purchased) << c.json;
        }
    }
}

// Reading starts from the constructor: missing, null or mistyped members keep its values; unknown members are
// ignored.
TEST_F(ProgressJsonTest, MissingAndUnknownMembersKeepConstructorValues) {
    const auto eventState = ProgressJson::ReadEventState(R"({"ConfigId":"early","Unknown":[1,2]})");
    ASSERT_NE(eventState, nullptr);
    EXPECT_EQ(eventState->ConfigId, "early");
    EXPECT_EQ(eventState->ActiveRandomizedBoostEffectType, Model::EventGameStates::EventState::NoRandomizedBoostEffect);
    // A nested record that is not in the text stays null; it is not created empty.
    EXPECT_EQ(eventState->GameState, nullptr);

    // "lots" is a string where a number belongs, so Money keeps 0.0 and the rest of the record
    // still loads. Strings are not refused for doubles in general: "NaN" is a valid saved form.
    const auto gs = ProgressJson::ReadGameState(R"({"Money":"lots","GameStatistics":{},"Extra":1})");
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->Money, 0.0);
    // -1 is this field's starting value, so a save without the member must not turn it into 0.
    EXPECT_EQ(gs->LastGhostSpark, -1);
    EXPECT_EQ(gs->LastCalculatedOfflineDurationSeconds, -1);
    ASSERT_NE(gs->GameStatistics, nullptr);
    // Made through its constructor, whose parameter matches no member.
    EXPECT_EQ(gs->GameStatistics->LastRestartTimestamp, 0);

    const auto ms = ProgressJson::ReadMetaState(R"({"MetaStatistics":{"RegisterTimestamp":77}})");
    ASSERT_NE(ms, nullptr);
    // The constructor's value is 0, not NotMeasured; a save that lacks the member therefore does
    // not read as unmeasured.
    EXPECT_EQ(ms->LastServerTimestampDiff, 0);
    EXPECT_EQ(ms->MetaStatistics->RegisterTimestamp, 77);
    EXPECT_EQ(ms->DailyPerks, nullptr);
    EXPECT_EQ(ms->Achievements, nullptr);
}

// Saved lists shorter than the per-merge-level accessors expect are padded, never indexed past their end.
TEST_F(ProgressJsonTest, ShortPerLevelListsArePadded) {
    const auto gs = ProgressJson::ReadGameState(R"({"CurrentBalls":[3],"BallUpgrades":[]})");
    ASSERT_NE(gs, nullptr);
    // Saved entries keep their positions and zeros follow: [3] grows to six entries with the 3
    // still first. The upgrade list has its own length, 16, and an empty one becomes all zeros.
    EXPECT_EQ(gs->CurrentBalls, (std::vector<int>{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gs->BallUpgrades, std::vector<int>(16, 0));
}

// The type of a reward's value is not stored anywhere in the text; the reader chooses it from the
// literal alone. "5" and "5.0" thus give different alternatives although they are equal as
// numbers.
TEST_F(ProgressJsonTest, RewardValuesReadBackByTheirJsonForm) {
    struct Case {
        const char* json;
        // Depends on the order of the types in RewardValue. Reordering or inserting alternatives
        // there means renumbering the table below.
        std::size_t alternative; // index in RewardValue
    };
    const Case cases[] = {
        {"5", 2}, // a whole number: int64_t
        {"-9000000000", 2},
        {"5.0", 3}, // a fraction: double
        {"2.5e3", 3},
        {"\"pBD\"", 5},                        // string
        {"true", 4},                           // bool
        {"null", 0},                           // none
        {"123456789012345678901234567890", 3}, // beyond 64 bits: the nearest double
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"Value":)") + c.json + "}";
        const auto reward = ProgressJson::ReadReward(text);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->Value.index(), c.alternative) << c.json;
        // Doubles are left out because the literal need not return: the 30-digit integer has
        // become the nearest double and its own digits are gone. The other alternatives must write
        // the same JSON value they were read from.
        if (c.alternative != 0 && c.alternative != 3) {
            EXPECT_EQ(*ParseOrFail(ProgressJson::ToText(*reward)).Find("Value"), ParseOrFail(c.json)) << c.json;
        }
    }
}

TEST_F(ProgressJsonTest, LevelStateSitesAreKeyedByDecimalIndex) {
    Game::LevelState level;
    level.TotalHitpoints = 100.0;
    level.Sites[3] = {12.5};
    level.Sites[7] = {0.0};
    // Map keys become quoted decimal strings, and the sites appear in ascending order, 3 before 7.
    // A site with 0.0 hitpoints is written as well, not dropped.
    EXPECT_EQ(ProgressJson::ToText(level),
              R"({"TotalHitpoints":100.0,"Sites":{"3":{"Hitpoints":12.5},"7":{"Hitpoints":0.0}}})");

    // "x" is no number, so that site is skipped and logged. "-1" is a valid decimal and is kept,
    // with 0.0 hitpoints because its object is empty; the reader does no range check on the index.
    const std::optional<Game::LevelState> read =
        ProgressJson::ReadLevelState(R"({"Sites":{"3":{"Hitpoints":1.0},"x":{"Hitpoints":2.0},"-1":{}}})");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->Sites.size(), 2u);
    EXPECT_EQ(read->Sites.at(3).Hitpoints, 1.0);
    EXPECT_EQ(read->Sites.at(-1).Hitpoints, 0.0);
    EXPECT_TRUE(Env.Logged("\"x\""));
}

// A text that parses but holds no home game state or no account state is no save: it must fall back, not crash.
TEST_F(ProgressJsonTest, TextWithoutBothStatesIsNoSave) {
    // The first two fail to parse. The others are valid JSON with the wrong root type, or with a
    // state that is missing, null or not an object.
    const char* texts[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"DefaultGameState":{},"MetaState":null})",
        R"({"DefaultGameState":7,"MetaState":{}})",
        R"({"MetaState":{}})",
    };
    for (const char* text : texts) {
        std::string error;
        EXPECT_EQ(ProgressJson::Read(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The lower limit of what counts as a save: two empty objects are enough, and their members
    // then keep the constructor values.
    EXPECT_NE(ProgressJson::Read(R"({"DefaultGameState":{},"MetaState":{}})"), nullptr);
}

TEST_F(ProgressJsonTest, BrokenCloudStringsLeaveTheStatesUntouched) {
    auto progress = PersistenceTesting::LateGameProgress();
    // Taken before SerializeStates fills the cloud strings, so the comparisons below also show
    // that filled strings do not alter the written text.
    const std::string before = ProgressJson::Write(*progress);
    progress->SerializeStates();
    const std::string good = *progress->SerializedMetaState;
    // "null" and "[]" are valid JSON but not objects, so the result of parsing alone does not
    // decide; an unfinished object and an empty text are refused as well.
    for (const char* broken : {"", "null", "{\"Premium\":", "[]"}) {
        progress->SerializedMetaState = broken;
        EXPECT_FALSE(progress->DeserializeStates()) << broken;
        EXPECT_EQ(ProgressJson::Write(*progress), before) << broken;
    }
    // With the good string back in place, the absent event string is the one remaining reason for
    // the next call to fail.
    progress->SerializedMetaState = good;
    progress->SerializedEventStates.reset();
    EXPECT_FALSE(progress->DeserializeStates());
}

// An older root without its states has nothing the ladder could raise: it is left as it was.
TEST_F(ProgressJsonTest, MigrateStampsCurrentAndNewerSavesAndLeavesAnOlderOneWithoutStates) {
    struct Case {
        int version;
        bool accepted;
        int versionAfter;
    };
    // 63 is the current version. 64 and 1000 are accepted and stamped down to 63, while 62 and 0
    // are refused and keep their number.
    const Case cases[] = {{63, true, 63}, {64, true, 63}, {1000, true, 63}, {62, false, 62}, {0, false, 0}};
    for (const Case& c : cases) {
        Progress progress;
        progress.SavegameVersion = c.version;
        // A value that no stamping would produce: it shows whether Migrate rewrote the client
        // version along with the save version or left both alone.
        progress.ClientVersion = "0.99.0";
        EXPECT_EQ(progress.Migrate(), c.accepted) << c.version;
        EXPECT_EQ(progress.SavegameVersion, c.versionAfter) << c.version;
        EXPECT_EQ(*progress.ClientVersion, c.accepted ? "0.23.1" : "0.99.0") << c.version;
    }
    EXPECT_TRUE(Env.Logged("Cannot migrate gameState, gs is NULL"));
}

} // namespace
