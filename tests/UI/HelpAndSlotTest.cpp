/*
 * Checks three separate pieces of UI on a freshly built main screen: the paged help box, the
 * helper that tells how much of an item lies in a viewport, and the reward slot. Help boxes
 * remember their dismissal in the preferences, so the fixture opens these on a file in a scratch
 * folder and resets them after each test. The reward slot is tied to the controller as well, since
 * a tap on it can open a popup there.
 */
#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Storage/ScratchFolder.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/MainScreen.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/RectTransformVisibilityExtension.h"
#include "UI/RewardSlot.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <string>
#include <vector>

namespace {

class HelpAndSlotTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The preferences are opened before the screen is built, so anything that reads them
        // during the build gets this test's own file.
        Platform::Preferences::Open(folder / "prefs.json");
        ui = &root.BuildMainScreen(GetScene());
    }
    void TearDown() override {
        // The preferences are reset while the scratch folder still exists: the folder is a member,
        // destroyed only after TearDown has returned.
        Platform::Preferences::ResetForTests();
        UiFixture::TearDown();
    }
    Platform::GameObject& Root() { return ui->GetGameObject(); }

    ScratchFolder folder{"ui-help-and-slot"};
    UI::UIController* ui = nullptr;
};

TEST_F(HelpAndSlotTest, HelpPagesCountInTheTitleAndTheArrowsStopAtTheEnds) {
    auto& single = UI::PaginatedHelpView::Create(Root());
    const std::vector<std::string> one{"Main/ButtonOk"};
    single.Initialize(UI::PaginatedHelpViewKeys::HelperShop, "Main/ButtonShop", one);
    EXPECT_EQ(single.Title()->Text(), "<smallcaps>Shop</smallcaps>   1 / 1");
    // With a single page, the first is also the last, so both arrows are off.
    EXPECT_FALSE(single.PreviousButton()->Interactable());
    EXPECT_FALSE(single.NextButton()->Interactable());
    EXPECT_EQ(single.HideButtonText()->Text(), "HIDE");

    auto& pages = UI::PaginatedHelpView::Create(Root());
    const std::vector<std::string> three{"Main/ButtonOk", "Main/ButtonBack", "Main/ButtonShop"};
    pages.Initialize(UI::PaginatedHelpViewKeys::HelperChapters, "Main/ButtonShop", three);
    pages.ShowNext();
    pages.ShowNext();
    // The third call is one too many for three pages. It goes past the disabled arrow straight to
    // the method, so ShowNext itself has to stop at the end.
    pages.ShowNext();
    EXPECT_EQ(pages.CurrentPageText(), "Shop");
    EXPECT_EQ(pages.Title()->Text(), "<smallcaps>Shop</smallcaps>   3 / 3");
    EXPECT_TRUE(pages.PreviousButton()->Interactable());
    EXPECT_FALSE(pages.NextButton()->Interactable());
    // One step back from page 3 gives page 2, "Back", which also proves that the surplus ShowNext
    // wasn't counted.
    pages.ShowPrevious();
    EXPECT_EQ(pages.CurrentPageText(), "Back");
}

TEST_F(HelpAndSlotTest, ADismissedHelpBoxStaysHiddenAfterARestart) {
    const std::vector<std::string> terms{"Main/ButtonOk"};
    auto& box = UI::PaginatedHelpView::Create(Root());
    box.Initialize(UI::PaginatedHelpViewKeys::HelperRestart, "Main/ButtonShop", terms);
    box.HideButton()->onClick.Invoke();
    EXPECT_FALSE(box.GetGameObject().ActiveSelf());

    // Resetting and reopening the same file stands in for a restart, so the dismissal has to come
    // from what was stored.
    Platform::Preferences::ResetForTests();
    Platform::Preferences::Open(folder / "prefs.json");
    auto& again = UI::PaginatedHelpView::Create(Root());
    again.Initialize(UI::PaginatedHelpViewKeys::HelperRestart, "Main/ButtonShop", terms);
    EXPECT_FALSE(again.GetGameObject().ActiveSelf());
    // A dismissed box stays empty as well as hidden: Initialize was given one term but no page is
    // counted.
    EXPECT_EQ(again.PageCount(), 0u);
}

