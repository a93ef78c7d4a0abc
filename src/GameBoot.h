#pragma once

#include "Platform/Scene/Ref.h"

#include <functional>
#include <memory>

namespace Platform {
class AppHost;
class RunSummary;
} // namespace Platform
namespace Platform::Ui {
class Canvas;
class PointerDispatcher;
} // namespace Platform::Ui

class AppController;
namespace UI {
class GDPRConsentPopup;
class StartFailureScreen;
} // namespace UI

// Puts the game into a running app host: the composition root with its systems, the splash with the consent
// questions, then the main scene, and the host's app-pause and low-memory notices. It owns the host, so the scene and
// its components go before the systems and the state they use. The window, the headless driver and the test harness
// boot the game this one way.
class GameBoot {
public:
    enum class ConsentPrompt {
        // A window asks the player. A headless run has nobody to ask: the privacy policy counts as accepted and
        // every consent purpose as refused, for that run only (nothing is stored), and play starts at once.
        UnlessHeadless,
        // The splash asks whatever the host (tests of the splash itself).
        Always,
    };

    // The splash frames that need no player run at once (a headless boot is in play when this returns);
    // otherwise the host's frames go on with them.
    // choose runs on the new root before its systems are installed, to put stand-ins or fakes into its slots.
    explicit GameBoot(std::unique_ptr<Platform::AppHost> host, ConsentPrompt prompt = ConsentPrompt::UnlessHeadless,
                      const std::function<void(AppController&)>& choose = {});
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    Platform::AppHost& Host() { return *host_; }
    AppController& App() { return *app_; }
    // The splash while it runs; nullptr once the main scene is loaded.
    UI::GDPRConsentPopup* Splash() const;
    bool HasLoadedMainScene() const { return mainLoaded_; }
    // The screen that says why the game could not start, shown instead of the main screen; nullptr while the game
    // runs.
    UI::StartFailureScreen* StartFailure() const;

    // Adds the home game's members to a headless run's summary: level, maxLevel, money, uncollectedMoney,
    // premium, numAscensions and sparks (the count per merge level).
    static void AddSummary(Platform::RunSummary& summary);

private:
    // Splash frames run by the constructor at most; the stand-in platform answers within one.
    static constexpr int SettleFrames = 10;

    void ShowCanvas(Platform::Ui::Canvas* canvas);
    // The splash is done: it goes, and the main scene comes with its screen.
    void LoadMainScene();

    std::unique_ptr<AppController> app_;
    // After app_, so that it goes first.
    std::unique_ptr<Platform::AppHost> host_;
    // The window's pointers on the main screen; goes before the scene that holds the screen.
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers_;
    Platform::Ref<UI::GDPRConsentPopup> splash_;
    Platform::Ref<UI::StartFailureScreen> startFailure_;
    bool mainLoaded_ = false;
};
