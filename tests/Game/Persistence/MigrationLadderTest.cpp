/*
 * Raises saves of older versions to the current version, 63, and checks what arrives and what
 * stays on disk. Most tests put enciphered fixtures into a scratch folder as one or both files of
 * the save pair, boot the game on them, and then read the run, the popups, the log and the
 * folder's bytes. Others call the migration functions directly on records built in memory. The
 * fixture key has to be configured before a boot that reads a fixture, so the loops set it again
 * after each restart, and they also empty the popups, log or folder that the last case filled.
 */
#include "Game/Persistence/Migrate.h"

#include "Fakes/TestLanguage.h"
#include "Game/GameState.h"
#include "Game/Persistence/LegacyGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/UpgradeModel.h"
#include "LateGameState.h"
#include "Model/EventGameStates/EventState.h"
#include "PersistenceFixture.h"
#include "Platform/Json/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::GameState;
using Game::UpgradeType;
using Game::Persistence::LegacyGameState;
using Game::Persistence::MetaState;
using Game::Persistence::Progress;
using Game::Persistence::ProgressJson;
using Game::Persistence::SavegameController;
using PersistenceTesting::ReadBytes;
using PersistenceTesting::WriteBytes;

// The fixtures lie beside the assets folder: parent_path() drops the last part of
// VELMORA_ASSETS_DIR, and the rest is appended. The macro must therefore not end in a slash,
// because parent_path() would then drop only the slash and the path would point inside the assets
// folder.
std::filesystem::path Fixtures() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tests" / "Fixtures" / "Saves";
}

// The key and iv that the .dat fixtures are enciphered with; changing either text means
// enciphering every fixture again. The result of FromTexts is dereferenced unchecked, so both
// texts must stay in a form it accepts.
Game::Persistence::SaveCipherKey FixtureKey() {
    return *Game::Persistence::SaveCipherSetting::FromTexts("fixture-save-key-0123456789abcde", "fixture-save-iv-",
                                                            nullptr);
}

// Gives 0 both for an upgrade missing from the map and for one present without bought levels; a
// test that needs to tell these apart has to look at UpgradesV2 itself, as the v44-home case does
// with its size.
int Levels(const GameState& gs, UpgradeType type) {
    const auto found = gs.UpgradesV2.find(type);
    return found != gs.UpgradesV2.end() ? found->second.NumberOfPurchasedUpgradeLevels() : 0;
}

// Adds up the amounts over all skills, so the start collection counts too: a backfill of 12 on top
// of its four reads as 16. The collection must exist, since the pointer is followed unchecked.
int Fragments(const MetaState& ms) {
    int sum = 0;
    for (const auto& item : ms.SkillCollection->Items) {
        sum += item.Amount;
    }
    return sum;
}

// What a popup says: its title and texts, to find a step's mark in.
std::string Said(const Game::GenericPopupContent& popup) {
    // The newline between the parts keeps a mark from matching across the end of one text and the
    // start of the next.
    std::string said = popup.Title;
    for (const std::string& text : popup.Texts) {
        said += "\n" + text;
    }
    return said;
}

// The copies of save files kept before this build wrote over them.
std::set<std::string> Copies(const ScratchFolder& folder) {
    // A set, so that the comparison with the expected names does not depend on the order in which
    // the folder lists its files.
    std::set<std::string> copies;
    for (const std::string& name : folder.Names()) {
        // The second form catches copies with something added after .bak-, so an extra copy under
        // such a name also breaks the comparison with the expected set.
        if (name.ends_with(".bak") || name.find(".bak-") != std::string::npos) {
            copies.insert(name);
        }
    }
    return copies;
}

// A fixture's source with its version member given another value; nullopt takes the member out.
std::string WithVersion(const std::string& fixture, const std::optional<std::string>& version) {
    // The blanks go first because the search below expects the colon directly after the name and
    // the value directly after the colon.
    std::string text = Platform::JsonText::WithoutBlanks(ReadBytes(Fixtures() / (fixture + ".json")));
    const std::string member = "\"SavegameVersion\":";
    const std::size_t begin = text.find(member);
    // The value is taken to end at the next comma, so in the fixture the version must be a plain
    // value without a comma and must not be the last member. A fixture without the member makes
    // replace throw std::out_of_range, which fails the test.
    const std::size_t end = text.find(',', begin);
    // The comma is cut together with the member, so the text stays valid JSON either way. For
    // version 62 and the replacement 62.5, "SavegameVersion":62, becomes "SavegameVersion":62.5,
    // and with nullopt the next member moves up into its place.
    text.replace(begin, end + 1 - begin, version ? member + *version + "," : "");
    return text;
}

// Shared ground of the ladder tests: the fixture key, the popup texts that the expected marks are
// found in, and short ways to the records of the running game. A new instance serves each test,
// but a test that loops over cases keeps the same one and has to reset it by hand.
class MigrationLadderTest : public PersistenceTesting::PersistenceFixture {
public:
    // Covers the first boot of a test; after a Restart the tests that read enciphered fixtures
    // configure the key again themselves.
    MigrationLadderTest() { Game::Persistence::SavegameCryptography::Configure(FixtureKey()); }

    // Only texts whose wording a test looks for need an entry. The tests expect other texts to
    // show up as their key, such as the title "Popups/ErrorTitle", so adding an entry for such a
    // key here would break them.
    Fakes::TestLanguage Language{{{"Updates/UpdatePopupTitle", "New in {REP}"},
                                  {"Updates/v0_18_0_UpdateMessage", "{REP1} are here, and {REP2}."},
                                  {"Updates/v0_18_0_PerkTicketsBackfillTitle", "Perk Tickets"},
                                  {"Updates/v0_18_0_PerkTicketsBackfillBody", "{REP1} for the {REP2}."},
                                  {"Updates/v0_18_0_SkillsBackfillBody", "{REP1}: {REP2}"},
                                  {"Skills/SkillsPopupTitle", "Skills"},
                                  {"Updates/v0_23_UpdateMessage", "Nimbra controls."},
                                  {"Updates/v0_23_UpdateThanks", "Thanks."}}};

