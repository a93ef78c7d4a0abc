#include "Fakes/GameTestEnvironment.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/SocialController.h"
#include "Platform/Tween/Tweens.h"
#include "Service/Achievements/AchievementsControllerImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Service::Achievements::AchievementsControllerImpl;
using Service::Achievements::AchievementType;

// The game services as a test answers them: every report is kept with its answer, which comes when the test says.
class RecordingSocial final : public Game::SocialController {
public:
    // The increment is the number of steps added by this report, not the level reached. An empty
    // answer means the report was already answered or came without a callback.
    struct Report {
        std::string id;
        int increment;
        std::function<void(bool)> answer;
    };
    std::vector<Report> Reports;

    void Authenticate() override {}
    void GameServicesManuallyAuthenticate() override {}
    // Signed in throughout; a refusal is played by answering false instead.
    bool IsAuthenticated() const override { return true; }
    // The callback is kept and not called here, which leaves the report in flight until AnswerAll.
    void ReportAchievement(const std::string& id, int increment, std::function<void(bool)> callback) override {
        Reports.push_back({id, increment, std::move(callback)});
    }
    void AnswerAll(bool success) {
        for (Report& report : Reports) {
            if (report.answer) {
                // The exchange empties the stored callback before calling it. Reports are never
                // removed, so without this a second AnswerAll would answer the old ones again.
                std::exchange(report.answer, {})(success);
            }
        }
    }
    // Sums what was sent, whatever the answer: a step that is refused and then offered again
    // counts twice.
    int Steps(const std::string& id) const {
        int steps = 0;
        for (const Report& report : Reports) {
            steps += report.id == id ? report.increment : 0;
        }
        return steps;
    }
};

struct AchievementsFixture {
    AchievementsFixture() {
        // The fake is put in place before the controller is initialized, so no report can go to
        // another service.
        env.Install(Game::SocialController::Instance, &social);
        controller.Initialize();
    }
    Fakes::GameTestEnvironment env;
    RecordingSocial social;
    AchievementsControllerImpl controller;
    // The level stored in the meta state, to be set against Steps, which counts what was sent.
    int Reported(const char* name) { return env.Meta().Achievements->GetLevel(name); }
};

