/*
 * Runs the game from a prepared late-game save and fails for each shown label whose laid-out text
 * is larger than its rectangle or still holds a placeholder. SetUp writes the save before booting
 * and then switches language. The tests walk through tabs and popups by taps, calling Expect on
 * each view after letting game time pass. Expect has CheckLabels gather problems from the main
 * canvas and turns them into failures. The screenshot suite runs a shorter route through the same
 * fixture and also stores pictures. The screens share one running game, so each step must close
 * what it opened before the next one taps.
 */
#include "AppController.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/LateGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Skills/SkillTutorial.h"
#include "Harness/GameHarness.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Text/LaidOutText.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/Achievements/AchievementsControllerImpl.h"
#include "TestOutput.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// What a label shows that does not fit it: its path, its text and how far it sticks out.
struct Overflow {
    std::string path;
    std::string text;
    // Text size first, then the size of the rectangle it was laid out for, both as CheckLabels
    // compared them.
    float width;
    float height;
    float boxWidth;
    float boxHeight;
};

// Prepends each ancestor's name while climbing, so the topmost object comes first: a Title in
// Panel under Main gives "Main/Panel/Title".
std::string PathOf(const Platform::GameObject& object) {
    std::string path = object.Name();
    for (const Platform::GameObject* parent = object.Parent(); parent != nullptr; parent = parent->Parent()) {
        path = parent->Name() + "/" + path;
    }
    return path;
}

// Every label shown under root (active, with text) whose laid-out text is wider or taller than its rectangle, and
// every text with a placeholder left in it.
void CheckLabels(const Platform::GameObject& root, std::vector<Overflow>& overflows,
                 std::vector<std::string>& unfilled) {
    // Matches braces around one or more capitals, digits or underscores: {AMOUNT_1} and {0} count
    // as unfilled, {amount} and {} do not. Being static, it is compiled once and not again at each
    // level of the recursion.
    static const std::regex placeholder(R"(\{[A-Z_0-9]+\})");
    for (const auto& child : root.Children()) {
        // The skip also ends the descent, so nothing below an inactive or destroyed object is
        // measured. The root itself is not tested, only what lies under it.
        if (child->IsDestroyed() || !child->ActiveSelf()) {
            continue;
        }
        if (auto* label = child->GetComponent<Platform::Ui::Label>();
            label != nullptr && label->IsEnabled() && !label->Text().empty()) {
            const Platform::Text::LaidOutText& text = label->Layout();
            const Platform::Vec2 box = label->Rect()->Size();
            // A pixel of slack for rounding.
            if (text.width > box.x + 1.0f || text.height > box.y + 1.0f) {
                // The comparison is strict: in a box 100 wide, a text of 101 still passes and one
                // of 101.5 is recorded. One axis sticking out is enough.
                overflows.push_back({PathOf(*child), label->Text(), text.width, text.height, box.x, box.y});
            }
            // Checked apart from the size, so one label can end up in both lists.
            if (std::regex_search(label->Text(), placeholder)) {
                unfilled.push_back(PathOf(*child) + ": " + label->Text());
            }
        }
        // Outside the label check on purpose: an object with no label, or with a disabled or empty
        // one, can still have shown labels below it.
        CheckLabels(*child, overflows, unfilled);
    }
}

// The late game in one of the languages: English, and the two whose texts run longest or need the Hangul font.
class TextsFitTest : public testing::TestWithParam<const char*> {
protected:
    // The order matters: the folder must exist and the cipher be configured before the save is
    // encrypted and written, and the save must be on disk before Boot.
    void SetUp() override {
        game = std::make_unique<Harness::GameHarness>("TextsFit", false);
        game->UseMainScreen = true;
        game->RenderOffscreen = Screenshots;
        auto progress = PersistenceTesting::LateGameProgress();
        progress->SaveCount = 1;
        Game::GameState& run = *progress->DefaultGameState;
        // Many significant digits with a huge exponent, yet below the limit of a double (about
        // 1.8e308), so the amount stays finite while its formatted text is long.
        run.Money = 9.87654321e299;
        run.UncollectedMoney = 9.87654321e299;
        run.HasUnlockedSkills = true;
        // Adds the step with a bitwise or, keeping the tutorial steps the late-game progress
        // already has.
        run.FTUESteps |= Game::Skills::SkillTutorial::FirstSkillPickStep;
        progress->MetaState->Premium = 999'999'999;
        std::filesystem::create_directories(game->DataFolder());
        Game::Persistence::SavegameCryptography::Configure(Harness::GameHarness::TestCipher());
        const std::vector<uint8_t> cipher =
            Game::Persistence::SavegameCryptography::Encrypt(Game::Persistence::ProgressJson::Write(*progress));
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when Boot runs.
        std::ofstream(game->DataFolder() / "progress.dat_0", std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
        game->Boot();
        // As the options' language picker switches it.
        ASSERT_TRUE(Platform::Localization::SwitchLanguage(GetParam()));
        // Tells listeners about the language switched just before. The second of game time after
        // it lets the screen settle before a test measures anything.
        EventBus::LanguageChanged();
        game->Advance(1.0);
    }

    // Does nothing in the plain suite. In the screenshot suite, "options" run in German becomes
    // "options-de.png".
    void Shot(const std::string& name) {
        if (Screenshots) {
            game->Screenshot(TestOutput::ScreenFile(name + "-" + GetParam() + ".png"));
        }
    }

    // Collects everything first and reports with non-fatal failures, so one run lists all the
    // misfits of a screen and the test carries on to the next. The where text tells apart views
    // that share the same label paths.
    void Expect(const std::string& where) {
        std::vector<Overflow> overflows;
        std::vector<std::string> unfilled;
        CheckLabels(AppController::Instance->MainCanvas()->GetGameObject(), overflows, unfilled);
        for (const Overflow& o : overflows) {
            ADD_FAILURE() << where << ": " << o.path << " \"" << o.text << "\" is " << o.width << " x " << o.height
                          << " in " << o.boxWidth << " x " << o.boxHeight;
        }
        for (const std::string& u : unfilled) {
            ADD_FAILURE() << where << ": unfilled " << u;
        }
    }

    std::unique_ptr<Harness::GameHarness> game;
    // SetUp copies this into the harness before booting, so changing it later would not turn on
    // offscreen rendering.
    bool Screenshots = false;
};

class TextsFitScreenshotTest : public TextsFitTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which reads the flag when it creates the harness.
        Screenshots = true;
        TextsFitTest::SetUp();
    }
};

