#pragma once

namespace Platform {
class MainLoop;
}
namespace Platform::Ui {
class Canvas;
}

// The app-wide start-up: the save files first, then the main scene's objects in the order the game controller's
// start-up needs them. One per app run, owned by whoever boots the game.
class AppController {
public:
    // The controller of this run; null before one is made and after it is gone.
    static AppController* Instance;

    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Sets up the pair of rotating save files; the engine's log reaches the crash-report log by itself.
    void Initialize();
    // Makes the effect controllers (upgrades before anything subscribes to UpgradesChanged, then boosts), then
    // builds the main scene: the field first, so that its fixed step runs before the game controller's timer
    // loop, then the game controller, whose creation loads the save and whose first frame starts the level
    // before the boosts' first expiry check could drop what the offline calculation must still credit.
    // The main screen too, before the game controller, unless a stand-in controller was installed first.
    void StartMainScene(Platform::MainLoop& loop);
    // The main screen's canvas; nullptr when none was built.
    Platform::Ui::Canvas* MainCanvas() const { return mainCanvas_; }

private:
    Platform::Ui::Canvas* mainCanvas_ = nullptr;
};
