/*
 * Checks which background style a level gets, along with the preview seed, theme stepping and the
 * repair of saved theme choices. The style follows from two values saved in the run: the current
 * model and the level at which that model began. SetLevel moves on to another model when the
 * styles run out or the model is no longer allowed, and writes both values back; GetLevelTheme
 * then returns the style to play. A home run takes its allowed models from the account's queue, an
 * event run from its event's configuration.
 */
#include "Game/Collectibles/LevelThemeController.h"

#include "Fakes/GameTestEnvironment.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/ThemeStepping.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventsController.h"
#include "Game/FieldPreviewController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::Collectibles::LevelTheme;
using Game::Collectibles::LevelThemeCategory;
using Game::Collectibles::LevelThemeController;
using Game::Collectibles::LevelThemeDatabase;
using Game::Collectibles::LevelThemeDatabaseEntry;
using Game::Collectibles::LevelThemeModel;

// A variant named by its title, so a test can tell which one a level got.
LevelTheme Variant(const std::string& title) {
    LevelTheme::Definition definition;
    definition.Title = title;
    return LevelTheme(definition);
}

LevelThemeModel Model(const std::string& id, int variants) {
    std::vector<LevelTheme> themes;
    for (int i = 0; i < variants; ++i) {
        // The title joins model id and zero-based index, so "three/1" in an expectation means the
        // second style of "three".
        themes.push_back(Variant(id + "/" + std::to_string(i)));
    }
    return LevelThemeModel(LevelThemeCategory::Default, std::move(themes));
}

// In database order: default (1 style), three (3 styles), two (2 styles), one (1 style).
LevelThemeDatabase Database() {
    // The order is part of the test data: an event run looks for its next model by walking on from
    // the saved one in this order.
    return LevelThemeDatabase({{"default", Model("default", 1)},
                               {"three", Model("three", 3)},
                               {"two", Model("two", 2)},
                               {"one", Model("one", 1)}});
}

// The style index is the level minus the level where the model began. Levels 10 to 12 give 0 to 2
// of "three"; at 13 the index would be 3, past its last style, so "two" begins with 13 as its new
// start. At 15 its two styles are used up and the queue wraps round.
TEST(LevelThemeControllerTest, EachLevelPlaysTheNextStyleAndTheNextQueuedModelFollowsTheLast) {
    Fakes::GameTestEnvironment env;
    Game::GameState& run = env.State();
    env.Meta().ActiveLevelThemes = {"three", "two"};
    run.CurrentLevelThemeModel = "three";
    run.LevelThemeChangedLevel = 10;
    run.CurrentLevel = 10;
    LevelThemeController themes(Database());
    themes.Initialize();

    struct Step {
        int level;
        const char* variant;
        int changedLevel;
    };
    const Step steps[] = {
        {10, "three/0", 10}, {11, "three/1", 10}, {12, "three/2", 10},
        {13, "two/0", 13},   {14, "two/1", 13},   {15, "three/0", 15},
    };
    // The steps build on each other through the saved run, so their order cannot be changed.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        themes.SetLevel(step.level);
        EXPECT_EQ(themes.GetLevelTheme().Title(), step.variant);
        EXPECT_EQ(run.LevelThemeChangedLevel, step.changedLevel);
    }
    EXPECT_EQ(run.CurrentLevelThemeModel, "three");
}

