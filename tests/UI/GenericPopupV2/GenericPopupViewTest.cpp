/*
 * Drives popups from the builder or from rules content through the controller's queue into the one
 * view, then reads back what the view shows. The fixture's helpers turn the live children of the
 * content column and the button row into plain names and labels, and press buttons by position.
 * Popups shown while another is open wait their turn, so many tests tap or go back to bring up the
 * next one. Ads are faked: a tap records a request, and the test itself decides when and how it
 * ends.
 */
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "UI/AdButton.h"
#include "UI/GenericPopupListEntryData.h"
#include "UI/GenericPopupV2/GenericPopupButtonView.h"
#include "UI/GenericPopupV2/GenericPopupListEntryView.h"
#include "UI/MainScreen.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <string>
#include <vector>

namespace {

using UI::GenericPopupListEntryData;
using UI::GenericPopupV2::GenericPopupButtonView;
using UI::GenericPopupV2::GenericPopupListEntryView;

// Builds a new main screen for each test and keeps raw pointers to its controller and popup view;
// the fixture doesn't delete them.
class GenericPopupViewTest : public UiFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because the next lines use the scene and root it provides.
        UiFixture::SetUp();
        ui = &root.BuildMainScreen(GetScene());
        view = ui->GenericPopupView();
    }

    // The live children of the content column, by name.
    std::vector<std::string> ContentNames() const {
        std::vector<std::string> names;
        for (const auto& child : view->ContentParent()->GetGameObject().Children()) {
            // A destroyed child can still be listed by its parent, so without this check leftovers
            // of an earlier popup could show up among the names.
            if (!child->IsDestroyed()) {
                names.push_back(child->Name());
            }
        }
        return names;
    }
    // The shown buttons, left to right: the label of each, "AD" for the rewarded-video button.
    std::vector<std::string> ButtonLabels() const {
        std::vector<std::string> labels;
        for (const auto& child : view->ButtonsParent()->GetGameObject().Children()) {
            // Unlike the content names, this also skips inactive children, because a button may
            // exist in the row without being shown.
            if (child->IsDestroyed() || !child->ActiveSelf()) {
                continue;
            }
            // The ad component is tested first, so a button that carries both components is
            // reported as "AD" and not by its label.
            if (child->GetComponent<UI::AdButton>() != nullptr) {
                labels.push_back("AD");
            } else if (auto* button = child->GetComponent<GenericPopupButtonView>()) {
                labels.push_back(button->Label()->Text());
            }
        }
        return labels;
    }
    // Presses the shown button at a zero-based position. It counts every live, active child, while
    // ButtonLabels lists only the two known button kinds, so the positions agree as long as the
    // row shows nothing else.
    void Tap(std::size_t index) {
        std::size_t seen = 0;
        for (const auto& child : view->ButtonsParent()->GetGameObject().Children()) {
            if (child->IsDestroyed() || !child->ActiveSelf()) {
                continue;
            }
            if (seen++ == index) {
                // The click event is invoked directly and Interactable isn't consulted, so a test
                // that cares about it has to check it separately.
                child->GetComponent<Platform::Ui::Button>()->onClick.Invoke();
                // Leaving at once matters: the click may close the popup or show the next one,
                // which can change the children this loop is walking over.
                return;
            }
        }
        // FAIL only leaves Tap; the calling test carries on with its next line.
        FAIL() << "no button " << index;
    }

    UI::UIController* ui = nullptr;
    UI::GenericPopupV2::GenericPopupView* view = nullptr;
};

