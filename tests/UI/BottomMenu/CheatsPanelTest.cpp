/*
 * Taps developer cheats in a booted game and checks the results on screen and in the save files
 * left on disk. A CheatsGame boots, applies the prepared state, reloads, and taps its way from the
 * main screen to the cheats panel. A test then taps a cheat by its label, quits the game and lets
 * ReadSave decrypt what was written. The data folder and the time of the tap are kept outside the
 * game's scope, because the save is read only after the game is gone. All of it compiles only when
 * VELMORA_DEV_TOOLS is defined.
 */
#if defined(VELMORA_DEV_TOOLS)

#include "Harness/GameHarness.h"

#include "Game/ActiveBoost.h"
#include "Game/BoostType.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/App/AppHost.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Service/TimeController.h"
#include "UI/BottomMenu/CheatsPanel.h"
#include "UI/Options/MorePopupV2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

using Game::Persistence::MetaState;
using Game::Persistence::Progress;
using UI::BottomMenu::CheatsPanel;

// Both paths end in a slash because a button's name is appended to them directly.
constexpr const char* Rows = "MainScreen/Popups/MorePopup/Panel/Views/Rows/";
constexpr const char* Grid = "MainScreen/Popups/MorePopup/Panel/CheatsPanel/Grid/";

// The newer of the two save files, read as the game reads it; null when neither is there.
std::shared_ptr<Progress> ReadSave(const std::filesystem::path& folder) {
    // Set before the first Decrypt, with the harness's own cipher, so that reading does not depend
    // on what a game left configured.
    Game::Persistence::SavegameCryptography::Configure(Harness::GameHarness::TestCipher());
    std::shared_ptr<Progress> newest;
    // A file that is absent, does not decrypt or does not parse is passed over, so one good file
    // is enough for a result.
    for (const char* name : {"progress.dat_0", "progress.dat_1"}) {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) {
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The span only views the string's bytes, so the string has to outlive the call.
        const std::optional<std::string> text = Game::Persistence::SavegameCryptography::Decrypt(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        if (!text.has_value()) {
            continue;
        }
        std::shared_ptr<Progress> progress = Game::Persistence::ProgressJson::Read(*text);
        // A save without a count ranks as 0, and only a strictly higher count replaces the one
        // held. Counts 4 and 5 pick progress.dat_1; 5 and 5 keep progress.dat_0, which is read
        // first.
        if (progress != nullptr &&
            (newest == nullptr || progress->SaveCount.value_or(0) > newest->SaveCount.value_or(0))) {
            newest = progress;
        }
    }
    return newest;
}

// The game as the developer plays it: booted with its main screen, the state prepared and reloaded, the cheats
// opened from the options by taps.
class CheatsGame : public Harness::GameHarness {
public:
    // prepare edits the save the game then loads; running edits the loaded run (what a load would not keep, such as
    // an event without a configuration in this build).
    CheatsGame(const std::string& name, const std::function<void(Game::GameState&, MetaState&)>& prepare,
               const std::function<void()>& running = {})
        : GameHarness("Cheats" + name, false) {
        // Set ahead of Boot, because every tap below starts from the main screen.
        UseMainScreen = true;
        Boot();
        // An empty function tests false, so a case without preparation skips the restart and
        // carries on with the state of the first boot.
        if (prepare) {
            prepare(State(), *MetaState::Instance);
            Restart();
        }
        // Runs after the restart, which would otherwise reload the state over these edits, and
        // before the first tap.
        if (running) {
            running();
        }
        Advance(1.0);
        // Whatever the prepared state greets the player with (an event's notice) is closed first.
        for (int i = 0; i < 3 && Find("MainScreen").Find("GenericPopup") != nullptr; ++i) {
            Back();
            Advance(0.5);
        }
        // The options have to be open before their Cheats row can be tapped, hence the pause
        // between the taps.
        Tap("MainScreen/MoreButton");
        Advance(0.5);
        Tap(std::string(Rows) + "Cheats/Button");
        Advance(0.2);
    }
    void TapCheat(const std::string& label) {
        Tap(Grid + CheatsPanel::ButtonName(label));
        Advance(0.2);
    }
};

TEST(CheatsPanelTest, TheOptionsOpenAPanelWithEveryActionInOrder) {
    CheatsGame game("Buttons", {});
    UI::Options::MorePopupV2* options = UI::Options::MorePopupV2::Current();
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->Cheats(), nullptr);
    EXPECT_TRUE(options->Cheats()->GetGameObject().ActiveSelf());
    const auto& cheats = CheatsPanel::Cheats();
    // The 36 actions first, then the field tools.
    ASSERT_GE(cheats.size(), 36u);
    // The first, twenty-first and last of the fixed actions pin the order: one inserted or removed
    // among them shifts at least one of these labels.
    EXPECT_EQ(cheats[0].first, "AdsHelper");
    EXPECT_EQ(cheats[20].first, "MaxLevel\n+100");
    EXPECT_EQ(cheats[35].first, "ShowStarterBundleOffer");
    // Goes over the whole list, so field tools after the first 36 need a button as well.
    for (const auto& [label, action] : cheats) {
        EXPECT_NE(options->Cheats()->ButtonFor(label), nullptr) << label;
    }
    game.Tap("MainScreen/Popups/MorePopup/Panel/CheatsPanel/BackButton");
    game.Advance(0.2);
    // Back hides the panel and does not destroy it: it is still reached through the options here.
    EXPECT_FALSE(options->Cheats()->GetGameObject().ActiveSelf());
}

