/*
 * Exercises the path from a claimed chapter to its lasting bonuses. The tests write levels and
 * collected chapters straight into the current run and account, call the controller in
 * ChapterController::Instance, and read its public bonus fields back. A claim first records the
 * chapter and its pending rewards, then asks the fake UI for a ceremony; applying the reward and
 * running the ceremony's callback moves the claim on to the next step. Since the tests play the
 * ceremonies by hand, they can look at the state between two steps or stop halfway. Bonuses can
 * also be rebuilt from the collected chapters through Initialize, and both ways have to agree.
 */
#include "Game/ChapterController.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/ChapterReward.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fakes::GameTestEnvironment;
using Game::ChapterController;
using Game::ChapterReward;

// Plays every reward ceremony the screens were asked for, as the real one does: the reward is applied as its icon
// lands, then the ceremony's callback runs (which may ask for the next ceremony).
void FinishCeremonies(Fakes::FakeUIController& ui) {
    // The size is read again on every pass because a callback may append the next ceremony. A
    // claim of chapter 2 starts with one entry, and the second one, added while i is 0, is played
    // at i = 1.
    for (std::size_t i = 0; i < ui.Ceremonies.size(); ++i) {
        // A copy, not a reference: an append made inside the callback can reallocate the vector
        // and would leave a reference dangling.
        const Fakes::FakeUIController::CeremonyShown shown = ui.Ceremonies[i];
        shown.Reward->Apply();
        if (shown.Callback) {
            shown.Callback();
        }
    }
    // Without this a later call would apply the same rewards a second time.
    ui.Ceremonies.clear();
}

// Filled by position, so the order of the fields matters: the three doubles could be swapped
// without a compile error. A factor of 1.0 leaves a price unchanged.
struct Factors {
    bool autoMerge;
    int64_t offlineSeconds;
    double addBall;
    double levelUp;
    double upgrades;
};

// Flag and seconds are compared exactly, while the factors get a tiny tolerance because decimal
// values such as 0.0001 have no exact binary form and products are rounded.
void ExpectFactors(const ChapterController& chapters, const Factors& expected) {
    EXPECT_EQ(chapters.IsAutoMergeUnlocked, expected.autoMerge);
    EXPECT_EQ(chapters.OfflineTimeSeconds, expected.offlineSeconds);
    EXPECT_NEAR(chapters.AddBallPriceFactor, expected.addBall, 1e-15);
    EXPECT_NEAR(chapters.LevelUpBallPriceFactor, expected.levelUp, 1e-15);
    EXPECT_NEAR(chapters.UpgradesCostFactor, expected.upgrades, 1e-15);
}

class ChapterControllerTest : public testing::Test {
protected:
    // The expected titles, descriptions and banners are English text, so the language has to be
    // loaded before a test body runs.
    void SetUp() override { Platform::Localization::LoadLanguage("en"); }
    // Reads the slot on each call, so it follows a controller that a test installs later.
    ChapterController& Chapters() { return *ChapterController::Instance; }
    // A new home game and account, the screens' records and the highlight cleared.
    void NewRun() {
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(GameTestEnvironment::Now));
        // Cleared after Play, so that nothing recorded while the run starts can count towards the
        // next case.
        env.Ui.Calls.clear();
        env.Ui.Banners.clear();
        env.Ui.Ceremonies.clear();
        // The controller outlives the run, so a highlight left by one case could otherwise show up
        // in the next.
        Chapters().SetHighlightSatisfied();
    }
    // Reaches the level in the home game, as play would.
    void Reach(int maxLevel) {
        // Plain field writes start no level; a test that needs the level start calls
        // OnLevelStarted itself.
        env.State().MaxLevelReached = maxLevel;
        env.State().CurrentLevel = maxLevel;
    }

    GameTestEnvironment env;
};