TEST(AchievementLevelTest, EachCounterBecomesItsLevelAndEveryRowCanBeCompleted) {
    struct Case {
        AchievementType type;
        int64_t value;
        int level;
    };
    using T = AchievementType;
    for (const Case& c : std::vector<Case>{{T::ReachLevel1, 14, 0},
                                           {T::ReachLevel1, 15, 1},
                                           {T::ReachLevel1, 150, 10},
                                           {T::ReachLevel1, 10'000, 10},
                                           {T::ReachLevel2, 79, 1},
                                           {T::ReachLevel3, 800, 10},
                                           {T::ReachLevel4, 1199, 0},
                                           {T::ReachLevel4, 1200, 1},
                                           {T::ClearLevelsTotal1, 999, 9},
                                           {T::ClearLevelsTotal4, 249'999, 0},
                                           {T::ClearLevelsTotal4, 250'000, 1},
                                           {T::ClearThreeEvents, 7, 3},
                                           {T::PurchaseUpgrades2, 12'000, 2},
                                           {T::AnyIapPurchase1, 1, 1},
                                           {T::AnyIapPurchase2, 4, 0},
                                           {T::WatchAds1, 10, 1},
                                           {T::WatchAds2, 99, 0},
                                           {T::AllBoostsActive, 5, 1},
                                           {T::PurchaseLevelUps2, 3'500, 3},
                                           {T::PickSkills1, 25, 2},
                                           {T::PickSkills3, 5'000, 1},
                                           {T::NumEventRepetitions, 10, 1},
                                           {T::NumRestarts, 9, 0},
                                           {T::NumRestarts, 10, 1}}) {
        const auto* config = AchievementsControllerImpl::Find(c.type);
        ASSERT_NE(config, nullptr) << static_cast<int>(c.type);
        EXPECT_EQ(config->CalculateCurrentLevel(c.value), c.level) << config->Name << " at " << c.value;
    }
    // 25 rows; the steps on the console are the most a rule can give, so every achievement can be completed.
    EXPECT_EQ(AchievementsControllerImpl::Table().size(), 25u);
    EXPECT_EQ(AchievementsControllerImpl::Find(AchievementType::TestingReachLevel), nullptr);
    for (const auto& config : AchievementsControllerImpl::Table()) {
        EXPECT_EQ(config.CalculateCurrentLevel(int64_t{1} << 40), config.MaxLevel) << config.Name;
        // A one-step row's goal, which the list counts toward, is exactly where its condition comes true.
        if (config.MaxLevel == 1) {
            ASSERT_GT(config.Goal, 0) << config.Name;
            EXPECT_EQ(config.CalculateCurrentLevel(config.Goal - 1), 0) << config.Name;
            EXPECT_EQ(config.CalculateCurrentLevel(config.Goal), 1) << config.Name;
        } else {
            EXPECT_EQ(config.Goal, 0) << config.Name;
        }
    }
}

TEST(AchievementReportTest, StepsInFlightAreNeverSentTwiceAndAFailedReportIsOfferedAgain) {
    AchievementsFixture f;
    // Level 150 straight from nothing: ten steps of the first tier in one increment.
    f.env.State().MaxLevelReached = 150;
    // One trigger evaluates several tiers: at level 150 the first tier gives 10 steps and the
    // second gives 3.
    f.controller.OnLevelStartedDelayed();
    EXPECT_EQ(f.social.Steps("velmora_reach_level_1"), 10);
    // More level starts while the report is unanswered send nothing again.
    f.controller.OnLevelStartedDelayed();
    f.controller.OnLevelStartedDelayed();
    EXPECT_EQ(f.social.Steps("velmora_reach_level_1"), 10);
    // Sending alone stores nothing; the level rises from 0 to 10 only with the successful answer
    // below.
    EXPECT_EQ(f.Reported("ReachLevel1"), 0);
    f.social.AnswerAll(true);
    EXPECT_EQ(f.Reported("ReachLevel1"), 10);
    EXPECT_EQ(f.Reported("ReachLevel2"), 3);

    // Not taken (signed out): nothing stored, the same steps offered at the next trigger.
    f.env.State().MaxLevelReached = 160;
    f.controller.OnLevelStartedDelayed();
    // Level 160 lifts the second tier from 3 to 4, so just the one missing step is sent on top of
    // the 3 already accepted.
    EXPECT_EQ(f.social.Steps("velmora_reach_level_2"), 3 + 1);
    f.social.AnswerAll(false);
    EXPECT_EQ(f.Reported("ReachLevel2"), 3);
    f.controller.OnLevelStartedDelayed();
    // Five steps have now been sent in total, but the refused one was never stored, so the level
    // ends at 4.
    EXPECT_EQ(f.social.Steps("velmora_reach_level_2"), 3 + 1 + 1) << "offered once more after the failure";
    f.social.AnswerAll(true);
    EXPECT_EQ(f.Reported("ReachLevel2"), 4);
}

TEST(AchievementReportTest, BurstsOfBoostAndUpgradeChangesAreEvaluatedOncePerWindow) {
    AchievementsFixture f;
    f.env.Meta().MetaStatistics->NumUpgradesPurchased = 100;
    for (int i = 0; i < 10; ++i) {
        // Ten triggers come with no time passing between them, and the counter climbs from 100 to
        // 110 meanwhile. They must end in a single report.
        f.controller.OnNumUpgradesPurchased();
        f.env.Meta().MetaStatistics->NumUpgradesPurchased += 1;
        EventBus::BoostsChanged();
    }
    Platform::Tweens::Update(1.9f);
    EXPECT_TRUE(f.social.Reports.empty()) << "the upgrades wait 2 s";
    // Together with the 1.9 before it this makes 2.1 seconds, just past the wait.
    Platform::Tweens::Update(0.2f);
    // The value read when the first call armed the report.
    ASSERT_EQ(f.social.Reports.size(), 1u);
    EXPECT_EQ(f.social.Steps("velmora_upgrades_1"), 1);
    f.social.AnswerAll(true);
    // Three more seconds give any evaluation still pending time to run, so an unchanged report
    // count shows that none had anything to send.
    Platform::Tweens::Update(3.0f);
    // No boost is running: the boosts group was evaluated once and had nothing to report.
    EXPECT_EQ(f.social.Reports.size(), 1u);
    // The window is over: the next upgrade arms a new evaluation with the count as it is now.
    f.env.Meta().MetaStatistics->NumUpgradesPurchased = 200;
    f.controller.OnNumUpgradesPurchased();
    Platform::Tweens::Update(2.1f);
    // A total over both reports: 200 upgrades give level 2, and with level 1 already stored the
    // second report adds one step.
    EXPECT_EQ(f.social.Steps("velmora_upgrades_1"), 2);
}

} // namespace