TEST_F(GenericPopupViewTest, TitlesAndButtonLabelsTranslateOrStandAsTheyAre) {
    struct Case {
        std::string title;
        bool explicitTitle;
        std::string expectedTitle;
        std::string label;
        bool explicitLabel;
        std::string expectedLabel;
    };
    // Translated titles get a closing small-caps tag and literal ones don't. Button labels are
    // upper-cased in both modes, and "straße" becoming "STRASSE" shows that this can lengthen the
    // text.
    const std::vector<Case> cases{
        {"Main/NotEnoughPremiumTitle", false, "<smallcaps>Not Enough Prisms</smallcaps>", "Main/ButtonOk", false, "OK"},
        // A literal title keeps its text; its small caps run to the end.
        {"Removed Events!", true, "<smallcaps>Removed Events!", "straße", true, "STRASSE"},
        // A default text where a term is expected shows the text itself rather than nothing.
        {"Nice!", false, "<smallcaps>Nice!</smallcaps>", "Nice!", false, "NICE!"},
    };
    for (const Case& c : cases) {
        // The builder is kept in a variable so that the two choices below configure the same popup
        // before Show.
        auto data = ui->GenericPopup();
        c.explicitTitle ? data.SetupExplicitly(c.title) : data.Setup(c.title);
        c.explicitLabel ? data.AddButtonExplicitly(c.label, nullptr) : data.AddButton(c.label, nullptr);
        data.Show();
        EXPECT_EQ(view->TitleText()->Text(), c.expectedTitle) << c.title;
        EXPECT_EQ(ButtonLabels(), std::vector<std::string>{c.expectedLabel}) << c.label;
        // Closes the popup so that the next case is shown at once instead of waiting in the queue
        // behind this one.
        Tap(0);
    }
}

TEST_F(GenericPopupViewTest, ListRowsGatherInTheFirstBlocksPlaceAndAlternateAcrossBlocks) {
    const std::vector<GenericPopupListEntryData> first{{"Hits", "12"}, {"Damage", "3.4k"}, {"Levels", "7"}};
    const std::vector<GenericPopupListEntryData> second{{"Sparks", "40"}, {"Merges", "3"}};
    ui->GenericPopup()
        .SetupExplicitly("Stats")
        .AddTextExplicitly("before")
        .AddListEntries(first)
        .AddTextExplicitly("between")
        .AddListEntries(second)
        .Show();

    // Two list blocks were added but only one "List" appears, ahead of the second text: the later
    // rows join the first block's object.
    EXPECT_EQ(ContentNames(), (std::vector<std::string>{"Text", "List", "Text"}));
    Platform::GameObject* list = view->ContentParent()->GetGameObject().Find("List");
    ASSERT_NE(list, nullptr);
    std::vector<GenericPopupListEntryView::Style> styles;
    std::vector<std::string> lefts;
    for (const auto& row : list->Children()) {
        auto* entry = row->GetComponent<GenericPopupListEntryView>();
        styles.push_back(entry->RowStyle());
        lefts.push_back(entry->Left()->Text());
    }
    using S = GenericPopupListEntryView::Style;
    // The style goes on from the previous block. "Sparks" is the fourth row overall and gets Two;
    // if the count restarted with its block, it would get One.
    EXPECT_EQ(styles, (std::vector<S>{S::One, S::Two, S::One, S::Two, S::One}));
    EXPECT_EQ(lefts, (std::vector<std::string>{"Hits", "Damage", "Levels", "Sparks", "Merges"}));
    // The first style's light text is the theme's text brightened, never past full.
    const Platform::ColorF light = list->Children()[0]->GetComponent<GenericPopupListEntryView>()->Left()->color;
    EXPECT_EQ(light, GenericPopupListEntryView::LightTextColor(UI::UIController::TextNormalColor()));
}