TEST(LevelThemeControllerTest, TheChoiceFollowsTheQueueAtTheNextLevelAndFallsBackToDefault) {
    struct Case {
        const char* name;
        std::vector<std::string> queueAtLevel11;
        const char* savedModel;
        const char* variantAt11;
        const char* variantAt12;
        bool comboBreaker;
    };
    // In the first case "three" still has a style left for level 12, but being out of the queue
    // ends it early. In the last case "three" replaces the missing model and keeps the saved start
    // of 10, so level 11 gives index 1.
    const Case cases[] = {
        {"a model switched off plays on until the next level", {"two"}, "three", "three/1", "two/0", false},
        {"an empty queue plays the default model", {}, "three", "three/1", "default/0", true},
        {"a saved model the database lacks gives the first queued model",
         {"three", "two", "one"},
         "gone",
         "three/1",
         "three/2",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fakes::GameTestEnvironment env;
        Game::GameState& run = env.State();
        env.Meta().ActiveLevelThemes = {"three", "two", "one"};
        run.CurrentLevelThemeModel = c.savedModel;
        run.LevelThemeChangedLevel = 10;
        run.CurrentLevel = 10;
        LevelThemeController themes(Database());
        themes.Initialize();
        themes.SetLevel(11);
        // Changed between two SetLevel calls, as if the player edited the queue in the middle of
        // level 11.
        env.Meta().ActiveLevelThemes = c.queueAtLevel11;
        EXPECT_EQ(themes.GetLevelTheme().Title(), c.variantAt11) << "the level being played keeps its style";
        themes.SetLevel(12);
        EXPECT_EQ(themes.GetLevelTheme().Title(), c.variantAt12);
        // This log line is expected solely where an empty queue forces the default model.
        EXPECT_EQ(env.Logged("combo breaker!"), c.comboBreaker);
    }
}

TEST(LevelThemeControllerTest, AfterAnAscensionTheModelBeginsAgainAtTheLowerLevel) {
    Fakes::GameTestEnvironment env;
    Game::GameState& run = env.State();
    env.Meta().ActiveLevelThemes = {"three"};
    run.CurrentLevelThemeModel = "three";
    run.LevelThemeChangedLevel = 200;
    // One level after the start at 200, so index 1 is playing before the ascension.
    run.CurrentLevel = 201;
    LevelThemeController themes(Database());
    themes.Initialize();
    EXPECT_EQ(themes.GetLevelTheme().Title(), "three/1");
    // Level 1 lies below the saved start, and 1 - 200 would be a negative index; the model has to
    // restart with 1 as its new start.
    themes.SetLevel(1);
    EXPECT_EQ(run.LevelThemeChangedLevel, 1);
    EXPECT_EQ(themes.GetLevelTheme().Title(), "three/0");
}

// One live event with its configuration, for a run of the event.
class OneEvent final : public Game::Events::EventsController, public Game::Events::EventConfigController {
public:
    Model::EventGameStates::EventState State;
    Model::EventGameStates::EventConfiguration Config;

    // The returned pointer refers to this object's own member, so the object has to stay alive for
    // as long as it is installed.
    Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override {
        return id == State.Id() ? &State : nullptr;
    }
    // Does nothing, because the test changes runs through Game::Run::Switch.
    void SwitchToGameStateWithId(std::string_view, Game::Events::EventTransitionType,
                                 Model::EventGameStates::EventState*, bool) override {}
    void ProlongEventDuration(float) override {}
    const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const override {
        return configId == Config.Id ? &Config : nullptr;
    }
};

// Home and event runs each keep their own model and start level, so a switch must neither carry
// the home queue into the event nor overwrite the home choice.
TEST(LevelThemeControllerTest, AnEventRunPlaysItsProgressionAndASwitchMovesToTheNextAllowedModel) {
    Fakes::GameTestEnvironment env;
    OneEvent events;
    events.Config.Id = "early";
    events.Config.ThemeProgression = {"two", "one"};
    events.State.ConfigId = "early";
    // One object fills both slots; the interface type is named in each call because the pointer is
    // to the derived class.
    env.Install<Game::Events::EventsController>(Game::Events::EventsController::Instance, &events);
    env.Install<Game::Events::EventConfigController>(Game::Events::EventConfigController::Instance, &events);
    // Held: the switch lets the home run go from the slot.
    const std::shared_ptr<Game::GameState> homeRun = Game::GameState::Instance;
    Game::GameState& home = *homeRun;
    env.Meta().ActiveLevelThemes = {"three"};
    home.CurrentLevelThemeModel = "three";
    home.LevelThemeChangedLevel = 40;
    home.CurrentLevel = 40;
    LevelThemeController themes(Database());
    themes.Initialize();
    EXPECT_EQ(themes.GetLevelTheme().Title(), "three/0");

    // A fresh event run saved "default": the first of its progression after it in database order.
    const std::shared_ptr<Game::GameState> eventRun = Game::GameState::GetInitialGameState();
    eventRun->EventId = events.State.Id();
    Game::Run::Switch(eventRun);
    // Walking on from "default", the next entry is "three", which the progression does not allow,
    // so "two" is taken. It covers levels 1 and 2, and level 3 moves on to "one".
    themes.SetLevel(1);
    EXPECT_EQ(eventRun->CurrentLevelThemeModel, "two");
    EXPECT_EQ(themes.GetLevelTheme().Title(), "two/0");
    themes.SetLevel(2);
    EXPECT_EQ(themes.GetLevelTheme().Title(), "two/1");
    themes.SetLevel(3);
    EXPECT_EQ(themes.GetLevelTheme().Title(), "one/0");
    EXPECT_EQ(home.CurrentLevelThemeModel, "three") << "the home game's choice is its own";
}

// The seed is the timestamp divided by 10 without remainder, plus 1. Both 1700000000 and
// 1700000009 give 170000000 + 1, and one second later the next seed begins.
TEST(FieldPreviewSeedTest, PreviewsOpenedWithinTenSecondsStartFromOneSeed) {
    struct Case {
        int64_t timestamp;
        int32_t seed;
    };
    const Case cases[] = {
        {1'700'000'000, 170'000'001},
        {1'700'000'009, 170'000'001},
        {1'700'000'010, 170'000'002},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::FieldPreviewController::SeedAt(c.timestamp), c.seed) << c.timestamp;
    }
}

TEST(ThemeSteppingTest, PreviousAndNextWrapAroundTheUnlockedThemes) {
    using Game::Collectibles::ThemeStepping;
    const std::vector<std::string> unlocked{"default", "unlock75", "unlock150"};
    struct Case {
        const char* shown;
        const char* next;
        const char* previous;
    };
    // A theme missing from the list has no position to step from, so next gives the first entry
    // and previous the last.
    const Case cases[] = {
        {"unlock75", "unlock150", "default"},
        {"unlock150", "default", "unlock75"},
        {"default", "unlock75", "unlock150"},
        {"locked", "default", "unlock150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ThemeStepping::Next(unlocked, c.shown), c.next);
        EXPECT_EQ(ThemeStepping::Previous(unlocked, c.shown), c.previous);
    }
    // With nothing unlocked there is no theme to name, so the result is empty instead of an index
    // into an empty list.
    EXPECT_FALSE(ThemeStepping::Next({}, "default").has_value());
}

// Repair drops unlocked ids that have no theme behind them and puts "default" in place of such an
// active choice. Known ids stay, which is why "fire" survives.
TEST(StyleThemeControllersTest, AnUnknownSavedChoiceIsRepairedAndUnknownActivationsAreRefused) {
    Fakes::GameTestEnvironment env;
    Game::Persistence::MetaState& meta = env.Meta();
    meta.UnlockedSparkThemes = {"default", "vanished"};
    meta.ActiveSparkTheme = "vanished";
    meta.UnlockedTrailThemes = {"default", "fire", "gone"};
    meta.ActiveTrailTheme = "gone";
    auto* sparks = Game::Collectibles::SparkThemeController::Instance;
    auto* trails = Game::Collectibles::TrailThemeController::Instance;
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(trails, nullptr);
    sparks->RepairSavedChoice();
    trails->RepairSavedChoice();
    EXPECT_EQ(meta.ActiveSparkTheme, "default");
    EXPECT_EQ(meta.UnlockedSparkThemes, (std::vector<std::string>{"default"}));
    EXPECT_EQ(meta.ActiveTrailTheme, "default");
    EXPECT_EQ(meta.UnlockedTrailThemes, (std::vector<std::string>{"default", "fire"}));

    EXPECT_FALSE(sparks->ActivateSparkTheme("../escape"));
    EXPECT_TRUE(env.Logged("Unknown spark theme id, aborting. (../escape)"));
    EXPECT_FALSE(trails->ActivateTrailTheme("nope"));
    EXPECT_TRUE(env.Logged("Unknown TrailTheme with id=nope, cannot activate"));
    // A refused activation leaves the earlier choice untouched.
    EXPECT_EQ(meta.ActiveTrailTheme, "default");
    EXPECT_TRUE(trails->ActivateTrailTheme("fire"));
    EXPECT_EQ(meta.ActiveTrailTheme, "fire");
    EXPECT_EQ(trails->CurrentTrailTheme().Id, "fire");
}

} // namespace
