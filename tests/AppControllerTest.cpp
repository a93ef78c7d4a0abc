/*
 * Checks that an AppController fills the static Instance slots, that the systems behind them work
 * together, and that the slots are empty again once it is gone. Slots pairs a name with a filled
 * flag; Filled and All turn that into lists of names, so a failed comparison shows which slots
 * differ. Two tests boot a whole game through the harness, and the other two use a bare
 * AppController with only the parts they need.
 */
#include "AppController.h"

#include "Fakes/FakeServices.h"
#include "Game/AutoMergeController.h"
#include "Game/BatterySaverController.h"
#include "Game/BoostController.h"
#include "Game/BoostGrants.h"
#include "Game/CameraController.h"
#include "Game/FieldController.h"
#include "Game/FieldPort.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/FlowPort.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Game/SpecialSparkController.h"
#include "Game/UpgradeController.h"
#include "Harness/GameHarness.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/TimeController.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/TopPanelController.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Harness::GameHarness;

// Every slot the root fills for a game with its main screen, by name, and whether it is filled now.
std::vector<std::pair<std::string, bool>> Slots() {
    // The flags are read at the moment of the call, so the list has to be fetched again after each
    // Boot or Quit.
    return {
        {"AppController", AppController::Instance != nullptr},
        {"UpgradeController", Game::UpgradeController::Instance != nullptr},
        {"BoostController", Game::BoostController::Instance != nullptr},
        {"BoostGrants", Game::BoostGrants::Instance != nullptr},
        {"OfflineController", Game::OfflineController::Instance != nullptr},
        {"Achievements", Service::Achievements::AchievementsController::Instance != nullptr},
        {"FieldController", Game::FieldController::Instance != nullptr},
        {"FieldPort", Game::FieldPort::Instance != nullptr},
        {"SpecialSparkController", Game::SpecialSparkController::Instance != nullptr},
        {"AutoMergeController", Game::AutoMergeController::Instance != nullptr},
        {"CameraController", Game::CameraController::Instance != nullptr},
        {"BatterySaverController", Game::BatterySaverController::Instance != nullptr},
        {"FieldVisualEffectController", Game::FieldVisualEffectController::Instance != nullptr},
        {"PresentationPort", Game::PresentationPort::Instance != nullptr},
        {"TopPanelController", UI::TopPanelController::Instance != nullptr},
        {"BottomPanelView", UI::Main::BottomPanelView::Instance != nullptr},
        {"FloatersController", UI::Floater::FloatersController::Instance != nullptr},
        {"ColoredElementsController", UI::Colored::ColoredElementsController::Instance != nullptr},
        {"GameController", Game::GameController::Instance != nullptr},
        {"FlowPort", Game::FlowPort::Instance != nullptr},
        {"GameState", Game::GameState::Instance != nullptr},
        {"MetaState", Game::Persistence::MetaState::Instance != nullptr},
        {"Run root", Game::Run::Root() != nullptr},
    };
}