TEST_F(HelpAndSlotTest, CornersCountInsideTheViewportWithItsUpperEdgesOutside) {
    Platform::Ui::RectTransform& viewport = UI::UiBuild::Rect(Root(), "Viewport", {400.0f, 400.0f});
    struct Case {
        Platform::Vec2 position; // of a 100 x 100 item, from the viewport's centre
        int corners;
        int relative;
    };
    // The viewport's edges lie 200 from its centre and an item's 50 from its own. At y = -170 the
    // item spans -220 to -120, so only its two upper corners are inside. The relative position is
    // -1 above, 1 below and 0 otherwise; sticking out below is enough for 1, and sticking out
    // sideways doesn't count.
    const std::vector<Case> cases{
        {{0.0f, 0.0f}, 4, 0},    {{0.0f, 150.0f}, 2, 0}, // its top edge lies on the viewport's top edge: outside
        {{0.0f, 300.0f}, 0, -1},                         // above
        {{0.0f, -170.0f}, 2, 1},                         // partly below
        {{175.0f, 0.0f}, 2, 0},                          // half out to the right
    };
    for (const Case& c : cases) {
        Platform::Ui::RectTransform& item =
            UI::UiBuild::Rect(viewport.GetGameObject(), "Item", {100.0f, 100.0f}, c.position);
        EXPECT_EQ(UI::RectTransformVisibilityExtension::CountCornersVisibleFrom(item, viewport), c.corners)
            << c.position.x << ", " << c.position.y;
        EXPECT_EQ(UI::RectTransformVisibilityExtension::GetRelativeViewPosition(item, viewport), c.relative);
        item.GetGameObject().Destroy();
    }
    // Under a scaled parent the viewport's world rectangle scales too.
    viewport.localScale = {0.5f, 0.5f};
    Platform::Ui::RectTransform& inside =
        UI::UiBuild::Rect(viewport.GetGameObject(), "Inside", {100.0f, 100.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(UI::RectTransformVisibilityExtension::IsFullyVisibleFrom(inside, viewport));
    EXPECT_NEAR(UI::RectTransformVisibilityExtension::GetWorldRect(viewport).width, 200.0f, 1e-3f);
}

TEST_F(HelpAndSlotTest, ARewardSlotShowsItsRewardTheMysteryCoverOrTheTakenMark) {
    struct Case {
        bool hidden;
        bool taken;
        bool icon;
        bool cover;
        bool mark;
    };
    // Taken wins over hidden: with both set, the slot shows the icon and the mark, and the mystery
    // cover stays away.
    const std::vector<Case> cases{
        {false, false, true, false, false},
        {true, false, false, true, false},
        {false, true, true, false, true},
        {true, true, true, false, true},
    };
    UI::RewardSlot& slot = UI::RewardSlot::Create(Root(), 160.0f);
    auto reward = std::make_shared<Game::Reward>();
    reward->RewardType = Game::RewardType::Premium;
    for (const Case& c : cases) {
        // One slot serves all the cases, so each SetReward must also undo the previous state; the
        // cover of the second case has to be gone in the third.
        slot.SetReward(reward, c.hidden, c.taken, "Chapter 3");
        EXPECT_EQ(slot.IsIconShown(), c.icon) << c.hidden << c.taken;
        EXPECT_EQ(slot.IsHiddenOverlayShown(), c.cover) << c.hidden << c.taken;
        EXPECT_EQ(slot.IsTakenOverlayShown(), c.mark) << c.hidden << c.taken;
    }
    slot.SetReward(reward, true, false, "Chapter 3");
    EXPECT_EQ(slot.DetailText(), "What could be inside?");
    // Marking a hidden reward as taken reveals it: the icon appears and the mystery question gives
    // way to the reward's own text.
    slot.SetRewardTaken();
    EXPECT_TRUE(slot.IsIconShown());
    EXPECT_TRUE(slot.IsTakenOverlayShown());
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the tag.
    EXPECT_EQ(slot.DetailText().rfind("<smallcaps>", 0), 0u);
}

TEST_F(HelpAndSlotTest, ATapExplainsTheRewardUnlessTheSlotHasItsOwnAction) {
    UI::RewardSlot& slot = UI::RewardSlot::Create(Root(), 160.0f);
    auto reward = std::make_shared<Game::Reward>();
    slot.SetReward(reward, true, false, "Milestone 2");
    slot.OnTap();
    UI::GenericPopupV2::GenericPopupView* view = ui->GenericPopupView();
    ASSERT_TRUE(view->IsShowing());
    EXPECT_EQ(view->TitleText()->Text(), "<smallcaps>Milestone 2");
    // The popup is hidden before the second tap; otherwise the last check couldn't tell whether
    // that tap had opened one.
    view->Hide();

    int own = 0;
    // Once a callback is set, a tap runs it in place of the explaining popup.
    slot.SetButtonCallback([&own] { ++own; });
    slot.OnTap();
    EXPECT_EQ(own, 1);
    EXPECT_FALSE(view->IsShowing());
}

} // namespace
