/*
 * Boots the game through the harness once with an unusable save cipher key and once normally, and
 * checks that the failure screen exists only in the first case. The bad setting goes in through
 * environment variables, which have to be in place before the boot. The screen is then read label
 * by label, and its quit button is pressed through the UI driver.
 */
#include "UI/StartFailureScreen.h"

#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/App/AppHost.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "UI/Driving/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The installation's save cipher setting for the length of a test.
class CipherSetting {
public:
    CipherSetting(const char* key, const char* iv) {
        ::setenv("VELMORA_SAVE_KEY", key, 1);
        ::setenv("VELMORA_SAVE_IV", iv, 1);
    }
    ~CipherSetting() {
        ::unsetenv("VELMORA_SAVE_KEY");
        ::unsetenv("VELMORA_SAVE_IV");
    }
    // A copy would unset the variables at its own end while the first object still counts on them.
    CipherSetting(const CipherSetting&) = delete;
    CipherSetting& operator=(const CipherSetting&) = delete;
};

std::string TextAt(Platform::Ui::Canvas& canvas, const std::string& path) {
    Platform::GameObject* object = canvas.GetGameObject().Find(path);
    if (object == nullptr || object->GetComponent<Platform::Ui::Label>() == nullptr) {
        // A missing label gives a text that names the path, so a failed comparison shows what was
        // not found instead of crashing.
        return "<no label " + path + ">";
    }
    return object->GetComponent<Platform::Ui::Label>()->Text();
}

// A save setting that cannot be used leaves nothing to play: instead of an empty field the player reads why, in
// words, and has a button that ends the app.
TEST(StartFailureScreenTest, AStartThatCannotLoadSaysWhyAndOffersAWayOut) {
    // The IV has 16 characters, so the key with its 5 is what gets refused. Declared before the
    // harness, it also outlives it.
    const CipherSetting bad("short", "sim-test-iv-0123");
    // The second argument holds back the boot, so that the two switches below are set before Boot
    // runs.
    Harness::GameHarness game("StartFailure", false);
    game.ConfigureTestCipher = false;
    game.UseMainScreen = true;
    game.Boot();

    ASSERT_EQ(Game::Run::Root(), nullptr);
    UI::StartFailureScreen* screen = game.StartFailure();
    ASSERT_NE(screen, nullptr);
    Platform::Ui::Canvas& canvas = *screen->Canvas();
    EXPECT_EQ(TextAt(canvas, "Panel/Title"), "<smallcaps>Velmora could not start</smallcaps>");
    const std::string reason = TextAt(canvas, "Panel/Reason");
    EXPECT_NE(reason.find("the save cipher key must be 32 ASCII characters, it has 5 bytes"), std::string::npos)
        << reason;

    std::string error;
    UI::Driving::UiDriver driver(game.Host(), &canvas);
    ASSERT_TRUE(driver.Tap("StartFailure/Panel/QuitButton", &error)) << error;
    EXPECT_TRUE(game.Host().HasQuit());
}

TEST(StartFailureScreenTest, AGameThatLoadsShowsNoFailureScreen) {
    // Without the second argument the harness boots by itself, with its own cipher setting.
    Harness::GameHarness game("StartFailureNone");
    EXPECT_NE(Game::Run::Root(), nullptr);
    EXPECT_EQ(game.StartFailure(), nullptr);
}

} // namespace