// Every reward kind the ceremonies and floaters show, with the largest amounts a late game gives.
std::vector<std::shared_ptr<Game::Reward>> EveryReward() {
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    // Builds each reward through the model conversion instead of constructing it directly. The
    // parameter stays empty except for the two kinds below that name an item or a skill.
    const auto add = [&rewards](Game::RewardType type, double value, std::string parameter = {}) {
        Game::RewardModel model;
        model.RewardType = type;
        model.NumValue = value;
        model.StringValue = std::move(parameter);
        rewards.push_back(Game::Reward::FromRewardModel(model, false));
    };
    using T = Game::RewardType;
    add(T::Cash, 9.87654321e299);
    add(T::Premium, 999999);
    add(T::TwoHoursDamageAndMoneyBoost, 1);
    add(T::SuddenDeathOverride, 1);
    add(T::UnlockSafe, 1);
    add(T::PlayerActionsBonus, 999999);
    add(T::BoostItem, 99, "ItemDamageTimesTenLong");
    add(T::SoulballsBonus, 9.87654321e299);
    add(T::AdsFreeBoosts5d, 1);
    add(T::PremiumPerkTicket, 99);
    add(T::SkillFragment, 999, "ReduceTimeToLookForTarget");
    add(T::RandomSkillFragment, 999);
    add(T::UnlockNimbraControls, 1);
    return rewards;
}

TEST_P(TextsFitScreenshotTest, TheMainScreenAPopupAndTheOptionsFitTheirBoxes) {
    // The late game greets the player back first.
    game->Advance(2.0);
    // The greeting is handled only if it came up. When it did, it has to be collected before the
    // HUD and the tabs are used.
    if (game->Find("MainScreen/OfflineProgress").ActiveSelf()) {
        Shot("offline-view");
        Expect("offline view");
        // The view has two collect buttons in different places. The bundle's visibility decides
        // which one is tapped.
        const bool adsFree = game->Find("MainScreen/OfflineProgress/AdsFreeBundle").ActiveSelf();
        game->Tap(adsFree ? "MainScreen/OfflineProgress/AdsFreeBundle/CollectButton"
                          : "MainScreen/OfflineProgress/Buttons/CollectButton");
        game->Advance(3.0);
    }
    Expect("HUD");
    Shot("main-screen");
    game->Tap("MainScreen/BottomMenu/TabButtons/Vault");
    game->Advance(0.5);
    game->Tap("MainScreen/BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button");
    game->Advance(1.0);
    Expect("progress popup");
    Shot("progress-popup");
    // The game services' list over it, every achievement under way or unlocked.
    std::vector<Game::AchievementOverlayRow> rows;
    for (const auto& config : Service::Achievements::AchievementsControllerImpl::Table()) {
        // The row count before the push serves as the index: rows 0, 2, 4 get their maximum level
        // and rows 1, 3, 5 get zero, so finished and unstarted entries alternate in the list.
        rows.push_back(
            {"Achievements/" + std::string(config.Name), rows.size() % 2 == 0 ? config.MaxLevel : 0, config.MaxLevel});
    }
    UI::UIController::Instance->ShowAchievementsOverlay(rows, true);
    game->Advance(0.5);
    Expect("achievements");
    Shot("achievements");
    // The first Back closes the achievements list and the second the progress popup beneath it,
    // which leaves the main screen free for the options button.
    game->Back();
    game->Advance(0.5);
    game->Back();
    game->Advance(0.5);
    game->Tap("MainScreen/MoreButton");
    game->Advance(1.0);
    Expect("options");
    Shot("options");
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitScreenshotTest, testing::Values("de", "ko"));

