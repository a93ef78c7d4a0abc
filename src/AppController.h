#pragma once

#include "Game/Persistence/SaveCipherKey.h"
#include "OnlineSetting.h"
#include "Platform/Physics/PhysicsWorld.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Platform {
class MainLoop;
class Scene;
} // namespace Platform
namespace Platform::Ui {
class Canvas;
}
namespace Game {
class CameraController;
class FieldController;
class GameController;
} // namespace Game
namespace UI {
class UIController;
}
namespace Service::DailyPerks {
class DailyPerksControllerImpl;
}
namespace Game::Audio {
class AudioController;
}
class OnlineConnection;

// The composition root: creates, installs and tears down every system of the game in one declared order, and is the
// one place that fills their Instance slots. The window, velmora-sim, the test harness and the test fixtures build it
// the same way, choosing per slot the game's own system (or its stand-in where the real one is not built yet), a
// fake, or nothing.
//
// Use: make it, choose (Use) where the game's own system is not wanted, InstallSystems, then Initialize (the save
// files) and build the main scene, or the parts of it a test needs. Destroying it empties every slot it filled (each
// gets back what it held before), frees what it made and resets the game's process-wide state, so a second root in
// the same process starts as a new process would.
class AppController {
public:
    // The root of this run; null before one is made and after it is gone. A root made while another lives (a test
    // fixture inside another) stands in for it until it goes.
    static AppController* Instance;

    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Puts system (a test's fake, a stand-in; nullptr for none) into slot instead of the game's own, for the rest of
    // this root's life. Before InstallSystems it is a choice; after it, it replaces what is installed.
    template <class T> void Use(T*& slot, std::type_identity_t<T>* system) {
        chosen_.push_back(&slot);
        RestoreOnTeardown(&slot, [&slot, previous = slot] { slot = previous; });
        slot = system;
    }
    // Whether Use filled the slot.
    template <class T> bool IsChosen(T* const& slot) const { return IsChosenAddress(&slot); }

    // The save cipher of this run instead of the installation's setting (tests, tools); read by Initialize.
    std::optional<Game::Persistence::SaveCipherKey> SaveCipher;
    // Where the online services reach the backend; read by InstallSystems. Without it (tests of the rules) the
    // sign-in, cloud functions, cloud save, remote configuration and game services stay empty unless chosen.
    std::optional<OnlineSetting> Online;
    // The data folder of a real start (the window, velmora-sim, the harness); the reminders' schedule is kept
    // there. Without it (tests of the rules) the notifications slot stays empty unless chosen.
    std::optional<std::filesystem::path> DataFolder;

    // The plain systems, in this order: the upgrade factors first, so that every later handler of UpgradesChanged
    // sees the new factors, then the skills, the boosts, the chapters, the offline calculation and the services; each
    // slot not chosen gets the game's own system, or stays empty where the game has none yet.
    void InstallSystems();
    // Sets up the pair of rotating save files (with SaveCipher when given).
    void Initialize();

    // The main scene: the field first, so that its fixed step runs before the game controller's timer loop, then
    // the field's view, the main screen (unless a presentation was chosen, which then stands for the screens) and
    // the game controller, whose creation loads the save and whose first frame starts the level before the boosts'
    // first expiry check could drop what the offline calculation must still credit.
    void StartMainScene(Platform::MainLoop& loop);
    // The parts of the main scene, for tests that need only some of them. Each installs what it builds.
    Game::FieldController& BuildField(Platform::Scene& scene,
                                      Platform::PhysicsWorld::Route route = Platform::PhysicsWorld::Route::Swept);
    Game::CameraController& BuildFieldView(Platform::Scene& scene);
    UI::UIController& BuildMainScreen(Platform::Scene& scene);
    Game::GameController& BuildGameController(Platform::Scene& scene);
    Service::DailyPerks::DailyPerksControllerImpl& BuildDailyPerks(Platform::Scene& scene);
    // The game's sound (music, effects and the mixer), unless a sound player was chosen.
    Game::Audio::AudioController* BuildAudio(Platform::Scene& scene);

    // The main screen's canvas; nullptr when none was built.
    Platform::Ui::Canvas* MainCanvas() const { return mainCanvas_; }
    // The end of a run: waits (bounded) for the backend requests still being sent, so the last cloud writes land.
    // True when none was left.
    bool FinishOnlineWrites();

private:
    // Gives the slot back what it holds now when the root goes; a slot filled twice gets its first value back.
    void RestoreOnTeardown(const void* slot, std::function<void()> restore);
    bool IsChosenAddress(const void* slot) const;
    // Fills slot with a system the root makes, unless it was chosen.
    template <class T, class Make> void InstallOwn(T*& slot, Make make);
    // Fills slot with a system the scene made (the root does not own it), unless it was chosen.
    template <class T> void InstallSceneSystem(T*& slot, T* system);
    // Calls undo when the root goes, in reverse order with everything else it did.
    void OnTeardown(std::function<void()> undo);

    std::vector<const void*> restoredSlots_;
    std::vector<const void*> chosen_;
    std::vector<std::function<void()>> teardown_;
    // The online services of InstallSystems, made when Online is set and their slots are not chosen.
    void InstallOnlineServices();

    bool installed_ = false;
    OnlineConnection* online_ = nullptr;
    AppController* previous_ = nullptr;
    Platform::Ui::Canvas* mainCanvas_ = nullptr;
};
