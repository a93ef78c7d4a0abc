/*
 * Tests the progress popup and its restart tab in a fake game environment, without booting the
 * game. A test sets numbers in the environment's state, opens the popup through its static
 * functions, and compares labels, toggles and positions or presses buttons to see what they do to
 * the state. Texts refresh when the popup opens or when a state change is announced on the event
 * bus, so the order of setting, opening and announcing matters. A derived fixture adds the generic
 * popup that the statistics buttons need.
 */
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/UpgradeController.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "UI/GenericPopupV2/GenericPopupListEntryView.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/Progress/ResetTab.h"
#include "UI/ScreenPicture.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using UI::Progress::ProgressPopup;
using UI::Progress::ResetTab;

class ProgressPopupTest : public ProgressTestScreen {
protected:
    // Opens the popup on its restart tab and runs one frame, because the tab writes its fixed
    // texts on its first frame. The null check is an EXPECT, since an ASSERT cannot be used in a
    // function that returns a value.
    ProgressPopup& OpenRestart() {
        ProgressPopup* popup = ProgressPopup::ShowSoulballsPopup(env.Ui);
        EXPECT_NE(popup, nullptr);
        Frame();
        return *popup;
    }
    // Counts a call by its name in the fake UI's record. The record keeps growing during a test,
    // so a test that ascends repeatedly has to compare with the count from before.
    int ResetCeremonies() const {
        return static_cast<int>(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "ShowResetCeremony"));
    }
};

TEST_F(ProgressPopupTest, RestartTabShowsTheSoulSparksAndWhatAscendingWouldGive) {
    struct Case {
        const char* name;
        double uncollected;
        double collected;
        double bonus;
        double enhancementBonus;
        bool canAscend;
        std::string button;
        std::string collectedLine;
        std::string effectLine;
        std::string bonusLine;
    };
    // Each spark gives 10% plus the enhancement. With 0.03 that is 13%, so 3 collected and 2 bonus
    // sparks give 5 x 13 = 65% now, and 10 waiting ones bring it to 15 x 13 = 195% after a
    // restart. Nine and ten sparks mark both sides of the requirement of 10.
    const std::vector<Case> cases{
        {"one short of the requirement", 9, 0, 0, 0.0, false, "SOON\n<size=75%>(10 soul sparks needed)",
         "Soul sparks: <pos=69%>0</pos>", "Current bonus: <pos=69%>+0%</pos>", "+10% damage"},
        {"exactly the requirement", 10, 0, 0, 0.0, true,
         "<b>RESTART NOW</b>\n<size=75%>RESTART WITH BONUS: +100%</size>", "Soul sparks: <pos=69%>0</pos>",
         "Current bonus: <pos=69%>+0%</pos>", "+10% damage"},
        {"collected and bonus sparks with an enhancement", 10, 3, 2, 0.03, true,
         "<b>RESTART NOW</b>\n<size=75%>RESTART WITH BONUS: +195%</size>", "Soul sparks: <pos=69%>5</pos>",
         "Current bonus: <pos=69%>+65%</pos>", "+13% damage"},
        {"nothing earned yet", 0, 0, 0, 0.0, false, "SOON\n<size=75%>(10 soul sparks needed)",
         "Soul sparks: <pos=69%>0</pos>", "Current bonus: <pos=69%>+0%</pos>", "+10% damage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is complete before the popup opens, because the collected line is written when
        // the tab is shown and would otherwise keep the numbers of the case before.
        SetSoulSparks(c.uncollected);
        env.State().CollectedSoulballs = c.collected;
        env.State().SoulballsBonus = c.bonus;
        env.Install(Game::UpgradeController::Instance, &upgrades);
        upgrades.SoulSparksEffectBonus = c.enhancementBonus;

        ResetTab* tab = OpenRestart().Restart();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->Uncollected()->Text(),
                  "Waiting soul sparks: <pos=69%>" + std::to_string(static_cast<int>(c.uncollected)) + "</pos>\n");
        EXPECT_EQ(tab->AscendButton()->Interactable(), c.canAscend);
        EXPECT_EQ(tab->AscendButtonText()->Text(), c.button);
        EXPECT_EQ(tab->Collected()->Text(), c.collectedLine);
        EXPECT_EQ(tab->Effect()->Text(), c.effectLine);
        EXPECT_EQ(tab->CurrentBonus()->Text(), c.bonusLine);
        EXPECT_EQ(tab->UncollectedExplainer()->Text(), "You get these with your next restart.");
        // The bar is compared with the state's own figure, so this checks that the two are
        // connected and not how the progress is worked out.
        EXPECT_FLOAT_EQ(tab->Progress()->Value(), env.State().SoulBallProgress());
        // Closes the popup and lets the frame finish it off, so the next case gets a newly opened
        // one instead of this case's texts.
        ProgressPopup::HideProgressPopup();
        Frame();
    }
}

