#include "FieldFixture.h"
#include "Game/AutoMergeController.h"
#include "Game/GameState.h"

namespace FieldTests {
namespace {

class MergeTest : public FieldFixture {
protected:
    // A run with these spark counts on a level whose obstacles outlast the test.
    void StartWith(std::vector<int> counts) {
        Env.State().CurrentBalls = std::move(counts);
        std::map<int, double> sites;
        for (const int site : RegularSites(2, 4)) {
            sites[site] = 1e12;
        }
        ResumeLevel(2, sites);
        Events.clear();
    }
};

struct MergeCase {
    int sparks;
    const char* name;
};

class MergeSizes : public MergeTest, public testing::WithParamInterface<MergeCase> {};

// Every spark of the lower level takes part; the new spark comes when the tenth vanishes, surplus ones vanish after.
TEST_P(MergeSizes, TheMergedSparksMakeOneSparkOfTheNextLevelAtTheStartCell) {
    StartWith({GetParam().sparks, 0, 0, 0, 0, 0});
    Field->Merge(1);
    EXPECT_TRUE(Field->IsMerging());
    RunSeconds(1.3);
    EXPECT_TRUE(Field->IsMerging());
    RunSeconds(0.2);

    EXPECT_FALSE(Field->IsMerging());
    EXPECT_EQ(SparksPerLevel(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Events, (std::vector<std::string>{"Merging(1,true)", "Merging(0,false)", "AutoMerge(-1)"}));
}

INSTANTIATE_TEST_SUITE_P(Field, MergeSizes, testing::Values(MergeCase{10, "Ten"}, MergeCase{12, "Twelve"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Disabling a spark stops only its hit flash: the flight and disappearance of a merge run on, so the merge completes.
TEST_F(MergeTest, ASparkDisabledInItsMergeFlightStillCompletesTheMerge) {
    StartWith({10, 0, 0, 0, 0, 0});
    Game::Ball& last = *Field->Balls().back();
    Field->Merge(1);
    RunSeconds(0.5);
    last.GetGameObject().SetActive(false);
    last.GetGameObject().SetActive(true);
    RunSeconds(1.0);

    EXPECT_FALSE(Field->IsMerging());
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{0, 1, 0, 0, 0, 0}));
}

TEST_F(MergeTest, TooFewSparksRefuseTheMergeInsteadOfLeavingTheFieldMerging) {
    StartWith({9, 0, 0, 0, 0, 0});
    Field->Merge(1);
    EXPECT_FALSE(Field->IsMerging());
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(Env.Logged("refused"));
}

struct AutoMergeCase {
    std::vector<int> counts;
    // The merge level the purchase adds to.
    int bought;
    bool merges;
    const char* name;
};

class AutoMergeCases : public MergeTest, public testing::WithParamInterface<AutoMergeCase> {};

TEST_P(AutoMergeCases, AutoMergeStartsOnlyForExactlyTenSparksBelowTheTopLevel) {
    StartWith(GetParam().counts);
    RunSeconds(0.1); // the controller subscribes on its first frame
    Env.State().IsAutoMerge = true;
    Field->AddBall(GetParam().bought, false, false);
    EXPECT_EQ(Field->IsMerging(), GetParam().merges);
    EXPECT_EQ(Count("AutoMerge(1)"), GetParam().merges ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Field, AutoMergeCases,
                         testing::Values(AutoMergeCase{{9, 0, 0, 0, 0, 0}, 0, true, "TenthSparkBought"},
                                         AutoMergeCase{{10, 0, 0, 0, 0, 0}, 0, false, "Eleven"},
                                         AutoMergeCase{{0, 0, 0, 0, 0, 9}, 5, false, "TopLevel"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The run counts ten, but the field holds nine: the field refuses the merge, and auto-merge claims no running merge.
TEST_F(MergeTest, AutoMergeRaisesItsStatusOnlyForAMergeThatStarted) {
    StartWith({9, 0, 0, 0, 0, 0});
    RunSeconds(0.1);
    Env.State().IsAutoMerge = true;
    Env.State().CurrentBalls[0] = 10;
    Game::AutoMergeController::Instance->CheckForAutoMerge();
    EXPECT_FALSE(Field->IsMerging());
    EXPECT_EQ(Count("AutoMerge(1)"), 0);
}

TEST_F(MergeTest, AutoMergeCascadesOneMergeAfterAnother) {
    StartWith({9, 9, 0, 0, 0, 0});
    RunSeconds(0.1);
    Env.State().IsAutoMerge = true;
    Field->AddBall(0, false, false);
    RunSeconds(4.0);
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(SparksPerLevel(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Count("AutoMerge(1)"), 2);
}

TEST_F(MergeTest, TheLevelFinishingDuringAMergeCompletesItBeforeTheNextLevelStarts) {
    Env.State().CurrentBalls = {10, 0, 0, 0, 0, 0};
    ResumeLevel(2, {{RegularSites(2, 1)[0], 0.5}});
    Field->Merge(1);
    Events.clear();
    Game::Obstacle& last = *Field->Obstacles()[0];
    last.Damage(*Field->Balls()[0], last.SitePosition());

    EXPECT_FALSE(Field->IsMerging());
    EXPECT_EQ(SparksPerLevel(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    const auto merged = std::find(Events.begin(), Events.end(), "Merging(0,false)");
    const auto started = std::find(Events.begin(), Events.end(), "LevelStarted");
    ASSERT_NE(merged, Events.end());
    ASSERT_NE(started, Events.end());
    EXPECT_LT(merged, started);
    EXPECT_EQ(Env.State().CurrentLevel, 3);
}

// An ascension or a live-event switch clears the sparks in the middle of a merge: the field must not stay merging,
// or it would refuse every spark from the save and every later merge.
TEST_F(MergeTest, ClearingTheSparksDuringAMergeLeavesAWorkingField) {
    StartWith({10, 0, 0, 0, 0, 0});
    Field->Merge(1);
    RunSeconds(0.5);
    Field->ClearBalls(false);
    EXPECT_FALSE(Field->IsMerging());
    EXPECT_EQ(Events.back(), "AutoMerge(-1)");

    Field->StartLevel(2, nullptr, 0.0, false, true);
    EXPECT_EQ(SparksPerLevel(), (std::vector<int>{10, 0, 0, 0, 0, 0}));
    RunSeconds(1.0);
    Field->Merge(1);
    RunSeconds(1.5);
    EXPECT_EQ(SparksPerLevel(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{0, 1, 0, 0, 0, 0}));
}

TEST_F(MergeTest, AMergeEndingDuringAPauseLeavesThePhysicsOffUntilUnpause) {
    StartWith({10, 2, 0, 0, 0, 0});
    Field->Pause();
    Field->Merge(1);
    RunSeconds(1.5);
    ASSERT_FALSE(Field->IsMerging());
    ASSERT_EQ(Field->Balls().size(), 3U);
    for (const auto& ball : Field->Balls()) {
        EXPECT_FALSE(ball->IsSimulated());
    }
    Field->Unpause();
    for (const auto& ball : Field->Balls()) {
        EXPECT_TRUE(ball->IsSimulated());
    }
}

} // namespace
} // namespace FieldTests
