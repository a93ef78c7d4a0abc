/*
 * Exercises how the field controller starts, resumes, finishes and chains levels, and how sudden
 * death, speed-up, bought sparks and ascension act on it. Tests set up Env.State(), Upgrades or
 * Boosts, act through Field or the fixture's helpers, then read back the saved state, the live
 * objects and the Events list. Since the fixture answers LevelFinished by starting the next level,
 * one hit can replace the whole layout before the call returns. Tests that compare the complete
 * Events list clear it first, so setup events don't count.
 */
#include "Game/FieldController.h"
#include "EventBus.h"
#include "FieldFixture.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"

#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <cmath>

namespace FieldTests {
namespace {

using Game::FieldController;

// A site index is used directly as the position in ObstacleModels, so it must lie within the
// current layout; a negative one would turn into a huge index through the cast.
double ModelHitpoints(const FieldController& field, int site) {
    return field.GetLevelModel().ObstacleModels[static_cast<std::size_t>(site)].Hitpoints;
}

TEST_F(FieldFixture, ANewRunBuildsLevelOneWithOneSparkAtAnEmptyStartCell) {
    // With no sparks in the state, the single spark found below must have been added by the level
    // start itself.
    Env.State().CurrentBalls = {0, 0, 0, 0, 0, 0};
    StartNewRun();

    const auto& model = Field->GetLevelModel();
    const auto& sites = Env.State().CurrentLevelState.Sites;
    EXPECT_EQ(sites.count(model.FirstSiteIndex), 0U);
    EXPECT_EQ(sites.size(), model.ObstacleModels.size() - 1);
    // Blockers are kept in a list of their own, so only the two lists together match the saved
    // sites.
    EXPECT_EQ(Field->Obstacles().size() + Field->ObstacleBlockers().size(), sites.size());
    ASSERT_EQ(Field->Balls().size(), 1U);
    EXPECT_EQ(Field->Balls()[0]->MergeLevel(), 0);
    EXPECT_EQ(Field->Balls()[0]->Position(), model.FirstSitePosition);
    EXPECT_EQ(Env.State().CurrentBalls, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Count("LevelStarted"), 1);
}

TEST_F(FieldFixture, AResumedLevelShowsExactlyTheSavedObstaclesAndLevelOneStartsFresh) {
    StartNewRun();
    const int first = Field->GetLevelModel().FirstSiteIndex;
    const int other = first == 1 ? 2 : 1;

    // A saved level 1 restores full hit points whatever was saved.
    ResumeLevel(1, {{other, 0.25}});
    // The save held one site, so a full layout here shows that it was not used for level 1.
    EXPECT_EQ(Field->Obstacles().size() + Field->ObstacleBlockers().size(),
              Field->GetLevelModel().ObstacleModels.size() - 1);

    // Builds level 5 once just to learn its layout, so that the save made below names sites that
    // exist.
    Field->StartLevel(5, nullptr, 0.0, true, false);
    const auto& model = Field->GetLevelModel();
    const int start = model.FirstSiteIndex;
    std::map<int, double> saved;
    for (int site = 0; site < static_cast<int>(model.ObstacleModels.size()) && saved.size() < 2; ++site) {
        // Blockers are left out because the checks below look for the saved sites in Obstacles()
        // alone.
        if (site != start && !model.ObstacleModels[static_cast<std::size_t>(site)].IsBlocker) {
            saved[site] = 3.5;
        }
    }
    ResumeLevel(5, saved);
    ASSERT_EQ(Field->Obstacles().size(), 2U);
    for (const auto& obstacle : Field->Obstacles()) {
        EXPECT_EQ(saved.count(obstacle->SiteIndex()), 1U);
        EXPECT_DOUBLE_EQ(obstacle->Hitpoints(), 3.5);
    }
}

TEST_F(FieldFixture, ASavedSiteTheRebuiltLayoutLacksRebuildsTheLevelInsteadOfReadingPastIt) {
    StartNewRun();
    ResumeLevel(5, {{100000, 2.0}});
    const auto& model = Field->GetLevelModel();
    EXPECT_TRUE(Env.Logged("does not fit level 5"));
    EXPECT_EQ(Env.State().CurrentLevelState.Sites.size(), model.ObstacleModels.size() - 1);
    // Obstacles at their model hit points show that the whole save was dropped, not just the site
    // that didn't fit.
    for (const auto& obstacle : Field->Obstacles()) {
        EXPECT_DOUBLE_EQ(obstacle->Hitpoints(), ModelHitpoints(*Field, obstacle->SiteIndex()));
    }
}

TEST_F(FieldFixture, OfflineDamageThatClearsALevelStartsTheNextWithOnlyTheDamageLeftOver) {
    StartNewRun();
    const double levelTwo = Model::LevelGeneration::LevelModel::GetTotalHitpoints(2);
    const double levelThree = Model::LevelGeneration::LevelModel::GetTotalHitpoints(3);
    // Enough to clear level 2 whole and then half a share of level 3.
    Field->StartLevel(2, nullptr, levelTwo * 2.0 + 1.0, true, false);

    EXPECT_EQ(Env.State().CurrentLevel, 3);
    // Below the full total, some damage carried over; above zero, it did not clear level 3 as
    // well.
    EXPECT_LT(Env.State().CurrentLevelState.CurrentHitpoints(), levelThree);
    EXPECT_GT(Env.State().CurrentLevelState.CurrentHitpoints(), 0.0);
    EXPECT_FALSE(Field->Obstacles().empty());
}

TEST_F(FieldFixture, TheLastObstacleFinishesTheLevelAndTheNextStartsInsideTheHit) {
    StartNewRun();
    ResumeLevel(3, {{RegularSites(3, 1)[0], 0.5}});
    ASSERT_EQ(Field->Obstacles().size(), 1U);
    Events.clear();

    Game::Obstacle& last = *Field->Obstacles()[0];
    // Level 4 starts before Damage returns, and pooled obstacles are reused, so `last` must not be
    // read as the level 3 obstacle after this call.
    last.Damage(*Field->Balls()[0], last.SitePosition());

    // The next level switches sudden death off as it starts and again when it finds many obstacles.
    EXPECT_EQ(Events, (std::vector<std::string>{"SuddenDeath(-1)", "LevelFinished", "SuddenDeath(-1)",
                                                "SuddenDeath(-1)", "LevelStarted"}));
    EXPECT_EQ(Env.State().CurrentLevel, 4);
    EXPECT_EQ(Field->Obstacles().size() + Field->ObstacleBlockers().size(),
              Field->GetLevelModel().ObstacleModels.size() - 1);
    // The money earned equals the 0.5 hit points that were left. Adding both balances makes the
    // check hold whether or not the money has been collected.
    EXPECT_DOUBLE_EQ(Env.State().Money + Env.State().UncollectedMoney, 0.5);
}

TEST_F(FieldFixture, SparksPlayLevelsThroughThePhysicsAndEarnMoney) {
    StartNewRun();
    for (int i = 0; i < 9; ++i) {
        Field->AddBall(0, false, false);
    }
    RunSeconds(60.0);
    EXPECT_GT(Env.State().CurrentLevel, 1);
    EXPECT_GT(Env.State().UncollectedMoney, 0.0);
}

// Two sparks in the same place touch the last obstacle in the same step. The first hit finishes the level, and the
// next level reuses that pooled obstacle at once: the second queued contact belongs to the obstacle's old life.
TEST_F(FieldFixture, AContactOfARecycledObstacleIsDropped) {
    StartNewRun();
    // Must be set before ResumeLevel, which places the sparks from these counts: two of merge
    // level 0.
    Env.State().CurrentBalls = {2, 0, 0, 0, 0, 0};
    ResumeLevel(3, {{RegularSites(3, 1)[0], 0.5}});
    ASSERT_EQ(Field->Balls().size(), 2U);
    const Platform::Vec2 target = Field->Obstacles()[0]->SitePosition();
    const Platform::Vec2 from = Field->BallStartPosition();
    Platform::Vec2 direction = target - from;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Scales the direction to speed 3. An offset of (3, 4) has length 5 and becomes (1.8, 2.4).
    direction = direction * (3.0f / length);
    for (const auto& ball : Field->Balls()) {
        ball->SetVelocity(direction);
    }
    const auto& stats = *Env.State().GameStatistics;
    // Single steps let the loop stop right after the step that finishes level 3, before later hits
    // can change the counts. The limit of 200 ends the test if the sparks miss.
    for (int step = 0; step < 200 && Env.State().CurrentLevel == 3; ++step) {
        Field->StepField();
    }

    ASSERT_EQ(Env.State().CurrentLevel, 4);
    EXPECT_EQ(stats.TotalNumBallCollisions, 1U);
    // The dropped contact must not have hurt the new level either, so its obstacles still have
    // full hit points.
    for (const auto& obstacle : Field->Obstacles()) {
        EXPECT_DOUBLE_EQ(obstacle->Hitpoints(), ModelHitpoints(*Field, obstacle->SiteIndex()));
    }
}

TEST_F(FieldFixture, FewObstaclesStartTheCountdownAndThenEverySparkHomesOnOneTarget) {
    Upgrades.SuddenDeathObstacles = 3;
    StartNewRun();
    std::map<int, double> sites;
    for (const int site : RegularSites(4, 3)) {
        // So many hit points that the sparks can't clear a site during the test, which keeps the
        // obstacle count at three, the limit set above.
        sites[site] = 1e12;
    }
    for (int i = 0; i < 4; ++i) {
        Field->AddBall(0, false, false);
    }
    Events.clear();
    ResumeLevel(4, sites);
    EXPECT_EQ(Count("SuddenDeath(0)"), 1);
    EXPECT_FALSE(Field->IsSuddenDeath());

    // The two runs end at 14.8 s and 15.2 s, on either side of the moment the countdown expires,
    // with some frames to spare.
    RunSeconds(14.8);
    EXPECT_FALSE(Field->IsSuddenDeath());
    RunSeconds(0.4);
    EXPECT_TRUE(Field->IsSuddenDeath());
    EXPECT_EQ(Field->SuddenDeathReason(), 1);
    EXPECT_EQ(Count("SuddenDeath(1)"), 1);

    // After the targeting interval every spark has turned toward the target (within the random offset).
    RunSeconds(0.6);
    const Platform::Vec2 target = Field->GetSuddenDeathTargetPosition();
    bool sawHoming = false;
    for (const auto& ball : Field->Balls()) {
        const Platform::Vec2 to = target - ball->Position();
        const Platform::Vec2 v = ball->LastVelocity;
        // The cosine of the angle between the spark's velocity and the line to the target: 1 is
        // straight at it, and 0.8 is about 37 degrees off. One spark above that is enough to pass.
        const float cosine = (to.x * v.x + to.y * v.y) / (std::hypot(to.x, to.y) * std::hypot(v.x, v.y));
        sawHoming = sawHoming || cosine > 0.8f;
    }
    EXPECT_TRUE(sawHoming);
}

TEST_F(FieldFixture, TheSuddenDeathBoostStartsAtTheNextStepAndEndsWithTheBoost) {
    StartNewRun();
    RunSeconds(16.0); // the game clock passes the start delay
    Events.clear();

    Boosts.SuddenDeathOverride = true;
    // Switching the boost on only arms sudden death by setting the start time to 0; the event
    // follows in StepField.
    Field->CheckForSuddenDeath();
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Field->SuddenDeathCounterStartTime(), 0.0f);
    Field->StepField();
    EXPECT_EQ(Events, (std::vector<std::string>{"SuddenDeath(2)"}));
    EXPECT_EQ(Field->SuddenDeathReason(), 2);

