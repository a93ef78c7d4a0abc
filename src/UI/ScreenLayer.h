#pragma once

#include "Platform/Scene/Component.h"

namespace Platform {
class GameObject;
}

namespace UI {

// The main screen's layers, bottom to top: whatever a layer shows covers every lower layer, whichever opened last.
// Within a layer the last one brought to the front is on top.
enum class ScreenLayer : int {
    // The field, the HUD, the bottom menu and the floaters: the screen's unmarked parts.
    Hud = 0,
    // The offline view that welcomes a returning player, and the event button over its clear parts.
    Welcome = 1,
    // The menus' popups (options, shop, progress, events...), the reset and reward ceremonies.
    Popups = 2,
    // The generic popup (messages, questions, the store's dialog) and the purchase's spinner.
    Messages = 3,
    // A rewarded video and the screen that stands in for one: nothing may hide the close button of a video.
    Videos = 4,
    // The banner and the loading indicator.
    Banner = 5,
    // The event transition covers the whole screen while the game state changes under it.
    Transition = 6,
};

// The layer of one of the main screen's parts; a part without one is in the Hud layer.
class ScreenLayerMark final : public Platform::Component {
public:
    ScreenLayer layer = ScreenLayer::Hud;

    static void Mark(Platform::GameObject& object, ScreenLayer layer);
    static ScreenLayer Of(const Platform::GameObject& object);
    // Moves the object to the top of its own layer among its siblings: above every sibling of its layer or a
    // lower one, below the first sibling of a higher layer.
    static void BringToFront(Platform::GameObject& object);
};

} // namespace UI
