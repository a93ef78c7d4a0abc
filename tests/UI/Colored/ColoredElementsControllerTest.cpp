/*
 * Checks how the controller colours registered UI elements by role: from the player's light or
 * dark setting, from an event's override, and over an element's life. Each test makes images or
 * labels that carry a ColoredElement and runs a frame so that they register. It then toggles the
 * setting or switches the run, moves the tweens on by hand and compares colours. Themes made here
 * share their ids with the built-in ones but not their colours, so a colour tells which of the two
 * was applied. The bus, the preferences, the settings and the tweens are shared by the whole
 * process, so the fixture resets them around every test.
 */
#include "UI/Colored/ColoredElementsController.h"

#include "AppController.h"
#include "EventBus.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Library/ColorExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "TestOutput.h"
#include "UI/Colored/ColoredElement.h"
#include "UI/Colored/ColoredElementsTheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Platform::ColorF;
using UI::Colored::ColoredElement;
using UI::Colored::ColoredElementsController;
using UI::Colored::ColoredElementsTheme;
using UI::Colored::ColoredElementType;

// Two themes whose every colour differs, so that a wrong role or theme shows.
ColoredElementsTheme MakeTheme(std::string id, float base) {
    // Red carries theme and role, green the theme alone. For step 0.03 the dark base 0.1 gives
    // {0.13, 0.1, 0.87, 1} and the light base 0.6 gives {0.63, 0.6, 0.37, 1}.
    auto c = [base](float step) { return ColorF{base + step, base, 1.0f - base - step, 1.0f}; };
    // Ten steps of 0.01, one per role. Even the largest base and step used here leave blue at 1 -
    // 0.6 - 0.09 = 0.31, so all channels stay between 0 and 1.
    return ColoredElementsTheme(std::move(id), c(0.00f), c(0.01f), c(0.02f), c(0.03f), c(0.04f), c(0.05f), c(0.06f),
                                c(0.07f), c(0.08f), c(0.09f));
}

// The tolerance absorbs rounding in the tweens, yet is a hundred times smaller than the step
// between two neighbouring roles.
void ExpectColorNear(ColorF actual, ColorF expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class ColoredElementsControllerTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = TestOutput::Folder() / "ColoredElementsControllerTest";
        // Emptied so that preferences written by an earlier run cannot decide the starting theme.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Platform::Preferences::ResetForTests();
        Platform::Preferences::Open(folder_ / "prefs.json");
        Game::Settings::SettingsController::ResetForTests();
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        EventBus::ResetForTests();
        Platform::Tweens::Reset();
        // Subscribed after the bus was reset and before the controller starts, so themes announced
        // during set-up may be recorded too. Tests that count events clear the list first.
        EventBus::OnUiThemeChanged.Add(this,
                                       [this](const ColoredElementsTheme& theme) { raised_.push_back(theme.Id()); });
        // A fresh state carries no event id, so the player's setting decides the theme until a
        // test switches runs.
        Game::Run::Switch(std::make_shared<Game::GameState>());

        Platform::GameObject& object = loop_.GetScene().CreateObject("Colors");
        controller_ = &object.AddComponent<ColoredElementsController>(dark_, light_);
        // Makes this controller the shared instance before Initialize runs; the highlight test
        // reads the theme through it.
        root_.Use(ColoredElementsController::Instance, controller_);
        controller_->Initialize();
    }
    void TearDown() override {
        // Goes first, so that elements and controller leave while the tweens, the bus and the
        // settings are still in place.
        DestroyAll();
        Platform::Tweens::Reset();
        EventBus::ResetForTests();
        Game::Settings::SettingsController::ResetForTests();
        Platform::Preferences::ResetForTests();
    }

    void DestroyAll() {
        // Destroying takes an object out of the roots, so go over a copy.
        const std::vector<std::shared_ptr<Platform::GameObject>> roots = loop_.GetScene().Roots();
        for (const auto& root : roots) {
            root->Destroy();
        }
        // The frame lets the destruction finish before anything else is torn down.
        Frame();
    }

    void Frame() {
        // Moves the scene's clock by 0.02 seconds; tests that need a colour change to progress
        // call Tweens::Update themselves.
        clock_.Advance(0.02);
        loop_.RunFrame();
    }

    // The image belongs to its scene object, so the reference is good only while that object
    // lives. Its colour is not themed until a frame has run.
    Platform::Ui::Image& ThemedImage(ColoredElementType type, const std::string& name = "Image") {
        Platform::GameObject& object = loop_.GetScene().CreateObject(name);
        auto& image = object.AddComponent<Platform::Ui::Image>();
        object.AddComponent<ColoredElement>(type);
        return image;
    }
    Platform::Ui::Label& ThemedText(ColoredElementType type) {
        Platform::GameObject& object = loop_.GetScene().CreateObject("Text");
        auto& label = object.AddComponent<Platform::Ui::Label>();
        object.AddComponent<ColoredElement>(type);
        return label;
    }

    std::filesystem::path folder_;
    ColoredElementsTheme dark_ = MakeTheme("dark", 0.1f);
    ColoredElementsTheme light_ = MakeTheme("light", 0.6f);
    // Declared before the loop, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    Platform::ManualClock clock_;
    AppController root_;
    Platform::MainLoop loop_{clock_};
    ColoredElementsController* controller_ = nullptr;
    std::vector<std::string> raised_;
};

