/*
 * Tests the chapters tab of the progress popup against a fake UI controller that records reward
 * ceremonies instead of playing them. A claim travels from a tap on a row's button to a first
 * recorded ceremony, whose callback asks for a second one with the hidden reward; the tests run
 * these callbacks by hand and so can look at the rows, or close the popup, in between. Levels and
 * collected chapters are set in the game state before the tab is opened, since the rows are
 * expected to match them from then on. A last test builds the real main screen and checks the
 * drawn pixels.
 */
#include "UI/Progress/ChaptersTab.h"
#include "EventBus.h"
#include "Game/ChapterController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "UI/MainScreen.h"
#include "UI/PaginatedHelpView.h"
#include "UI/Progress/ChapterView.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/RewardSlot.h"
#include "UI/ScreenPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Game::ChapterController;
using UI::Progress::ChaptersTab;
using UI::Progress::ChapterView;
using UI::Progress::ProgressPopup;

// Path of the rows below the canvas, used for taps; a row's name and its child are appended.
const std::string Rows = "Popups/ProgressPopup/Panel/Pages/Chapters/ChaptersTab/List/Chapters/";

// Plays every reward ceremony asked for, as the real one does: the reward applied as it lands, then the callback.
void FinishCeremonies(Fakes::FakeUIController& ui) {
    // A callback may ask for another ceremony, which adds to this list during the loop. The size
    // is therefore read again each round, and the entry is copied because growing the list could
    // move its elements.
    for (std::size_t i = 0; i < ui.Ceremonies.size(); ++i) {
        const Fakes::FakeUIController::CeremonyShown shown = ui.Ceremonies[i];
        shown.Reward->Apply();
        if (shown.Callback) {
            shown.Callback();
        }
    }
    ui.Ceremonies.clear();
}

class ChaptersTabTest : public ProgressTestScreen {
protected:
    // The popup is looked up one frame after it was asked for. Each call opens it for the state as
    // it is now, so set levels and rewards first.
    ChaptersTab& OpenChapters() {
        env.Ui.ShowChapters();
        Frame();
        ProgressPopup* popup = ProgressPopup::Current();
        EXPECT_NE(popup, nullptr);
        return *popup->Chapters();
    }
    // Chapters count from 1 and the views from 0, so chapter 2 is at index 1. Valid chapters run
    // from 1 to the 20 rows the tab holds.
    ChapterView& Row(ChaptersTab& tab, int chapter) {
        return *tab.ChapterViews()[static_cast<std::size_t>(chapter - 1)].Get();
    }
    // A null widget counts as not shown, so a row without such a part can be checked in the same
    // way. The whole parent chain must be active, not only the widget itself.
    static bool Shown(const Platform::Component* widget) {
        return widget != nullptr && widget->GetGameObject().ActiveInHierarchy();
    }
};

