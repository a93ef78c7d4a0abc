#pragma once

#include "Platform/Scene/Component.h"

namespace Platform {
class GameObject;
}

namespace UI::Main {

// The menu at the bottom of the main screen with its four tabs.
class BottomPanelView : public Platform::Component {
public:
    // Builds the view under parent (stretched over it) and returns it.
    static BottomPanelView& Create(Platform::GameObject& parent);
};

} // namespace UI::Main
