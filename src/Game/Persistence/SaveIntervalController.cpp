#include "Game/Persistence/SaveIntervalController.h"

#include "EventBus.h"
#include "Game/Persistence/SavegameController.h"
#include "Platform/Scene/Time.h"

#include <utility>

namespace Game::Persistence {

SaveIntervalController::SaveIntervalController(std::function<void()> afterSave) : _afterSave(std::move(afterSave)) {
    // Closures keyed by this object: the payloads are ignored, and a closure needs no complete payload type.
    EventBus::OnBallAdded.Add(this, [this]() { FlagForSave(); });
    EventBus::OnObstacleDestroyed.Add(this, [this](Game::Obstacle&) { FlagForSave(); });
    EventBus::OnAscended.Add(this, [this](int) { FlagForSave(); });
    EventBus::OnUpgradesChanged.Add(this, [this](std::string_view) { FlagForSave(); });
    EventBus::OnBoostItemsChanged.Add(this, [this]() { FlagForSave(); });
    EventBus::OnMetaStateChanged.Add(this, [this](MetaState&) { FlagForSave(); });
}

SaveIntervalController::~SaveIntervalController() {
    EventBus::OnBallAdded.Remove(this);
    EventBus::OnObstacleDestroyed.Remove(this);
    EventBus::OnAscended.Remove(this);
    EventBus::OnUpgradesChanged.Remove(this);
    EventBus::OnBoostItemsChanged.Remove(this);
    EventBus::OnMetaStateChanged.Remove(this);
}

void SaveIntervalController::FlagForSave() {
    _lastSaveActionTime = Platform::Time::RealSinceStartup();
}

void SaveIntervalController::Update() {
    const double now = Platform::Time::RealSinceStartup();
    const double sinceSave = now - SavegameController::LastGameStateSaveTime();
    if (sinceSave > MaxSaveInterval) {
        // The flag stays: a change flagged before this save causes one more save once it is old enough.
        SaveNow();
    } else if (sinceSave > MinSaveInterval && _lastSaveActionTime > 0.0 &&
               now - _lastSaveActionTime > MinSaveInterval) {
        _lastSaveActionTime = -1.0;
        SaveNow();
    }
}

void SaveIntervalController::SaveNow() {
    SavegameController::Save(false);
    if (_afterSave) {
        _afterSave();
    }
}

} // namespace Game::Persistence
