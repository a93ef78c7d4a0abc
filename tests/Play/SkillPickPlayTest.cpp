/*
 * Plays both pending skill picks of the first spark level by touch, one from the spark's row and
 * one from the skills popup, taking pictures at set moments of the animations. The fixture boots
 * the game and puts the picks into the state directly; the test then taps and advances time by
 * amounts matched to the reveal and the flight, so changing an animation's length means changing
 * the waits here.
 */
#include "Harness/GameHarness.h"

#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillTutorial.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "TestOutput.h"
#include "UI/Driving/UiDriver.h"
#include "UI/Skills/ActiveSkillsTab.h"
#include "UI/Skills/PickSkillPopup.h"
#include "UI/Skills/SkillsPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Screen = "MainScreen/";
const std::string Ball0 = Screen + "BottomMenu/Tabs/Sparks/TabBalls/Rows/Ball0/";
const std::string GenericButton = Screen + "GenericPopup/Panel/Buttons/Button";
const std::string PickPopup = Screen + "Popups/PickSkillPopup";
const std::string PickFirstCard = PickPopup + "/Picker/Cards/Card0/Button";
const std::string SkillsPopupPanel = Screen + "Popups/SkillsPopup/Panel/";
const std::string ActiveSkillsContent = SkillsPopupPanel + "Pages/ActiveSkills/ActiveSkillsTab/Content/";

// The real game on its main screen with skills unlocked, the first spark level holding two pending picks; played
// by taps, drawn for a person to look at.
class SkillPickPlay : public Harness::GameHarness {
public:
    SkillPickPlay() : GameHarness("SkillPickPlay", false) {
        // Installed before Boot so start-up errors are caught; it captures this, so the destructor
        // removes it.
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view message) {
            if (type == Platform::Log::LogType::Error || type == Platform::Log::LogType::Exception) {
                Errors.emplace_back(message);
            }
        });
        UseMainScreen = true;
        RenderOffscreen = true;
        Boot();
        Advance(1.0);
        State().HasUnlockedSkills = true;
        // Fifty levels on the first spark are what leaves two picks waiting, which the test
        // confirms before its first tap.
        State().LevelUpBall(Game::BallModel::Get(0), 50);
        Advance(0.5);
    }
    ~SkillPickPlay() { Platform::Log::SetSinkForTests({}); }

    void Shot(const std::string& name) {
        const std::filesystem::path file = TestOutput::ScreenFile(name + ".png");
        Screenshot(file);
        EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
    }
    // Asks just whether the widget can be found, so a hidden one still counts. A false answer
    // therefore means the popup or animation is really gone.
    bool Exists(const std::string& path) {
        std::string error;
        return UI::Driving::UiDriver::ForMainScreen(Host()).Find(path, &error) != nullptr;
    }

    std::vector<std::string> Errors;
};

TEST(SkillPickPlayTest, TheFirstPickIsExplainedRevealedAndFlownToItsRowThenTheSkillsPopupShowsIt) {
    SkillPickPlay game;
    ASSERT_EQ(game.State().Skills.AvailableSkillPicks.size(), 2u);
    game.Tap(Ball0 + "SkillButton");
    game.Advance(0.3);
    // The explanation of the run's first pick, then the pick itself.
    game.Tap(GenericButton);
    // FTUESteps is a set of bits; closing the explanation must have set the one for the first
    // pick.
    EXPECT_NE(game.State().FTUESteps & Game::Skills::SkillTutorial::FirstSkillPickStep, 0);
    // Half way through the cards' fade-in, the flying images landing on them.
    game.Advance(4.6);
    ASSERT_TRUE(game.Exists(PickPopup));
    game.Shot("pick-popup-mid-reveal");
    game.Advance(1.0);
    game.Shot("pick-popup-revealed");
    game.Tap(PickFirstCard);
    // This stops while the chosen card is lifted. The two seconds after it cover the rest: the
    // popup closes and the skill lands in its row.
    game.Advance(0.6);
    game.Shot("pick-popup-lifted");
    game.Advance(2.0);
    EXPECT_FALSE(game.Exists(PickPopup));
    EXPECT_EQ(game.State().Skills.ActiveSkills[0].size(), 1u);
    EXPECT_FALSE(game.Exists(Screen + "BottomMenu/UnlockedSkillAnimation")) << "the flight to the row ended";

    // The vault's skills tile opens the collection; its active-skills tab offers the second pick, which flies to
    // the tab's cards.
    game.Tap(Screen + "BottomMenu/TabButtons/Vault");
    game.Tap(Screen + "BottomMenu/Tabs/Vault/TabVault/Content/Skills/Button");
    game.Advance(0.5);
    game.Shot("skills-collection-tab");
    game.Tap(SkillsPopupPanel + "Toggles/ActiveSkills");
    game.Tap(ActiveSkillsContent + "PaginatedHelp/Hide");
    game.Advance(0.3);
    game.Tap(ActiveSkillsContent + "UnlockProgress/PickSkillButton");
    // Covers the second reveal, which took 5.6 seconds with its pictures the first time, before a
    // card is tapped.
    game.Advance(5.0);
    game.Tap(PickFirstCard);
    game.Advance(0.5);
    // The pointer is used again below for its cards, so a missing tab ends the test here.
    ASSERT_NE(UI::Skills::ActiveSkillsTab::Current(), nullptr);
    game.Advance(2.5);
    EXPECT_EQ(game.State().Skills.ActiveSkills[0].size(), 2u);
    // Both picks are spent: two active skills on level 0 and no pick left over.
    EXPECT_FALSE(game.State().Skills.HasAvailablePick(0));
    EXPECT_GE(UI::Skills::ActiveSkillsTab::Current()->Cards().size(), 1u);
    EXPECT_FALSE(game.Exists(SkillsPopupPanel + "Pages/ActiveSkills/ActiveSkillsTab/UnlockedSkillAnimation"));
    game.Shot("skills-popup");
    EXPECT_TRUE(game.Errors.empty()) << game.Errors.front();
}

} // namespace
