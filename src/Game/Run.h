#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Game::Persistence {
class MetaState;
class Progress;
} // namespace Game::Persistence

namespace Game {

class GameState;

// The game being played: the save root (the home game, the account and every live event's state) and which game
// state of it runs. GameState::Instance and MetaState::Instance are the run's running states, changed only through
// here: a load or a cloud restore begins a new run, a live-event switch switches its game state. The systems whose
// values derive from the run (upgrade and boost factors, skill effects, chapter bonuses, the level theme, the
// field's special sparks) follow every change from one notice, in the order they began to follow, before the hub
// announces the new state to the views.
class Run {
public:
    Run() = delete;

    // The save root; null while no run has begun.
    static const std::shared_ptr<Persistence::Progress>& Root();

    // A new run: the root, its account state and the game state of it that runs (the home game unless given).
    static void Begin(std::shared_ptr<Persistence::Progress> root, std::shared_ptr<GameState> running = nullptr);
    // Another game state runs, the root and the account staying (a live-event switch, or a test's prepared state).
    static void Switch(std::shared_ptr<GameState> running);
    // A run of loose states without a save root (tests of the rules, tools that play a prepared state).
    static void Play(std::shared_ptr<GameState> running, std::shared_ptr<Persistence::MetaState> metaState);
    // No run: the states are let go.
    static void End();

    // Calls onChanged after every change of the run, until Unfollow with the same owner.
    static void Follow(const void* owner, std::function<void()> onChanged);
    static void Unfollow(const void* owner);

private:
    static void Announce();
};

} // namespace Game
