/*
 * Tests how UIController queues generic popups, keeps the back-key stack, tracks held pointers and
 * sets up the main screen's speed-up button and loading indicator. The fixture builds a main
 * screen on a manual clock, so timed behaviour advances only when a test runs frames. Tests act
 * through the controller or its widgets, then read its queue and stack, the recorded sounds and
 * the captured log lines. StackPopup stands in for a feature popup and counts how often it was
 * hidden.
 */
#include "UI/UIController.h"
#include "Game/FieldController.h"
#include "Platform/Device/Display.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/PointerData.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/MainScreen.h"
#include "UI/UiFixture.h"

#include <string>
#include <vector>

namespace {

using Game::Audio::UIAudioClipType;
using UI::UIController;

// A feature popup as the screens make them: on the stack while shown, closed by its own button or the back key.
class StackPopup final : public Platform::Component, public UI::IBackButtonStackObject {
public:
    // Handed to the controller as the popup's answer to whether an animation keeps it from
    // closing.
    bool blocking = false;
    // Tests read this after Hide has destroyed the object without running a frame in between, so
    // they rely on Destroy not freeing the component at once.
    int hides = 0;

    void Open() { UIController::Instance->PushToBackButtonStack(*this); }
    bool IsBlockingForAnimation() override { return blocking; }
    // Reports the close before destroying the object, so the controller handles its stack entry
    // while the popup is still live.
    void Hide() override {
        ++hides;
        UIController::Instance->OnPopupClose(*this);
        GetGameObject().Destroy();
    }
};

class UIControllerTest : public UiFixture {
protected:
    // The base SetUp comes first, so the log capture and the English terms are in place while the
    // main screen is built.
    void SetUp() override {
        UiFixture::SetUp();
        ui = &root.BuildMainScreen(GetScene());
    }

    // Creates the popup under the screen's popup parent but does not open it. It joins the stack
    // only through Open.
    StackPopup& MakePopup(const std::string& name) {
        return GetScene().CreateObject(name, ui->PopupsParent()).AddComponent<StackPopup>();
    }
    UI::GenericPopupV2::GenericPopupView& View() { return *ui->GenericPopupView(); }
    // An empty string means no popup is showing or it has no data, so tests can compare titles
    // without null checks.
    std::string ShownTitle() {
        return View().IsShowing() && View().ShownData() != nullptr ? View().ShownData()->Title : std::string();
    }
    // Closes the generic popup as its first button would.
    void TapFirstButton() {
        Platform::GameObject& buttons = View().ButtonsParent()->GetGameObject();
        for (const auto& child : buttons.Children()) {
            // Rebuilding the popup can leave inactive or destroyed buttons among the children, so
            // the first live one is taken.
            if (child->ActiveSelf() && !child->IsDestroyed()) {
                child->GetComponent<Platform::Ui::Button>()->onClick.Invoke();
                return;
            }
        }
        FAIL() << "no button";
    }