    // Starts the game on the enciphered fixture as its one save file.
    void BootOn(const std::string& fixture) {
        // copy_file without options throws when the target exists, so a caller that boots more
        // than once has to remove SaveFile(0) first.
        std::filesystem::copy_file(Fixtures() / (fixture + ".dat"), SaveFile(0));
        Boot();
    }

    // This and the accessors below follow pointers unchecked and are valid only after a boot that
    // left a root. They look the root up on each call, so they show the new run after a restart,
    // whereas a reference kept from before would not.
    Progress& Root() { return *Game::Run::Root(); }
    std::vector<Game::GenericPopupContent>& Popups() { return Env.Ui.Popups; }
    GameState& Home() { return *Root().DefaultGameState; }
    // Needs a live event: at(0) throws when the list is empty, so the loop over the versions
    // asserts the size before its check uses this.
    GameState& Event() { return *Root().EventStates.at(0)->GameState; }
    MetaState& Account() { return *Root().MetaState; }
};

// Guards the other tests against stale fixtures: they boot the .dat files, while people edit the
// .json sources, and a source changed without enciphering it again would go unnoticed. The
// iterator does not descend, so the sources in the legacy folder, which are read as plain text,
// are not part of this.
TEST_F(MigrationLadderTest, EveryFixtureIsItsSourceEnciphered) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Fixtures())) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++count;
        std::filesystem::path enciphered = entry.path();
        enciphered.replace_extension(".dat");
        const std::optional<std::string> text = PersistenceTesting::DecipherFile(enciphered);
        ASSERT_TRUE(text.has_value()) << enciphered << " is missing or not enciphered with the fixtures' key";
        // The sources are laid out for reading and the enciphered text is not, hence the
        // comparison without blanks.
        EXPECT_EQ(*text, Platform::JsonText::WithoutBlanks(ReadBytes(entry.path())))
            << enciphered << ": run save-fixtures again";
    }
    // Without this the test would pass on a folder that holds no sources at all.
    EXPECT_GT(count, 0);
}

