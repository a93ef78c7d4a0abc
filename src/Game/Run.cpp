/*
 * Holds the save root and the list of followers in function-local statics and sets the two global
 * running states beside them. Each change of the run puts its pointers in place first and
 * announces last, so a follower that reads them finds the new run.
 */
#include "Game/Run.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"

#include <algorithm>
#include <utility>

namespace Game {

namespace {

// The owner is only compared, not dereferenced; it must unfollow before anything its callback uses
// goes away.
struct Follower {
    const void* owner = nullptr;
    std::function<void()> onChanged;
};

std::shared_ptr<Persistence::Progress>& RootSlot() {
    static std::shared_ptr<Persistence::Progress> root;
    return root;
}

std::vector<Follower>& Followers() {
    static std::vector<Follower> followers;
    return followers;
}

} // namespace

const std::shared_ptr<Persistence::Progress>& Run::Root() {
    return RootSlot();
}

void Run::Begin(std::shared_ptr<Persistence::Progress> root, std::shared_ptr<GameState> running) {
    // A given game state wins over the root's default one; with neither, GameState::Instance
    // becomes null.
    if (running == nullptr && root != nullptr) {
        running = root->DefaultGameState;
    }
    // Taken from root here because the move below leaves it null.
    Persistence::MetaState::Instance = root != nullptr ? root->MetaState : nullptr;
    RootSlot() = std::move(root);
    GameState::Instance = std::move(running);
    Announce();
}

void Run::Switch(std::shared_ptr<GameState> running) {
    GameState::Instance = std::move(running);
    Announce();
}

void Run::Play(std::shared_ptr<GameState> running, std::shared_ptr<Persistence::MetaState> metaState) {
    RootSlot().reset();
    Persistence::MetaState::Instance = std::move(metaState);
    GameState::Instance = std::move(running);
    Announce();
}

void Run::End() {
    GameState::Instance.reset();
    Persistence::MetaState::Instance.reset();
    RootSlot().reset();
    Announce();
}

void Run::Follow(const void* owner, std::function<void()> onChanged) {
    // Keeps one entry per owner: following again replaces the callback and moves the owner to the
    // end of the order.
    Unfollow(owner);
    Followers().push_back({owner, std::move(onChanged)});
}

void Run::Unfollow(const void* owner) {
    auto& followers = Followers();
    followers.erase(std::remove_if(followers.begin(), followers.end(),
                                   [owner](const Follower& follower) { return follower.owner == owner; }),
                    followers.end());
}

void Run::Announce() {
    // A follower may start or stop following while it is told: one that stopped is not told any more.
    const std::vector<Follower> followers = Followers();
    // Looping over the copy keeps the iterators valid when a callback changes the list; an owner
    // added meanwhile is first told at the next change.
    for (const Follower& follower : followers) {
        const auto& current = Followers();
        const bool stillFollowing =
            std::any_of(current.begin(), current.end(), [&](const Follower& f) { return f.owner == follower.owner; });
        if (stillFollowing && follower.onChanged) {
            follower.onChanged();
        }
    }
}

} // namespace Game
