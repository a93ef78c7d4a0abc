#include "Tools/ChildProcess.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Storage/AtomicFile.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Tools::ChildProcess;

// The cipher the prepared saves and the simulator share.
constexpr const char* Key = "offdbl-key-0123456789abcdefghijk";
constexpr const char* Iv = "offdbl-iv-012345";
constexpr const char* StartTime = "1700000000";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "offline-double.txt";
}

// A home game at level 20, saved; the money it holds.
double PrepareRun(Harness::GameHarness& game) {
    game.Boot();
    game.State().MainSeed = 515151;
    game.State().CurrentLevel = 20;
    game.State().MaxLevelReached = 20;
    game.State().CurrentBalls = {6, 3};
    Game::Run::Root()->StartTimestamp = 1'699'990'000;
    const double money = game.State().Money;
    game.Quit();
    return money;
}

struct Played {
    double money = 0.0;
    int adsWatched = 0;
};

Played Play(Harness::GameHarness& game, const std::filesystem::path& script) {
    const ChildProcess::Result r = ChildProcess::Run(
        ChildProcess::BuiltProgram("velmora-sim"),
        {"--script", script.string(), "--data-dir", game.DataFolder().string(), "--start-time", StartTime});
    EXPECT_EQ(r.status, 0) << r.err;
    game.Boot();
    Played played{game.State().Money, Game::Persistence::MetaState::Instance->NumAdsWatched};
    game.Quit();
    return played;
}

// The welcome screen's DOUBLE plays its video on top, where it can be watched and closed, and the watched video
// doubles the money booked for the time away: set against the same absence collected without a video.
TEST(OfflineDoubleScriptTest, TheVideoOfTheWelcomeScreenIsWatchedOnTopAndDoublesTheMoneyOfTheTimeAway) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    unsetenv("VELMORA_ADS");
    Harness::GameHarness doubled("OfflineDoubleScript", false);
    doubled.ConfigureTestCipher = false;
    Harness::GameHarness plain("OfflineCollectScript", false);
    plain.ConfigureTestCipher = false;
    const double before = PrepareRun(doubled);
    ASSERT_EQ(PrepareRun(plain), before);

    const std::filesystem::path collectOnly = TestOutput::Folder() / "collect-only.txt";
    ASSERT_TRUE(Platform::WriteFileAtomically(collectOnly, "1 away 7200\n3 tap MainScreen/OfflineProgress/Buttons/"
                                                           "CollectButton\n"));
    const Played withVideo = Play(doubled, Script());
    const Played withoutVideo = Play(plain, collectOnly);

    EXPECT_EQ(withVideo.adsWatched, 1);
    EXPECT_EQ(withoutVideo.adsWatched, 0);
    const double gains = withoutVideo.money - before;
    ASSERT_GT(gains, 0.0) << "two hours away earned money";
    EXPECT_NEAR(withVideo.money - before, 2.0 * gains, gains * 1e-6);
}

} // namespace