// Each saved version loads into the current one with its gifts, its popups in order and its data changes; the same
// save with one live event gets the event's own changes and no second gift.
TEST_F(MigrationLadderTest, SavesOfEachVersionLoadWithTheirGiftsPopupsAndChanges) {
    // The popups a save of version 29 or later can meet, in ladder order, each known by a piece of
    // its text. The lists for other starting versions are cut from this one or built around it, so
    // a new step that shows a popup needs its mark added here once, and in the short lists written
    // out in the cases.
    const std::vector<std::string> from29 = {"0.12.9", "0.12.11", "0.12.12", "0.12.14", "v0.13.0", "v0.13.4",
                                             "0.13.5", "v0.13.6", "0.14.0",  "0.14.3",  "0.15.0",  "0.16.0",
                                             "0.17.0", "0.17.1",  "0.18.0",  "0.18.2",  "0.18.3",  "0.19.0",
                                             "0.20.0", "0.21.0",  "0.22.0",  "0.22.2",  "v0.23"};
    // The tail of the list that starts with the given mark. A mark that is not in the list gives
    // an empty tail, which then fails the count of popups.
    const auto from = [&](const std::string& first) {
        return std::vector<std::string>(std::find(from29.begin(), from29.end(), first), from29.end());
    };
    // The marks of the steps before version 29. With the 23 above they make 39 popups for a save
    // of version 0.
    std::vector<std::string> upTo28 = {
        "awarded <b>", "0.5.0", "0.6.0", "0.6.1",  "0.7.0",  "0.7.2",  "0.7.3",
        "0.8.0",       "0.9.2", "0.9.4", "0.10.0", "0.10.1", "0.11.0", "rather minor upgrade",
        "0.11.2",      "0.12.8"};
    std::vector<std::string> all = upTo28;
    all.insert(all.end(), from29.begin(), from29.end());
    std::vector<std::string> from19(std::find(all.begin(), all.end(), "0.9.2"), all.end());
    std::vector<std::string> withSkills = from29;
    // The skills backfill shows its popup right after the one of 0.18.0, that is before 0.18.2.
    // Only saves that are due fragments get it, so v00-home, whose highest level is 40, is
    // expected to go without.
    withSkills.insert(std::find(withSkills.begin(), withSkills.end(), "0.18.2"), "Skills");
    std::vector<std::string> from53 = from("0.18.0");
    std::vector<std::string> from53WithTickets = from53;
    // Built up by position: the list begins 0.18.0, Perk Tickets, 0.18.2 after this line, and
    // 0.18.0, Perk Tickets, Skills, 0.18.2 after the second insert below. The two gifts are
    // separate because v53-event is due the tickets but no fragments.
    from53WithTickets.insert(from53WithTickets.begin() + 1, "Perk Tickets");
    std::vector<std::string> from53WithGifts = from53WithTickets;
    from53WithGifts.insert(from53WithGifts.begin() + 2, "Skills");
    std::vector<std::string> from45 = from("0.17.0");
    // A save of version 45 meets a popup of 0.16.2 where older ones are expected to see that of
    // 0.16.0, so this mark is not part of the common list.
    from45.insert(from45.begin(), "0.16.2");

    // One fixture and what the ladder must make of it. premiumBefore is what the save already
    // holds and premiumDelta the sum of all gifts on the way; marks must match the popups one to
    // one and in order; check may be null when there is nothing more to look at.
    struct Case {
        std::string fixture;
        int premiumBefore;
        int premiumDelta;
        std::vector<std::string> marks;
        std::function<void(MigrationLadderTest&)> check;
    };
    // The deltas add up step by step: version 62 gets 100, and version 61 gets 150, so its own
    // step gives 50. They do not simply shrink with newer saves, though: version 60 gets 700
    // against 450 for version 56, and shows the extra popup "initial version 0.22.0". Changing the
    // gift of one step shifts the delta of every fixture that passes through it.
    const std::vector<Case> cases = {
        {"v00-home", 0, 2350, all,
         [](MigrationLadderTest& t) {
             const GameState& gs = t.Home();
             EXPECT_EQ(gs.LastRandomFind, -1);
             EXPECT_EQ(gs.LastGhostSpark, -1);
             EXPECT_EQ(gs.MaxLevelReached, 40); // the current level, from 0.8.0 on
             EXPECT_EQ(gs.CurrentBalls, (std::vector<int>{7, 2, 0, 1, 0, 0}));
             // The older counters must end up empty, so that the balls are held in CurrentBalls
             // alone.
             EXPECT_EQ(gs.Balls, 0);
             EXPECT_FALSE(gs.MergeBalls.has_value());
             EXPECT_EQ(Levels(gs, UpgradeType::BallDamage), 2);
             EXPECT_EQ(Levels(gs, UpgradeType::PriceReductionLevelUp), 1);
             // The old map is gone after its entries are converted, so the levels counted above
             // can only come from UpgradesV2.
             EXPECT_FALSE(gs.Upgrades.has_value());
             EXPECT_TRUE(t.Account().Enhancements.empty()); // an enhancement in the old run map stays out
             EXPECT_EQ(t.Account().CurrentSafeLevel, 1);
             EXPECT_EQ(t.Account().CurrentAdsFreeBoostsLevel, 1);
             EXPECT_EQ(t.Account().SkillCollection->Items.size(), 4u);
             ASSERT_NE(t.Account().MetaStatistics, nullptr);
             // The account's statistics take their registration time from the start of the home
             // run.
             EXPECT_EQ(t.Account().MetaStatistics->RegisterTimestamp, gs.StartTimestamp);
             EXPECT_NE(t.Account().Achievements, nullptr);
         }},
        {"v10-home", 10, 2200, all,
         [](MigrationLadderTest& t) {
             // Amounts are summed by type, so the check holds whether the account keeps two items
             // of a type in one entry or in two, and in whatever order.
             std::map<Game::BoostType, int> items;
             for (const Game::BoostItem& item : t.Account().BoostItems) {
                 items[item.Type] += item.Amount;
             }
             const std::map<Game::BoostType, int> expected{{Game::BoostType::ItemDamageTimesTenLong, 2},
                                                           {Game::BoostType::ItemMoneyTimesTenLong, 1},
                                                           {Game::BoostType::ItemGhostSpark, 2},
                                                           {Game::BoostType::ItemSparkDrill, 1},
                                                           {Game::BoostType::ItemSparkSpawner, 1}};
             EXPECT_EQ(items, expected);
             EXPECT_EQ(Levels(t.Home(), UpgradeType::BallDamage), 2); // the plain key with its count of levels
             EXPECT_EQ(t.Home().CurrentBalls, (std::vector<int>{3, 0, 1, 0, 0, 0}));
         }},
        {"v19-home", 10, 1675, from19,
         [](MigrationLadderTest& t) {
             // A veteran of 800 actions gets them into the safe, and 500 more with 0.10.1.
             EXPECT_EQ(t.Account().PlayerActionsBonus, 1300);
             // Counted from 0, this is the popup marked 0.10.0, the third in the list from 0.9.2.
             // A popup added before it would move the index.
             const Game::GenericPopupContent& update = t.Popups().at(2);
             ASSERT_EQ(update.Buttons.size(), 2u);
             // The second button opens a further popup, which is why the next lines look at
             // back(). The button's action is called by hand, as no one clicks in a test.
             update.Buttons[1].Action();
             EXPECT_EQ(t.Popups().back().Title, "One more thing");
             EXPECT_NE(t.Popups().back().Texts.at(0).find("800"), std::string::npos);
         }},
        {"v29-home", 10, 1375, withSkills,
         [](MigrationLadderTest& t) {
             // Level 320 before skills: 12 fragments besides the four of the start collection.
             EXPECT_EQ(Fragments(t.Account()), 4 + 12);
             EXPECT_EQ(t.Home().MaxLevelReached, 320);
         }},
        {"v38-home", 10, 975, from("0.14.0"),
         [](MigrationLadderTest& t) {
             EXPECT_EQ(Levels(t.Home(), UpgradeType::BallDamage), 3);
             EXPECT_EQ(Levels(t.Home(), UpgradeType::PriceReductionLevelUp), 2);
         }},
        {"v38-event", 10, 975, from("0.14.0"),
         [](MigrationLadderTest& t) {
             const GameState& event = t.Event();
             EXPECT_EQ(Levels(event, UpgradeType::PriceReductionLevelUp), 1);
             EXPECT_EQ(event.CurrentBalls, (std::vector<int>{2, 1, 0, 0, 0, 0}));
             EXPECT_FALSE(event.HasUnlockedSkills);
             ASSERT_NE(event.GameStatistics, nullptr);
             EXPECT_EQ(event.GameStatistics->LastRestartTimestamp, -1);
         }},
        {"v44-home", 10, 850, from("0.16.0"),
         [](MigrationLadderTest& t) {
             // Taken from the model and not written as a number, so the expectation follows the
             // conversion. Levels 0 and 1 are expected to keep their numbers.
             const int level19 = Game::UpgradeModel::UpgradeLevelLegacyToNew(UpgradeType::BallDamage, 19);
             const std::vector<int> levels = t.Home().UpgradesV2.at(UpgradeType::BallDamage).PurchasedLevels();
             EXPECT_EQ(levels, (std::vector<int>{0, 1, level19})) << "bd0, bd1, bd19 and the plain bd with one";
             EXPECT_EQ(t.Home().UpgradesV2.size(), 1u) << "the unknown id and the enhancement are skipped";
             EXPECT_EQ(t.Account().Enhancements, (std::map<std::string, int>{{"pDB", 2}}));
             EXPECT_EQ(t.Account().UnlockedSparkThemes, std::vector<std::string>{"default"});
             EXPECT_EQ(t.Account().ActiveTrailTheme, "default");
         }},
        {"v44-event", 10, 850, from("0.16.0"),
         [](MigrationLadderTest& t) {
             EXPECT_EQ(Levels(t.Event(), UpgradeType::PriceReductionLevelUp), 1);
             EXPECT_FALSE(t.Event().Upgrades.has_value());
         }},
        {"v45-home", 10, 850, from45,
         [](MigrationLadderTest& t) {
             EXPECT_EQ(t.Home().Money, 1e12);
             EXPECT_EQ(t.Home().UncollectedMoney, 1e12);
             EXPECT_NE(t.Popups().at(0).Texts.at(0).find("Bug fixes!"), std::string::npos);
         }},
        {"v45-event", 10, 850, from45,
         [](MigrationLadderTest& t) {
             EXPECT_EQ(t.Home().Money, 1e12);
             EXPECT_EQ(t.Event().UncollectedMoney, 1e12);
             // The event keeps its own 900 in hand; only its uncollected money is expected at
             // 1e12.
             EXPECT_EQ(t.Event().Money, 900.0);
         }},
        {"v50-home", 10, 700, from("0.17.1"),
         [](MigrationLadderTest& t) {
             EXPECT_EQ(t.Home().CurrentBalls, (std::vector<int>{7, 2, 0, 1, 0, 0}));
         }},
        {"v50-event", 10, 700, from("0.17.1"),
         [](MigrationLadderTest& t) {
             EXPECT_FALSE(t.Event().HasUnlockedSkills);
             // The event's balls are compared separately from the home run's, since a step has to
             // treat both runs.
             EXPECT_EQ(t.Event().CurrentBalls, (std::vector<int>{5, 1, 2, 0, 0, 0}));
             EXPECT_EQ(t.Event().GameStatistics->LastRestartTimestamp, -1);
         }},
        {"v53-home", 10, 650, from53WithGifts,
         [](MigrationLadderTest& t) {
             // Safe level 3 and ads-free level 2: nine tickets, given with the step; level 225: nine fragments.
             EXPECT_EQ(t.Account().DailyPerks->NumPremiumPerkTickets, 9);
             EXPECT_EQ(Fragments(t.Account()), 4 + 9);
             EXPECT_FALSE(t.Account().HasPurchasedStarterBundle);
         }},
        {"v53-event", 10, 650, from53WithTickets,
         [](MigrationLadderTest& t) {
             // Level 200 is not past the threshold: the start collection only.
             EXPECT_EQ(Fragments(t.Account()), 4);
             EXPECT_FALSE(t.Event().HasUnlockedSkills);
         }},
        {"v56-home", 10, 450, from("0.19.0"),
         [](MigrationLadderTest& t) {
             EXPECT_EQ(t.Account().NumAdsWatched, 0);
             EXPECT_EQ(t.Account().NumPurchases, 4 + 1 + 2 + 2 - 2);
             EXPECT_EQ(t.Home().CurrentBalls, (std::vector<int>{7, 2, 0, 1, 0, 0}));
         }},
        {"v56-event", 10, 450, from("0.19.0"),
         [](MigrationLadderTest& t) {
             EXPECT_EQ(t.Event().CurrentBalls, (std::vector<int>{4, 0, 0, 0, 0, 1}));
         }},
        {"v60-home",
         10,
         700,
         {"0.22.0", "initial version 0.22.0", "0.22.2", "v0.23"},
         [](MigrationLadderTest& t) { EXPECT_EQ(t.Account().MetaStatistics->NumEnhancementsPurchased, 5); }},
        {"v60-event",
         10,
         700,
         {"0.22.0", "initial version 0.22.0", "0.22.2", "v0.23"},
         [](MigrationLadderTest& t) { EXPECT_EQ(t.Event().GameStatistics->LastRestartTimestamp, -1); }},
        {"v61-home", 10, 150, {"0.22.2", "v0.23"}, nullptr},
        {"v61-event", 10, 150, {"0.22.2", "v0.23"}, nullptr},
        {"v62-home", 10, 100, {"v0.23"}, nullptr},
        {"v62-event", 10, 100, {"v0.23"}, nullptr},
        {"v63-home", 10, 0, {}, nullptr},
        {"v63-event", 10, 0, {}, nullptr},
    };
    // All cases share one test instance, so each starts with a restart, the key, an empty first
    // save slot and no popups. A popup left from the last case would shift all the marks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Restart();
        Game::Persistence::SavegameCryptography::Configure(FixtureKey());
        std::filesystem::remove(SaveFile(0));
        Env.Ui.Popups.clear();
        BootOn(c.fixture);
        ASSERT_NE(Game::Run::Root(), nullptr);
        EXPECT_EQ(Root().SavegameVersion, 63);
        EXPECT_EQ(Account().Premium - c.premiumBefore, c.premiumDelta);
        if (c.fixture.ends_with("-event")) {
            ASSERT_EQ(Root().EventStates.size(), 1u);
        }
        // Must stop the test on a mismatch, because the loop below indexes the popups by the
        // position of the marks.
        ASSERT_EQ(Env.Ui.Popups.size(), c.marks.size());
        for (std::size_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_NE(Said(Env.Ui.Popups[i]).find(c.marks[i]), std::string::npos)
                << "popup " << i << " should tell of " << c.marks[i] << ": " << Said(Env.Ui.Popups[i]);
        }
        // Comes last because a check may add popups of its own: v19-home presses a button that
        // opens one, and the count above would then be off by one.
        if (c.check) {
            c.check(*this);
        }
    }
}