TEST_F(ColoredElementsControllerTest, LightSettingTweensEveryRoleToItsLightColour) {
    struct Role {
        ColoredElementType type;
        // Decides between a label and an image, as a role joins only on an object with the fitting
        // kind.
        bool isText;
    };
    const Role roles[] = {
        {ColoredElementType::Background, false},     {ColoredElementType::Foreground, false},
        {ColoredElementType::Button, false},         {ColoredElementType::AdButton, false},
        {ColoredElementType::ForegroundIcon, false}, {ColoredElementType::ComfortButton, false},
        {ColoredElementType::TextTitle, true},       {ColoredElementType::TextBody, true},
        {ColoredElementType::TextButton, true},      {ColoredElementType::TextHighlight, true},
    };
    // Held through the shared base class, so labels and images can be compared in one loop at the
    // same index as their role.
    std::vector<Platform::Ui::Graphic*> graphics;
    for (const Role& role : roles) {
        graphics.push_back(role.isText ? static_cast<Platform::Ui::Graphic*>(&ThemedText(role.type))
                                       : static_cast<Platform::Ui::Graphic*>(&ThemedImage(role.type)));
    }
    // Elements join on their first frame and take their role's colour at once.
    Frame();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(roles[i].type));
        ExpectColorNear(graphics[i]->color, dark_.ColorOf(roles[i].type));
    }
    // The lookup by role has to agree with the theme's named getter.
    EXPECT_EQ(dark_.ColorOf(ColoredElementType::TextBody), dark_.Text());

    // Drops what set-up announced, so the toggle's own event stands alone.
    raised_.clear();
    controller_->Toggle(true);
    EXPECT_EQ(raised_, std::vector<std::string>{"light"});
    EXPECT_EQ(controller_->CurrentTheme().Id(), "light");
    Platform::Tweens::Update(0.25f);
    // A copy of the colour part way through. Red runs from 0.1 to 0.6, so it must lie between 0.11
    // and 0.59; the shape of the curve is left open.
    const ColorF halfway = graphics[0]->color;
    EXPECT_GT(halfway.r, dark_.Background().r + 0.01f);
    EXPECT_LT(halfway.r, light_.Background().r - 0.01f);
    // A full duration on top of the 0.25 already run, so the tween is certain to have ended.
    Platform::Tweens::Update(ColoredElementsController::Duration);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(roles[i].type));
        ExpectColorNear(graphics[i]->color, light_.ColorOf(roles[i].type));
    }
    // One toggle raises one event, and the end of the tween raises no other.
    EXPECT_EQ(raised_.size(), 1U);
}

