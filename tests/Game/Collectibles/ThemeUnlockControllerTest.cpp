/*
 * Checks how reaching a level raises the highest level of a run and unlocks themes for the
 * account. RaiseHighestLevel compares the run's current level with its highest, writes new ids
 * into the meta state and returns how many of each kind were added. The first two tests call it
 * directly; the last one goes through the event bus, where the delayed level start triggers it and
 * one change event per kind follows. The bus outlives a test, so handlers added here are taken off
 * again at the end.
 */
#include "Game/Collectibles/ThemeUnlockController.h"

#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Game::Collectibles::ThemeUnlockController;

bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST(ThemeUnlockControllerTest, TheHighestLevelRisesAndOnlyTheHomeGameUnlocksThemes) {
    struct Case {
        const char* name;
        int maxLevel;
        int currentLevel;
        bool event;
        int expectedMax;
        ThemeUnlockController::Unlocked unlocked;
    };
    // Unlocks come from the levels above the old highest up to the new one. Going from 74 to 75
    // crosses one level theme unlock; standing at 75 with 75 already reached crosses none. The
    // jump from 1 to 300 collects everything in between at once.
    const Case cases[] = {
        {"a new highest level below every unlock", 10, 11, false, 11, {}},
        {"the first time at level 75", 74, 75, false, 75, {1, 0, 0}},
        {"level 75 again after an ascension", 75, 75, false, 75, {}},
        {"a level below the highest", 300, 12, false, 300, {}},
        {"a jump past several unlocks of every kind", 1, 300, false, 300, {5, 1, 1}},
        {"an event run rises but unlocks nothing", 10, 400, true, 400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each case, because themes already held by the account are not
        // counted again.
        Fakes::GameTestEnvironment env;
        Game::GameState& state = env.State();
        state.MaxLevelReached = c.maxLevel;
        state.CurrentLevel = c.currentLevel;
        if (c.event) {
            // An event id marks the run as an event run: its highest level still rises to 400, but
            // the account gets nothing.
            state.EventId = "intro_01";
        }
        const auto unlocked = ThemeUnlockController::RaiseHighestLevel(state, env.Meta());
        EXPECT_EQ(state.MaxLevelReached, c.expectedMax);
        EXPECT_EQ(unlocked.levelThemes, c.unlocked.levelThemes);
        EXPECT_EQ(unlocked.sparkThemes, c.unlocked.sparkThemes);
        EXPECT_EQ(unlocked.trailThemes, c.unlocked.trailThemes);
    }
}

TEST(ThemeUnlockControllerTest, AnUnlockedLevelThemeIsSwitchedOnAndNeverAddedTwice) {
    Fakes::GameTestEnvironment env;
    Game::GameState& state = env.State();
    Game::Persistence::MetaState& meta = env.Meta();
    state.MaxLevelReached = 0;
    state.CurrentLevel = 230;
    ThemeUnlockController::RaiseHighestLevel(state, meta);
    EXPECT_TRUE(Holds(meta.UnlockedLevelThemes, "unlock200"));
    EXPECT_TRUE(Holds(meta.ActiveLevelThemes, "unlock200"));
    EXPECT_TRUE(Holds(meta.UnlockedSparkThemes, "drop"));
    EXPECT_FALSE(Holds(meta.UnlockedLevelThemes, "unlock250"));

    // A later run of the account reaches the same levels again: nothing is doubled.
    const std::size_t held = meta.UnlockedLevelThemes.size();
    // Lowering the highest level makes the same unlocks due again, so only the ids already held in
    // the meta state can stop them from being added twice.
    state.MaxLevelReached = 0;
    const auto again = ThemeUnlockController::RaiseHighestLevel(state, meta);
    EXPECT_EQ(again.levelThemes, 0);
    EXPECT_EQ(meta.UnlockedLevelThemes.size(), held);
}

TEST(ThemeUnlockControllerTest, TheDelayedLevelStartRaisesAndAnnouncesEachKindOnce) {
    Fakes::GameTestEnvironment env;
    ThemeUnlockController::Initialize();
    // The second call must be harmless: each kind is still announced once below.
    ThemeUnlockController::Initialize();
    std::vector<std::string> announced;
    // The address of the vector is the key under which the three handlers are registered and later
    // removed.
    EventBus::OnLevelThemesChanged.Add(&announced, [&announced] { announced.emplace_back("level"); });
    EventBus::OnSparkThemeCollectionChanged.Add(&announced, [&announced] { announced.emplace_back("spark"); });
    EventBus::OnTrailThemeCollectionChanged.Add(&announced, [&announced] { announced.emplace_back("trail"); });
    env.State().MaxLevelReached = 0;
    env.State().CurrentLevel = 280;

    // Going from 0 to 280 unlocks something of each kind, and the announcements come in the fixed
    // order level, spark, trail.
    EventBus::LevelStartedDelayed();
    EXPECT_EQ(env.State().MaxLevelReached, 280);
    EXPECT_EQ(announced, (std::vector<std::string>{"level", "spark", "trail"}));

    EventBus::LevelStartedDelayed();
    EXPECT_EQ(announced.size(), 3u) << "nothing new at the same level";

    // The handlers refer to the local vector, so they have to go before it does.
    EventBus::OnLevelThemesChanged.Remove(&announced);
    EventBus::OnSparkThemeCollectionChanged.Remove(&announced);
    EventBus::OnTrailThemeCollectionChanged.Remove(&announced);
    // Drops what Initialize subscribed, so level starts in later tests do not reach the
    // controller.
    EventBus::OnLevelStartedDelayed.Clear();
}

} // namespace
