/*
 * Taps and holds the speed-up button of a fully built main screen and checks its hint, label,
 * pressed look and particles. Pointer events go straight to the hold-down component, the boost is
 * switched by setting a flag and raising the change event, and simulated time decides when a run
 * of taps has lapsed. Preferences and settings are static state shared between tests, so the
 * fixture resets them before and after each one and opens the store before it builds the screen.
 */
#include "UI/SpeedupButton.h"
#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/Settings/SettingsController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "TestOutput.h"
#include "UI/Floater/FloatersController.h"
#include "UI/MainScreen.h"
#include "UI/UiFixture.h"

#include <filesystem>

namespace {

// The main screen's speed-up button with a stored preferences file, so the hint flag survives a restart.
class SpeedupButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        prefs = TestOutput::Folder() / "SpeedupButtonTest" / "prefs.json";
        // A hint flag left on disk by an earlier run would keep the taps from being counted, so
        // the folder is emptied first.
        std::filesystem::remove_all(prefs.parent_path());
        std::filesystem::create_directories(prefs.parent_path());
        Platform::Preferences::ResetForTests();
        Platform::Preferences::Open(prefs);
        Game::Settings::SettingsController::ResetForTests();
        root.BuildMainScreen(GetScene());
        Frame();
        Platform::GameObject* object = GetScene().Find("MainScreen/SpeedUpButtonParent/SpeedUpButton");
        ASSERT_NE(object, nullptr);
        button = object->GetComponent<UI::SpeedupButton>();
        press = object->GetComponent<Platform::Ui::HoldDownButton>();
        pressed = GetScene().Find("MainScreen/SpeedUpButtonParent/SpeedUpButton/Pressed");
        label =
            GetScene().Find("MainScreen/SpeedUpButtonParent/SpeedUpButton/Text")->GetComponent<Platform::Ui::Label>();
    }
    // The static stores are reset before the base fixture tears down, so neither the open file nor
    // the flag reaches the next test.
    void TearDown() override {
        Game::Settings::SettingsController::ResetForTests();
        Platform::Preferences::ResetForTests();
        UiFixture::TearDown();
    }
    // Down and up come with no frame between them and 0.1 s follows, so three taps in a row span
    // about 0.3 s.
    void Tap() {
        press->OnPointerDown(Platform::Ui::PointerData{});
        press->OnPointerUp(Platform::Ui::PointerData{});
        Run(0.1);
    }
    std::size_t Floaters() const { return UI::Floater::FloatersController::Instance->EntryCount(); }

    std::filesystem::path prefs;
    UI::SpeedupButton* button = nullptr;
    Platform::Ui::HoldDownButton* press = nullptr;
    Platform::GameObject* pressed = nullptr;
    Platform::Ui::Label* label = nullptr;
};

TEST_F(SpeedupButtonTest, ThreeQuickTapsRaiseTheHintOnceEver) {
    EXPECT_EQ(label->Text(), "SPEED UP");
    Tap();
    Tap();
    Run(2.0);
    EXPECT_EQ(Floaters(), 0u) << "two taps are not enough";
    EXPECT_FALSE(button->IsCounting());

    // The earlier two taps lapsed during the 2 s wait, so these three make a fresh count.
    Tap();
    Tap();
    Tap();
    Run(2.0);
    EXPECT_EQ(Floaters(), 1u);
    EXPECT_EQ(label->Text(), "HOLD TO SPEED UP");
    EXPECT_TRUE(Game::Settings::SettingsController::IsOn(UI::SpeedupButton::HintSetting));

    // A restart reads the stored flag: taps count no more.
    Platform::Preferences::Save();
    // Dropping both in-memory states leaves the saved file as the source of the flag; the button
    // object itself lives on.
    Platform::Preferences::ResetForTests();
    Game::Settings::SettingsController::ResetForTests();
    Platform::Preferences::Open(prefs);
    Tap();
    EXPECT_FALSE(button->IsCounting());
}

TEST_F(SpeedupButtonTest, PressedLookFollowsTheHoldAndTheAutoSpeedUp) {
    Platform::GameObject* particleObject = GetScene().Find("MainScreen/SpeedUpButtonParent/SpeedUpButton/Particles");
    ASSERT_NE(particleObject, nullptr);
    const auto* particles = particleObject->GetComponent<Platform::Ui::UiParticleSystem>();
    // Active but stopped until the auto speed-up runs.
    EXPECT_TRUE(particleObject->ActiveInHierarchy());
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_FALSE(pressed->ActiveSelf());
    Game::BoostController::Instance->AutoSpeedup = true;
    EventBus::BoostsChanged();
    // No frame runs between the event and these checks, so the look has to change inside the event
    // call.
    EXPECT_TRUE(pressed->ActiveSelf());
    EXPECT_EQ(label->Text(), "<i>AUTO SPEED-UP</i>");
    EXPECT_TRUE(particles->IsPlaying());
    Run(0.3);
    EXPECT_GT(particles->ParticleCount(), 0u);

    // Held while the boost ends: pressed until released.
    press->OnPointerDown(Platform::Ui::PointerData{});
    // Either the finger or the boost keeps the pressed look, while the label and the particles
    // follow the boost alone.
    Game::BoostController::Instance->AutoSpeedup = false;
    EventBus::BoostsChanged();
    EXPECT_TRUE(pressed->ActiveSelf());
    EXPECT_EQ(label->Text(), "SPEED UP");
    EXPECT_FALSE(particles->IsPlaying());
    press->OnPointerUp(Platform::Ui::PointerData{});
    EXPECT_FALSE(pressed->ActiveSelf());

    // The app pauses while held: the pressed look goes.
    press->OnPointerDown(Platform::Ui::PointerData{});
    // No pointer up arrives here, so the suspend call itself has to end the hold.
    button->OnSuspend();
    EXPECT_FALSE(pressed->ActiveSelf());
    EXPECT_FALSE(button->IsDown());
}

} // namespace
