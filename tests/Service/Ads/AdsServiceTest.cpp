/*
 * Plays both the ad network and the clock against AdsServiceV2Impl, so that waits, payment and
 * pausing can be checked without real ads. The fixture gives the network to the service but keeps
 * a raw pointer to it. A test reports failures, rewards and closes through the listener and then
 * steps the service's loop, which is where availability is announced. The results are read from
 * the network's counters, the event hub and the calls the game environment records.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Persistence/MetaState.h"
#include "Service/Ads/AdNetwork.h"
#include "Service/Ads/AdsServiceV2Impl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Service::Ads::AdsServiceV2Impl;

// An ad network the test speaks for: it keeps the listener and counts what the service asks of it.
class ScriptedNetwork final : public Service::Ads::AdNetwork {
public:
    // Null until Initialize runs. The tests call through it unchecked, so the service must have
    // initialized the network by the end of the fixture's constructor.
    Service::Ads::AdNetworkListener* Listener = nullptr;
    bool Ready = false;
    int Loads = 0;
    std::vector<std::string> Shown;

    void Initialize(Service::Ads::AdNetworkListener& listener) override {
        Listener = &listener;
        listener.OnInitializationCompleted();
    }
    void RequestLoad(int64_t) override { ++Loads; }
    void Update(int64_t) override {}
    bool IsVideoReady() const override { return Ready; }
    // Showing only records the placement; the close, reward or failure comes when the test reports
    // it through Listener.
    void Show(const std::string& placement) override { Shown.push_back(placement); }
};

class AdsServiceTest : public ::testing::Test {
protected:
    AdsServiceTest() {
        auto made = std::make_unique<ScriptedNetwork>();
        // Taken before the move, which leaves made null. From then on the service owns the
        // network, so this pointer is good only while ads lives.
        network = made.get();
        ads = std::make_unique<AdsServiceV2Impl>(std::move(made));
        // Fixes the draw, so the thank-you screen stands in for a video only where a test draws
        // true.
        ads->DrawReplacement = [] { return false; };
        // Subscribed before the first loop step, because that step already raises the event and
        // the first test counts it.
        EventBus::OnAdAvailability.Add(this, [this](std::string_view, bool) { ++availabilityRaises; });
        ads->UpdateLoop(now);
    }
    ~AdsServiceTest() override { EventBus::OnAdAvailability.Remove(this); }

    // The default of 0 runs the loop again at the same second, so a report is handled without time
    // passing.
    void Step(int64_t seconds = 0) {
        now += seconds;
        ads->UpdateLoop(now);
    }

    Fakes::GameTestEnvironment env;
    ScriptedNetwork* network = nullptr;
    std::unique_ptr<AdsServiceV2Impl> ads;
    int64_t now = Fakes::GameTestEnvironment::Now;
    int availabilityRaises = 0;
};

TEST_F(AdsServiceTest, FailedLoadsWaitLongerEachTimeUpToTheCapAndAResumeTriesOnceAtOnce) {
    EXPECT_GT(availabilityRaises, 0) << "the first step tells the buttons at once";
    enum class Report { LoadFailed, Ready, Resume, Closed, ShowFailed };
    struct Case {
        const char* what;
        Report report;
        double delay;
    };
    // The cases run in order on one service, and each delay builds on the reports before it: 5
    // doubles up to 80, the next 160 is cut to 120, and after the resume the row starts again at
    // 5.
    const Case cases[] = {
        {"the first failure", Report::LoadFailed, 5},
        {"doubled", Report::LoadFailed, 10},
        {"doubled again", Report::LoadFailed, 20},
        {"and again", Report::LoadFailed, 40},
        {"and again", Report::LoadFailed, 80},
        {"capped", Report::LoadFailed, 120},
        {"still capped", Report::LoadFailed, 120},
        {"a resume loads at once", Report::Resume, 0},
        // A network that loads only when asked is not asked again and again without a pause.
        {"a failure after the resume waits again", Report::LoadFailed, 5},
        {"a video came", Report::Ready, -1},
        {"a closed video", Report::Closed, 1},
        {"a video that could not show", Report::ShowFailed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.report) {
        case Report::LoadFailed:
            network->Listener->OnAdLoadFailed("no fill");
            break;
        case Report::Ready:
            network->Listener->OnAdReady();
            break;
        case Report::Resume:
            ads->OnApplicationSuspendOrResume(false);
            break;
        case Report::Closed:
            network->Listener->OnAdClosed();
            break;
        case Report::ShowFailed:
            network->Listener->OnAdShowFailed("broken");
            break;
        }
        // Counted after the report and before the step, so the raise that is checked must come
        // from the loop.
        const int raisesBefore = availabilityRaises;
        Step();
        EXPECT_DOUBLE_EQ(ads->LoadVideoDelay(), c.delay);
        if (c.report != Report::Resume) {
            EXPECT_GT(availabilityRaises, raisesBefore) << "every report tells the buttons";
        }
        // Whatever was asked for, the load that follows waits out the delay before the network is asked.
        const int loadsBefore = network->Loads;
        // Goes one second past the wait: a delay of 5 steps 6 seconds, while the -1 after a ready
        // video counts as 0 and steps 1. The bound below is an upper one, so asking for no load
        // passes too.
        Step(static_cast<int64_t>(c.delay > 0 ? c.delay : 0) + 1);
        EXPECT_LE(network->Loads, loadsBefore + 1);
    }
}

TEST_F(AdsServiceTest, AWatchedVideoPaysOnceHoweverOftenTheNetworkReportsTheReward) {
    network->Ready = true;
    int paid = 0;
    int done = 0;
    std::vector<std::string> earned;
    EventBus::OnAdEarnedReward.Add(this, [&earned](std::string_view placement) { earned.emplace_back(placement); });
    ads->ShowAd(
        std::string(AdsServiceV2Impl::RewardedVideoPlacement), [&paid] { ++paid; }, nullptr, [&done] { ++done; });
    ASSERT_EQ(network->Shown.size(), 1u);
    EXPECT_EQ(env.GameController.Calls, (std::vector<std::string>{"Pause", "SuspendForAd"}));
    network->Listener->OnAdRewarded("DefaultRewardedVideo");
    network->Listener->OnAdClosed();
    EXPECT_EQ(done, 1) << "all done comes at the close";
    Step();
    network->Listener->OnAdRewarded("DefaultRewardedVideo");
    Step();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(env.Meta().NumAdsWatched, 1);
    EXPECT_EQ(earned, (std::vector<std::string>{"DefaultRewardedVideo"}));
    // The game plays on, and a video that brought no app pause leaves no mark for the next absence.
    EXPECT_EQ(env.GameController.Calls,
              (std::vector<std::string>{"Pause", "SuspendForAd", "Unpause", "NoSuspendForAd"}));
    EventBus::OnAdEarnedReward.Remove(this);
}

TEST_F(AdsServiceTest, AVideoClosedEarlyOrFailingToShowPaysNothingAndUndoesThePause) {
    network->Ready = true;
    int paid = 0;
    std::vector<std::string> failures;
    ads->ShowAd(
        "DefaultRewardedVideo", [&paid] { ++paid; }, nullptr, nullptr);
    // No reward was reported before this close, so the show pays nothing. Its failure and done
    // callbacks are null, which the service has to accept.
    network->Listener->OnAdClosed();
    Step();
    ads->ShowAd(
        "DefaultRewardedVideo", [&paid] { ++paid; }, [&failures](const std::string& why) { failures.push_back(why); },
        nullptr);
    network->Listener->OnAdShowFailed("broken");
    Step();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(env.Meta().NumAdsWatched, 0);
    EXPECT_EQ(failures, (std::vector<std::string>{"broken"}));
    // The failed show takes the ad mark back, so the next short absence counts as time away.
    EXPECT_EQ(env.GameController.Calls.back(), "NoSuspendForAd");

    network->Ready = false;
    ads->ShowAd(
        "DefaultRewardedVideo", [&paid] { ++paid; }, [&failures](const std::string& why) { failures.push_back(why); },
        nullptr);
    // This failure arrives during ShowAd itself, with no step in between; the two shows counted
    // below are the earlier ones.
    EXPECT_EQ(failures.back(), "not_available");
    EXPECT_EQ(network->Shown.size(), 2u) << "without a video nothing is shown";
}

TEST_F(AdsServiceTest, FromTheSixthAdTheThankYouScreenMayStandInAndItsTapPaysOnce) {
    ads->DrawReplacement = [] { return true; };
    int paid = 0;
    int done = 0;
    // Four watched ads make this request the fifth, so the draw of true has no effect yet. With 5
    // watched, the next request is the sixth and may be replaced.
    env.Meta().NumAdsWatched = 4;
    network->Ready = false;
    ads->ShowAd(
        "DefaultRewardedVideo", [&paid] { ++paid; }, nullptr, [&done] { ++done; });
    EXPECT_TRUE(env.Ui.AdReplacements.empty()) << "not before five ads were watched";

    env.Meta().NumAdsWatched = 5;
    ads->ShowAd(
        "DefaultRewardedVideo", [&paid] { ++paid; }, nullptr, [&done] { ++done; });
    ASSERT_EQ(env.Ui.AdReplacements.size(), 1u) << "drawn before the network is asked, so no video is needed";
    env.Ui.AdReplacements[0]();
    // The second tap finds the request already settled: paid and done stay at 1, and the watched
    // count goes from 5 to 6, not 7.
    env.Ui.AdReplacements[0]();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(env.Meta().NumAdsWatched, 6);
    EXPECT_TRUE(network->Shown.empty());
}

} // namespace
