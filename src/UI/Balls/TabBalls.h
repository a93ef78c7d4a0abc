#pragma once

#include "Platform/Scene/Component.h"

namespace Platform {
class GameObject;
}

namespace UI::Balls {

// The sparks tab: one row per merge level to buy, level up and merge sparks.
class TabBalls : public Platform::Component {
public:
    // Builds the view under parent (stretched over it) and returns it.
    static TabBalls& Create(Platform::GameObject& parent);
};

} // namespace UI::Balls
