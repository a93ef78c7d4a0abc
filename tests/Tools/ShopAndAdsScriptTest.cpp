/*
 * Prepares a save in this process, hands its data folder to the simulator with a script, then
 * boots the game again on the result. The order matters: the prepared state must be saved and the
 * folder released before the child starts, and the second boot must come after it has ended. The
 * results are read from the account, the running game and the store's own file of pending
 * payments.
 */
#include "Tools/ChildProcess.h"

#include "Game/BoostType.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Storage/AtomicFile.h"
#include "Service/InAppPurchases/StandInStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

// The cipher the prepared save and the simulator share.
constexpr const char* Key = "shopads-key-0123456789abcdefghij";
constexpr const char* Iv = "shopads-iv-01234";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "shop-and-ads.txt";
}

TEST(ShopAndAdsScriptTest, TheSimulatorWatchesAnAdBuysAPackThroughTheStoreAndSpendsItsPrisms) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    // Settings of the machine running the test must not reach the simulator, which inherits this
    // environment.
    unsetenv("VELMORA_ADS");
    unsetenv("VELMORA_STORE");
    Harness::GameHarness game("ShopAndAdsScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    // A fixed seed and level give the script the same game on each run.
    game.State().MainSeed = 424242;
    game.State().CurrentLevel = 20;
    game.State().MaxLevelReached = 20;
    Game::Run::Root()->StartTimestamp = 1'700'000'000;
    // Taken as a number before quitting, since the second boot loads the account anew.
    const int premiumBefore = Game::Persistence::MetaState::Instance->Premium;
    game.Quit();

    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;

    game.Boot();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    const Game::GameState& state = game.State();
    // The video paid its boost once.
    EXPECT_EQ(meta.NumAdsWatched, 1);
    EXPECT_TRUE(std::any_of(state.ActiveBoosts.begin(), state.ActiveBoosts.end(),
                            [](const Game::ActiveBoost& b) { return b.Type == Game::BoostType::DamageTimesTwo; }));
    // The pack was granted once, for one transaction, and its prisms bought the first level of longer offline gains.
    EXPECT_EQ(meta.NumPurchases, 1);
    // The purchase counter and the transaction ids are separate records of one grant, so both are
    // checked.
    EXPECT_EQ(meta.GrantedTransactionIds.size(), 1u);
    ASSERT_TRUE(meta.Enhancements.contains("pOGD"));
    EXPECT_EQ(meta.Enhancements.at("pOGD"), 1);
    // From 100 premium, for example, the pack brings 600 and the enhancement leaves 597. A second
    // grant would give 1,097.
    EXPECT_EQ(meta.Premium, premiumBefore + 500 - 3);
    // The store was told the payment is done.
    std::string pending;
    ASSERT_TRUE(Platform::ReadWholeFile(
        game.DataFolder() / "store" / Service::InAppPurchases::StandInStore::PendingFileName, pending));
    // An empty list means no payment is still waiting to be finished; a purchase granted but never
    // confirmed would remain here.
    EXPECT_EQ(Platform::JsonValue::Parse(pending)->Items().size(), 0u);
}

} // namespace
