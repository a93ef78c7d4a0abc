/*
 * Saves a game in which the starter bundle is the one tutorial step left, lets the simulator
 * process play a script on that data folder, then boots the game again to read what the purchase
 * left behind. The two processes meet through the folder and the cipher variables, so the first
 * game has to quit before the simulator starts, and the checks on the save have to wait for the
 * second boot.
 */
#include "Tools/ChildProcess.h"
#include "Tools/SimScripts.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Tutorial/FTUEStep.h"
#include "Harness/GameHarness.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using Tools::ChildProcess;
using Tools::SimScript;
using Tools::SimScriptWithScreens;

// The cipher the prepared save and the simulator share.
constexpr const char* Key = "starter-key-0123456789abcdefghij";
constexpr const char* Iv = "starter-iv-01234";

TEST(StarterBundleScriptTest, ThePromptIsReachedByItsFloaterAndBuysTheBundleOnceThroughTheStore) {
    ASSERT_TRUE(std::filesystem::exists(SimScript("starter-bundle.txt"))) << SimScript("starter-bundle.txt");
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    unsetenv("VELMORA_ADS");
    unsetenv("VELMORA_STORE");
    Harness::GameHarness game("StarterBundleScript", false);
    // Leaves the cipher to the two variables set above; with one of the harness's own the
    // simulator could not read this save.
    game.ConfigureTestCipher = false;
    game.Boot();
    Game::GameState& home = game.State();
    home.MainSeed = 515151;
    home.NumAscensions = 2;
    home.CurrentLevel = 80;
    home.MaxLevelReached = 80;
    home.HasUnlockedSkills = true;
    // Every tutorial step but the prompt is behind the player.
    home.FTUESteps = 8191 & ~static_cast<int>(Game::FTUEStep::StarterBundleOffer);
    // More than half a day into the run.
    home.StartTimestamp = static_cast<int64_t>(std::time(nullptr)) - 50'000;
    const int premiumBefore = Game::Persistence::MetaState::Instance->Premium;
    game.Quit();

    const std::filesystem::path folder = TestOutput::Folder() / "StarterBundleScript";
    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", SimScriptWithScreens("starter-bundle.txt", folder).string(), "--data-dir",
                           game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;

    game.Boot();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    EXPECT_TRUE(meta.HasPurchasedStarterBundle);
    EXPECT_EQ(meta.NumPurchases, 1);
    EXPECT_EQ(meta.GrantedTransactionIds.size(), 1u);
    // An exact sum: a bundle granted twice would add 30000 and fail here.
    EXPECT_EQ(meta.Premium, premiumBefore + 15000) << "the bundle's prisms, once";
    EXPECT_NE(game.State().FTUESteps & static_cast<int>(Game::FTUEStep::StarterBundleOffer), 0);
    for (const char* picture : {"starter-bundle-prompt.png", "starter-bundle-shop-after.png"}) {
        EXPECT_TRUE(std::filesystem::exists(TestOutput::ScreenFile(picture))) << picture;
    }
}

} // namespace