TEST_F(MigrationLadderTest, SkillFragmentsAreBackfilledPastLevel200) {
    // One fragment a 25 levels, more past 500 and 1,000.
    const std::pair<int, int> counts[] = {{201, 8}, {225, 9}, {500, 20}, {501, 30}, {1000, 60}, {1001, 73}, {1200, 88}};
    for (const auto& [maxLevel, count] : counts) {
        EXPECT_EQ(Game::Persistence::Migrate::BackfillFragmentCount(maxLevel), count) << maxLevel;
    }
    // Level 200 is the last that gets nothing and 201 the first that gets something. The last case
    // has the level but has already unlocked skills, so it gets nothing either.
    const struct {
        int maxLevel;
        bool unlockedSkills;
    } cases[] = {{200, false}, {201, false}, {225, false}, {1200, false}, {1200, true}};
    for (const auto& c : cases) {
        MetaState ms;
        // A new collection rather than the start collection, so the sum below counts only what the
        // backfill puts in.
        ms.SkillCollection = std::make_shared<Game::Skills::SkillCollection>();
        GameState gs;
        gs.MaxLevelReached = c.maxLevel;
        gs.HasUnlockedSkills = c.unlockedSkills;
        const std::vector<std::string> lines = Game::Persistence::Migrate::BackfillSkills(ms, gs, 1600000000);
        const bool due = c.maxLevel > 200 && !c.unlockedSkills;
        // The skills' highest rarities cap what a skill takes.
        EXPECT_LE(Fragments(ms), due ? Game::Persistence::Migrate::BackfillFragmentCount(c.maxLevel) : 0) << c.maxLevel;
        // The upper bound alone would also hold for a backfill that gives nothing; this demands at
        // least one fragment when one is due and none otherwise.
        EXPECT_EQ(Fragments(ms) > 0, due) << c.maxLevel;
        // One line of text for each skill given; when nothing is due, both counts are 0.
        EXPECT_EQ(lines.size(), ms.SkillCollection->Items.size()) << c.maxLevel;
    }
}

