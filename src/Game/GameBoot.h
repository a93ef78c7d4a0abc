#pragma once

#include <memory>

namespace Platform {
class AppHost;
class RunSummary;
} // namespace Platform
namespace Platform::Ui {
class PointerDispatcher;
}

class AppController;

namespace Game {

// Puts the game into a running app host: the app-wide start, the main scene, and the host's app-pause and
// low-memory notices. It owns the host, so the scene and its components go before the state they use. The
// window and the headless driver boot the game this one way.
class GameBoot {
public:
    explicit GameBoot(std::unique_ptr<Platform::AppHost> host);
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    Platform::AppHost& Host() { return *host_; }

    // Adds the home game's members to a headless run's summary: level, maxLevel, money, uncollectedMoney,
    // premium, numAscensions and sparks (the count per merge level).
    static void AddSummary(Platform::RunSummary& summary);

private:
    std::unique_ptr<AppController> app_;
    // After app_, so that it goes first.
    std::unique_ptr<Platform::AppHost> host_;
    // The window's pointers on the main screen; goes before the scene that holds the screen.
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers_;
};

} // namespace Game
