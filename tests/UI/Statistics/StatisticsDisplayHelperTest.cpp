/*
 * Pins down the texts of the current-run and lifetime statistics popups and of the line shown in
 * the reset ceremony. Tests fill a run and lifetime totals with chosen numbers, pass the current
 * time in as a parameter where the helper takes one, and compare the finished strings. Two helpers
 * split a popup's mixed content into rows and paragraphs. The later tests derive their fixture
 * from the first one and add damage, money and premium that give round shares; the last two seed
 * the shared random generator, because the ceremony line is drawn by chance.
 */
#include "UI/Statistics/StatisticsDisplayHelper.h"

#include "Game/GameState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/TimeController.h"
#include "UI/GenericPopupListEntryData.h"
#include "UI/GenericPopupV2/GenericPopupContentTextData.h"
#include "UI/UiFixture.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::Persistence::Statistics::GameStatistics;
using Game::Persistence::Statistics::MetaStatistics;
using UI::GenericPopupListEntryData;
using UI::GenericPopupV2::GenericPopupContentTextData;
using UI::GenericPopupV2::GenericPopupData;
using UI::Statistics::StatisticsDisplayHelper;

// A fixed time in seconds, so that tests state the clock as an offset: Start + 3700 is one hour,
// one minute and 40 seconds into the run and shows as "01h 01m".
constexpr int64_t Start = 1'700'000'000;

// Picks the rows out by their dynamic type and keeps their order. The rows are copied, so the
// result stays valid when the popup data passed in is a temporary.
std::vector<GenericPopupListEntryData> Rows(const GenericPopupData& data) {
    std::vector<GenericPopupListEntryData> rows;
    for (const auto& content : data.ContentData) {
        if (const auto* row = dynamic_cast<const GenericPopupListEntryData*>(content.get())) {
            rows.push_back(*row);
        }
    }
    return rows;
}

// Returns pointers into the popup's own content, unlike Rows, so the popup data must outlive the
// result and should be a named object.
std::vector<const GenericPopupContentTextData*> Paragraphs(const GenericPopupData& data) {
    std::vector<const GenericPopupContentTextData*> texts;
    for (const auto& content : data.ContentData) {
        if (const auto* text = dynamic_cast<const GenericPopupContentTextData*>(content.get())) {
            texts.push_back(text);
        }
    }
    return texts;
}

// A run that began at Start, inside a lifetime that began a day (86400 seconds) earlier. The two
// starts differ so that a popup using the wrong one shows a wrong duration.
class StatisticsDisplayHelperTest : public UiFixture {
protected:
    StatisticsDisplayHelperTest() {
        state.CurrentLevel = 57;
        state.MaxLevelReached = 61;
        state.GameStatistics = std::make_shared<GameStatistics>(Start);
    }

    // Relies on the constructor having set the pointer. Tests change the run through this
    // reference, and the popups see it because they are given the same state.
    GameStatistics& Run() { return *state.GameStatistics; }

    Game::GameState state;
    MetaStatistics lifetime{Start - 86400};
};

TEST_F(StatisticsDisplayHelperTest, TheCurrentRunPopupShowsElevenRowsOfTheRun) {
    GameStatistics& run = Run();
    // Chosen for easy shares: 15 levels away against a highest level of 61 shows as 25%, and 308.6
    // of 1234.4 credits is exactly a quarter, shown with two decimals as 25.00%.
    run.OfflineLevelsProgressed = 15;
    run.TotalMoneyEarned = 1234.4;
    run.OfflineMoneyEarned = 308.6;
    run.TotalNumBallCollisions = 12345;
    run.NumBallsPurchased = 42;
    run.SpecialSparksStarted = 3;
    run.BoostsActivated = 7;
    run.SpeedUpButtonHeldDownSeconds = 90.0f;

    const GenericPopupData data = StatisticsDisplayHelper::CurrentStatsPopup(state, Start + 3700);

    EXPECT_EQ(data.Title, "Stats/CurrentStatsTitle");
    ASSERT_EQ(Paragraphs(data).size(), 1U);
    EXPECT_EQ(Paragraphs(data)[0]->Text, "Stats/CurrentStatsExplainer");
    EXPECT_EQ(data.ButtonData.size(), 1U);
    const std::vector<GenericPopupListEntryData> rows = Rows(data);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Current level", "57"},           {" ...While away", "25%"}, {"Credits earned", "1,234"},
        {" ...While away", "25.00%"},      {"Hits", "12,345"},        {"Sparks bought", "42"},
        {"Special sparks", "3"},           {"Boosts activated", "7"}, {"Time sped up", "01m 30s"},
        {"Since last restart", "01h 01m"},
    };
    // The extra row is the closing fun statistic. Its wording is not fixed, so it is left out of
    // the list and only checked for having a text.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i].TextLeft, expected[i].first) << "row " << i + 1;
        EXPECT_EQ(rows[i].TextRight, expected[i].second) << "row " << i + 1;
    }
    EXPECT_FALSE(rows.back().TextLeft.empty()) << "a fun statistic closes the list";
}

