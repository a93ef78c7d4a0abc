/*
 * Checks how a stored consent answer turns into flags, and how the consent form comes to store
 * that answer. The first test feeds stored values straight to the flag rules. The fixture tests
 * run the whole path: ask for the consent info, show the form on a headless canvas, tap a button,
 * then read the preferences and apply them. Preferences are reached through static functions and
 * so are shared by the whole process, which is why they are reset before and after each test.
 */
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Consent/ConsentFlags.h"
#include "Platform/Consent/ConsentFormView.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Platform::ConsentFlags;
using Platform::ConsentPlatform;
using Platform::Preferences;

TEST(ConsentFlagsTest, OnlyPlainlyGrantedPurposesGrantAndEverythingUnknownIsDenied) {
    struct Case {
        const char* name;
        std::optional<int> gdprApplies;
        std::optional<std::string> purposes;
        ConsentFlags expected;
    };
    const ConsentFlags all{true, true, true, true};
    const ConsentFlags none{};
    // Purposes count from 1, so purpose 7 is the seventh character, and "1111110111" clears only
    // the third flag. Refusing purpose 1 clears the first three flags and leaves the fourth. In
    // the last case the fourth flag is off although its fourth character is a 1, so that character
    // alone does not grant it.
    const Case cases[] = {
        {"the platform never answered", std::nullopt, std::nullopt, none},
        {"never answered, even with purposes stored", std::nullopt, "1111111111", none},
        {"the rules do not apply", 0, std::nullopt, all},
        {"a value that is neither 0 nor 1", 2, "1111111111", none},
        {"the rules apply and the form is unanswered", 1, std::nullopt, none},
        {"every purpose granted", 1, "1111111111", all},
        {"every purpose refused", 1, "0000000000", none},
        {"empty", 1, "", none},
        {"five digits", 1, "11111", none},
        {"six digits are still too short for purpose 7", 1, "111111", none},
        {"seven digits are enough", 1, "1111111", all},
        {"without purpose 7 no user data", 1, "1111110111", {true, true, false, true}},
        {"without purpose 4 no personalisation", 1, "1110111111", {true, true, true, false}},
        {"without purpose 1 no storage and no user data", 1, "0111111111", {false, false, false, true}},
        {"anything but a 1 refuses", 1, "y1T11 1111", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsentFlags::FromStoredAnswer(c.gdprApplies, c.purposes), c.expected);
    }
}

// The stand-in platform on a headless canvas, with the preferences in a file of the test's own.
class ConsentPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        // An answer left in the file by an earlier run would make the form unnecessary, so the
        // file goes before the preferences are opened. Removing a file that does not exist is no
        // error.
        std::filesystem::remove(file);
        Preferences::ResetForTests();
        Preferences::Open(file);
        platform.ResetForTests();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(loop.GetScene(), "Screen");
    }
    void TearDown() override {
        platform.ResetForTests();
        // Without this the preferences would stay opened on this test's file for whatever test
        // runs next.
        Preferences::ResetForTests();
    }

    void Frame() {
        clock.Advance(0.02);
        loop.RunFrame();
    }
    // Presses and releases the pointer at the middle of the object at path (from the canvas).
    void Tap(const std::string& path) {
        Platform::GameObject* object = loop.GetScene().Find("Screen/" + path);
        // A failed ASSERT in a helper leaves only the helper, so the test goes on and its own
        // checks fail after it.
        ASSERT_NE(object, nullptr) << path;
        Platform::Ui::Canvas& screen = *canvas;
        // Headless, nothing else lays the screen out.
        screen.RebuildLayout();
        const auto* rect = object->GetComponent<Platform::Ui::RectTransform>();
        // The centre goes from the object's local space to world space and then to canvas units,
        // the space in which the dispatcher is given pointer positions here.
        const Platform::RenderPoint at = screen.WorldToCanvas(rect->LocalToWorld().Apply(rect->Rect().Center()));
        Platform::Ui::PointerDispatcher pointers(screen);
        // Down and up carry the same pointer id and position, so the pair reads as one tap.
        pointers.Handle({Platform::PointerPhase::Down, 0, at});
        pointers.Handle({Platform::PointerPhase::Up, 0, at});
    }
    std::string FileText() const {
        // The file is opened afresh on each call, so the text is what is on disk now; a missing
        // file gives an empty text.
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Members are built in the order they are declared: file needs folder, and loop needs clock,
    // so those pairs must keep their order.
    const std::filesystem::path folder = TestOutput::Folder() / "ConsentPlatform";
    const std::filesystem::path file = folder / "prefs.json";
    ConsentPlatform platform;
    Platform::ManualClock clock;
    Platform::MainLoop loop{clock};
    Platform::Ui::Canvas* canvas = nullptr;
};