// One boot serves all four number formats, so each round has to end with the popups closed and the
// Sparks tab selected, as the next round expects.
TEST_P(TextsFitTest, EveryTextOfTheBuiltScreensFitsItsBoxAtTheLargestValues) {
    for (const std::string_view format : {Game::Settings::SettingsController::NumberFormatDefault,
                                          Game::Settings::SettingsController::NumberFormatScientific,
                                          Game::Settings::SettingsController::NumberFormatCalculator,
                                          Game::Settings::SettingsController::NumberFormatIdleGame}) {
        const std::string in = " (" + std::string(format) + ")";
        Game::Settings::SettingsController::SetNumberFormat(format);
        game->Advance(0.5);
        Expect("HUD" + in);
        // Away for the longest absence the offline view reports in full.
        game->AppPause();
        // Thirty days are 30 x 86400 = 2,592,000 seconds. They pass between pause and resume, so
        // the game sees them as an absence.
        game->PassTime(30.0 * 86400.0);
        game->AppResume();
        game->Advance(3.0);
        Expect("offline view" + in);
        // With the ads-free bundle active during the absence the view offers its own collect button.
        const bool adsFree = game->Find("MainScreen/OfflineProgress/AdsFreeBundle").ActiveSelf();
        game->Tap(adsFree ? "MainScreen/OfflineProgress/AdsFreeBundle/CollectButton"
                          : "MainScreen/OfflineProgress/Buttons/CollectButton");
        game->Advance(3.0);
        Expect("sparks tab" + in);
        // Vault has to stay last, because the restart button tapped after this loop sits on that
        // tab.
        for (const char* tab : {"Upgrades", "Boosts", "Vault"}) {
            game->Tap(std::string("MainScreen/BottomMenu/TabButtons/") + tab);
            game->Advance(0.5);
            Expect(tab + in);
        }
        game->Tap("MainScreen/BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button");
        game->Advance(1.0);
        Expect("restart tab" + in);
        for (const char* stats : {"CurrentRunStatsButton", "OverallStatsButton"}) {
            game->Tap(std::string("MainScreen/Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/") + stats);
            game->Advance(0.5);
            Expect(stats + in);
            // Returns from the statistics to the restart tab, where the next button is. The Back
            // after the loop then closes the progress popup itself.
            game->Back();
            game->Advance(0.2);
        }
        game->Back();
        game->Advance(0.5);
        // The vault's other screens, opened as their tiles open them (a tile may sit outside the scrolled view).
        const std::vector<std::pair<const char*, void (UI::UIController::*)()>> screens{
            {"chapters", &UI::UIController::ShowChapters},
            {"enhancements", &UI::UIController::ShowPermanentUpgrades},
            {"skill collection", &UI::UIController::ShowSkillsPopupCollection},
        };
        // Each entry pairs a name for the failure text with a UIController method, called on the
        // current instance.
        for (const auto& [name, open] : screens) {
            (UI::UIController::Instance->*open)();
            game->Advance(1.0);
            Expect(name + in);
            game->Back();
            game->Advance(0.5);
        }
        game->Tap("MainScreen/MoreButton");
        game->Advance(1.0);
        Expect("options" + in);
        game->Back();
        game->Advance(0.5);

        UI::UIController::Instance->ShowRewardCeremony(EveryReward(), nullptr, "");
        game->Advance(2.0);
        Expect("reward ceremony, locked" + in);
        // Held open, then revealed, then tapped through.
        game->Hold("MainScreen/Popups/RewardCeremony", 2.0);
        // Checks four moments a second apart, so labels that appear or change during the reveal
        // are measured too.
        for (int step = 0; step < 4; ++step) {
            game->Advance(1.0);
            Expect("reward ceremony" + in);
        }
        // One tap sends the rewards flying to their counters; the ceremony closes when the last one lands.
        game->Tap("MainScreen/Popups/RewardCeremony");
        // Waits at most 20 x 0.5 = 10 seconds and stops as soon as the ceremony is gone.
        for (int wait = 0; wait < 20 && UI::UIController::Instance->HasRewardCeremony(); ++wait) {
            game->Advance(0.5);
        }
        // Fatal, unlike the fit checks: the taps that follow need the ceremony out of the way.
        ASSERT_FALSE(UI::UIController::Instance->HasRewardCeremony());
        Expect("after the ceremony" + in);
        // The vault tab is still selected here, and the next round's check after the offline view
        // is for the Sparks tab.
        game->Tap("MainScreen/BottomMenu/TabButtons/Sparks");
        game->Advance(0.5);
    }
}

// Each language gets its own boot and runs all four formats, which makes twelve passes over the
// screens.
INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, testing::Values("en", "de", "ko"));

} // namespace