// Keeps the order of Slots, as All does, so the two lists are equal exactly when no slot is empty.
std::vector<std::string> Filled() {
    std::vector<std::string> names;
    for (const auto& [name, filled] : Slots()) {
        if (filled) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> All() {
    std::vector<std::string> names;
    for (const auto& [name, filled] : Slots()) {
        names.push_back(name);
    }
    return names;
}

// The slots are static and outlive any one root, so a single round could not show whether a second
// root can start where a first one has been. The same harness is booted and quit twice, with the
// slots checked before, during and after.
TEST(AppControllerTest, ARootBuiltTwiceInOneProcessPlaysEachTimeAndLeavesNothingBehind) {
    GameHarness game("RootTwice", false);
    game.UseMainScreen = true;
    // Fatal on purpose: with a slot already filled by something else, the later checks would prove
    // nothing about this root.
    ASSERT_TRUE(Filled().empty()) << "a slot was filled before any root";
    int levelBefore = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        game.Boot();
        EXPECT_EQ(Filled(), All());
        // The screen the root built is the one the rules reach.
        EXPECT_EQ(Game::PresentationPort::Instance, UI::UIController::Instance);
        // A port and its controller are two separate slots that must lead to one object. If only
        // one of them were replaced, callers through the port would reach a different controller
        // than callers through the class.
        EXPECT_EQ(Game::FieldPort::Instance, Game::FieldController::Instance);
        EXPECT_EQ(Game::BoostGrants::Instance, Game::BoostController::Instance);
        EXPECT_EQ(Game::FlowPort::Instance, Game::GameController::Instance);

        // It plays: the second round goes on from the first round's save.
        const double damageBefore = game.State().TotalDamageDealt;
        // In round 0 the bound is 0. In round 1 it is the level read just before the first Quit,
        // so a save that comes back with a lower level fails here.
        EXPECT_GE(game.State().CurrentLevel, levelBefore);
        game.Advance(60.0);
        // Strictly greater, so a game that boots but stands still fails.
        EXPECT_GT(game.State().TotalDamageDealt, damageBefore);
        levelBefore = game.State().CurrentLevel;

        game.Quit();
        EXPECT_TRUE(Filled().empty()) << "still filled: " << testing::PrintToString(Filled());
    }
}

// Create alone must leave both slots null. BuildField then makes a second controller in the same
// scene, and the slots must hold that one; the compared addresses show that the root did not take
// over the one already there.
TEST(AppControllerTest, OnlyTheRootInstallsAComponentMadeInTheScene) {
    Platform::ManualClock clock;
    // Locals are destroyed in reverse order: the loop goes first, then the root, and the clock
    // handed to the loop goes last.
    AppController root;
    Platform::MainLoop loop(clock);
    Game::FieldController& outside = Game::FieldController::Create(loop.GetScene());
    EXPECT_EQ(Game::FieldController::Instance, nullptr);
    EXPECT_EQ(Game::FieldPort::Instance, nullptr);
    Game::FieldController& installed = root.BuildField(loop.GetScene());
    EXPECT_NE(&installed, &outside);
    EXPECT_EQ(Game::FieldController::Instance, &installed);
    EXPECT_EQ(Game::FieldPort::Instance, &installed);
}

TEST(AppControllerTest, TheAppsBoostControllerIsTheBoostGrantOfRewards) {
    // Declared outside the block so that it outlives the root, which is given a pointer to it.
    Fakes::FakeField field;
    {
        AppController root;
        // The fake stands in the field's slot, so the boost's call into the field is recorded and
        // no real field has to be built.
        root.Use<Game::FieldPort>(Game::FieldPort::Instance, &field);
        root.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(), Game::Persistence::MetaState::GetInitialMetaState(0));
        ASSERT_NE(Game::BoostController::Instance, nullptr);
        EXPECT_EQ(Game::BoostGrants::Instance, Game::BoostController::Instance);
        // Activated through the grant slot but read back through the controller slot, which shows
        // that both reach the same state.
        Game::BoostGrants::Instance->ActivateBoost(Game::BoostType::SuddenDeathOverride);
        EXPECT_TRUE(Game::BoostController::Instance->SuddenDeathOverride);
        // Compares the whole record, so an additional field call made while installing, starting
        // the run or activating the boost would fail as well.
        EXPECT_EQ(field.Calls, std::vector<std::string>{"CheckForSuddenDeath"});
    }
    // The block's end has destroyed the root. The field slot must be null too, although the fake
    // itself still exists.
    EXPECT_EQ(Game::BoostGrants::Instance, nullptr);
    EXPECT_EQ(Game::BoostController::Instance, nullptr);
    EXPECT_EQ(Game::FieldPort::Instance, nullptr);
}

// A live-event switch or a restore replaces the running game state; what derives from the run follows it without
// any list of re-announcements.
TEST(AppControllerTest, EverySystemDerivedFromTheRunFollowsASwitchOfTheGameState) {
    GameHarness game("RunSwitch");
    game.Steps(5);
    // Holding a shared pointer keeps the first state alive while another one is running, so the
    // test can switch back to the very same object.
    const std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
    ASSERT_NE(home, nullptr);
    // Both factors start at the neutral 1.0, so a change seen later can only come from the switch.
    EXPECT_EQ(Game::UpgradeController::Instance->BallDamage, 1.0);
    EXPECT_EQ(Game::BoostController::Instance->BallDamage, 1.0);

    // A copy, so the two states differ only in the upgrade levels and the boosts set below.
    auto other = std::make_shared<Game::GameState>(*home);
    other->UpgradesV2[Game::UpgradeType::BallDamage] = Game::UpgradeLevels(std::vector<int>{0, 1});
    // The time lies 3600 past the current timestamp, so the boost is still running when its factor
    // is read.
    other->ActiveBoosts = {
        {Game::BoostType::DamageTimesTwo, Service::TimeController::Instance().GetTimestamp() + 3600}};
    game.Controller().ResetToGameState(other, false, true, true);
    EXPECT_EQ(Game::GameState::Instance, other);
    // Read before any step on purpose: upgrade factors may not lag behind the switch, while boost
    // factors are given one step.
    EXPECT_GT(Game::UpgradeController::Instance->BallDamage, 1.0) << "the upgrade factors follow at once";
    game.Steps(1);
    EXPECT_EQ(Game::BoostController::Instance->BallDamage, 2.0) << "the boost factors follow at the next step";

    // Going back must bring both factors down to 1.0 again, so nothing of the other state may
    // stick.
    game.Controller().ResetToGameState(home, false, true, true);
    game.Steps(1);
    EXPECT_EQ(Game::UpgradeController::Instance->BallDamage, 1.0);
    EXPECT_EQ(Game::BoostController::Instance->BallDamage, 1.0);
}

} // namespace