TEST_F(ConsentPlatformTest, TheFormAsksOnceStoresTheAnswerAndOnlyThenGrantsWhatWasAnswered) {
    struct Case {
        const char* button;
        const char* stored;
        ConsentFlags inEffect;
    };
    const Case cases[] = {
        {"Grant", "1111111111", {true, true, true, true}},
        {"Refuse", "0000000000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both the stored answer and the platform's own state are cleared, or the second case
        // would find the question already answered by the first.
        Preferences::DeleteAll();
        platform.ResetForTests();
        std::vector<std::string> answers;
        platform.RequestConsentInfoUpdate([&](const std::string& error) { answers.push_back("info:" + error); });
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(Preferences::GetInt(ConsentPlatform::GdprAppliesKey, -1), 1);
        EXPECT_TRUE(platform.IsConsentFormRequired());

        platform.LoadAndShowConsentFormIfRequired(
            canvas->GetGameObject(), [&](const std::string& error) { answers.push_back("form:" + error); });
        Frame();
        EXPECT_TRUE(platform.IsFormShowing());
        EXPECT_EQ(answers, (std::vector<std::string>{"info:"})) << "the form waits for the player";
        EXPECT_EQ(platform.ConsentInEffect(), ConsentFlags{}) << "nothing is granted before the answer";

        Tap(std::string("ConsentForm/Panel/") + c.button);
        // Nothing follows the colon when the error text is empty, so "form:" means the form ended
        // without an error. It arrives within the tap, before another frame runs.
        EXPECT_EQ(answers, (std::vector<std::string>{"info:", "form:"}));
        EXPECT_FALSE(platform.IsFormShowing());
        EXPECT_EQ(Preferences::GetString(ConsentPlatform::PurposeConsentsKey, ""), c.stored);
        EXPECT_NE(FileText().find(c.stored), std::string::npos) << "the answer is on disk at once";
        EXPECT_EQ(platform.ApplyStoredConsent(), c.inEffect);
        // The form's object is looked up only after one more frame, and it has to be gone before
        // the next case shows a form of its own.
        Frame();
        EXPECT_EQ(loop.GetScene().Find("Screen/ConsentForm"), nullptr);

        // Answered: a later start needs no form and answers at once.
        EXPECT_FALSE(platform.IsConsentFormRequired());
        platform.LoadAndShowConsentFormIfRequired(
            canvas->GetGameObject(), [&](const std::string& error) { answers.push_back("again:" + error); });
        // No frame runs between the call and this check, so the callback must have been called
        // inside the call itself.
        EXPECT_EQ(answers.back(), "again:");
        EXPECT_FALSE(platform.IsFormShowing());
    }
}

TEST_F(ConsentPlatformTest, ARunWithNobodyToAskNeedsNoFormStoresNothingAndGrantsNothing) {
    platform.SetAnswerWithoutAsking(true);
    platform.RequestConsentInfoUpdate({});
    EXPECT_FALSE(platform.IsConsentFormRequired());
    bool answered = false;
    platform.LoadAndShowConsentFormIfRequired(canvas->GetGameObject(), [&](const std::string&) { answered = true; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(platform.IsFormShowing());
    EXPECT_EQ(platform.ApplyStoredConsent(), ConsentFlags{});
    // Granting nothing here is not recorded as a refusal: without the key, no player's answer
    // exists.
    EXPECT_FALSE(Preferences::HasKey(ConsentPlatform::PurposeConsentsKey));
}

TEST_F(ConsentPlatformTest, AFormAskedForAgainWhileShownTellsTheEarlierCallerAndKeepsOneForm) {
    platform.RequestConsentInfoUpdate({});
    std::vector<std::string> answers;
    platform.LoadAndShowConsentFormIfRequired(canvas->GetGameObject(),
                                              [&](const std::string& error) { answers.push_back("first:" + error); });
    platform.LoadAndShowConsentFormIfRequired(canvas->GetGameObject(),
                                              [&](const std::string& error) { answers.push_back("second:" + error); });
    // Only the first caller has been answered at this point. ASSERT guards the read of answers[0]
    // below.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0], "first:") << "the earlier caller hears that its form went unanswered";
    Tap("ConsentForm/Panel/Refuse");
    EXPECT_EQ(answers.back(), "second:");
    EXPECT_EQ(platform.ApplyStoredConsent(), ConsentFlags{});
}

} // namespace
