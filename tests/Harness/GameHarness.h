#pragma once

#include "Game/Persistence/SaveCipherKey.h"
#include "Harness/StandInServices.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform {
class AppHost;
class GameObject;
class ManualClock;
} // namespace Platform
class AppController;
class GameBoot;
namespace UI {
class StartFailureScreen;
}
namespace Game {
class GameController;
class GameState;
} // namespace Game

namespace Harness {

// Boots the real game headless, as velmora-sim does: a manual clock, a data folder of its own under the test
// output folder, a test save cipher, and the stand-in services in place of the ones not built yet. Time moves
// only when the test says so. A restart keeps the data folder, so a second boot continues the first one's save.
class GameHarness {
public:
    static constexpr double StepSeconds = 0.02;

    // Starts with an empty data folder named after the test; boots unless told not to (so a test can prepare the
    // folder or the stand-ins first).
    explicit GameHarness(const std::string& name, bool boot = true);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void Boot();
    // Ends the run as closing the window does (an app pause, then the quit) and tears the game down.
    void Quit();
    // Quit, then Boot on the same data folder.
    void Restart();
    bool IsRunning() const { return boot_ != nullptr; }

    // Runs frames covering this much game time (and moves the clock with it).
    void Advance(double seconds);
    // Runs exactly this many fixed steps.
    void Steps(int steps);
    // Moves the clock (device and real time) without running a frame, as time passing in the background does.
    void PassTime(double seconds);
    // The device's app pause and resume, as the window reports them.
    void AppPause();
    void AppResume();

    // The main screen as a player uses it, by widget path ("MainScreen/TopPanel/CollectButton"). Each throws
    // std::runtime_error with the reason, naming the path, when the widget cannot be found or used.
    Platform::GameObject& Find(const std::string& path);
    void Tap(const std::string& path);
    // Presses, runs this much game time, releases.
    void Hold(const std::string& path, double seconds);
    // The back key (Escape).
    void Back();
    // The screen as the window would show it now, as a PNG; needs RenderOffscreen from the boot on.
    void Screenshot(const std::filesystem::path& file);

    Platform::AppHost& Host();
    // The screen shown instead of the game when the start could not load it; nullptr while the game runs.
    UI::StartFailureScreen* StartFailure();
    // The running game's composition root, to put a fake into a slot after the boot.
    AppController& Root();
    Platform::ManualClock& Clock();
    Game::GameController& Controller();
    Game::GameState& State();
    const std::filesystem::path& DataFolder() const { return folder_; }

    StandInServices Services;
    // Off: the save cipher comes from the installation's setting, as in the game.
    bool ConfigureTestCipher = true;
    // The test cipher the boot configures, to read the saves once the game has gone.
    static Game::Persistence::SaveCipherKey TestCipher();
    // On: the game draws every frame into an offscreen picture (for Screenshot) instead of drawing nothing, which
    // is faster. Read at the boot.
    bool RenderOffscreen = false;
    // On: the game builds its real main screen (for Find, Tap, Hold, Back and Screenshot) instead of reporting
    // what it shows to the recording Services.Ui. Read at the boot.
    bool UseMainScreen = false;
    // On: the splash asks for consent as in a window, and the game waits on it; off: a headless run's answer
    // (policy accepted, every purpose refused, nothing stored) lets play start at the boot. Read at the boot.
    bool AskForConsent = false;
    // The device time the clock starts at (unix seconds), so two boots can play the same run; the present time
    // when unset. Read at the boot.
    std::optional<int64_t> StartUnixSeconds;

private:
    void SendWindowEvent(int windowEvent);

    std::filesystem::path folder_;
    std::unique_ptr<GameBoot> boot_;
};

} // namespace Harness
