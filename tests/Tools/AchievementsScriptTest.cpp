/*
 * Prepares a save by running the game inside the test, at level 40, then lets the velmora-sim
 * program play a script on the same data folder. The test passes when the program exits with 0 and
 * its error output holds no "[Error]" line.
 */
#include "Tools/ChildProcess.h"

#include "Game/GameState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using Tools::ChildProcess;

constexpr const char* Key = "achieve-key-0123456789abcdefghij";
constexpr const char* Iv = "achieve-iv-01234";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "achievements.txt";
}

TEST(AchievementsScriptTest, TheSimulatorOpensTheAchievementsFromTheProgressPopupAndClosesThem) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    // These are set in the test's own environment because Run gets no changes below: the child
    // then starts with a copy of it, cipher values included.
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    unsetenv("VELMORA_GAME_SERVICES_SIGN_IN");
    Harness::GameHarness game("AchievementsScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    game.State().CurrentLevel = 40;
    game.State().MaxLevelReached = 40;
    Game::Run::Root()->StartTimestamp = 1'700'000'000;
    game.Quit();

    // Every tap must find its widget: the list's close button is there only while the list is open.
    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("[Error]"), std::string::npos) << r.err;
}

} // namespace