TEST_F(ColoredElementsControllerTest, EventThemeOverridesUntilHomeAgain) {
    Game::Events::EventStateVisualModel themed;
    themed.EventConfigId = "spring";
    themed.EventIcon = "event_default";
    themed.OverrideUiTheme = "light";
    // The copies differ from the first model only in id and override, so the override alone
    // explains a different result.
    Game::Events::EventStateVisualModel plain = themed;
    plain.EventConfigId = "winter";
    plain.OverrideUiTheme.reset();
    Game::Events::EventStateVisualModel unknown = themed;
    unknown.EventConfigId = "autumn";
    unknown.OverrideUiTheme = "neon";
    controller_->SetVisualModels({themed, plain, unknown});
    Platform::Ui::Image& image = ThemedImage(ColoredElementType::Button);
    Frame();

    // The run is switched before the event goes out, so whoever handles it finds the new state in
    // place. The one second update then finishes the recolouring. Passing nullopt stands for
    // leaving events.
    auto switchTo = [](std::optional<std::string> eventId) {
        auto state = std::make_shared<Game::GameState>();
        state->EventId = std::move(eventId);
        Game::Run::Switch(state);
        EventBus::GameStateSwitched();
        Platform::Tweens::Update(1.0f);
    };

    // The built-in light theme stands in for the event's; the player's dark setting changes nothing visible.
    switchTo("spring");
    EXPECT_EQ(controller_->CurrentTheme().Id(), "light");
    // The id alone would not show the difference, since light_ is also called "light"; the colour
    // proves that the built-in theme is used.
    ExpectColorNear(image.color, ColoredElementsTheme::Light().Button());
    raised_.clear();
    controller_->Toggle(false);
    // The toggle still raises an event, but it names the theme in force and not the one the player
    // chose.
    EXPECT_EQ(raised_, std::vector<std::string>{"light"});
    EXPECT_EQ(controller_->CurrentTheme().Id(), "light");

    // An event without a theme of its own drops the override, one with an unknown theme too (logged).
    switchTo("winter");
    EXPECT_EQ(controller_->CurrentTheme().Id(), "dark");
    // Back to the override first, so that dark after the next switch shows it was dropped and not
    // merely missing all along.
    switchTo("spring");
    std::vector<std::string> warnings;
    Platform::Log::SetSinkForTests(
        [&warnings](Platform::Log::LogType, std::string_view line) { warnings.emplace_back(line); });
    switchTo("autumn");
    // The sink refers to the local list, so it is taken out before that list goes out of scope.
    Platform::Log::SetSinkForTests(nullptr);
    EXPECT_EQ(controller_->CurrentTheme().Id(), "dark");
    // Guards back() on the next line.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("neon"), std::string::npos);

    // An event with no model at all (no "default" model here) keeps whatever was in force.
    switchTo("spring");
    // The override has to be in force before the switch, or keeping it could not be told from
    // falling back to the dark setting.
    switchTo("summer");
    EXPECT_EQ(controller_->CurrentTheme().Id(), "light");

    // Home again: the player's setting decides.
    Game::Settings::SettingsController::Set("opt.lightmode", true);
    switchTo(std::nullopt);
    EXPECT_EQ(controller_->CurrentTheme().Id(), "light");
    // At home the controller's own light theme applies, not the built-in one used for events.
    ExpectColorNear(image.color, light_.Button());
    Game::Settings::SettingsController::Set("opt.lightmode", false);
    switchTo(std::nullopt);
    ExpectColorNear(image.color, dark_.Button());
}

TEST_F(ColoredElementsControllerTest, ElementMadeDuringATweenTakesTheNewColourAtOnce) {
    // Gives the toggle something to tween, so that the second image really joins in the middle of
    // it.
    ThemedImage(ColoredElementType::Background);
    Frame();
    controller_->Toggle(true);
    Platform::Tweens::Update(0.1f);
    Platform::Ui::Image& late = ThemedImage(ColoredElementType::Background, "Late");
    Frame();
    ExpectColorNear(late.color, light_.Background());
    // Moves the running tween on: the late element must not be drawn into it and pulled back to a
    // colour in between.
    Platform::Tweens::Update(0.1f);
    ExpectColorNear(late.color, light_.Background());
}

