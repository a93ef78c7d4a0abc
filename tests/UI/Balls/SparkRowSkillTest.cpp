/*
 * Checks what a click on a row's spark picture leads to, and when the row's marker announces a
 * waiting skill pick. The setup fills the state, starts the skill controllers and then builds the
 * tab. Tests change picks and tutorial progress in the state, call the row's click handler or
 * raise an event, and read the result from the calls recorded by the fake UI, the told messages or
 * the marker.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BallModel.h"
#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillTutorial.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Balls/BallView.h"
#include "UI/Balls/SkillUnlockHighlightView.h"
#include "UI/Balls/TabBalls.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Game::Comforts::ComfortSkillPickMode;
using Game::Skills::SkillTutorial;

// The sparks tab over a run with merge levels 0 and 1 unlocked, the game's own pick controller following level-ups.
class SparkRowSkillTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        State().UnlockedMergeLevels = {0, 1};
        State().CurrentBalls = {3, 1, 0, 0, 0, 0};
        State().ResetHighestBallMergeLevel();
        // The marker test depends on this: it levels a spark up and expects a pick to appear
        // without adding one itself.
        Game::Skills::SkillsUnlockController::Instance->Initialize();
        Game::Skills::SkillDrops::Instance->Initialize();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        Platform::GameObject& content =
            UI::UiBuild::Rect(canvas->GetGameObject(), "Content", {1080.0f, 410.0f}, {0.0f, -735.0f}).GetGameObject();
        tab = &UI::Balls::TabBalls::Create(content);
        Frame();
    }
    Game::GameState& State() { return env.State(); }
    UI::Balls::BallView& Row(int level) { return *tab->GetBallView(level); }
    // Compares the whole recorded text, arguments included, so "ShowPickSkillPopup(0, 25)" does
    // not count a popup for another level.
    int CallsOf(const std::string& call) {
        return static_cast<int>(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), call));
    }

    Fakes::GameTestEnvironment env;
    Platform::Ui::Canvas* canvas = nullptr;
    UI::Balls::TabBalls* tab = nullptr;
};

TEST_F(SparkRowSkillTest, TheSparkPictureOpensThePickTheExplanationOrTheActiveSkills) {
    struct Case {
        const char* name;
        int level;
        bool withPick;
        bool firstPickDone;
        bool inEvent;
        std::string call;
        bool explained;
    };
    // A locked level wins over everything: level 3 has a pick and still opens nothing. Then a
    // waiting pick leads to the popup, or to the explanation if it is the run's first outside an
    // event. Without a pick the active skills open, but not before the first pick has been made.
    const Case cases[] = {
        {"a pick after the first one: the pick", 1, true, true, false, "ShowPickSkillPopup(1, 25)", false},
        {"the run's first pick: explained first", 1, true, false, false, "", true},
        {"in a live event the first pick needs no explanation", 1, true, false, true, "ShowPickSkillPopup(1, 25)",
         false},
        {"no pick: the level's skills", 1, false, true, false, "ShowSkillsPopupActiveSkills(1)", false},
        {"no pick before the first pick: nothing", 1, false, false, false, "", false},
        {"a locked level: nothing", 3, true, true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls and messages pile up over the cases, so both are emptied before each click.
        // Otherwise a case that expects nothing would find what the one before it left.
        env.Ui.Calls.clear();
        State().Skills.AvailableSkillPicks.clear();
        if (c.withPick) {
            // After the swap the list runs 25, 50, so the expected popup is the one for 25.
            State().Skills.AvailableSkillPicks = {{c.level, 50, 8}, {c.level, 25, 9}};
            // Listed in the order earned; the first of the level's list is opened.
            std::swap(State().Skills.AvailableSkillPicks[0], State().Skills.AvailableSkillPicks[1]);
        }
        State().FTUESteps = c.firstPickDone ? SkillTutorial::FirstSkillPickStep : 0;
        if (c.inEvent) {
            State().EventId = "intro_01";
        } else {
            State().EventId.reset();
        }
        infos.clear();
        Row(c.level).OnSkillButtonClicked();
        EXPECT_EQ(env.Ui.Calls.empty() ? std::string() : env.Ui.Calls.back(), c.call);
        // Without a main screen the explanation is only told.
        EXPECT_EQ(Told("generic popup \"Skills/SkillsPopupTitle\""), c.explained);
    }
}

TEST_F(SparkRowSkillTest, TheRandomPickModePicksWithoutThePopupAndSaysWhat) {
    State().ComfortSkillPickMode = ComfortSkillPickMode::RandomPick;
    State().FTUESteps = SkillTutorial::FirstSkillPickStep;
    State().Skills.AvailableSkillPicks = {{0, 25, 77}};
    // Records, at the moment of the event, whether the pick has already left the state. Listeners
    // read the state, so it must be up to date before they are told. The single true expected
    // below also means that there was one announcement.
    std::vector<bool> storedWhenAnnounced;
    EventBus::OnActiveSkillsUpdated.Add(
        this, [&](int level, int) { storedWhenAnnounced.push_back(!State().Skills.HasAvailablePick(level)); });
    Row(0).OnSkillButtonClicked();
    // The listener holds references to locals of this test, so it has to go before they do.
    EventBus::OnActiveSkillsUpdated.Remove(this);
    EXPECT_EQ(State().Skills.ActiveSkills[0].size(), 1u);
    EXPECT_EQ(storedWhenAnnounced, std::vector<bool>{true});
    EXPECT_EQ(CallsOf("ShowBanderoleExplicitly"), 1);
    EXPECT_EQ(CallsOf("ShowPickSkillPopup(0, 25)"), 0);
}

TEST_F(SparkRowSkillTest, TheMarkerShowsAPendingPickOnlyOnceSkillsAreUnlocked) {
    UI::Balls::SkillUnlockHighlightView& marker = *Row(0).SkillUnlockView();
    State().HasUnlockedSkills = false;
    State().Skills.AvailableSkillPicks = {{0, 25, 1}};
    // The pick was written straight into the state, so the event is raised by hand.
    EventBus::NewSkillPickAvailable(0, 25);
    EXPECT_FALSE(marker.IsShown()) << "picks of a locked run stay hidden";

    State().Skills.AvailableSkillPicks.clear();
    State().HasUnlockedSkills = true;
    // From 0 to 25 level-ups crosses the first threshold and earns a pick; the next one is then
    // 50. The hand-made pick was cleared above, so the marker can only be showing this one.
    State().LevelUpBall(Game::BallModel::Get(0), 25);
    EXPECT_TRUE(marker.IsShown());
    // Long enough for the marker to reach full opacity.
    Run(0.6);
    EXPECT_FLOAT_EQ(marker.Group()->alpha, 1.0f);
    // The next skill-unlock level shows a moment after each level-up, then fades.
    EXPECT_EQ(marker.NextSkillPickLevelText()->Text(), "> 50");
    Run(3.0);
    EXPECT_FLOAT_EQ(marker.NextSkillPickLevelText()->color.a, 0.0f);

    // Emptying the list alone does not tell the marker; the event makes it look again and hide.
    State().Skills.AvailableSkillPicks.clear();
    EventBus::ActiveSkillsUpdated(0, 25);
    EXPECT_FALSE(marker.IsShown());
    EXPECT_FALSE(Row(1).SkillUnlockView()->IsShown());
}

} // namespace