// Every saved record of a late-game save from the version before this one comes through its one step unchanged:
// only the step's gift differs.
TEST_F(MigrationLadderTest, ALateGameSaveOfThePreviousVersionKeepsEveryRecord) {
    std::shared_ptr<Progress> progress = PersistenceTesting::LateGameProgress();
    // The records are already in the current shape; only the version is set back, so that exactly
    // one step runs on them.
    progress->SavegameVersion = 62;
    // The texts are taken before the step, and comparing them whole covers every member that is
    // written, including ones added later, without naming them here.
    const std::string home = ProgressJson::ToText(*progress->DefaultGameState);
    const std::string events = ProgressJson::ToText(progress->EventStates);
    MetaState expectedAccount = *progress->MetaState;
    // The gift of the step from 62 to 63, the same 100 as for the v62 fixtures.
    expectedAccount.Premium += 100;
    ASSERT_TRUE(progress->Migrate());
    EXPECT_EQ(progress->SavegameVersion, 63);
    EXPECT_EQ(ProgressJson::ToText(*progress->DefaultGameState), home);
    EXPECT_EQ(ProgressJson::ToText(progress->EventStates), events);
    EXPECT_EQ(ProgressJson::ToText(*progress->MetaState), ProgressJson::ToText(expectedAccount));
}

