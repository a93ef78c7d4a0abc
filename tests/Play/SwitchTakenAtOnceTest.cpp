/*
 * Runs the game once for German and once for the calculator number format: it puts an amount of
 * money and the daily-offer hint on the screen, notes their texts, picks the option in the options
 * popup and compares the labels again. Both choices are made through static calls outside the
 * harness's game, so a round sets them back after its game has quit, and the next round starts
 * from English and the default format.
 */
#include "Harness/GameHarness.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Options/MorePopupV2.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Options = "MainScreen/Popups/MorePopup/Panel/";

std::string TextOf(Harness::GameHarness& game, const std::string& path) {
    return game.Find(path).GetComponent<Platform::Ui::Label>()->Text();
}

// A language or number format chosen in the options reaches the HUD's money and the daily-offer hint at once,
// while the money stands still.
TEST(SwitchTakenAtOnceTest, TheHudMoneyAndTheDailyOfferHintTakeAChosenLanguageOrNumberFormatAtOnce) {
    struct Case {
        const char* name;
        const char* row;
        const char* choice;
    };
    for (const Case& c : {Case{"German", "Language", "LanguageOverlay/Toggles/lang-de/Toggle"},
                          Case{"Calculator", "NumberFormat", "NumberFormatOverlay/Toggles/calc/Toggle"}}) {
        SCOPED_TRACE(c.name);
        Harness::GameHarness game(std::string("SwitchTakenAtOnce-") + c.name, false);
        game.UseMainScreen = true;
        game.Boot();
        // An amount in the billions has enough digits for the formats to write it differently. A
        // small one could read the same before and after the switch, and the EXPECT_NE on the
        // money would fail.
        game.State().Money = 12'857'000'000.0;
        Game::Persistence::MetaState::Instance->DailyPerks->HasNewDailyAdOffer = true;
        // The flag above is set straight on the state, so the event is raised by hand before the
        // hint's text is read.
        EventBus::DailyPerksUpdated();
        game.Advance(1.0);
        const std::string moneyBefore = TextOf(game, "MainScreen/TopPanel/Money");
        const std::string hintBefore = TextOf(game, "MainScreen/DailyOfferHint/Title");

        game.Tap("MainScreen/MoreButton");
        game.Advance(0.5);
        // The language row is on the first screen of the options; the number formats' row further down.
        if (std::string(c.row) == "Language") {
            game.Tap(Options + "Views/Rows/Language/Button");
        } else {
            UI::Options::MorePopupV2::Current()->ShowNumberFormatOverlay();
        }
        game.Advance(0.5);
        game.Tap(Options + c.choice);
        game.Advance(0.1);

        const std::string money = TextOf(game, "MainScreen/TopPanel/Money");
        EXPECT_NE(money, moneyBefore);
        // LongMoney runs after the switch and so formats with the new choice. A different text
        // alone would also pass for a label that changed to something wrong.
        EXPECT_EQ(money, Game::Format::LongMoney(game.State().Money, false));
        if (std::string(c.row) == "Language") {
            EXPECT_NE(TextOf(game, "MainScreen/DailyOfferHint/Title"), hintBefore);
            EXPECT_EQ(TextOf(game, "MainScreen/DailyOfferHint/Title"),
                      Library::Loca::GetSmallCaps("DailyPerks/HintTitle"));
        }
        game.Quit();
        Platform::Localization::SwitchLanguage("en");
        Game::Settings::SettingsController::SetNumberFormat(Game::Settings::SettingsController::NumberFormatDefault);
    }
}

} // namespace