TEST_F(GenericPopupViewTest, LightTextKeepsEveryChannelInRange) {
    struct Case {
        Platform::ColorF theme;
        Platform::ColorF light;
    };
    // The expected values are the theme's channels times 1.25, capped at 1, alpha included: 0.4
    // gives 0.5, while 0.9 would give 1.125 and stays at 1.
    const std::vector<Case> cases{
        {{0.4f, 0.6f, 0.8f, 0.8f}, {0.5f, 0.75f, 1.0f, 1.0f}},
        {{0.9f, 0.2f, 0.0f, 1.0f}, {1.0f, 0.25f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const Platform::ColorF light = GenericPopupListEntryView::LightTextColor(c.theme);
        EXPECT_FLOAT_EQ(light.r, c.light.r);
        EXPECT_FLOAT_EQ(light.g, c.light.g);
        EXPECT_FLOAT_EQ(light.b, c.light.b);
        EXPECT_FLOAT_EQ(light.a, c.light.a);
    }
}

TEST_F(GenericPopupViewTest, RewardedVideoButtonKeepsItsPlaceAndClosesThePopupWhenTheAdEnds) {
    // The ad is made available before the popup is built, and the button is then expected to be
    // interactable.
    ads.Available.insert("DefaultRewardedVideo");
    int allDone = 0;
    int failures = 0;
    auto offer = [&] {
        ui->GenericPopup()
            .SetupExplicitly("Offer")
            .AddButtonExplicitly("No", nullptr)
            .AddButtonForRewardedVideo(
                "DefaultRewardedVideo", "Main/ButtonOk", [] { return true; }, nullptr, [] {},
                [&failures](const std::string&) { ++failures; }, [&allDone] { ++allDone; })
            .AddButtonExplicitly("Later", nullptr)
            .Show();
    };
    offer();
    EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"NO", "AD", "LATER"}));
    EXPECT_TRUE(view->RewardedVideoButton()->Interactable());

    // Position 1 is the ad button, since it keeps its place between the two plain ones.
    Tap(1);
    ASSERT_EQ(ads.Requests.size(), 1u);
    // A failure runs the failure callback and nothing else closes the popup, so the same button
    // can be tapped again and must create a second request.
    ads.Requests[0].Failure("no fill");
    EXPECT_TRUE(view->IsShowing()) << "a video that fails to show leaves the popup open";

    Tap(1);
    ASSERT_EQ(ads.Requests.size(), 2u);
    ads.Requests[1].AllDone();
    // Each callback ran once over the two attempts: the failed one didn't count as done, and the
    // finished one added no failure.
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(view->IsShowing());
}

TEST_F(GenericPopupViewTest, AnAdEndingAfterTheBackKeyClosedItsPopupLeavesTheNextPopupShown) {
    ads.Available.insert("DefaultRewardedVideo");
    int firstClosed = 0;
    ui->GenericPopup()
        .SetupExplicitly("Offer", nullptr, [&firstClosed] { ++firstClosed; })
        .AddButtonForRewardedVideo(
            "DefaultRewardedVideo", "Main/ButtonOk", [] { return true; }, nullptr, [] {}, [](const std::string&) {},
            nullptr)
        .Show();
    // "Offer" is still open, so this popup only joins the queue until the back key closes the
    // first.
    ui->GenericPopup().SetupExplicitly("Next").AddButtonExplicitly("Ok", nullptr).Show();
    Tap(0);
    ASSERT_EQ(ads.Requests.size(), 1u);

    ui->OnBackButton();
    EXPECT_EQ(view->ShownData()->Title, "Next");
    // The late end of the ad belongs to "Offer", which is already gone. If it closed whatever is
    // on screen, "Next" would vanish without the player having touched it.
    ads.Requests[0].AllDone();
    EXPECT_TRUE(view->IsShowing());
    EXPECT_EQ(view->ShownData()->Title, "Next");
    // "Next" is on screen and the count is still 1, so the queue includes the popup being shown.
    EXPECT_EQ(ui->QueuedGenericPopupCount(), 1u);
    // The close callback ran for the back key and must not run again when the ad ends.
    EXPECT_EQ(firstClosed, 1);
}