TEST_F(ChaptersTabTest, RowsAreShownOneChapterAheadAndReadInProgressClaimableOrDone) {
    enum class Look { Hidden, InProgress, Claimable, Done };
    struct Case {
        int maxLevel;
        std::vector<int> collected;
        std::vector<Look> first;
        float slider; // of the row in progress
        std::string progressText;
    };
    // A chapter spans 100 levels. At 150 chapter II is halfway, (150 - 100) / 100 = 0.5; at
    // exactly 200 it is claimable and chapter III starts at 0. In the last case two claimable rows
    // stand together, as nothing was collected.
    const std::vector<Case> cases{
        {50, {}, {Look::InProgress, Look::Hidden, Look::Hidden}, 0.5f, "Level 50 / 100"},
        {100, {}, {Look::Claimable, Look::InProgress, Look::Hidden}, 0.0f, "Level 100 / 200"},
        {150, {1}, {Look::Done, Look::InProgress, Look::Hidden}, 0.5f, "Level 150 / 200"},
        {200, {}, {Look::Claimable, Look::Claimable, Look::InProgress}, 0.0f, "Level 200 / 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("highest level " + std::to_string(c.maxLevel));
        env.State().MaxLevelReached = c.maxLevel;
        env.Meta().RewardedChapters = c.collected;
        ChaptersTab& tab = OpenChapters();
        ASSERT_EQ(tab.ChapterViews().size(), 20u);
        int shown = 0;
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            SCOPED_TRACE("chapter " + std::to_string(i + 1));
            ChapterView& row = Row(tab, static_cast<int>(i) + 1);
            const Look expected = c.first[i];
            EXPECT_EQ(row.GetGameObject().ActiveSelf(), expected != Look::Hidden);
            if (expected == Look::Hidden) {
                continue;
            }
            ++shown;
            EXPECT_EQ(Shown(row.ProgressSlider()), expected == Look::InProgress);
            EXPECT_EQ(row.RewardButtonText()->Text(), expected == Look::Done ? "DONE" : "GET");
            EXPECT_EQ(row.RewardButton()->Interactable(), expected == Look::Claimable);
            EXPECT_EQ(row.VisibleRewardSlot()->IsTakenOverlayShown(), expected == Look::Done);
            if (expected == Look::InProgress) {
                EXPECT_FLOAT_EQ(row.ProgressSlider()->Value(), c.slider);
                EXPECT_EQ(row.ProgressSliderText()->Text(), c.progressText);
            }
        }
        // Nothing beyond one chapter ahead, and the hint at chapters to come stays last.
        EXPECT_FALSE(Row(tab, 20).GetGameObject().ActiveSelf());
        // The total must match the rows counted above, so a row shown anywhere after the first
        // three fails too.
        EXPECT_EQ(std::count_if(tab.ChapterViews().begin(), tab.ChapterViews().end(),
                                [](const auto& row) { return row->GetGameObject().ActiveSelf(); }),
                  shown);
        Platform::GameObject* mystery = tab.MysteryListItem();
        EXPECT_EQ(mystery->Parent()->Children().back().get(), mystery);
        EXPECT_EQ(Row(tab, 2).TitleText()->Text(), "<smallcaps>Chapter</smallcaps> II");
        EXPECT_EQ(Shown(Row(tab, 1).HiddenRewardSlot()), false) << "chapter I has no hidden reward";
        // Closed and given a frame, so that the next case opens the popup anew for its own state.
        ProgressPopup::HideProgressPopup();
        Frame();
    }
}

TEST_F(ChaptersTabTest, ACollectionDisablesEveryRowThenMarksBothRewardsTakenAfterTheirTwoCeremonies) {
    env.State().MaxLevelReached = 250;
    env.State().CurrentLevel = 250;
    ChapterController::Instance->OnLevelStarted();
    ASSERT_TRUE(ChapterController::Instance->IsHighlighting());
    ChaptersTab& tab = OpenChapters();
    EXPECT_FALSE(ChapterController::Instance->IsHighlighting()) << "the tab shown satisfies the highlight";
    Platform::Ui::PointerDispatcher pointers(*canvas);
    Tap(pointers, Rows + "Chapter2/RewardButton");
    EXPECT_FALSE(Row(tab, 1).RewardButton()->Interactable()) << "no second claim while the ceremonies run";
    EXPECT_FALSE(Row(tab, 2).RewardButton()->Interactable());
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);

    // Copied before the list is cleared, and finished by hand instead of through FinishCeremonies,
    // which would run the second ceremony as well and leave no moment in between to check.
    const Fakes::FakeUIController::CeremonyShown visible = env.Ui.Ceremonies.front();
    env.Ui.Ceremonies.clear();
    visible.Reward->Apply();
    visible.Callback();
    EXPECT_TRUE(Row(tab, 2).VisibleRewardSlot()->IsTakenOverlayShown());
    // The hidden reward is still covered here: the visible one is marked taken first, and the
    // second ceremony has only been asked for.
    EXPECT_TRUE(Row(tab, 2).HiddenRewardSlot()->IsHiddenOverlayShown());
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    FinishCeremonies(env.Ui);
    Frame();

    EXPECT_EQ(Row(tab, 2).RewardButtonText()->Text(), "DONE");
    EXPECT_FALSE(Row(tab, 2).RewardButton()->Interactable());
    EXPECT_TRUE(Row(tab, 2).HiddenRewardSlot()->IsTakenOverlayShown());
    EXPECT_TRUE(Row(tab, 1).RewardButton()->Interactable()) << "the next claim may start";
    EXPECT_EQ(env.Meta().RewardedChapters, std::vector<int>{2});
}

