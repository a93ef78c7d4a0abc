#pragma once

#include "Platform/Scene/Component.h"

namespace Game {

// Holds the battery-saver setting that switches off the costly field effects: no fragments, hit sparkles,
// critical flashes, spawn bursts or trails while it is on. One per main scene.
class BatterySaverController : public Platform::Component {
public:
    // The awake controller; null without one.
    static BatterySaverController* Instance;
    // Instance's IsOn, false without a controller.
    static bool IsSaving() { return Instance != nullptr && Instance->IsOn; }

    BatterySaverController() = default;
    ~BatterySaverController() override;

    bool IsOn = false;

    // The options popup's switch: it stores the setting itself. Raises BatterySaverChanged every time, also with
    // an unchanged value.
    void Toggle(bool isOn);

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace Game