    UIController* ui = nullptr;
};

TEST_F(UIControllerTest, GenericPopupsShowOneAtATimeInTheOrderQueued) {
    int firstOpened = 0;
    for (const char* title : {"First", "Second", "Third"}) {
        ui->GenericPopup()
            .SetupExplicitly(title, [&firstOpened, title] { firstOpened += std::string(title) == "First"; })
            .AddButtonExplicitly("Ok", nullptr)
            .Show();
    }
    // Each queued popup rebuilds the visible one, so the first's open action ran once per popup queued.
    EXPECT_EQ(ShownTitle(), "First");
    EXPECT_EQ(firstOpened, 3);
    // The visible popup stays in the queue until it is closed, so it counts as one of the three.
    EXPECT_EQ(ui->QueuedGenericPopupCount(), 3u);

    std::vector<std::string> shown;
    while (View().IsShowing()) {
        // The title is read before the tap, because closing one popup brings up the next within
        // the same call.
        shown.push_back(ShownTitle());
        TapFirstButton();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(ui->QueuedGenericPopupCount(), 0u);
    // Open for each queued popup, nothing when the next one follows, Close after the last.
    EXPECT_EQ(audio.Played, (std::vector<UIAudioClipType>{UIAudioClipType::Open, UIAudioClipType::Open,
                                                          UIAudioClipType::Open, UIAudioClipType::Close}));
}

TEST_F(UIControllerTest, BackKeyClosesTheGenericPopupBeforeAnyStackedPopup) {
    StackPopup& options = MakePopup("Options");
    options.Open();
    ui->GenericPopup().SetupExplicitly("Note").AddButtonExplicitly("Ok", nullptr).Show();

    ui->OnBackButton();
    EXPECT_FALSE(View().IsShowing());
    // The first key press went to the generic popup alone: the stacked one was neither hidden nor
    // removed.
    EXPECT_EQ(options.hides, 0);
    EXPECT_EQ(ui->BackButtonStack().size(), 1u);

    ui->OnBackButton();
    EXPECT_EQ(options.hides, 1);
    EXPECT_TRUE(ui->BackButtonStack().empty());
}

TEST_F(UIControllerTest, BackKeyWaitsForABlockingPopupAndThenClosesItWithoutTheCloseSound) {
    StackPopup& pick = MakePopup("SkillPick");
    pick.blocking = true;
    pick.Open();
    // Drops the sound recorded when the popup opened, so that the final check sees only what the
    // back key caused.
    audio.Played.clear();

    ui->OnBackButton();
    EXPECT_EQ(pick.hides, 0);
    // The text is matched exactly as it is logged, odd punctuation included.
    EXPECT_TRUE(Told("don;t"));

    pick.blocking = false;
    ui->OnBackButton();
    EXPECT_EQ(pick.hides, 1);
    EXPECT_TRUE(ui->BackButtonStack().empty());
    EXPECT_TRUE(audio.Played.empty()) << "off the stack before it closes, so its own close pops nothing";
}

TEST_F(UIControllerTest, BackKeyOnAnEmptyStackOnlySendsTheAppAway) {
    ui->OnBackButton();
    EXPECT_TRUE(Told("would go to the background"));
    // With nothing to close, the key leaves only the log line: no sound is played and no popup
    // appears.
    EXPECT_TRUE(audio.Played.empty());
    EXPECT_FALSE(View().IsShowing());
}

TEST_F(UIControllerTest, StackTakesEachPopupOnceAndOnlyClosesFromTheTop) {
    StackPopup& lower = MakePopup("Lower");
    StackPopup& upper = MakePopup("Upper");
    lower.Open();
    upper.Open();
    // Pushing an object already on the stack changes nothing and plays nothing: three calls to
    // Open give two entries and two sounds.
    upper.Open();
    // The stack lists its top first, so the popup opened last is at the front.
    EXPECT_EQ(ui->BackButtonStack(), (std::vector<UI::IBackButtonStackObject*>{&upper, &lower}));
    EXPECT_EQ(audio.Played, (std::vector<UIAudioClipType>{UIAudioClipType::Open, UIAudioClipType::Open}));

    ui->OnPopupClose(lower);
    EXPECT_EQ(ui->BackButtonStack().size(), 2u) << "an entry below the top is not popped";

    // A popup destroyed under another one leaves no entry behind, and the back key goes to the live one.
    lower.GetGameObject().Destroy();
    EXPECT_EQ(ui->BackButtonStack(), (std::vector<UI::IBackButtonStackObject*>{&upper}));
    ui->OnBackButton();
    // The first press closed the upper popup. This one finds the stack empty and sends the app
    // away, without reaching the destroyed popup.
    ui->OnBackButton();
    EXPECT_EQ(upper.hides, 1);
    EXPECT_EQ(lower.hides, 0);
    EXPECT_TRUE(Told("would go to the background"));
}

TEST_F(UIControllerTest, ClosingAndReopeningAKindLeavesOneEntry) {
    StackPopup& shop = MakePopup("Marketplace");
    shop.Open();
    audio.Played.clear();
    // Closed by its own button, the popup is still on top when it reports the close, so it is
    // popped with a Close sound. Through the back key it has already left the stack and stays
    // silent.
    shop.Hide();
    StackPopup& reopened = MakePopup("Marketplace");
    reopened.Open();
    // Entries are objects, not names: the new popup shares its name with the old one, and only the
    // new one is listed.
    EXPECT_EQ(ui->BackButtonStack(), (std::vector<UI::IBackButtonStackObject*>{&reopened}));
    EXPECT_EQ(audio.Played, (std::vector<UIAudioClipType>{UIAudioClipType::Close, UIAudioClipType::Open}));
}

TEST_F(UIControllerTest, FieldSpeedsUpWhileAnyPointerIsHeld) {
    Game::FieldController* field = nullptr;
    GetScene().Instantiate(
        "Field", nullptr, [&](Platform::GameObject& object) { field = &object.AddComponent<Game::FieldController>(); },
        false);
    // Puts the field into the instance slot, so that the controller's presses have a field to
    // speed up.
    root.Use(Game::FieldController::Instance, field);
    Run(0.04); // the first frame's routine connects the press areas
    // Held pointers are tracked by id in the order they went down. The field stays fast until the
    // last one is lifted, or until the app is suspended.
    Platform::GameObject* press = GetScene().Find("MainScreen/FieldHoldDown");
    ASSERT_NE(press, nullptr);
    auto* area = press->GetComponent<Platform::Ui::HoldDownButton>();
    auto pointer = [](int id) {
        Platform::Ui::PointerData data;
        data.pointerId = id;
        return data;
    };

    area->OnPointerDown(pointer(1));
    area->OnPointerDown(pointer(2));
    area->OnPointerDown(pointer(2));
    EXPECT_EQ(ui->DownPointerIds(), (std::vector<int>{1, 2})) << "each finger counts once";
    area->OnPointerUp(pointer(1));
    // Pointer 2 is still down, so lifting pointer 1 does not slow the field.
    EXPECT_TRUE(field->IsBashing());
    area->OnPointerUp(pointer(2));
    EXPECT_FALSE(field->IsBashing());

    area->OnPointerDown(pointer(3));
    EXPECT_TRUE(field->IsBashing());
    // No pointer-up arrives in this case, so suspending has to clear the held ids itself.
    // Otherwise the field would stay fast with no finger on it.
    ui->OnSuspend();
    EXPECT_FALSE(field->IsBashing());
    EXPECT_TRUE(ui->DownPointerIds().empty());
}

TEST_F(UIControllerTest, SpeedUpButtonShowsOnlyOnNarrowScreens) {
    // The button shows when width divided by height is below 0.69. 690 / 1000 is exactly 0.69 and
    // hides it, while 689 / 1000 = 0.689 shows it.
    struct Case {
        Platform::Vec2 screen;
        bool shown;
    };
    const std::vector<Case> cases{
        {{1080.0f, 1920.0f}, true},  // 9:16, 0.5625
        {{1536.0f, 2048.0f}, false}, // 3:4, 0.75
        {{690.0f, 1000.0f}, false},  // exactly the threshold
        {{689.0f, 1000.0f}, true},
    };
    Platform::GameObject* parent = GetScene().Find("MainScreen/SpeedUpButtonParent");
    ASSERT_NE(parent, nullptr);
    for (const Case& c : cases) {
        ui->EvaluateScreenSize(c.screen);
        EXPECT_EQ(parent->ActiveSelf(), c.shown) << c.screen.x << " x " << c.screen.y;
    }
}

// The first frame decides by the screen the game is shown on: a window wider than 0.69 of its height hides the
// separate speed-up button.
TEST_F(UIControllerTest, TheFirstFrameDecidesByTheRealScreenSize) {
    // 1200 / 900 is about 1.33, well above the threshold.
    Platform::Display::SetScreenSize(Platform::Display::ScreenPixels{1200, 900});
    Run(0.1);
    // Cleared before the assertions, since a failed ASSERT returns at once and would leave the
    // override set for later tests.
    Platform::Display::SetScreenSize(std::nullopt);
    Platform::GameObject* parent = GetScene().Find("MainScreen/SpeedUpButtonParent");
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(parent->ActiveSelf());
}

TEST_F(UIControllerTest, StartUpIndicatorFadesInTurnsClockwiseAndGoesAway) {
    Run(0.1);
    Platform::Ui::Image* indicator = ui->LoadingIndicator();
    ASSERT_NE(indicator, nullptr);
    auto* rect = indicator->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    Run(1.0);
    EXPECT_NEAR(indicator->color.a, 1.0f, 0.01f);
    // Clockwise turning makes the rotation negative, so the sign is flipped. After 1.1 seconds in
    // all, 61 degrees a second gives about 67, inside the limits below.
    const float turned = -rect->localRotation;
    EXPECT_GT(turned, 55.0f);
    EXPECT_LT(turned, 70.0f) << "61 degrees a second";
    Run(9.0);
    EXPECT_FALSE(indicator->GetGameObject().ActiveSelf());
    // Allows between five and nine seconds of turning, 304 to 550 degrees with one degree of
    // slack. The rotation is compared as a running total, not wrapped at 360.
    EXPECT_GE(-rect->localRotation, 61.0f * 5.0f - 1.0f);
    EXPECT_LE(-rect->localRotation, 61.0f * 9.0f + 1.0f);
}

TEST_F(UIControllerTest, PopupsWithoutAMainScreenAreLoggedNotQueued) {
    // A second controller for which no main screen is built. Its popup must not wait in a queue
    // that nothing would show, so its title goes to the log instead.
    UIController headless;
    headless.ShowGenericPopup({"Removed Events!", false, {"text"}, {{"Okay", false, nullptr}}});
    EXPECT_EQ(headless.QueuedGenericPopupCount(), 0u);
    EXPECT_TRUE(Told("Removed Events!"));
}

} // namespace