TEST_F(StatisticsDisplayHelperTest, ShareRowsWithNothingToShareShowZeroAndABackwardClockShowsNoTime) {
    struct Case {
        int maxLevelReached;
        double totalMoney;
        double offlineMoney;
        int64_t now;
        std::string levelsAway;
        std::string moneyAway;
        std::string sinceRestart;
    };
    // The second case has money earned away but a total of zero, where a plain division would give
    // infinity, and a clock 500 seconds before the start: the share must read 0.00% and the time
    // 00s. The third has 10 of 10 credits, a full 100.00%, and 59 seconds, just below the first
    // minute.
    const std::vector<Case> cases{
        {1, 0.0, 0.0, Start, "0%", "0.00%", "00s"},
        {0, 0.0, 5.0, Start - 500, "0%", "0.00%", "00s"},
        {2, 10.0, 10.0, Start + 59, "0%", "100.00%", "59s"},
    };
    for (const Case& c : cases) {
        state.MaxLevelReached = c.maxLevelReached;
        Run().TotalMoneyEarned = c.totalMoney;
        Run().OfflineMoneyEarned = c.offlineMoney;
        const std::vector<GenericPopupListEntryData> rows =
            Rows(StatisticsDisplayHelper::CurrentStatsPopup(state, c.now));
        ASSERT_EQ(rows.size(), 11U);
        // The row numbers follow the order of the popup: 1 is the levels' share while away, 3 the
        // credits' share and 9 the time since the last restart.
        EXPECT_EQ(rows[1].TextRight, c.levelsAway) << "max level " << c.maxLevelReached;
        EXPECT_EQ(rows[3].TextRight, c.moneyAway) << "money " << c.totalMoney;
        EXPECT_EQ(rows[9].TextRight, c.sinceRestart) << "now " << c.now;
    }
}

TEST_F(StatisticsDisplayHelperTest, BeforeTheFirstStartBothPopupsOnlySayNotYet) {
    // A restart time of -1 marks a run that has not started. It holds back the lifetime popup as
    // well, even though the lifetime here has a valid start of its own.
    Run().LastRestartTimestamp = -1;
    for (const GenericPopupData& data : {StatisticsDisplayHelper::CurrentStatsPopup(state, Start),
                                         StatisticsDisplayHelper::OverallStatsPopup(state, lifetime, Start)}) {
        EXPECT_EQ(data.Title, "Popups/EventsNotUnlockedPopupTitle");
        ASSERT_EQ(data.ContentData.size(), 1U) << "no rows and no update hint";
        ASSERT_EQ(Paragraphs(data).size(), 1U);
        EXPECT_EQ(Paragraphs(data)[0]->Text, "Stats/NotYetPopupText");
        EXPECT_FALSE(Paragraphs(data)[0]->IsExplicit);
        EXPECT_EQ(data.ButtonData.size(), 1U);
    }
}

TEST_F(StatisticsDisplayHelperTest, TheLifetimePopupShowsTwelveRowsAndTheUpdateHint) {
    lifetime.TotalLevelsCleared = 1234;
    lifetime.TotalMoneyEarned = 5'000'000;
    lifetime.TotalPremiumEarned = 345;
    lifetime.TotalNumBallCollisions = 9'876'543;
    lifetime.NumBallsPurchased = 100;
    lifetime.NumBallLevelUps = 200;
    lifetime.NumSkillsPicked = 3;
    lifetime.NumUpgradesPurchased = 400;
    lifetime.NumEnhancementsPurchased = 5;

    // The duration counts from the lifetime's start, a day before the run's: 86400 + 90000 =
    // 176400 seconds, which is two days and one hour.
    const GenericPopupData data = StatisticsDisplayHelper::OverallStatsPopup(state, lifetime, Start + 90'000);

    EXPECT_EQ(data.Title, "Stats/OverallStatsTitle");
    const std::vector<GenericPopupListEntryData> rows = Rows(data);
    // The first row comes from the run's state, the 61 set in the fixture, not from the lifetime
    // totals, which is why the popup needs both.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Highest level of this run", "61"},
        {"Levels cleared in finished runs", "1,234"},
        {"Credits earned", "5,000,000"},
        {"Prisms received", "<sprite name=\"prism\">345"},
        {"Hits", "9,876,543"},
        {"Sparks bought", "100"},
        {"Spark level-ups", "200"},
        {"Skills picked", "3"},
        {"Upgrades bought", "400"},
        {"Enhancements bought", "5"},
        {"Since the first start", "02d 01h"},
    };
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i].TextLeft, expected[i].first) << "row " << i + 1;
        EXPECT_EQ(rows[i].TextRight, expected[i].second) << "row " << i + 1;
    }
    const std::vector<const GenericPopupContentTextData*> texts = Paragraphs(data);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0]->Text, "Stats/OverallStatsExplainer");
    // The hint brings its finished wording, size tag included, and is marked explicit; the
    // paragraph of the not-yet popup holds a text key and is not.
    EXPECT_TRUE(texts[1]->IsExplicit);
    EXPECT_EQ(texts[1]->Text, "<size=80%>Updated with every restart.");
    EXPECT_NE(dynamic_cast<const GenericPopupContentTextData*>(data.ContentData.back().get()), nullptr)
        << "the hint comes after the rows";
    EXPECT_EQ(data.ButtonData.size(), 1U);
}

