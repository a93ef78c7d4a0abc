/*
 * Chooses a spark theme through its controller, restarts the game and checks that the loaded save
 * and the picture in the first row both still carry it. Each style gets a harness with its own
 * name, so the second does not start from the first one's choice.
 */
#include "Harness/GameHarness.h"

#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "UI/Sprites.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string RowSpark = "MainScreen/BottomMenu/Tabs/Sparks/TabBalls/Rows/Ball0/Image/Spark";

// The spark style chosen in one session is the one the next session's screen shows, though the screen is built
// before the save is read.
TEST(SparkStyleRestartTest, TheChosenSparkStyleIsShownAgainAfterARestart) {
    for (const std::string style : {"drop", "diamond"}) {
        SCOPED_TRACE(style);
        Harness::GameHarness game("SparkStyleRestart-" + style, false);
        game.UseMainScreen = true;
        game.Boot();
        game.Advance(0.5);
        ASSERT_TRUE(Game::Collectibles::SparkThemeController::Instance->ActivateSparkTheme(style));
        game.Advance(0.5);
        const auto chosen = UI::Sprites::Get("spark_" + style + "_0");
        // Guards the picture checks: if the style looked like the default, a row that never
        // changed would pass them.
        ASSERT_NE(chosen, UI::Sprites::Get("spark_default_0"));
        EXPECT_EQ(game.Find(RowSpark).GetComponent<Platform::Ui::Image>()->sprite, chosen);

        game.Restart();
        game.Advance(0.5);
        EXPECT_EQ(Game::Persistence::MetaState::Instance->ActiveSparkTheme, style);
        // Looked up afresh, because the restart builds a new screen.
        EXPECT_EQ(game.Find(RowSpark).GetComponent<Platform::Ui::Image>()->sprite, chosen)
            << "the row's picture is the saved style's";
        game.Quit();
    }
}

} // namespace