// Each state-editing action, tapped in the running game, reaches the save the game writes when it closes.
TEST(CheatsPanelTest, StateEditingActionsReachTheSave) {
    // One cheat and its four hooks, in the order they run: prepare before the reload, running
    // after it, live once the cheat is tapped, check on the decrypted save. An empty prepare, live
    // or running is skipped; check is called for every case. The name also becomes part of the
    // harness name, so keep it unique.
    struct Case {
        const char* name;
        const char* label;
        std::function<void(Game::GameState&, MetaState&)> prepare;
        std::function<void(const Progress&, int64_t now)> check;
        // What the action changes outside the save, seen before the game closes.
        std::function<void()> live = {};
        std::function<void()> running = {};
    };
    // The credits case expects at least 2 x 1500 = 3000 and not exactly that, so money added while
    // the game runs does not fail it.
    const Case cases[] = {
        {"DoubleCredits", "Double Credits", [](Game::GameState& state, MetaState&) { state.Money = 1500.0; },
         [](const Progress& save, int64_t) { EXPECT_GE(save.DefaultGameState->Money, 3000.0); }},
        {"Prisms", "Get 100 Prisms",
         [](Game::GameState&, MetaState& meta) {
             // Both values start above zero and differ, so adding 100 (7 to 107, 40 to 140) cannot
             // be confused with setting 100 or with copying one value to the other.
             meta.Premium = 7;
             meta.MetaStatistics->TotalPremiumEarned = 40;
         },
         [](const Progress& save, int64_t) {
             EXPECT_EQ(save.MetaState->Premium, 107);
             EXPECT_EQ(save.MetaState->MetaStatistics->TotalPremiumEarned, 140u);
         }},
        {"ResetSparkThemes", "Reset SparkThemes",
         [](Game::GameState&, MetaState& meta) {
             meta.UnlockedSparkThemes = {"default", "ember"};
             // The theme in use is one the reset takes away, so the active theme has to fall back
             // along with the list.
             meta.ActiveSparkTheme = "ember";
         },
         [](const Progress& save, int64_t) {
             EXPECT_EQ(save.MetaState->UnlockedSparkThemes, std::vector<std::string>{"default"});
             EXPECT_EQ(save.MetaState->ActiveSparkTheme, "default");
         }},
        {"FinishAdBundle", "Finish Ad Bundle",
         [](Game::GameState&, MetaState& meta) {
             meta.ActiveGlobalBoosts.push_back({Game::BoostType::AdsFreeBoosts5d, Game::ActiveBoost::NeverEnds});
         },
         [](const Progress& save, int64_t now) {
             // Guards the index on the next line, and shows that the boost is shortened and not
             // removed.
             ASSERT_EQ(save.MetaState->ActiveGlobalBoosts.size(), 1u);
             const int64_t ends = save.MetaState->ActiveGlobalBoosts[0].EndsAtTimestamp;
             // The endless boost now ends about ten seconds after the tap. The time is read after
             // the tap and its 0.2 second advance, so a second of slack is left on either side.
             EXPECT_GE(ends, now + 9);
             EXPECT_LE(ends, now + 11);
         }},
        {"ResetAdBundle", "Reset Ad Bundle",
         [](Game::GameState&, MetaState& meta) {
             meta.ActiveGlobalBoosts.push_back({Game::BoostType::AdsFreeBoosts5d, Game::ActiveBoost::NeverEnds});
             meta.CurrentAdsFreeBoostsLevel = 4;
         },
         [](const Progress& save, int64_t) {
             EXPECT_TRUE(save.MetaState->ActiveGlobalBoosts.empty());
             // The level goes back to 1, not 0.
             EXPECT_EQ(save.MetaState->CurrentAdsFreeBoostsLevel, 1);
         }},
        {"PerkTicket", "Add Premium Perk Ticket",
         [](Game::GameState&, MetaState& meta) { meta.DailyPerks->NumPremiumPerkTickets = 2; },
         [](const Progress& save, int64_t) { EXPECT_EQ(save.MetaState->DailyPerks->NumPremiumPerkTickets, 3); }},
        {"ResetEvents",
         "Reset Events",
         {},
         [](const Progress& save, int64_t) {
             // Guards front(), which must not be called on an empty list.
             ASSERT_FALSE(save.EventStates.empty());
             const auto& event = *save.EventStates.front();
             EXPECT_EQ(event.NumRepeats, 0);
             EXPECT_EQ(event.MaxLevelReached, 0);
             EXPECT_TRUE(event.RewardedMilestones.empty());
             // Unlike the progress around it, the start time survives the reset.
             EXPECT_EQ(event.StartTimestamp, 1234);
             EXPECT_EQ(event.GameState, nullptr);
             EXPECT_EQ(event.Status, Game::Events::EventStatus::NotUnlocked);
             // The statistics are there but zeroed, whereas the event's game state is dropped to
             // null.
             ASSERT_NE(event.GameStatistics, nullptr);
             EXPECT_EQ(event.GameStatistics->NumHits, 0u);
         },
         [] { EXPECT_EQ(Platform::Preferences::GetInt("hint.first_event_hint", -1), 0); },
         [] {
             // Every field the reset should clear gets a value other than its cleared one, so a
             // field left untouched shows up in the check.
             auto event = std::make_shared<Model::EventGameStates::EventState>();
             event->ConfigId = "intro_01";
             event->Status = Game::Events::EventStatus::WaitingForRepetition;
             event->GameState = std::make_shared<Game::GameState>();
             event->NumRepeats = 2;
             event->MaxLevelReached = 31;
             event->RewardedMilestones = {0, 1};
             event->StartTimestamp = 1234;
             event->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
             event->GameStatistics->NumHits = 900;
             Game::Run::Root()->EventStates.push_back(event);
             // Stored as 1 so that the reset has something to clear. The live check reads it with
             // a default of -1, which tells a stored 0 from a missing key.
             Platform::Preferences::SetInt("hint.first_event_hint", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block, because both are needed after the game has been
        // destroyed.
        std::filesystem::path folder;
        int64_t now = 0;
        {
            CheatsGame game(c.name, c.prepare, c.running);
            folder = game.DataFolder();
            game.TapCheat(c.label);
            // Taken right after the tap, so that end times in the save can be compared with it.
            now = Service::TimeController::Instance().GetTimestamp();
            if (c.live) {
                c.live();
            }
            // Quitting writes the save that is read below, so live checks have to come before it.
            game.Quit();
        }
        const std::shared_ptr<Progress> save = ReadSave(folder);
        // A failure here ends the whole test and the remaining cases do not run, while an ASSERT
        // inside a check only returns from that lambda and the loop goes on.
        ASSERT_NE(save, nullptr);
        ASSERT_NE(save->DefaultGameState, nullptr);
        ASSERT_NE(save->MetaState, nullptr);
        c.check(*save, now);
    }
}

// The developer's reset deletes the saves, and the game quitting after it writes nothing back.
TEST(CheatsPanelTest, ResetProgressLeavesNoSaveBehind) {
    std::filesystem::path folder;
    {
        CheatsGame game("ResetProgress", [](Game::GameState& state, MetaState&) { state.Money = 5000.0; });
        folder = game.DataFolder();
        // Proves that a save existed before the reset; without this the final checks would also
        // pass for a game that never saved.
        ASSERT_TRUE(std::filesystem::exists(folder / "progress.dat_0") ||
                    std::filesystem::exists(folder / "progress.dat_1"));
        // Tapped directly and not through TapCheat, so the quit is seen straight after the tap
        // with no time advanced.
        game.Tap(std::string(Grid) + CheatsPanel::ButtonName("Reset Progress"));
        EXPECT_TRUE(game.Host().HasQuit());
        game.Quit();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "progress.dat_0"));
    EXPECT_FALSE(std::filesystem::exists(folder / "progress.dat_1"));
}

} // namespace

#endif