TEST_F(ColoredElementsControllerTest, MembershipFollowsTheElementsLife) {
    Platform::Ui::Image& image = ThemedImage(ColoredElementType::Foreground);
    image.color = {0.5f, 0.5f, 0.5f, 1.0f};
    // Not before its first frame.
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::Foreground), 0U);
    Frame();
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::Foreground), 1U);

    // Switched off, it keeps the colour it is given through theme changes; switched on, it follows again.
    auto* element = image.GetGameObject().GetComponent<ColoredElement>();
    // Takes the element out of recolouring without destroying it; the red set next would be
    // overwritten if it still took part.
    element->SetEnabled(false);
    image.color = {0.9f, 0.0f, 0.0f, 1.0f};
    controller_->Toggle(true);
    Platform::Tweens::Update(1.0f);
    ExpectColorNear(image.color, {0.9f, 0.0f, 0.0f, 1.0f});
    element->SetEnabled(true);
    // Correct at once, with neither a frame nor a tween update in between.
    ExpectColorNear(image.color, light_.Foreground());

    // A new role moves it between the lists.
    element->ChangeType(ColoredElementType::ComfortButton);
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::Foreground), 0U);
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::ComfortButton), 1U);
    // The new role's colour is also applied directly, without a tween.
    ExpectColorNear(image.color, light_.ComfortButton());

    // Destroyed during a recolouring: it leaves at once and its tween stops.
    controller_->Toggle(false);
    image.GetGameObject().Destroy();
    // Checked before the next frame: the list has to let go of the element on Destroy itself and
    // not when the object is cleaned up.
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::ComfortButton), 0U);
    Frame();
    // Would run the stopped tween on an image that is gone. The image reference must not be used
    // from here on.
    Platform::Tweens::Update(1.0f);
}

TEST_F(ColoredElementsControllerTest, RolesWithoutAFittingElementNeverJoin) {
    ThemedImage(ColoredElementType::None);
    // A text role on an object that has only an image, and an image role on one with only a text.
    ThemedImage(ColoredElementType::TextTitle);
    ThemedText(ColoredElementType::Button);
    Frame();
    // Covers None and the ten roles, values 0 to 10; a role added later needs a higher limit here.
    for (int role = 0; role <= 10; ++role) {
        EXPECT_EQ(controller_->RegisteredCount(static_cast<ColoredElementType>(role)), 0U) << role;
    }
    // Registering with neither an image nor a text is ignored and adds no empty entry.
    controller_->Register(ColoredElementType::Button, nullptr, nullptr);
    EXPECT_EQ(controller_->RegisteredCount(ColoredElementType::Button), 0U);
}

TEST_F(ColoredElementsControllerTest, HighlightTextsUseTheThemeWhileTheControllerLives) {
    EXPECT_EQ(Library::ColorExtensions::Highlight("x"),
              "<color=" + Library::ColorExtensions::ToHex(dark_.TextHighlight()) + ">x</color>");
    controller_->Toggle(true);
    // No tween update is needed: highlighted text takes its colour from the new theme as soon as
    // it is toggled.
    EXPECT_EQ(Library::ColorExtensions::Highlight("x"),
              "<color=" + Library::ColorExtensions::ToHex(light_.TextHighlight()) + ">x</color>");
    controller_->GetGameObject().Destroy();
    Frame();
    // Destroying the controller also clears the shared pointer, and highlighting then falls back
    // to white instead of reading a theme that is gone.
    EXPECT_EQ(ColoredElementsController::Instance, nullptr);
    EXPECT_EQ(Library::ColorExtensions::Highlight("x"), "<color=#FFFFFF>x</color>");
}

TEST(ColoredElementsThemeTest, BuiltInThemesAreFoundById) {
    // Compares addresses: Find hands out the shared built-in themes, not copies, and null for an
    // unknown id. Ids are case-sensitive.
    EXPECT_EQ(ColoredElementsTheme::Find("dark"), &ColoredElementsTheme::Dark());
    EXPECT_EQ(ColoredElementsTheme::Find("light"), &ColoredElementsTheme::Light());
    EXPECT_EQ(ColoredElementsTheme::Find("Dark"), nullptr);
    // Unset colours are opaque white.
    const ColoredElementsTheme blank;
    EXPECT_EQ(blank.TextHighlight(), (ColorF{1.0f, 1.0f, 1.0f, 1.0f}));
    // None has no colour of its own and also gives opaque white.
    EXPECT_EQ(blank.ColorOf(ColoredElementType::None), (ColorF{1.0f, 1.0f, 1.0f, 1.0f}));
}

} // namespace
