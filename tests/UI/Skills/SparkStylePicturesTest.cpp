/*
 * Boots the game on its main screen, activates three spark styles in turn and checks that the
 * pictures shown take their names from the active one. Two recursive walks over the scene tree
 * supply the evidence: one collects sprite names, the other finds a widget by name. The purchase
 * and the skill unlock are written after the boot and before the restart, and the game is advanced
 * after each switch before the tree is read.
 */
#include "AppController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Harness/GameHarness.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Sprite.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The sprites of the spark pictures ("Spark" images) shown under a widget path.
std::vector<std::string> SparkPictures(const Platform::GameObject& root) {
    std::vector<std::string> names;
    for (const auto& child : root.Children()) {
        // A destroyed or switched-off object hides its whole subtree, so pictures left under it
        // cannot count as shown.
        if (child->IsDestroyed() || !child->ActiveSelf()) {
            continue;
        }
        if (const auto* image = child->GetComponent<Platform::Ui::Image>();
            child->Name() == "Spark" && image != nullptr && image->sprite != nullptr) {
            names.push_back(image->sprite->name);
        }
        // The recursion returns a temporary list that is used up here, so its strings can be moved
        // out.
        for (std::string& name : SparkPictures(*child)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// The first shown object of that name under root.
const Platform::GameObject* Named(const Platform::GameObject& root, const std::string& name) {
    for (const auto& child : root.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) {
            continue;
        }
        // The name is tested before the descent, so an outer object wins over one of the same name
        // inside it.
        if (child->Name() == name) {
            return child.get();
        }
        if (const Platform::GameObject* found = Named(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(SparkStylePicturesTest, TheSkillsPopupsLevelTogglesAndTheAddSparkControlShowTheActiveSparkStyle) {
    Harness::GameHarness game("SparkStylePictures", false);
    game.UseMainScreen = true;
    game.Boot();
    // The convenience controls bought and the skills unlocked, as after the first ascension.
    Game::Persistence::MetaState::Instance->Enhancements["pNCU"] = 1;
    game.State().HasUnlockedSkills = true;
    game.Restart();
    game.Advance(1.0);
    // The default style comes last, so it is checked as a switch back from another style and not
    // as whatever the boot left active.
    for (const char* style : {"drop", "diamond", "default"}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(Game::Collectibles::SparkThemeController::Instance->ActivateSparkTheme(style));
        game.Advance(0.5);
        // Each picture is one of the style's (the style draws each merge level its own way).
        const std::string prefix = std::string("spark_") + style + "_";
        // std::all_of is true for an empty range, so without the first test a widget that shows no
        // spark picture would pass. With "drop" the sprite names must start with "spark_drop_".
        const auto inStyle = [&prefix](const std::vector<std::string>& names) {
            return !names.empty() && std::all_of(names.begin(), names.end(), [&prefix](const std::string& name) {
                return name.starts_with(prefix);
            });
        };
        // The sparks tab's rows and, above them, the add-spark control.
        const Platform::GameObject& tab = game.Find("MainScreen/BottomMenu/Tabs/Sparks");
        EXPECT_TRUE(inStyle(SparkPictures(tab))) << testing::PrintToString(SparkPictures(tab));
        const Platform::GameObject* addSpark = Named(tab, "ComfortBalls");
        ASSERT_NE(addSpark, nullptr);
        EXPECT_TRUE(inStyle(SparkPictures(*addSpark))) << "the add-spark control";
        UI::UIController::Instance->ShowSkillsPopupActiveSkills(0);
        game.Advance(1.0);
        const std::vector<std::string> toggles = SparkPictures(game.Find("MainScreen/Popups/SkillsPopup"));
        EXPECT_TRUE(inStyle(toggles)) << testing::PrintToString(toggles);
        game.Back();
        game.Advance(0.5);
    }
}

} // namespace
