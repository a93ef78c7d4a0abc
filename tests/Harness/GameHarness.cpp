#include "Harness/GameHarness.h"

#include "AppController.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "GameBoot.h"
#include "Platform/App/AppHost.h"
#include "Platform/Scene/ManualClock.h"
#include "TestOutput.h"
#include "UI/Driving/UiDriver.h"

#include <SDL_events.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Harness {

namespace {

// Test values only; the game's own come from the installation's setting.
constexpr std::string_view TestKey = "harness-key-0123456789abcdefghij";
constexpr std::string_view TestIv = "harness-iv-01234";

} // namespace

// Built from fixed texts, so a test that reads the saves after the game has gone gets the same
// cipher the boot used.
Game::Persistence::SaveCipherKey GameHarness::TestCipher() {
    std::string error;
    const auto key = Game::Persistence::SaveCipherSetting::FromTexts(TestKey, TestIv, &error);
    if (!key.has_value()) {
        throw std::runtime_error("GameHarness: test cipher refused: " + error);
    }
    return *key;
}

// Wipes whatever an earlier run left under this name, so two harnesses alive at once need
// different names. With boot on, the game starts with the switches at their defaults, since a test
// can set them only once the constructor has returned.
GameHarness::GameHarness(const std::string& name, bool boot) : folder_(TestOutput::Folder() / "Harness" / name) {
    std::filesystem::remove_all(folder_);
    if (boot) {
        Boot();
    }
}

// Quits in the body, while Services and the other members still exist for the game to call during
// its shutdown.
GameHarness::~GameHarness() {
    if (boot_ != nullptr) {
        Quit();
    }
}

// boot_ is assigned last, so when any step throws the harness still counts as not running and Boot
// can be tried again.
void GameHarness::Boot() {
    if (boot_ != nullptr) {
        throw std::logic_error("GameHarness::Boot: the game is running already");
    }
    std::string error;
    std::optional<Game::Persistence::SaveCipherKey> cipher;
    if (ConfigureTestCipher) {
        cipher = TestCipher();
    }

    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.dataFolder = folder_;
    options.assetsRoot = VELMORA_ASSETS_DIR;
    options.renderOffscreen = RenderOffscreen;
    if (StartUnixSeconds.has_value()) {
        options.headlessStartUnixSeconds = *StartUnixSeconds;
    }
    // Has to come before the GameBoot is made, because ChooseIn reads the choice. Services keeps
    // it, so it holds for later boots too.
    if (UseMainScreen) {
        Services.LeaveUiToTheGame();
    }
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        throw std::runtime_error("GameHarness: no headless host: " + error);
    }
    const auto prompt = AskForConsent ? GameBoot::ConsentPrompt::Always : GameBoot::ConsentPrompt::UnlessHeadless;
    // The callback refers to the local cipher, so it may be called only until Boot returns. With
    // ConfigureTestCipher off, an empty cipher is assigned.
    boot_ = std::make_unique<GameBoot>(std::move(host), prompt, [this, &cipher](AppController& root) {
        Services.ChooseIn(root);
        root.SaveCipher = cipher;
    });
}

void GameHarness::Quit() {
    if (boot_ == nullptr) {
        return;
    }
    // The host quits first, while the game objects are still there to save and to react; the reset
    // then destroys them.
    Host().Quit();
    boot_.reset();
}

void GameHarness::Restart() {
    Quit();
    Boot();
}

void GameHarness::Advance(double seconds) {
    Host().RunFor(seconds);
}

// For example, 50 steps run 50 * 0.02 = 1 second of game time.
void GameHarness::Steps(int steps) {
    Host().RunFor(steps * StepSeconds);
}

void GameHarness::PassTime(double seconds) {
    Clock().Advance(seconds);
}

void GameHarness::AppPause() {
    SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

void GameHarness::AppResume() {
    SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
}

// Goes straight to the host and not through SDL's queue, so the event is handed over before this
// returns. Fields other than the type and the window event stay zero.
void GameHarness::SendWindowEvent(int windowEvent) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(windowEvent);
    Host().HandleEvent(event);
}

// The driver is made from the running host on each call, so the harness holds nothing of it across
// a Restart.
Platform::GameObject& GameHarness::Find(const std::string& path) {
    std::string error;
    Platform::GameObject* found = UI::Driving::UiDriver::ForMainScreen(Host()).Find(path, &error);
    if (found == nullptr) {
        throw std::runtime_error("GameHarness::Find: " + error);
    }
    return *found;
}

void GameHarness::Tap(const std::string& path) {
    std::string error;
    if (!UI::Driving::UiDriver::ForMainScreen(Host()).Tap(path, &error)) {
        throw std::runtime_error("GameHarness::Tap: " + error);
    }
}

void GameHarness::Hold(const std::string& path, double seconds) {
    std::string error;
    if (!UI::Driving::UiDriver::ForMainScreen(Host()).Hold(path, seconds, &error)) {
        throw std::runtime_error("GameHarness::Hold: " + error);
    }
}

void GameHarness::Back() {
    std::string error;
    if (!UI::Driving::UiDriver::ForMainScreen(Host()).Back(&error)) {
        throw std::runtime_error("GameHarness::Back: " + error);
    }
}

void GameHarness::Screenshot(const std::filesystem::path& file) {
    std::string error;
    if (!UI::Driving::UiDriver::ForMainScreen(Host()).Screenshot(file, &error)) {
        throw std::runtime_error("GameHarness::Screenshot: " + error);
    }
}

Platform::AppHost& GameHarness::Host() {
    if (boot_ == nullptr) {
        throw std::logic_error("GameHarness: the game is not running");
    }
    return boot_->Host();
}

// Returns null when nothing is running, where Host and Root throw.
UI::StartFailureScreen* GameHarness::StartFailure() {
    return boot_ != nullptr ? boot_->StartFailure() : nullptr;
}

AppController& GameHarness::Root() {
    if (boot_ == nullptr) {
        throw std::logic_error("GameHarness: the game is not running");
    }
    return boot_->App();
}

// Relies on Boot having chosen headless mode, the mode that runs on a manual clock.
Platform::ManualClock& GameHarness::Clock() {
    return *Host().GetManualClock();
}

Game::GameController& GameHarness::Controller() {
    if (Game::GameController::Instance == nullptr) {
        throw std::logic_error("GameHarness: no game controller");
    }
    return *Game::GameController::Instance;
}

// Read from the global on each call, so once the running state has been replaced the next call
// gives the new one; a reference kept from before does not follow.
Game::GameState& GameHarness::State() {
    if (Game::GameState::Instance == nullptr) {
        throw std::logic_error("GameHarness: no running game state");
    }
    return *Game::GameState::Instance;
}

} // namespace Harness
