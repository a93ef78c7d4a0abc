/*
 * Keeps the battery-saver flag in memory: Awake loads it from the stored settings, while Toggle
 * replaces it and announces the new value on the event bus without writing it to the settings.
 */
#include "Game/BatterySaverController.h"

#include "EventBus.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"

namespace Game {

BatterySaverController* BatterySaverController::Instance = nullptr;

BatterySaverController::~BatterySaverController() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BatterySaverController::Awake() {
    IsOn = Settings::SettingsController::IsOn(Settings::SettingsKey::BatterySaver);
}

void BatterySaverController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BatterySaverController::Toggle(bool isOn) {
    IsOn = isOn;
    EventBus::BatterySaverChanged(isOn);
}

} // namespace Game
