#pragma once

#include "Platform/Scene/Component.h"

namespace Platform {
class GameObject;
}

namespace UI::Upgrades {

// The upgrades tab: the run's upgrades with their prices and levels.
class TabUpgrades : public Platform::Component {
public:
    // Builds the view under parent (stretched over it) and returns it.
    static TabUpgrades& Create(Platform::GameObject& parent);
};

} // namespace UI::Upgrades