TEST_F(StatisticsDisplayHelperTest, HugeLifetimeTotalsAndAnUnknownStartStayReadable) {
    // Three values outside the ordinary range. Two to the power of 1400 exceeds the largest
    // double, about 1.8e308, and shows as capped. The largest unsigned 64-bit number is held at
    // the largest signed one, 9,223,372,036,854,775,807, instead of turning negative. A start of
    // -1 shows a dash and no duration.
    lifetime.TotalMoneyEarned = MetaStatistics::BigInt(1) << 1400;
    lifetime.TotalPremiumEarned = std::numeric_limits<uint64_t>::max();
    lifetime.RegisterTimestamp = -1;

    const std::vector<GenericPopupListEntryData> rows =
        Rows(StatisticsDisplayHelper::OverallStatsPopup(state, lifetime, Start));

    ASSERT_EQ(rows.size(), 12U);
    EXPECT_TRUE(rows[2].TextRight.ends_with("? (CAP)")) << rows[2].TextRight;
    EXPECT_EQ(rows[3].TextRight, "<sprite name=\"prism\">9,223,372,036,854,775,807");
    EXPECT_EQ(rows[10].TextRight, "-");
}

// Adds totals that give whole percentages: 250 of 1000 damage is 25%, 50 of the run's 250 dealt
// while away is 20%, and run and lifetime credits are equal for 100%.
class ResetCeremonyLineTest : public StatisticsDisplayHelperTest {
protected:
    ResetCeremonyLineTest() {
        GameStatistics& run = Run();
        run.TotalDamageDealt = 250.0;
        run.TotalMoneyEarned = 1000.0;
        run.NumSkillsPicked = 4;
        run.OfflineDamageDealt = 50.0;
        run.OfflineLevelsProgressed = 12;
        run.TotalPremiumEarned = 30;
        // The lifetime totals count the run's hits and credits as they happen.
        lifetime.TotalDamageDealt = 1000;
        lifetime.TotalMoneyEarned = 1000;
    }
};

TEST_F(ResetCeremonyLineTest, EveryLineNamesItsValue) {
    const std::vector<std::string> expected{
        "This run dealt 25% of all your damage.",
        "This run earned 100% of all your credits.",
        "You picked 4 skills in this run.",
        "This run lasted 02m 05s.",
        "20% of this run's damage came while you were away.",
        "Your sparks cleared 12 levels while you were away.",
        "This run brought you <sprite name=\"prism\">30.",
    };
    // The two counts must agree before the loop, which indexes the expected texts by line number.
    // A line added to the helper needs its text here as well.
    ASSERT_EQ(static_cast<int>(expected.size()), StatisticsDisplayHelper::NumResetLines);
    for (int k = 0; k < StatisticsDisplayHelper::NumResetLines; ++k) {
        EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(k, Run(), lifetime, Start + 125),
                  expected[static_cast<std::size_t>(k)])
            << "line " << k;
    }
}

TEST_F(ResetCeremonyLineTest, ACountOfOneNamesItInTheSingular) {
    Run().NumSkillsPicked = 1;
    Run().OfflineLevelsProgressed = 1;
    EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(2, Run(), lifetime, Start + 125),
              "You picked 1 skill in this run.");
    EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(5, Run(), lifetime, Start + 125),
              "Your sparks cleared 1 level while you were away.");
}