TEST_F(ProgressPopupTest, RestartTabFollowsTheRunWhileOpenAndSetsItsFixedTextsOnTheFirstFrame) {
    // One short of the requirement of 10, so the step to 12 below has to switch the button from
    // unusable to usable.
    SetSoulSparks(9);
    ResetTab& tab = *OpenRestart().Restart();
    EXPECT_FALSE(tab.AscendButton()->Interactable());
    EXPECT_EQ(tab.StatsTitle()->Text(), "<smallcaps>Statistics</smallcaps>");
    EXPECT_EQ(tab.CurrentRunStatsButtonLabel()->Text(), "THIS RUN");
    EXPECT_EQ(tab.OverallStatsButtonLabel()->Text(), "OVERALL");
    EXPECT_EQ(tab.AchievementsButtonLabel()->Text(), "ACHIEVEMENTS");
    EXPECT_EQ(tab.Help()->PageCount(), 3u);

    SetSoulSparks(12);
    env.State().CollectedSoulballs = 4;
    // Changing the state does not reach the open tab by itself; this announcement does. Both
    // numbers are changed before it, so the collected line staying at 0 is not for want of a
    // notice.
    EventBus::GameStateChanged(env.State());
    EXPECT_TRUE(tab.AscendButton()->Interactable());
    EXPECT_EQ(tab.Uncollected()->Text(), "Waiting soul sparks: <pos=69%>12</pos>\n");
    // The collected line is written when the tab is shown, not on later changes.
    EXPECT_EQ(tab.Collected()->Text(), "Soul sparks: <pos=69%>0</pos>");
}