TEST_F(GenericPopupViewTest, AButtonsActionRunsBeforeTheCloseAndMayQueueTheNextPopup) {
    std::vector<std::string> order;
    ui->GenericPopup()
        .SetupExplicitly("Ask", nullptr, [&order] { order.push_back("closed Ask"); })
        .AddButtonExplicitly("Yes",
                             [&] {
                                 order.push_back("yes");
                                 // Called while "Ask" is still open, so "Thanks" is queued first
                                 // and the close that follows brings it up.
                                 ui->GenericPopup().SetupExplicitly("Thanks").AddButtonExplicitly("Ok", nullptr).Show();
                             })
        .Show();
    Tap(0);
    EXPECT_EQ(order, (std::vector<std::string>{"yes", "closed Ask"}));
    ASSERT_TRUE(view->IsShowing());
    EXPECT_EQ(view->ShownData()->Title, "Thanks");
    EXPECT_EQ(ButtonLabels(), std::vector<std::string>{"OK"});
}

TEST_F(GenericPopupViewTest, ContentFromTheRulesPlacesThePreviewAndDrawsTheAcceptLabel) {
    Game::GenericPopupContent content;
    content.Title = "NimbraControls/Title";
    content.Texts = {"first", "second"};
    // The preview goes in front of the text with this index, here between "first" and "second".
    content.NimbraControlsPreviewAt = 1;
    content.Buttons.push_back(Game::GenericPopupContent::GenericAcceptButton());
    ui->ShowGenericPopup(content);
    EXPECT_EQ(ContentNames(), (std::vector<std::string>{"Text", "NimbraControlsPreview", "Text"}));
    const std::vector<std::string> accepts = {"OK", "GREAT", "NICE", "GOT IT", "AWESOME", "SURE"};
    // This has to stop the test on failure, because the next line reads the first label without
    // checking that there is one.
    ASSERT_EQ(ButtonLabels().size(), 1u);
    // The accept label may be any of the six, so the test asks for membership instead of one fixed
    // text.
    EXPECT_NE(std::find(accepts.begin(), accepts.end(), ButtonLabels()[0]), accepts.end()) << ButtonLabels()[0];
}

TEST_F(GenericPopupViewTest, AnOfferCardThatCannotBeBuiltIsLeftOutAndTheQueueGoesOn) {
    ui->GenericPopup()
        .SetupExplicitly("Bundle")
        .AddIapOffer({"com.example.velmora.1.huge", "slot", "IapIconHuge"})
        .AddTextExplicitly("Only today")
        .AddButtonExplicitly("Ok", nullptr)
        .Show();
    ui->GenericPopup().SetupExplicitly("After").AddButtonExplicitly("Ok", nullptr).Show();
    // The failed card is reported in the log, and the popup is still shown with its remaining text
    // and button.
    EXPECT_TRUE(Logged("cannot display iap offer with id com.example.velmora.1.huge"));
    EXPECT_EQ(ContentNames(), std::vector<std::string>{"Text"});
    // Closing this popup must still bring up "After"; a failed card that stalled the queue would
    // be caught here.
    Tap(0);
    EXPECT_EQ(view->ShownData()->Title, "After");
}

TEST_F(GenericPopupViewTest, ContentFromTheRulesShowsItsTextsLiterally) {
    Game::GenericPopupContent content;
    content.Title = "Popups/ErrorTitle";
    // The text contains a real term on purpose: it must stay untranslated, while the same term as
    // a button label below becomes "OK".
    content.Texts.push_back("Main/ButtonOk stays as written");
    content.Buttons.push_back({"Main/ButtonOk", true, nullptr});
    ui->ShowGenericPopup(content);
    Platform::GameObject* text = view->ContentParent()->GetGameObject().Find("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Platform::Ui::Label>()->Text(), "Main/ButtonOk stays as written");
    EXPECT_EQ(ButtonLabels(), std::vector<std::string>{"OK"});
}

TEST_F(GenericPopupViewTest, APopupWithoutButtonsClosesOnlyByTheBackKey) {
    ui->GenericPopup().SetupExplicitly("Wait").AddTextExplicitly("...").Show();
    EXPECT_TRUE(ButtonLabels().empty());
    // With an empty button row, Tap would have nothing to press, so the test closes the popup
    // through the controller's back handling.
    ui->OnBackButton();
    EXPECT_FALSE(view->IsShowing());
}

} // namespace