// A step that cannot convert the save leaves it as it was: nothing of the copy is used, the file keeps its bytes and
// its name, the player is told, and a copy is made before the new game's first save writes over it.
TEST_F(MigrationLadderTest, AFailedStepLeavesTheSaveUntouched) {
    // The save as its version wrote it, and the same without its version, which is then version 0.
    const struct {
        // nullopt takes the member out of the fixture, and the copy's name then says v0, as the
        // version that was read decides the name.
        std::optional<std::string> version;
        std::string copy;
    } cases[] = {{"43", "progress.dat_0.v43.bak"}, {std::nullopt, "progress.dat_0.v0.bak"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        Restart();
        Game::Persistence::SavegameCryptography::Configure(FixtureKey());
        // The whole folder goes, not just the save: copies made by the first case would otherwise
        // still lie there for the second.
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        Env.Ui.Popups.clear();
        Env.Log.clear();
        PersistenceTesting::WriteEncipheredFile(SaveFile(0), WithVersion("v43-unconvertible", c.version));
        const std::string original = ReadBytes(SaveFile(0));
        Boot();
        EXPECT_TRUE(Env.Logged("could not be raised to 63"));
        // Compared before anything is saved by hand, so this shows that the failed start itself
        // has not written over the file.
        EXPECT_EQ(ReadBytes(SaveFile(0)), original);
        EXPECT_EQ(Home().CurrentLevel, 1) << "a new game runs";
        ASSERT_EQ(Env.Ui.Popups.size(), 1u) << "no update popup of the failed ladder, one that tells of it";
        EXPECT_EQ(Env.Ui.Popups[0].Title, "Popups/ErrorTitle");
        // Two saves, because the first may go to the other file of the pair, and the copy is due
        // only before progress.dat_0 itself is written over.
        SavegameController::Save(false);
        SavegameController::Save(false);
        EXPECT_EQ(ReadBytes(Folder / c.copy), original);
    }
}

// A save raised from an older version is the only record of the run before the ladder: each file of the pair that
// holds a save of another version is copied once, with its bytes, before the first save writes over it; a file of
// this version is not copied, and the files this build wrote are not copied at the next start either.
TEST_F(MigrationLadderTest, AFileOfAnotherVersionIsCopiedOnceBeforeItIsWrittenOver) {
    // An empty second means that the save pair has only its first file. The expected copies carry
    // the version of the file they were made from, so 44 and 10 can stand side by side.
    struct Case {
        std::string first;
        std::string second;
        std::set<std::string> copies;
    };
    const Case cases[] = {
        {"v00-home", "", {"progress.dat_0.v0.bak"}},
        {"v29-home", "", {"progress.dat_0.v29.bak"}},
        {"v44-event", "v10-home", {"progress.dat_0.v44.bak", "progress.dat_1.v10.bak"}},
        {"v62-home", "v63-home", {"progress.dat_0.v62.bak"}},
        {"v63-event", "v61-event", {"progress.dat_1.v61.bak"}},
        {"v63-home", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        Restart();
        Game::Persistence::SavegameCryptography::Configure(FixtureKey());
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        // The original bytes under the name of the save file, to compare each copy with its own
        // source.
        std::map<std::string, std::string> original = {{"progress.dat_0", ReadBytes(Fixtures() / (c.first + ".dat"))}};
        WriteBytes(SaveFile(0), original["progress.dat_0"]);
        if (!c.second.empty()) {
            original["progress.dat_1"] = ReadBytes(Fixtures() / (c.second + ".dat"));
            WriteBytes(SaveFile(1), original["progress.dat_1"]);
        }
        Boot();
        ASSERT_NE(Game::Run::Root(), nullptr);
        // Three saves go past the point where both files have had a turn, so a copy made twice
        // would show. Each save must report no failure, or a missing copy could be blamed on a
        // save that never happened.
        for (int i = 0; i < 3; ++i) {
            SavegameController::Save(false);
            ASSERT_EQ(SavegameController::LastSaveFailure(), "");
        }
        EXPECT_EQ(Copies(Folder), c.copies);
        for (const std::string& copy : c.copies) {
            // The part of the name before ".v" is the key of the source: progress.dat_0.v44.bak
            // belongs to progress.dat_0.
            EXPECT_EQ(ReadBytes(Folder / copy), original[copy.substr(0, copy.find(".v"))]) << copy;
        }

        // This time the folder is kept, so the game starts on the files it has just written
        // itself.
        Restart();
        Game::Persistence::SavegameCryptography::Configure(FixtureKey());
        Boot();
        SavegameController::Save(false);
        SavegameController::Save(false);
        EXPECT_EQ(Copies(Folder), c.copies) << "the files now hold this version's saves";
    }

    // Without its copy an older save is not written over either.
    Restart();
    Game::Persistence::SavegameCryptography::Configure(FixtureKey());
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directories(Folder.Path());
    Env.Ui.Popups.clear();
    // Both files hold the old save, so whichever one the next save picks would need a copy first.
    const std::string original = ReadBytes(Fixtures() / "v50-home.dat");
    WriteBytes(SaveFile(0), original);
    WriteBytes(SaveFile(1), original);
    Boot();
    ASSERT_NE(Game::Run::Root(), nullptr);
    // Drops the update popups of the ladder, so the one counted below can only come from the
    // failed save.
    Env.Ui.Popups.clear();
    // Every step of an atomic write now fails, so the copy cannot be made. The fault is global to
    // the platform layer and is taken out right after the one save, or it would reach the tests
    // that follow.
    Platform::SetAtomicWriteFaultForTests([](Platform::AtomicWriteStep) { return true; });
    SavegameController::Save(false);
    Platform::SetAtomicWriteFaultForTests(nullptr);
    EXPECT_NE(SavegameController::LastSaveFailure().find("of version 50 is kept as it is"), std::string::npos)
        << SavegameController::LastSaveFailure();
    EXPECT_EQ(ReadBytes(SaveFile(0)), original);
    EXPECT_EQ(ReadBytes(SaveFile(1)), original);
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    EXPECT_NE(Said(Env.Ui.Popups[0]).find("Popups/SavegameErrorOlderVersion"), std::string::npos)
        << Said(Env.Ui.Popups[0]);
}

// The version chooses the steps that raise a save: one that is no whole number makes the file unreadable, so the
// other file loads as after any damage, and when there is none a new game starts with the file set aside; it never
// runs the save through every step as version 0. A save without the member is of version 0, and its bytes are kept.
TEST_F(MigrationLadderTest, AVersionThatIsNoWholeNumberMakesTheFileUnreadable) {
    // Values of every other JSON kind and some near misses: "62" in quotes is a string despite its
    // digits, 62.5 has a fraction, and 1e40 is whole but far beyond a 64-bit integer.
    const std::string versions[] = {"\"abc\"", "\"62\"", "62.5", "{}", "[62]", "true", "null", "1e40"};
    for (const std::string& version : versions) {
        SCOPED_TRACE(version);
        for (const bool otherFile : {true, false}) {
            SCOPED_TRACE(otherFile ? "beside a readable file" : "alone");
            Restart();
            Game::Persistence::SavegameCryptography::Configure(FixtureKey());
            std::filesystem::remove_all(Folder.Path());
            std::filesystem::create_directories(Folder.Path());
            Env.Ui.Popups.clear();
            Env.Log.clear();
            PersistenceTesting::WriteEncipheredFile(SaveFile(0), WithVersion("v62-home", version));
            const std::string damaged = ReadBytes(SaveFile(0));
            if (otherFile) {
                // A save of the current version, so that any popup would have to come from the
                // damaged file.
                std::filesystem::copy_file(Fixtures() / "v63-home.dat", SaveFile(1));
                // The damaged file is the newer one, so it is tried first.
                std::filesystem::last_write_time(SaveFile(1),
                                                 std::filesystem::last_write_time(SaveFile(0)) - std::chrono::hours(1));
            }
            Boot();
            ASSERT_NE(Game::Run::Root(), nullptr);
            EXPECT_TRUE(Env.Logged("SavegameVersion is no whole number"));
            EXPECT_EQ(Root().SavegameVersion, 63);
            if (otherFile) {
                // The highest level of the v63 fixture tells its run from a new game, so this
                // shows which of the two files was loaded.
                EXPECT_EQ(Home().MaxLevelReached, 55) << "the other file's run";
                EXPECT_TRUE(Env.Ui.Popups.empty()) << "a save of this version runs no step";
            } else {
                EXPECT_EQ(Home().CurrentLevel, 1) << "a new game";
                ASSERT_EQ(Env.Ui.Popups.size(), 1u) << "no update popup, the one that tells of the damage";
                EXPECT_EQ(Env.Ui.Popups[0].Title, "Popups/ErrorTitle");
                // The damaged file has moved, not been copied: its old name is free and its bytes
                // are found under the new one.
                EXPECT_FALSE(std::filesystem::exists(SaveFile(0)));
                // The name ends in the test clock's fixed time, which makes it known beforehand.
                const std::string setAside =
                    "progress.dat_0.unreadable-" + std::to_string(Fakes::GameTestEnvironment::Now);
                EXPECT_EQ(ReadBytes(Folder / setAside), damaged);
            }
        }
    }

    Restart();
    Game::Persistence::SavegameCryptography::Configure(FixtureKey());
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directories(Folder.Path());
    Env.Ui.Popups.clear();
    // The counterpart to the loop above: a missing version is allowed and sends the same fixture
    // through the whole ladder, where a malformed one refuses it.
    PersistenceTesting::WriteEncipheredFile(SaveFile(0), WithVersion("v62-home", std::nullopt));
    const std::string original = ReadBytes(SaveFile(0));
    Boot();
    ASSERT_NE(Game::Run::Root(), nullptr);
    EXPECT_EQ(Home().CurrentLevel, 40) << "the file's run";
    ASSERT_FALSE(Env.Ui.Popups.empty());
    EXPECT_NE(Said(Env.Ui.Popups[0]).find("awarded <b>"), std::string::npos) << "the first step of version 0";
    // As after a failed step, two saves make sure that the old file's turn has come.
    SavegameController::Save(false);
    SavegameController::Save(false);
    EXPECT_EQ(ReadBytes(Folder / "progress.dat_0.v0.bak"), original);
}

// The path of a save from before the pair of files: the start reads savegame.json, runs the legacy
// ladder up to 29 and then the current one, writes the result as a save file and keeps the old
// file as a backup. A second start must do none of this again.
TEST_F(MigrationLadderTest, TheLegacyFileBecomesTheSaveAndIsBackedUpOnce) {
    const std::string legacy = ReadBytes(Fixtures() / "legacy" / "savegame.json");
    WriteBytes(Folder / "savegame.json", legacy);
    Boot();
    // No save is asked for here; the start itself has to write the raised save, since the legacy
    // file is no longer under its old name afterwards.
    ASSERT_TRUE(std::filesystem::exists(SaveFile(1)));
    EXPECT_FALSE(std::filesystem::exists(Folder / "savegame.json"));
    EXPECT_EQ(ReadBytes(Folder / "backup_savegame.json"), legacy);
    // 20 of its own, 625 by its ladder from version 12 to 29, 1,375 by the current one.
    EXPECT_EQ(Account().Premium, 20 + 625 + 1375);
    EXPECT_EQ(Root().SavegameVersion, 63);
    EXPECT_EQ(Root().StartTimestamp, 1550000000);
    EXPECT_EQ(Account().UnlockedLevelThemes,
              (std::vector<std::string>{"default", "unlock75", "unlock150", "unlock200", "unlock250", "unlock300"}));
    EXPECT_EQ(Account().ActiveLevelThemes, Account().UnlockedLevelThemes);
    // The 620 actions of the file and the 500 given on the way, as in the v19-home case.
    EXPECT_EQ(Account().PlayerActionsBonus, 620 + 500);
    EXPECT_EQ(Account().Enhancements, (std::map<std::string, int>{{"pDB", 3}, {"pLCR", 1}}));
    EXPECT_EQ(Levels(Home(), UpgradeType::BallDamage), 3);
    EXPECT_EQ(Home().CurrentBalls, (std::vector<int>{6, 2, 1, 0, 1, 0}));
    EXPECT_EQ(Home().LastActiveTimestamp, 1551000000);
    EXPECT_EQ(Home().LegacyUserId, "9a1f3c77-2b4e-4f60-8d21-3e5b7c9d0a12");
    // The legacy ladder shows nothing of its own, so the count is that of the v29-home case.
    EXPECT_EQ(Env.Ui.Popups.size(), 23u + 1u) << "the current ladder's popups from 29, and the skills backfill";

    // The next start loads the save; the backup is not made again.
    Restart();
    Game::Persistence::SavegameCryptography::Configure(FixtureKey());
    Env.Ui.Popups.clear();
    // A second legacy file with a telling amount: if the start read it although a save exists, the
    // premium would change, and backing it up would replace the first backup.
    WriteBytes(Folder / "savegame.json", R"({"SavegameVersion":12,"Premium":999})");
    Boot();
    EXPECT_EQ(Account().Premium, 20 + 625 + 1375);
    EXPECT_TRUE(Env.Ui.Popups.empty());
    EXPECT_EQ(ReadBytes(Folder / "backup_savegame.json"), legacy);
    EXPECT_EQ(ReadBytes(Folder / "savegame.json"), R"({"SavegameVersion":12,"Premium":999})");
}

// A legacy file that cannot be read, or whose version is no whole number (never version 0, which would run every
// step of its ladder), stays as it is beside the new game.
TEST_F(MigrationLadderTest, ALegacyFileThatCannotBeReadStays) {
    // A cut-off text fails in the parser, while the other two are valid JSON and fail only on the
    // version. The reason is the text expected in the log beside the general message.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"{\"Money\":", ""},
        {R"({"SavegameVersion":"abc","Premium":20,"MaxLevelReached":115})", "SavegameVersion is no whole number"},
        {R"({"SavegameVersion":12.5,"Premium":20,"MaxLevelReached":115})", "SavegameVersion is no whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        std::filesystem::remove_all(Folder.Path());
        std::filesystem::create_directories(Folder.Path());
        Env.Log.clear();
        WriteBytes(Folder / "savegame.json", c.text);
        Boot();
        EXPECT_EQ(ReadBytes(Folder / "savegame.json"), c.text);
        // No backup may appear either, as it would suggest that the file had been taken over.
        EXPECT_FALSE(std::filesystem::exists(Folder / "backup_savegame.json"));
        EXPECT_TRUE(Env.Logged("Cannot read the legacy savegame"));
        EXPECT_TRUE(Env.Logged(c.reason));
        EXPECT_EQ(Home().CurrentLevel, 1) << "a new game";
    }
}

TEST_F(MigrationLadderTest, TheLegacyCloudPairBecomesARootTheLadderRaises) {
    // The cloud kept a player and the progress in two records. Both have to parse before they can
    // be joined, hence the single assertion on the pair.
    const std::optional<Game::Persistence::LegacyPlayer> player =
        Game::Persistence::LegacyPlayer::FromJson(ReadBytes(Fixtures() / "legacy" / "players.json"));
    const std::optional<Game::Persistence::LegacyGameProgress> record =
        Game::Persistence::LegacyGameProgress::FromJson(ReadBytes(Fixtures() / "legacy" / "game_progress.json"));
    ASSERT_TRUE(player && record);
    EXPECT_EQ(player->ToString(), "[Player CloudUserId=legacy-cloud-user, LegacyUserId=9a1f3c77-2b4e-4f60-8d21-"
                                  "3e5b7c9d0a12, StartTimestamp=1550000000, StartServerTimestamp=1550000000123"
                                  "ClientVersion=0.8.2, LastSessionStartTimestamp=1551000000]");
    const std::shared_ptr<Progress> progress = Progress::FromLegacyCloud(*player, *record);
    ASSERT_NE(progress, nullptr);
    // The joined root enters the current ladder directly at 19, so its gifts are the 1675 of the
    // v19-home case and not the 625 plus 1375 of the legacy file.
    EXPECT_EQ(progress->SavegameVersion, 19) << "no legacy ladder for the cloud pair";
    EXPECT_EQ(*progress->CloudUserId, "legacy-cloud-user");
    EXPECT_EQ(progress->LastClientSyncTimestamp, 1551000000);
    EXPECT_TRUE(progress->EventStates.empty());

    // As cloud save restores it: through the three texts, then the ladder from 19.
    progress->SerializeStates();
    // The copy is rebuilt from the serialized texts before it migrates, so a member that gets lost
    // on the way through them shows up in the checks below.
    Progress restored = *progress;
    ASSERT_TRUE(restored.DeserializeStates());
    ASSERT_TRUE(restored.Migrate());
    EXPECT_EQ(restored.SavegameVersion, 63);
    EXPECT_EQ(restored.MetaState->Premium, 35 + 1675);
    EXPECT_EQ(restored.MetaState->UnlockedLevelThemes, (std::vector<std::string>{"default", "unlock150"}));
    EXPECT_EQ(restored.DefaultGameState->CurrentBalls, (std::vector<int>{6, 2, 1, 0, 1, 0}));
    EXPECT_EQ(Levels(*restored.DefaultGameState, UpgradeType::BallDamage), 3);
}

// Level 320 is past the last theme unlock at 300, so each missing theme is due. Themes already
// owned are not given again.
TEST_F(MigrationLadderTest, TheLegacyLadderGivesThemesOnceAndNoPopups) {
    LegacyGameState gs;
    gs.SavegameVersion = 19;
    gs.MaxLevelReached = 320;
    // unlock150 is owned but switched off, which tells a gift from a mere activation: the step
    // adds the four missing themes to both lists but leaves unlock150 out of the active one, as
    // the player had it.
    gs.UnlockedLevelThemes = {"default", "unlock150"};
    gs.ActiveLevelThemes = {"default"};
    LegacyGameState::Migrate(&gs);
    EXPECT_EQ(gs.SavegameVersion, 29);
    EXPECT_EQ(gs.UnlockedLevelThemes,
              (std::vector<std::string>{"default", "unlock150", "unlock75", "unlock200", "unlock250", "unlock300"}));
    EXPECT_EQ(gs.ActiveLevelThemes,
              (std::vector<std::string>{"default", "unlock75", "unlock200", "unlock250", "unlock300"}));
    EXPECT_EQ(gs.LastServerTimestampDiff, MetaState::NotMeasured);
    EXPECT_TRUE(Env.Ui.Popups.empty());

    // The legacy ladder ends at 29. A higher version passes through with neither a gift nor a
    // change of its number.
    LegacyGameState newer;
    newer.SavegameVersion = 30;
    LegacyGameState::Migrate(&newer);
    EXPECT_EQ(newer.SavegameVersion, 30);
    EXPECT_EQ(newer.Premium, 0);
}

} // namespace