TEST_F(ProgressPopupTest, HidingTheRestartHelpMovesTheTabUpAndItsHelpButtonBringsItBack) {
    // Without the stored key the help starts out shown and its help button hidden, whatever ran
    // before, so the Hide button is there to be tapped.
    Platform::Preferences::DeleteKey(UI::PaginatedHelpViewKeys::HelperRestart);
    OpenRestart();
    Frame();
    Platform::Ui::PointerDispatcher pointers(*canvas);
    const std::string tab = "Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/";
    // Gives an object's upper edge, which is YMax because world y grows upwards. A missing object
    // is reported by its path and counts as 0, since this lambda has to return a number.
    const auto topOf = [this](const std::string& path) {
        Platform::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().YMax() : 0.0f;
    };
    // Taken before anything is hidden: the later checks measure the move from these positions and
    // then the return to them.
    const float uncollected = topOf(tab + "Uncollected");
    const float ascend = topOf(tab + "AscendButton");
    // The lower edge of the help, not its top. The first text's top has to rise above this line,
    // into the room the help occupied.
    const float help = Find(tab + "PaginatedHelp")->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().y;
    ASSERT_FALSE(Find(tab + "HelpButton")->ActiveSelf());
    Tap(pointers, tab + "PaginatedHelp/Hide");
    Frame();
    EXPECT_FALSE(Find(tab + "PaginatedHelp")->ActiveSelf());
    // The texts, the bar and the buttons take the room the help left, every one by the same step.
    EXPECT_GT(topOf(tab + "Uncollected"), help);
    // Compares the two distances moved, not the positions, so the tab's elements keep their
    // spacing whatever the height of the help. The 0.01 allows for float rounding.
    EXPECT_NEAR(topOf(tab + "AscendButton") - ascend, topOf(tab + "Uncollected") - uncollected, 0.01f);
    ASSERT_TRUE(Find(tab + "HelpButton")->ActiveSelf());
    // The picture has a fixed size, so the canvas takes that size and a frame lays it out before
    // the picture is made and the button's box is read.
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    Frame();
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("restart-tab-help-hidden.png");
    // The help button's light question mark over its dark square, where the help's pages were.
    const Platform::Ui::UiRect button =
        Find(tab + "HelpButton")->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    EXPECT_GT(picture.BrightPixelsIn(button, 600), 10);
    Tap(pointers, tab + "HelpButton");
    Frame();
    EXPECT_TRUE(Find(tab + "PaginatedHelp")->ActiveSelf());
    EXPECT_FALSE(Find(tab + "HelpButton")->ActiveSelf());
    EXPECT_NEAR(topOf(tab + "Uncollected"), uncollected, 0.01f);
    // Satisfied by a removed key as well as by a stored 0. What matters is that the help does not
    // stay marked as hidden for the next opening.
    EXPECT_EQ(Platform::Preferences::GetInt(UI::PaginatedHelpViewKeys::HelperRestart, 0), 0);
}