TEST_F(ChaptersTabTest, ClosingThePopupBetweenTheCeremoniesStillPaysTheHiddenRewardOnce) {
    env.State().MaxLevelReached = 210;
    int chaptersChanged = 0;
    // The handler writes to a local counter, so it must not outlive this test; it is removed under
    // the same key at the end.
    EventBus::OnChaptersChanged.Add(this, [&] { ++chaptersChanged; });
    OpenChapters();
    Platform::Ui::PointerDispatcher pointers(*canvas);
    Tap(pointers, Rows + "Chapter2/RewardButton");
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    const Fakes::FakeUIController::CeremonyShown visible = env.Ui.Ceremonies.front();
    env.Ui.Ceremonies.clear();
    // The back key closes the popup under the first ceremony; its rows are gone by the end of the frame.
    env.Ui.OnBackButton();
    Frame();
    ASSERT_EQ(ProgressPopup::Current(), nullptr);
    // Starts again from zero so that only changes made after the popup closed are counted.
    chaptersChanged = 0;
    visible.Reward->Apply();
    // Runs with the tab and its rows gone, so the rest of the claim must not depend on them.
    visible.Callback();
    FinishCeremonies(env.Ui);
    EXPECT_EQ(chaptersChanged, 1);
    EXPECT_EQ(std::count(env.Boosts.Calls.begin(), env.Boosts.Calls.end(), "AddBoostItem(ItemDamageTimesTwo,1)"), 1);
    // 7200 seconds are two hours.
    EXPECT_EQ(ChapterController::Instance->OfflineTimeSeconds, 7200);
    // The claim has to be released even though no tab is left to see its end.
    EXPECT_FALSE(ChapterController::Instance->IsCollecting());
    EventBus::OnChaptersChanged.Remove(this);
}

class ChaptersTabPictureTest : public UiFixture {
protected:
    Fakes::GameTestEnvironment env;
};

TEST_F(ChaptersTabPictureTest, TheChaptersTabDrawsItsRowsUnderTheHelpBox) {
    env.State().MaxLevelReached = 230;
    env.Meta().RewardedChapters = {1};
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Platform::Ui::Canvas& canvas = *UI::MainScreen::CanvasOf(ui);
    canvas.SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    Frame();
    ui.ShowChapters();
    Frame();
    Frame();
    const ScreenPicture picture = ScreenPicture::Of(canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("chapters-tab.png");
    // Returns an empty rectangle for a missing object after recording the failure, so the
    // remaining rows are still checked.
    const auto bounds = [&](const std::string& path) {
        Platform::GameObject* object =
            canvas.GetGameObject().Find("Popups/ProgressPopup/Panel/Pages/Chapters/ChaptersTab/" + path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()
                                 : Platform::Ui::UiRect{};
    };
    // Each shown row's title is lettered and its reward button drawn in its colour.
    for (const char* chapter : {"Chapter1", "Chapter2", "Chapter3"}) {
        SCOPED_TRACE(chapter);
        EXPECT_GT(picture.BrightPixelsIn(bounds(std::string("List/Chapters/") + chapter + "/Title")), 30);
        const Platform::Ui::UiRect button = bounds(std::string("List/Chapters/") + chapter + "/RewardButton");
        // Asks for more than 100 pixels clearly unlike the given dark colour, which holds for a
        // button in any of its looks without fixing their exact colours.
        EXPECT_GT(picture.PixelsAwayFrom(button, {41, 43, 64, 255}, 90), 100);
    }
    UI::Progress::ProgressPopup::HideProgressPopup();
    Frame();
}

} // namespace