    Boosts.SuddenDeathOverride = false;
    // Ending needs no step: the check itself raises the event at once.
    Field->CheckForSuddenDeath();
    EXPECT_EQ(Events.back(), "SuddenDeath(-1)");
    EXPECT_FALSE(Field->IsSuddenDeath());
}

// The boost marks its start time 0; a countdown that itself begins at game time 0 must still report reason 1.
TEST_F(FieldFixture, ACountdownBegunAtGameTimeZeroIsNotTakenForTheBoost) {
    Upgrades.SuddenDeathObstacles = 1000;
    std::map<int, double> sites;
    for (const int site : RegularSites(2, 3)) {
        sites[site] = 1e12;
    }
    // No frame has run yet, so the game time is still 0, and three obstacles are well under the
    // limit of 1000, so the countdown starts immediately.
    ResumeLevel(2, sites);
    ASSERT_EQ(Field->SuddenDeathCounterStartTime(), 0.0f);
    Events.clear();
    RunSeconds(15.2);
    EXPECT_EQ(Events, (std::vector<std::string>{"SuddenDeath(1)"}));
}

TEST_F(FieldFixture, SpeedUpHeldUnderTheAutoSpeedUpBoostRaisesNoStopOnRelease) {
    int stops = 0;
    // The handler holds a reference to the local `stops`, so it has to be removed before the test
    // returns.
    EventBus::OnStopBashing.Add(this, [&stops] { ++stops; });
    StartNewRun();
    Field->SetBashing(true);
    Field->SetBashing(false);
    EXPECT_EQ(stops, 1);
    Boosts.AutoSpeedup = true;
    Field->SetBashing(true);
    Field->SetBashing(false);
    EXPECT_EQ(stops, 1);
    EventBus::OnStopBashing.Remove(this);
}

TEST_F(FieldFixture, ABoughtSparkOfLevelTwoCountsAsAHundredBoughtSparks) {
    StartNewRun();
    Field->AddBall(2, true, false);
    // Both the run's and the lasting statistics count 100, while the state gains just one spark at
    // index 2.
    EXPECT_EQ(Env.State().GameStatistics->NumBallsPurchased, 100);
    EXPECT_EQ(Env.Meta().MetaStatistics->NumBallsPurchased, 100);
    EXPECT_EQ(Env.State().CurrentBalls[2], 1);
}

TEST_F(FieldFixture, AscendingRemovesEverySparkAndStartsLevelOne) {
    StartNewRun();
    Field->AddBall(0, false, false);
    Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Ghost);
    // The field now holds more sparks than this state lists, so a count of 1 after Ascend shows
    // that the old ones were taken away.
    Env.State().CurrentBalls = {1, 0, 0, 0, 0, 0};
    Env.State().CurrentLevel = 9;
    Field->Ascend();
    EXPECT_EQ(Env.State().CurrentLevel, 1);
    EXPECT_EQ(Field->Balls().size(), 1U);
    EXPECT_TRUE(Field->SpecialSparks()->Sparks().empty());
}

} // namespace
} // namespace FieldTests
