/*
 * Checks the questions asked before play begins: the consent information is fetched, the privacy
 * policy is accepted where that is needed, the consent form is shown, and then the main scene
 * loads once. The popup tests use a consent platform that holds its callbacks until the test
 * answers, so the state between two steps can be examined. Answers live in the preferences, which
 * every popup test starts with an empty folder. The tests at the end boot the whole game and go
 * through the same questions by touch, over a restart, and with nobody to ask.
 */
#include "UI/GDPRConsentPopup.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Settings/AppAddresses.h"
#include "Harness/GameHarness.h"
#include "Platform/App/AppHost.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "TestOutput.h"
#include "UI/Driving/UiDriver.h"
#include "UI/ScreenPicture.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::ConsentFlags;
using Platform::ConsentPlatform;
using Platform::Preferences;
using UI::GDPRConsentPopup;

// A consent platform whose answers come only when the test gives them, as a slow one's would.
class SlowConsentPlatform final : public ConsentPlatform {
public:
    // Keeps the callback without calling it, so the splash stays in this step until the test
    // answers.
    void RequestConsentInfoUpdate(Callback done) override {
        Calls.push_back("info");
        InfoDone = std::move(done);
    }
    void LoadAndShowConsentFormIfRequired(Platform::GameObject&, Callback done) override {
        Calls.push_back("form");
        FormDone = std::move(done);
    }
    bool IsConsentFormRequired() const override { return true; }

    // Records the requests in order, which lets a test show that the form was not asked for too
    // early.
    std::vector<std::string> Calls;
    Callback InfoDone;
    Callback FormDone;
};

class GDPRConsentPopupTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        const auto folder = TestOutput::Folder() / "GDPRConsentPopup";
        // Stored answers from an earlier run would skip the questions, so the folder is emptied
        // before the preferences are opened in it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Preferences::ResetForTests();
        Preferences::Open(folder / "prefs.json");
        root.Use(ConsentPlatform::Instance, &platform);
        // Records the address and reports success, so no browser opens. The handler captures this
        // fixture, which is why TearDown replaces it with an empty one.
        Platform::UrlOpener::SetHandlerForTests([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override {
        Platform::UrlOpener::SetHandlerForTests({});
        Preferences::ResetForTests();
        UiFixture::TearDown();
    }

    GDPRConsentPopup& MakeSplash() {
        // The callback that would load the main scene just counts, so a missing load and a double
        // one both show up.
        GDPRConsentPopup& splash = GDPRConsentPopup::Create(GetScene(), [this] { ++mainLoads; });
        splash.Canvas()->SetScreenSize(540, 960);
        return splash;
    }
    // The consent platform's answer to the information update, storing what a real one would.
    void AnswerInfo(std::optional<int> gdprApplies, const std::string& error = "") {
        // Without a value the key stays unset, as after an update that failed.
        if (gdprApplies.has_value()) {
            Preferences::SetInt(ConsentPlatform::GdprAppliesKey, *gdprApplies);
        }
        ASSERT_TRUE(platform.InfoDone);
        // The slot is emptied before the callback runs, so a second answer without a new request
        // fails the assertion above.
        std::exchange(platform.InfoDone, {})(error);
    }
    // The path is relative to the accept screen's panel. The tap goes through the pointer
    // dispatcher at the object's centre and does not invoke the button directly, so a covered or
    // misplaced button would be noticed.
    void Tap(GDPRConsentPopup& splash, const std::string& path) {
        Platform::GameObject* object = GetScene().Find("Splash/AcceptScreen/Panel/" + path);
        ASSERT_NE(object, nullptr) << path;
        Platform::Ui::Canvas& screen = *splash.Canvas();
        // Headless, nothing else lays the screen out.
        screen.RebuildLayout();
        const auto* rect = object->GetComponent<Platform::Ui::RectTransform>();
        // The centre is taken from the object's local space to the world and from there to canvas
        // coordinates, which the dispatcher expects.
        const Platform::RenderPoint at = screen.WorldToCanvas(rect->LocalToWorld().Apply(rect->Rect().Center()));
        Platform::Ui::PointerDispatcher pointers(screen);
        pointers.Handle({Platform::PointerPhase::Down, 0, at});
        pointers.Handle({Platform::PointerPhase::Up, 0, at});
    }

    SlowConsentPlatform platform;
    std::vector<std::string> opened;
    int mainLoads = 0;
};

TEST_F(GDPRConsentPopupTest, TheMainSceneLoadsOnlyOnceThePolicyIsAcceptedWhereNeededAndTheFormIsDismissed) {
    struct Case {
        const char* name;
        std::optional<int> gdprApplies;
        bool acceptedBefore;
        std::string infoError;
        bool acceptScreen;
    };
    // The accept screen belongs to one case, where the rules apply and nothing was accepted
    // before. A failed update must not show it either, and it must not block the start.
    const Case cases[] = {
        {"the rules do not apply", 0, false, "", false},
        {"first start under the rules", 1, false, "", true},
        {"a later start after the acceptance", 1, true, "", false},
        {"the information update failed", std::nullopt, false, "no network", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so stored answers, recorded calls and the load count are
        // reset for each. The opened addresses are not, which works because a single case opens
        // the policy.
        Preferences::DeleteAll();
        platform.Calls.clear();
        platform.ResetForTests();
        mainLoads = 0;
        if (c.acceptedBefore) {
            // Stored before the splash is created, as an acceptance from an earlier start would
            // be.
            Preferences::SetInt(GDPRConsentPopup::PP_KEY, 1);
        }
        GDPRConsentPopup& splash = MakeSplash();
        Frame();
        EXPECT_EQ(platform.Calls, (std::vector<std::string>{"info"}));
        EXPECT_FALSE(splash.IsAcceptScreenShown()) << "nothing is asked before the consent information is known";

        AnswerInfo(c.gdprApplies, c.infoError);
        Frame();
        EXPECT_EQ(splash.IsAcceptScreenShown(), c.acceptScreen);
        if (c.acceptScreen) {
            EXPECT_TRUE(splash.IsWaitingForPlayer());
            Tap(splash, "PrivacyPolicyButton");
            EXPECT_EQ(opened, (std::vector<std::string>{Game::Settings::AppAddresses::PrivacyPolicy()}));
            // Reading the policy does not count as accepting it: after a full second there is
            // still no form and no stored acceptance.
            Run(1.0);
            EXPECT_EQ(platform.Calls, (std::vector<std::string>{"info"})) << "the form waits for the acceptance";
            EXPECT_FALSE(Preferences::HasKey(GDPRConsentPopup::PP_KEY));
            Tap(splash, "AcceptButton");
            Frame();
            EXPECT_EQ(Preferences::GetInt(GDPRConsentPopup::PP_KEY, 0), 1);
        }
        // The form follows the information in every case, even after a failed update.
        EXPECT_EQ(platform.Calls, (std::vector<std::string>{"info", "form"}));
        Run(0.5);
        EXPECT_EQ(mainLoads, 0) << "the main scene waits for the form";

        // The form's answer is stored before it reports back; nothing of it counts before that.
        Preferences::SetString(ConsentPlatform::PurposeConsentsKey, "1111111111");
        EXPECT_EQ(ConsentPlatform::Current().ConsentInEffect(), ConsentFlags{});
        ASSERT_TRUE(platform.FormDone);
        std::exchange(platform.FormDone, {})("");
        Frame();
        EXPECT_EQ(mainLoads, 1);
        EXPECT_FALSE(splash.IsAcceptScreenShown());
        // The same stored consents count in full when the platform said whether the rules apply,
        // be it 0 or 1. After the failed update that answer is missing, so all flags stay off
        // despite the stored string.
        const ConsentFlags expected = c.gdprApplies.has_value() ? ConsentFlags{true, true, true, true} : ConsentFlags{};
        EXPECT_EQ(ConsentPlatform::Current().ConsentInEffect(), expected)
            << "an unknown answer of the platform is denied";
        // More time must not trigger a second load.
        Run(0.5);
        EXPECT_EQ(mainLoads, 1);
        // Taps find their target by a path below "Splash", so the old splash has to be gone before
        // the next case creates its own.
        splash.GetGameObject().Destroy();
        Frame();
    }
}

TEST_F(GDPRConsentPopupTest, AFailedFormStillLoadsTheMainSceneWithConsentDenied) {
    // With the policy already accepted the splash goes straight to the form, whose failure is the
    // point here.
    Preferences::SetInt(GDPRConsentPopup::PP_KEY, 1);
    MakeSplash();
    Frame();
    AnswerInfo(1);
    Frame();
    ASSERT_TRUE(platform.FormDone);
    std::exchange(platform.FormDone, {})("form could not be loaded");
    Frame();
    // An error from the form must not keep the player out: the main scene loads, nothing is
    // granted and the error is logged.
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(ConsentPlatform::Current().ConsentInEffect(), ConsentFlags{});
    EXPECT_TRUE(Logged("form could not be loaded"));
}

TEST_F(GDPRConsentPopupTest, TheAcceptScreenShowsItsTextsAndButtonsOnTheBackdrop) {
    GDPRConsentPopup& splash = MakeSplash();
    Frame();
    AnswerInfo(1);
    Run(0.5);
    ASSERT_TRUE(splash.IsAcceptScreenShown());

    // The picture is cleared to magenta first, a colour the screen does not use, so any area left
    // undrawn stands out.
    const ScreenPicture picture = ScreenPicture::Of(*splash.Canvas(), {255, 0, 255, 255});
    ASSERT_FALSE(picture.Empty());
    picture.Save("consent-accept-screen.png");

    const auto at = [&](Platform::Vec2 world) { return picture.At(world); };
    const auto bounds = [&](const std::string& path) {
        return GetScene()
            .Find("Splash/AcceptScreen/Panel/" + path)
            ->GetComponent<Platform::Ui::RectTransform>()
            ->WorldBounds();
    };
    const auto bright = [&](const Platform::Ui::UiRect& r) { return picture.BrightPixelsIn(r, 600); };
    // The backdrop covers the screen: no magenta of the cleared picture is left at a corner.
    const uint8_t* corner = at({20.0f, 1900.0f});
    // Red, green and blue must each lie within 6 of this dark blue, which magenta with its 255, 0,
    // 255 misses by far.
    EXPECT_NEAR(corner[0], 15, 6);
    EXPECT_NEAR(corner[1], 18, 6);
    EXPECT_NEAR(corner[2], 33, 6);
    // Near the left end of the accept button lies its green, away from the highlight and the text.
    const Platform::Ui::UiRect accept = bounds("AcceptButton");
    // Samples 12 units in from the left edge, at half the button's height.
    const uint8_t* green = at({accept.x + 12.0f, accept.Center().y});
    // Compares the channels with one another and not with fixed values, so a slightly different
    // shade of green still passes.
    EXPECT_GT(green[1], green[0] + 80);
    EXPECT_GT(green[1], green[2] + 40);
    EXPECT_GT(bright(bounds("Headline")), 100) << "the headline is drawn";
    EXPECT_GT(bright(accept), 50) << "the button's text is drawn";
    EXPECT_GT(bright(bounds("PrivacyPolicyButton")), 30);
}

} // namespace

namespace {

// Looks the splash up anew on each call and returns null once it is gone, so the tests can use it
// to see whether the questions are over.
UI::GDPRConsentPopup* RunningSplash(Harness::GameHarness& game) {
    Platform::GameObject* object = game.Host().Loop().GetScene().Find("Splash");
    return object != nullptr ? object->GetComponent<UI::GDPRConsentPopup>() : nullptr;
}

TEST(AppStartTest, TheFirstStartAsksByTouchAndALaterStartGoesStraightToPlay) {
    Harness::GameHarness game("ConsentAtStart", false);
    // Has to be set before Boot, since the splash appears during the start. The harness is
    // therefore created with false and booted by hand, unlike in the headless test below.
    game.AskForConsent = true;
    game.Boot();
    UI::GDPRConsentPopup* splash = RunningSplash(game);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(Game::GameController::Instance, nullptr) << "no play before the questions are answered";
    EXPECT_TRUE(splash->IsAcceptScreenShown());

    // The driver works on the splash's canvas, which also holds the consent form that is tapped
    // later.
    UI::Driving::UiDriver driver(game.Host(), splash->Canvas());
    std::string error;
    ASSERT_TRUE(driver.Tap("Splash/AcceptScreen/Panel/AcceptButton", &error)) << error;
    game.Advance(0.1);
    EXPECT_TRUE(ConsentPlatform::Current().IsFormShowing());
    EXPECT_EQ(Game::GameController::Instance, nullptr) << "the consent form comes first";
    // Refusing is an answer too: play begins, but no consent is in effect.
    ASSERT_TRUE(driver.Tap("Splash/ConsentForm/Panel/Refuse", &error)) << error;
    game.Advance(0.1);
    // The splash has been destroyed by now, so the pointer taken above must not be used from here
    // on.
    EXPECT_EQ(RunningSplash(game), nullptr);
    ASSERT_NE(Game::GameController::Instance, nullptr);
    EXPECT_EQ(ConsentPlatform::Current().ConsentInEffect(), ConsentFlags{});
    game.Advance(1.0);
    EXPECT_EQ(game.State().CurrentLevel, 1);

    // The preferences outlast the restart, so both the acceptance and the refusal, stored as a
    // string of zeros, are found again and nothing is asked.
    game.Restart();
    EXPECT_EQ(RunningSplash(game), nullptr) << "answered before: straight into play";
    ASSERT_NE(Game::GameController::Instance, nullptr);
    EXPECT_EQ(Preferences::GetInt(UI::GDPRConsentPopup::PP_KEY, 0), 1);
    EXPECT_EQ(Preferences::GetString(ConsentPlatform::PurposeConsentsKey, ""), "0000000000");
}

TEST(AppStartTest, AHeadlessBootWithNobodyToAskPlaysAtOnceAndStoresNoAnswer) {
    Harness::GameHarness game("ConsentHeadless");
    EXPECT_EQ(RunningSplash(game), nullptr);
    ASSERT_NE(Game::GameController::Instance, nullptr);
    // Starting without questions must not be recorded as an answer: neither the acceptance nor the
    // consents are stored, and consent counts as denied.
    EXPECT_FALSE(Preferences::HasKey(UI::GDPRConsentPopup::PP_KEY));
    EXPECT_FALSE(Preferences::HasKey(ConsentPlatform::PurposeConsentsKey));
    EXPECT_EQ(ConsentPlatform::Current().ConsentInEffect(), ConsentFlags{});
}

} // namespace
