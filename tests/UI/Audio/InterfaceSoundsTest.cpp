/*
 * Boots the whole game on its main screen, puts a recording fake in the place of the global audio
 * controller and checks which interface sounds taps bring about. A usable button must answer with
 * a click first, a disabled one with the denial and nothing else. The taps follow one another as a
 * player's would, since many widgets exist or can be reached only after the tap before.
 */
#include "AppController.h"
#include "Fakes/FakeAudioController.h"
#include "Game/Audio/AudioController.h"
#include "Harness/GameHarness.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Selectable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::Audio::UIAudioClipType;

// The running game with its interface sounds recorded instead of played.
class InterfaceSoundsTest : public testing::Test {
protected:
    // The swap comes after booting and a second of play, so the sounds of the start are not
    // recorded and the controller kept in real is the one the booted game uses.
    void SetUp() override {
        game.UseMainScreen = true;
        game.Boot();
        game.Advance(1.0);
        real = Game::Audio::AudioController::Instance;
        Game::Audio::AudioController::Instance = &audio;
    }
    // The members are destroyed in reverse order, audio before game, so the global pointer must
    // not lead to the fake any more when the game shuts down.
    void TearDown() override { Game::Audio::AudioController::Instance = real; }

    // What one tap on the widget made heard, and nothing after it.
    std::vector<UIAudioClipType> TapAndListen(const std::string& path) {
        audio.Played.clear();
        game.Tap(path);
        game.Advance(0.6);
        return audio.Played;
    }

    Harness::GameHarness game{"InterfaceSounds", false};
    Fakes::FakeAudioController audio;
    Game::Audio::AudioController* real = nullptr;
};

TEST_F(InterfaceSoundsTest, EveryKindOfInterfaceButtonClicksWhenTapped) {
    // Tabs, a popup's button and tabs, the shop, the options and their switches, in the order a player reaches them.
    const std::string options = "MainScreen/Popups/MorePopup/Panel/Views/Rows/";
    for (const std::string& path : {
             std::string("MainScreen/BottomMenu/TabButtons/Upgrades"),
             std::string("MainScreen/BottomMenu/TabButtons/Boosts"),
             std::string("MainScreen/BottomMenu/TabButtons/Vault"),
             std::string("MainScreen/BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button"),
             std::string("MainScreen/Popups/ProgressPopup/Panel/Toggles/Chapters"),
         }) {
        SCOPED_TRACE(path);
        // Only the first sound has to be the click; a popup that opens may add others after it.
        const std::vector<UIAudioClipType> heard = TapAndListen(path);
        ASSERT_FALSE(heard.empty()) << "silent";
        EXPECT_EQ(heard.front(), UIAudioClipType::Click);
    }
    // Closes the progress popup and gives it time to go before the shop button behind it is
    // tapped.
    game.Back();
    game.Advance(0.6);
    for (const std::string& path : {std::string("MainScreen/TopPanel/ShopButton")}) {
        SCOPED_TRACE(path);
        const std::vector<UIAudioClipType> heard = TapAndListen(path);
        ASSERT_FALSE(heard.empty()) << "silent";
        EXPECT_EQ(heard.front(), UIAudioClipType::Click);
    }
    game.Back();
    game.Advance(0.6);
    // The language button sits inside the popup that the first tap of this loop opens, so the
    // order of the two paths matters.
    for (const std::string& path : {std::string("MainScreen/MoreButton"), options + "Language/Button"}) {
        SCOPED_TRACE(path);
        const std::vector<UIAudioClipType> heard = TapAndListen(path);
        ASSERT_FALSE(heard.empty()) << "silent";
        EXPECT_EQ(heard.front(), UIAudioClipType::Click);
    }
}

TEST_F(InterfaceSoundsTest, AButtonThatCannotBeUsedAnswersAPressWithTheDenial) {
    Platform::GameObject& button = game.Find("MainScreen/MoreButton");
    auto* selectable = button.GetComponent<Platform::Ui::Selectable>();
    ASSERT_NE(selectable, nullptr);
    selectable->SetInteractable(false);
    // Pressed where it lies, as a finger would (the driver refuses a widget that cannot be used).
    Platform::Ui::Canvas& canvas = *AppController::Instance->MainCanvas();
    Platform::Ui::PointerDispatcher pointers(canvas);
    // Pointer events are given in canvas coordinates, so the button's centre is converted from
    // world space first.
    const Platform::RenderPoint at =
        canvas.WorldToCanvas(button.GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
    audio.Played.clear();
    pointers.Handle({Platform::PointerPhase::Down, 9, at});
    pointers.Handle({Platform::PointerPhase::Up, 9, at});
    // The whole list is compared, so a click played along with the denial, or a second denial on
    // release, would fail.
    EXPECT_EQ(audio.Played, std::vector<UIAudioClipType>{UIAudioClipType::Deny});
    selectable->SetInteractable(true);
}

} // namespace