TEST_F(ResetCeremonyLineTest, SharesStayBetweenNoneAndAllWhateverTheTotals) {
    struct Case {
        const char* name;
        double runDamage;
        MetaStatistics::BigInt lifetimeDamage;
        double offlineDamage;
        std::string share;
        std::string offlineShare;
    };
    // Shares stay within 0% and 100%: 500 against a lifetime of 0 gives 100%, as does 480.5
    // against 480. Zero and infinite run damage give 0%. A lifetime of 2e308 does not fit a
    // double, yet half of it still reads 50%. At most three decimals show, without trailing zeros:
    // 125 of 1000 is 12.5%, 1 of 800 is 0.125%, and 1 of 1,000,000 is 0.0001%, which drops to 0%.
    const std::vector<Case> cases{
        {"nothing dealt", 0.0, 0, 0.0, "0%", "0%"},
        // A first run dealt all the damage: a whole share shows no decimals.
        {"first run: the lifetime is the run", 480.5, 480, 0.0, "100%", "0%"},
        {"repaired lifetime below the run", 500.0, 0, 500.0, "100%", "100%"},
        {"lifetime beyond doubles", 1e308, MetaStatistics::BigInt(1e308) * 2, 0.0, "50%", "0%"},
        {"a small share of a long career", 1.0, 1'000'000, 0.5, "0%", "50%"},
        {"only the decimals the share needs", 125.0, 1000, 1.0 / 8.0 * 125.0 / 10.0, "12.5%", "1.25%"},
        {"three at most", 1.0, 800, 125.0 / 100'000.0, "0.125%", "0.125%"},
        {"run damage beyond doubles", std::numeric_limits<double>::infinity(), 10, 1.0, "0%", "0%"},
    };
    for (const Case& c : cases) {
        Run().TotalDamageDealt = c.runDamage;
        Run().OfflineDamageDealt = c.offlineDamage;
        lifetime.TotalDamageDealt = c.lifetimeDamage;
        EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(0, Run(), lifetime, Start),
                  "This run dealt " + c.share + " of all your damage.")
            << c.name;
        EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(4, Run(), lifetime, Start),
                  c.offlineShare + " of this run's damage came while you were away.")
            << c.name;
    }
}

TEST_F(ResetCeremonyLineTest, ARunWithoutAKnownStartHasNoDurationLine) {
    Run().LastRestartTimestamp = -1;
    EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(3, Run(), lifetime, Start), "");
    // A start later than the current time is still a known start, so the line is kept and its
    // duration held at zero, unlike for the -1 above.
    Run().LastRestartTimestamp = Start + 10;
    EXPECT_EQ(StatisticsDisplayHelper::ResetCeremonyLine(3, Run(), lifetime, Start), "This run lasted 00s.")
        << "a clock that went back counts no time";
}

TEST_F(ResetCeremonyLineTest, ThePremiumLineIsDrawnOnlyForRunsThatEarnedPremium) {
    // The random draw takes no time parameter, so the expected lines are built from the time
    // service's clock. Otherwise the duration line could not match the one drawn.
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    Run().LastRestartTimestamp = now - 60;
    for (const uint64_t premium : {uint64_t{0}, uint64_t{30}}) {
        Run().TotalPremiumEarned = premium;
        std::vector<std::string> lines;
        for (int k = 0; k < StatisticsDisplayHelper::NumResetLines; ++k) {
            lines.push_back(StatisticsDisplayHelper::ResetCeremonyLine(k, Run(), lifetime, now));
        }
        std::set<int> drawn;
        // A fixed seed makes the 400 draws the same in each run, and that many are enough for each
        // permitted line to turn up.
        Platform::SharedRandom::InitState(7);
        for (int i = 0; i < 400; ++i) {
            const std::string text = StatisticsDisplayHelper::GetRandomStatsTextForResetCeremony(1, Run(), lifetime);
            // Turns the drawn text back into its line number, which works because the seven texts
            // differ from one another. The list also holds the premium line when the premium is 0,
            // so drawing it wrongly gets past this search and is caught by the counts below.
            const auto found = std::find(lines.begin(), lines.end(), text);
            ASSERT_NE(found, lines.end()) << text;
            drawn.insert(static_cast<int>(found - lines.begin()));
        }
        // Six of the seven lines are open to any run with a known start; the premium line joins
        // them only when premium was earned.
        const std::size_t expected = premium > 0 ? 7U : 6U;
        EXPECT_EQ(drawn.size(), expected) << "premium " << premium;
        EXPECT_EQ(drawn.count(StatisticsDisplayHelper::ResetLinePremium), premium > 0 ? 1U : 0U);
    }
}

// The first argument is the number of restarts, and 0 gives no line. Starting from the same seed,
// both calls must leave the generator in the same state, so that later random results do not
// depend on whether a line was shown.
TEST_F(ResetCeremonyLineTest, NoRestartsGiveNoLineButStillDrawOnce) {
    Platform::SharedRandom::InitState(11);
    EXPECT_EQ(StatisticsDisplayHelper::GetRandomStatsTextForResetCeremony(0, Run(), lifetime), "");
    const Platform::SharedRandom::State afterNone = Platform::SharedRandom::GetState();
    Platform::SharedRandom::InitState(11);
    EXPECT_NE(StatisticsDisplayHelper::GetRandomStatsTextForResetCeremony(1, Run(), lifetime), "");
    EXPECT_EQ(Platform::SharedRandom::GetState(), afterNone);
}

} // namespace