TEST_F(ProgressPopupTest, AscendingClosesThePopupAndAscendsOnceEvenForTwoTapsInOneFrame) {
    struct Case {
        const char* name;
        bool twoFingers;
    };
    for (const Case c : {Case{"two taps one after the other", false}, Case{"two fingers released together", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one state, so the counts are compared with their values from before:
        // the first case takes the ascensions from 0 to 1, the second from 1 to 2.
        const int before = env.State().NumAscensions;
        const int ceremoniesBefore = ResetCeremonies();
        SetSoulSparks(10);
        OpenRestart();
        Platform::Ui::PointerDispatcher pointers(*canvas);
        const std::string ascend = "Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/AscendButton";
        if (c.twoFingers) {
            Platform::GameObject* button = Find(ascend);
            ASSERT_NE(button, nullptr);
            const Platform::RenderPoint at =
                canvas->WorldToCanvas(button->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
            // A second point 20 canvas units to the right, so that two separate fingers press the
            // same button.
            const Platform::RenderPoint beside{at.x + 20.0f, at.y};
            // Both fingers are down before either is lifted. The first release ascends and closes
            // the popup, and the second then arrives in the same frame for a press that began
            // while the button was still in use.
            pointers.Handle({Platform::PointerPhase::Down, 1, at});
            pointers.Handle({Platform::PointerPhase::Down, 2, beside});
            pointers.Handle({Platform::PointerPhase::Up, 1, at});
            pointers.Handle({Platform::PointerPhase::Up, 2, beside});
        } else {
            // The button outlives its popup until the end of the frame.
            Platform::Ui::Button* button = ProgressPopup::Current()->Restart()->AscendButton();
            button->onClick.Invoke();
            button->onClick.Invoke();
        }
        // Checked before the next frame runs: Current() is cleared at once, while the popup's
        // object leaves the layer only with the Frame() below.
        EXPECT_EQ(ProgressPopup::Current(), nullptr);
        EXPECT_EQ(env.State().NumAscensions, before + 1);
        EXPECT_EQ(ResetCeremonies(), ceremoniesBefore + 1);
        // Each ascension collects the ten waiting sparks: 10 after the first case, 20 after the
        // second. A double ascension would show in the counts above.
        EXPECT_EQ(env.State().CollectedSoulballs, 10.0 * (before + 1));
        Frame();
        EXPECT_EQ(popups->Children().size(), 0u);
    }
}

TEST_F(ProgressPopupTest, AStaleAscendTapWithoutEnoughSoulSparksOnlyClosesThePopup) {
    SetSoulSparks(10);
    ResetTab& tab = *OpenRestart().Restart();
    // The run changed without a notice, so the button still shows the old state.
    SetSoulSparks(3);
    // Pressed through onClick while the button still looks usable, so it is the handler itself
    // that has to look at the current 3 sparks and refuse the ascension.
    tab.AscendButton()->onClick.Invoke();
    EXPECT_EQ(ProgressPopup::Current(), nullptr);
    EXPECT_EQ(env.State().NumAscensions, 0);
    EXPECT_EQ(ResetCeremonies(), 0);
}

TEST_F(ProgressPopupTest, TabsLabelsAndTheChaptersRequestFollowTheKindOfRun) {
    struct Case {
        const char* name;
        bool isEvent;
        std::string chaptersLabel;
    };
    // The home run comes first on purpose. The event id set for the second case is not taken back,
    // so a home run after it would be treated as an event.
    const std::vector<Case> cases{
        {"home run", false, "CHAPTERS"},
        {"live event", true, "<i>CHAPTERS\nChapters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isEvent) {
            env.State().EventId = "event";
        }
        ProgressPopup& popup = *ProgressPopup::Open(env.Ui);
        // Asks for the chapters in both cases; which tab ends up switched on is what the checks
        // below compare.
        popup.ShowChapters();
        Frame();
        EXPECT_EQ(popup.Title()->Text(), "<smallcaps>Progress</smallcaps>");
        EXPECT_EQ(popup.TabLabel(ProgressPopup::RestartIndex)->Text(), "RESTART");
        EXPECT_EQ(popup.TabLabel(ProgressPopup::ChaptersIndex)->Text(), c.chaptersLabel);
        EXPECT_EQ(popup.TabLabel(ProgressPopup::DailyPerksIndex)->Text(), "PERKS");
        // In a live event a request for the chapters lands on the restart tab; the daily perks stay open in both.
        EXPECT_EQ(popup.TabToggle(ProgressPopup::RestartIndex)->IsOn(), c.isEvent);
        EXPECT_EQ(popup.TabToggle(ProgressPopup::ChaptersIndex)->IsOn(), !c.isEvent);
        // The chapters tab stays visible in an event and cannot be pressed, so the toggle's state
        // and its usability are checked separately.
        EXPECT_EQ(popup.TabToggle(ProgressPopup::ChaptersIndex)->Interactable(), !c.isEvent);
        EXPECT_TRUE(popup.TabToggle(ProgressPopup::DailyPerksIndex)->Interactable());
        EXPECT_EQ(Find("Popups/ProgressPopup/Panel/Pages/Restart")->ActiveSelf(), c.isEvent);
        EXPECT_EQ(Find("Popups/ProgressPopup/Panel/Pages/Chapters")->ActiveSelf(), !c.isEvent);
        ProgressPopup::HideProgressPopup();
        Frame();
    }
}

TEST_F(ProgressPopupTest, TheFooterChangesWithTheToggleSwitchedOn) {
    const std::vector<std::string> restartFooters{
        "Soul sparks make every run stronger.", "A restart is a fresh start, only better.",
        "The more damage, the more soul sparks.", "Take your time; soul sparks keep growing."};
    const std::vector<std::string> perksFooters{"A new perk every day.", "Missed a day? Your perks wait for you.",
                                                "Tickets unlock premium perks."};
    // The footer may be any line of its tab's list, so the test asks whether the text belongs to
    // the list and not which line it is. The lists share no line, so a footer left over from the
    // other tab fails.
    auto in = [](const std::vector<std::string>& list, const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    ProgressPopup& popup = OpenRestart();
    EXPECT_TRUE(in(restartFooters, popup.Footer()->Text())) << popup.Footer()->Text();
    // Switching one toggle on is enough: the restart page goes inactive below without its own
    // toggle being switched off here.
    popup.TabToggle(ProgressPopup::DailyPerksIndex)->SetIsOn(true);
    EXPECT_TRUE(in(perksFooters, popup.Footer()->Text())) << popup.Footer()->Text();
    EXPECT_FALSE(Find("Popups/ProgressPopup/Panel/Pages/Restart")->ActiveSelf());
    popup.TabToggle(ProgressPopup::RestartIndex)->SetIsOn(true);
    EXPECT_TRUE(in(restartFooters, popup.Footer()->Text())) << popup.Footer()->Text();
}

TEST_F(ProgressPopupTest, CloseButtonBackKeyAndReopeningEachLeaveOnePopupAtMostAndAnEmptyBackStack) {
    Platform::Ui::PointerDispatcher pointers(*canvas);
    OpenRestart();
    // An open popup holds one entry on the back stack. It has to go when the close button is used
    // too, or a later back key would act on a popup that is gone.
    ASSERT_EQ(env.Ui.BackButtonStack().size(), 1u);
    Tap(pointers, "Popups/ProgressPopup/Panel/CloseButton");
    EXPECT_EQ(ProgressPopup::Current(), nullptr);
    EXPECT_TRUE(env.Ui.BackButtonStack().empty());

    OpenRestart();
    env.Ui.OnBackButton();
    EXPECT_EQ(ProgressPopup::Current(), nullptr);
    EXPECT_TRUE(env.Ui.BackButtonStack().empty());

    // Opened twice without closing in between. After the frame there must be one popup in the
    // layer and one entry on the back stack, not one for each opening.
    OpenRestart();
    OpenRestart();
    Frame();
    EXPECT_EQ(popups->Children().size(), 1u);
    EXPECT_EQ(env.Ui.BackButtonStack().size(), 1u);
}

// The restart tab with the main screen's generic popup over it, for the statistics buttons.
class ResetTabStatisticsTest : public ProgressPopupTest {
protected:
    using Row = std::pair<std::string, std::string>;

    // The base SetUp runs first because it provides the canvas and the popup layer used here. The
    // generic popup is then handed to the fake UI, so that what the statistics buttons ask for
    // appears in a view the test can read.
    void SetUp() override {
        ProgressPopupTest::SetUp();
        generic = &UI::GenericPopupV2::GenericPopupView::Create(canvas->GetGameObject());
        UI::UIController::SceneRefs refs;
        refs.popupsParent = popups;
        refs.genericPopup = generic;
        env.Ui.SetSceneRefs(refs);
    }
    // The rows the generic popup built, left and right text, top first.
    std::vector<Row> ShownRows() const {
        // Without a "List" object the result is empty, which is how a popup with a message and no
        // rows reads. Every child of the list has to carry the entry view, since its pointer is
        // used directly.
        std::vector<Row> rows;
        if (Platform::GameObject* list = generic->ContentParent()->GetGameObject().Find("List")) {
            for (const auto& child : list->Children()) {
                const auto* row = child->GetComponent<UI::GenericPopupV2::GenericPopupListEntryView>();
                rows.emplace_back(row->Left()->Text(), row->Right()->Text());
            }
        }
        return rows;
    }

    // Set in SetUp and not deleted by this fixture; the view is created under the canvas's object.
    UI::GenericPopupV2::GenericPopupView* generic = nullptr;
};

TEST_F(ResetTabStatisticsTest, EachStatisticsButtonShowsItsPopupWithTheRowsOfTheRunOrOfAllRuns) {
    // The environment's fixed time, so the ages come out the same on every run.
    const int64_t now = Fakes::GameTestEnvironment::Now;
    // The current and the highest level differ, so a row that reads the wrong one of the two shows
    // up.
    env.State().CurrentLevel = 57;
    env.State().MaxLevelReached = 61;
    Game::Persistence::Statistics::GameStatistics& run = *env.State().GameStatistics;
    // 3700 seconds are 1 hour, 1 minute and 40 seconds, shown as 01h 01m with the seconds dropped.
    // The money of 1234.4 likewise loses its fraction and reads 1,234.
    run.LastRestartTimestamp = now - 3700;
    run.TotalMoneyEarned = 1234.4;
    Game::Persistence::Statistics::MetaStatistics& lifetime = *env.Meta().MetaStatistics;
    // 90,000 seconds are 25 hours, shown as 01d 01h: from a day on, the text counts days and hours
    // instead of hours and minutes.
    lifetime.RegisterTimestamp = now - 90'000;
    lifetime.TotalLevelsCleared = 4321;

    struct Case {
        const char* button;
        std::string title;
        std::size_t rows;
        // Row number (from 0) and the texts it must show.
        std::vector<std::pair<std::size_t, Row>> probes;
    };
    const std::vector<Case> cases{
        {"CurrentRunStatsButton",
         "<smallcaps>This Run</smallcaps>",
         11,
         {{0, {"Current level", "57"}}, {2, {"Credits earned", "1,234"}}, {9, {"Since last restart", "01h 01m"}}}},
        {"OverallStatsButton",
         "<smallcaps>Overall</smallcaps>",
         12,
         {{0, {"Highest level of this run", "61"}},
          {1, {"Levels cleared in finished runs", "4,321"}},
          {10, {"Since the first start", "01d 01h"}}}},
    };
    OpenRestart();
    Platform::Ui::PointerDispatcher pointers(*canvas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(pointers, std::string("Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/") + c.button);
        ASSERT_TRUE(generic->IsShowing());
        EXPECT_EQ(generic->TitleText()->Text(), c.title);
        const std::vector<Row> rows = ShownRows();
        // An ASSERT, because the probes below index into the rows and must not run on a shorter
        // list.
        ASSERT_EQ(rows.size(), c.rows);
        for (const auto& [index, row] : c.probes) {
            EXPECT_EQ(rows[index], row) << "row " << index;
        }
        EXPECT_NE(ProgressPopup::Current(), nullptr) << "the progress popup stays open under it";
        // Hidden before the next button is tapped, so that the second popup is shown at once; the
        // queue is then checked to be empty.
        generic->Hide();
        Frame();
        EXPECT_EQ(env.Ui.QueuedGenericPopupCount(), 0u);
    }
}

TEST_F(ResetTabStatisticsTest, BeforeTheFirstRunBothButtonsSayNotYet) {
    // The value -1 stands for a game that has not had a run yet. It decides for the overall button
    // too, although that one shows figures of all runs.
    env.State().GameStatistics->LastRestartTimestamp = -1;
    OpenRestart();
    Platform::Ui::PointerDispatcher pointers(*canvas);
    for (const char* button : {"CurrentRunStatsButton", "OverallStatsButton"}) {
        SCOPED_TRACE(button);
        Tap(pointers, std::string("Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/") + button);
        ASSERT_TRUE(generic->IsShowing());
        EXPECT_EQ(generic->TitleText()->Text(), "<smallcaps>Events Locked</smallcaps>");
        EXPECT_TRUE(ShownRows().empty());
        generic->Hide();
        Frame();
    }
}

TEST_F(ProgressPopupTest, WithoutAPopupLayerNothingOpens) {
    // A second fake UI that gets no scene references, unlike the fixture's own. Opening must then
    // return null and leave a message, so callers of ShowSoulballsPopup have to reckon with a null
    // popup.
    Fakes::FakeUIController screenless;
    EXPECT_EQ(ProgressPopup::ShowSoulballsPopup(screenless), nullptr);
    EXPECT_TRUE(Told("progress popup shown nowhere"));
}

} // namespace
