/*
 * Listens for auto-merge status events and starts at most one merge per check. Negative statuses
 * ask for a check; a merge that starts is announced with status 1, which does not trigger another.
 * Start and OnDestroy pair the subscription through _subscribed.
 */
#include "Game/AutoMergeController.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"

namespace Game {

AutoMergeController* AutoMergeController::Instance = nullptr;

AutoMergeController::~AutoMergeController() {
    // A newer controller may already be registered, so only its own entry is cleared.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AutoMergeController::Start() {
    EventBus::OnAutoMergeStatus.Add(this, &AutoMergeController::OnAutoMergeStatus);
    _subscribed = true;
}

void AutoMergeController::OnDestroy() {
    if (_subscribed) {
        EventBus::OnAutoMergeStatus.Remove(this, &AutoMergeController::OnAutoMergeStatus);
        _subscribed = false;
    }
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AutoMergeController::OnAutoMergeStatus(int status) {
    if (status < 0) {
        CheckForAutoMerge();
    }
}

void AutoMergeController::CheckForAutoMerge() {
    const auto& state = GameState::Instance;
    FieldController* field = FieldController::Instance;
    if (state == nullptr || field == nullptr || !state->IsAutoMerge || field->IsMerging()) {
        return;
    }
    const int ballsPerMerge = Balancing::Instance().BallsPerMerge;
    // The top merge level never merges; higher levels first, so a cascade completes one merge after another.
    for (int level = 4; level >= 0; --level) {
        if (state->GetBallCountWithMergeLevel(level) == ballsPerMerge) {
            // Merge takes the resulting level: ten sparks of level 2 call Merge(3). If it refuses,
            // lower levels are not tried.
            if (field->Merge(level + 1)) {
                EventBus::AutoMergeStatusChanged(1);
            }
            return;
        }
    }
}

} // namespace Game