// Prices combine by multiplication and offline time by addition. Chapter 2 alone gives 7200
// seconds, and chapters 6 and 11 bring the sum to 21600.
TEST_F(ChapterControllerTest, CollectedChaptersFoldIntoTheFiveValuesThatTheFormulasRead) {
    struct Case {
        const char* name;
        std::vector<int> collected;
        Factors expected;
    };
    std::vector<int> all;
    // Chapter numbers start at 1, so the bound is inclusive.
    for (int chapter = 1; chapter <= ChapterController::NumChapters; ++chapter) {
        all.push_back(chapter);
    }
    const std::vector<Case> cases{
        {"none", {}, {false, 0, 1.0, 1.0, 1.0}},
        {"auto-merge", {1}, {true, 0, 1.0, 1.0, 1.0}},
        {"the two spark-price chapters multiply", {4, 8}, {false, 0, 0.0001, 1.0, 1.0}},
        {"offline seconds add", {2, 6, 11}, {false, 21600, 1.0, 1.0, 1.0}},
        {"level-up and upgrade prices", {5, 7, 10}, {false, 0, 1.0, 0.01, 0.5}},
        {"premium chapters give no lasting bonus", {3, 9, 12, 20}, {false, 0, 1.0, 1.0, 1.0}},
        {"all twenty", all, {true, 21600, 0.0001, 0.01, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Meta().RewardedChapters = c.collected;
        // The same controller serves all cases, so Initialize has to begin again from neutral
        // values. If it built on the previous case, the offline case would still carry the spark
        // factor 0.0001 instead of 1.0.
        Chapters().Initialize(&env.Meta());
        ExpectFactors(Chapters(), c.expected);
    }
}

TEST_F(ChapterControllerTest, TheChaptersPayWhatTheirTableSaysFromOneChapterAheadOfTheirUnlock) {
    // Fatal on a mismatch, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(Chapters().ChapterRewards().size(), 20u);
    const ChapterReward& first = Chapters().ChapterRewards().front();
    EXPECT_EQ(first.VisibleRewardModel.StringValue, "UnlockAutoMerge");
    EXPECT_FALSE(first.HiddenRewardModel.has_value());
    const ChapterReward* third = Chapters().FindChapter(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->VisibleRewardModel.RewardType, Game::RewardType::Premium);
    EXPECT_EQ(third->VisibleRewardModel.NumValue, 300.0);
    // The hidden reward is optional, and chapter 1 has none, so its presence is asserted before it
    // is dereferenced.
    ASSERT_TRUE(third->HiddenRewardModel.has_value());
    EXPECT_EQ(third->HiddenRewardModel->StringValue, "ItemAutoCollect");
    EXPECT_EQ(third->HiddenRewardModel->NumValue, 3.0);

    struct Case {
        int maxLevel;
        int chapter;
        bool visible;
        bool unlocked;
    };
    // The cases sit on both sides of the limits. Chapter n unlocks at a highest level of n x 100
    // and becomes visible 100 levels earlier: chapter 3 is hidden at 199, visible at 200 and would
    // unlock at 300.
    const Case cases[] = {
        {99, 1, true, false},   {100, 1, true, true},  {100, 2, true, false},
        {199, 3, false, false}, {200, 3, true, false}, {2000, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " at " + std::to_string(c.maxLevel));
        Reach(c.maxLevel);
        const ChapterReward* chapter = Chapters().FindChapter(c.chapter);
        ASSERT_NE(chapter, nullptr);
        EXPECT_EQ(chapter->IsVisible(&env.State()), c.visible);
        EXPECT_EQ(chapter->IsUnlocked(&env.State()), c.unlocked);
    }
    // With no state to ask, both questions are answered with false instead of dereferencing the
    // pointer.
    EXPECT_FALSE(first.IsVisible(nullptr));
    EXPECT_FALSE(first.IsRewarded(nullptr));
}

// The value is the share of the price still to be paid, while the text names the share taken off:
// 0.01 reads as (1 - 0.01) x 100 = 99% less. Offline seconds become hours and minutes, so 7200
// reads 02h 00m.
TEST_F(ChapterControllerTest, BonusTextsNameTheShareTheFactorTakesOffAndTheExtraTime) {
    struct Case {
        const char* key;
        double value;
        std::string title;
        std::string description;
    };
    const Case cases[] = {
        {"AddBallPriceReduction", 0.01, "Cheaper Sparks", "New sparks cost 99% less."},
        {"LevelUpPriceReduction", 0.1, "Cheaper Level-Ups", "Spark level-ups cost 90% less."},
        {"UpgradesPriceReduction", 0.5, "Cheaper Upgrades", "Upgrades cost 50% less."},
        {"OfflineTimeSeconds", 7200.0, "Longer Offline Time", "Your sparks earn 02h 00m longer while you are away."},
        {"UnlockAutoMerge", -1.0, "Auto Merge",
         "Sparks merge by themselves as soon as ten of a level are on the field."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ChapterReward::GetTitle(c.key, c.value), c.title);
        EXPECT_EQ(ChapterReward::GetDescription(c.key, c.value), c.description);
    }
    EXPECT_EQ(ChapterReward::GetSpriteName("OfflineTimeSeconds"), "zzz");
    // Premium is a one-time payment and not a bonus key, so there is no sprite to name.
    EXPECT_EQ(ChapterReward::GetSpriteName("Premium"), std::nullopt);
}

TEST_F(ChapterControllerTest, ACollectionPlaysTheVisibleThenTheHiddenRewardAndAnnouncesTheChaptersOnce) {
    int chaptersChanged = 0;
    int rewardStarts = 0;
    // Both listeners capture locals by reference and are registered under this, so they have to be
    // removed before the test body returns.
    EventBus::OnChaptersChanged.Add(this, [&] { ++chaptersChanged; });
    EventBus::OnChapterRewardStart.Add(this, [&] { ++rewardStarts; });
    Reach(250);
    Chapters().OnLevelStarted();
    ASSERT_TRUE(Chapters().IsHighlighting());
    // A level start in the home game raises this event too; the reset leaves the claim's own
    // announcement to be counted.
    chaptersChanged = 0;

    int visibleCollected = 0;
    ASSERT_TRUE(Chapters().CollectChapter(2, [&] { ++visibleCollected; }));
    EXPECT_EQ(rewardStarts, 1);
    // Claimed, and both rewards kept among the saved pending ones, before any ceremony applied them.
    EXPECT_EQ(env.Meta().RewardedChapters, std::vector<int>{2});
    EXPECT_EQ(env.State().UncollectedRewards.size(), 2u);
    EXPECT_TRUE(Chapters().IsCollecting());
    EXPECT_FALSE(Chapters().CollectChapter(1)) << "a second claim while the first one's ceremonies run";

    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    // Copied before the list is cleared, since the reward and the callback are still needed. With
    // the list empty, the single entry found after the callback must be the hidden reward's
    // ceremony.
    const auto first = env.Ui.Ceremonies.front();
    env.Ui.Ceremonies.clear();
    first.Reward->Apply();
    first.Callback();
    EXPECT_EQ(visibleCollected, 1);
    EXPECT_EQ(Chapters().OfflineTimeSeconds, 7200);
    EXPECT_EQ(chaptersChanged, 0) << "announced only once both rewards are in";
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    EXPECT_EQ(env.Ui.Ceremonies.front().Reward->RewardType, Game::RewardType::BoostItem);

    FinishCeremonies(env.Ui);
    EXPECT_EQ(chaptersChanged, 1);
    // Chapter 1 is unlocked at level 250 as well and still uncollected, yet the claim of chapter 2
    // turns the highlight off.
    EXPECT_FALSE(Chapters().IsHighlighting());
    EXPECT_FALSE(Chapters().IsCollecting());
    EXPECT_TRUE(env.State().UncollectedRewards.empty());
    // Exactly one call: a hidden reward applied twice would hand out the item twice.
    EXPECT_EQ(std::count(env.Boosts.Calls.begin(), env.Boosts.Calls.end(), "AddBoostItem(ItemDamageTimesTwo,1)"), 1);
    EventBus::OnChaptersChanged.Remove(this);
    EventBus::OnChapterRewardStart.Remove(this);
}

TEST_F(ChapterControllerTest, AChapterIsCollectedOnlyOnceItsLastLevelWasReachedAndOnlyInTheHomeGame) {
    // One level short of chapter 2, which needs 200, but enough for chapter 1, which needs 100.
    Reach(199);
    EXPECT_FALSE(Chapters().CollectChapter(2)) << "not unlocked";
    EXPECT_FALSE(Chapters().CollectChapter(21)) << "no such chapter";
    ASSERT_TRUE(Chapters().CollectChapter(1));
    FinishCeremonies(env.Ui);
    EXPECT_FALSE(Chapters().CollectChapter(1)) << "collected already";
    EXPECT_TRUE(Chapters().IsAutoMergeUnlocked);
    // The reward also switches merging on in the run, besides unlocking it in the controller.
    EXPECT_TRUE(env.State().IsAutoMerge);

    auto eventRun = Game::GameState::GetInitialGameState();
    eventRun->EventId = "intro_01_0";
    // High enough for chapter 3 in the home game, so the refusal below comes from the run being an
    // event run and not from the level.
    eventRun->MaxLevelReached = 500;
    Game::Run::Switch(eventRun);
    EXPECT_FALSE(Chapters().CollectChapter(3));
    EXPECT_TRUE(env.Ui.Ceremonies.empty());
}

TEST_F(ChapterControllerTest, CollectingInAnyOrderGivesTheSameBonusesBeforeAndAfterARestart) {
    const auto collect = [&](std::vector<int> order) {
        // Both orders need a fresh account, or the second pass would find its chapters collected
        // already.
        NewRun();
        Reach(800);
        for (int chapter : order) {
            EXPECT_TRUE(Chapters().CollectChapter(chapter));
            // Has to finish before the next claim, which is refused while the ceremonies of an
            // earlier one are running.
            FinishCeremonies(env.Ui);
        }
        const Factors now{Chapters().IsAutoMergeUnlocked, Chapters().OfflineTimeSeconds, Chapters().AddBallPriceFactor,
                          Chapters().LevelUpBallPriceFactor, Chapters().UpgradesCostFactor};
        // A restart rebuilds them from the collected chapters alone.
        ChapterController restarted;
        restarted.Initialize(&env.Meta());
        // Compares bonuses gathered reward by reward with those rebuilt from the saved list, so a
        // difference between the two ways shows up here.
        ExpectFactors(restarted, now);
        return now;
    };
    const Factors forward = collect({2, 3, 4, 8});
    const Factors backward = collect({8, 4, 3, 2});
    EXPECT_EQ(forward.offlineSeconds, 7200);
    EXPECT_NEAR(forward.addBall, 0.0001, 1e-15);
    EXPECT_EQ(backward.offlineSeconds, forward.offlineSeconds);
    // Exact equality is fair here: chapters 4 and 8 alone change this factor, and a product of two
    // doubles is the same in either order.
    EXPECT_EQ(backward.addBall, forward.addBall);
}

TEST_F(ChapterControllerTest, AClaimCutOffByTheAppsEndPaysItsRewardsOnceAtTheNextStart) {
    Reach(200);
    ASSERT_TRUE(Chapters().CollectChapter(2));
    // The app ends before any ceremony finished: what the save holds is the claim and the two pending rewards.
    env.Ui.Ceremonies.clear();
    // Copied because a reward leaves the run's pending list when it is applied, which would
    // disturb a loop over the list itself.
    const std::vector<std::shared_ptr<Game::Reward>> pending = env.State().UncollectedRewards;
    ASSERT_EQ(pending.size(), 2u);

    ChapterController next;
    next.Initialize(&env.Meta());
    EXPECT_EQ(next.OfflineTimeSeconds, 7200) << "the bonus counts from the collected chapter at the start";
    // Both slots must point to the same object, or the rewards could reach the old controller
    // while the checks read the new one. The second call names its type because the slot holds the
    // interface and not the concrete class.
    env.Install(ChapterController::Instance, &next);
    env.Install<Game::ChapterRewards>(Game::ChapterRewards::Instance, &next);
    // Offered again as gifts, both pay, and the bonus is not counted a second time.
    for (const auto& reward : pending) {
        reward->Apply();
    }
    // Still 7200 and not 14400: the chapter was counted by Initialize, so applying its pending
    // reward must not add the time again.
    EXPECT_EQ(next.OfflineTimeSeconds, 7200);
    EXPECT_EQ(std::count(env.Boosts.Calls.begin(), env.Boosts.Calls.end(), "AddBoostItem(ItemDamageTimesTwo,1)"), 1);
    EXPECT_TRUE(env.State().UncollectedRewards.empty());
}

TEST_F(ChapterControllerTest, LevelStartsOfTheHomeGameHighlightWaitingRewardsAndAnnounceNewChaptersAfterAnAscension) {
    struct Case {
        const char* name;
        bool event;
        int level;
        int ascensions;
        std::vector<int> collected;
        bool highlights;
        std::string banner;
    };
    // A banner needs a home run, at least one ascension and a level where a chapter ends: 300
    // completes chapter III and announces IV, while 250 lies between two ends. The highlight
    // depends on an unlocked chapter not yet collected, such as chapter 1 at level 150.
    const std::vector<Case> cases{
        {"chapter III ends after an ascension", false, 300, 1, {1, 2, 3}, false, "<smallcaps>Chapter IV</smallcaps>"},
        {"no banner before the first ascension", false, 300, 0, {1, 2, 3}, false, ""},
        {"a reward waits", false, 150, 0, {}, true, ""},
        {"no banner between chapters", false, 250, 2, {1, 2}, false, ""},
        {"no banner at level 1", false, 1, 3, {}, false, ""},
        {"an event run never highlights nor announces", true, 300, 1, {}, false, ""},
    };
    int chaptersChanged = 0;
    EventBus::OnChaptersChanged.Add(this, [&] { ++chaptersChanged; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        chaptersChanged = 0;
        Reach(c.level);
        env.State().NumAscensions = c.ascensions;
        env.Meta().RewardedChapters = c.collected;
        if (c.event) {
            // Level, ascensions and uncollected chapters of this case would give both a highlight
            // and a banner in the home game, so the event id alone has to suppress them.
            env.State().EventId = "intro_01_0";
        }
        Chapters().OnLevelStarted();
        EXPECT_EQ(Chapters().IsHighlighting(), c.highlights);
        EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "HighlightPathToChapters") > 0, c.highlights);
        // A home level start announces once even when it brings neither highlight nor banner.
        EXPECT_EQ(chaptersChanged, c.event ? 0 : 1);
        EXPECT_EQ(env.Ui.Banners, c.banner.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.banner});
    }
    EventBus::OnChaptersChanged.Remove(this);
}

TEST_F(ChapterControllerTest, ANewAccountBringsItsOwnBonuses) {
    env.Meta().RewardedChapters = {1};
    Chapters().Initialize(&env.Meta());
    ASSERT_TRUE(Chapters().IsAutoMergeUnlocked);
    auto restored = Game::Persistence::MetaState::GetInitialMetaState(GameTestEnvironment::Now);
    restored->RewardedChapters = {7};
    // Initialize is not called again: starting the run with another account must itself make the
    // controller rebuild. Auto-merge from chapter 1 has to vanish, and chapter 7 brings the
    // upgrade factor 0.5.
    Game::Run::Play(Game::GameState::GetInitialGameState(), restored);
    ExpectFactors(Chapters(), {false, 0, 1.0, 1.0, 0.5});
}

} // namespace
