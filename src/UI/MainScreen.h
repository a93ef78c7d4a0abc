#pragma once

namespace Platform {
class Scene;
}
namespace Platform::Ui {
class Canvas;
}
namespace Game::Comforts {
class ComfortsController;
}

namespace UI {

class TopPanelController;
class UIController;
namespace Colored {
class ColoredElementsController;
}
namespace Floater {
class FloatersController;
}
namespace Main {
class BottomPanelView;
}

// Builds the main screen's canvas (1080 x 1920): the field picture with its press area and the separate speed-up
// button, the floater row, the popup layer, the generic popup, the loading spinner and the start-up indicator,
// with the UI controller and the floaters controller on the canvas. The HUD and the bottom menu go in above the
// field picture and below the popup layer.
class MainScreen {
public:
    MainScreen() = delete;

    static constexpr float FieldSide = 1080.0f;
    // The field picture's centre above the canvas centre.
    static constexpr float FieldOffsetY = 120.0f;
    static constexpr float FloaterRowY = 520.0f;
    // Four floaters and their spacing.
    static constexpr float FloaterRowWidth = 700.0f;
    // The bubbles' column: its width, its top (under the event button) and its height (four bubbles).
    static constexpr float RemoteColumnWidth = 200.0f;
    static constexpr float RemoteColumnTop = 600.0f;
    static constexpr float RemoteColumnHeight = 800.0f;

    // The controllers of the screen as it was built, for the app to install.
    struct Parts {
        UIController& Controller;
        TopPanelController& TopPanel;
        Main::BottomPanelView& BottomMenu;
        Floater::FloatersController& Floaters;
        Colored::ColoredElementsController& Themes;
        Game::Comforts::ComfortsController& Comforts;
    };

    static Parts Build(Platform::Scene& scene);
    // The canvas the controller sits on.
    static Platform::Ui::Canvas* CanvasOf(const UIController& controller);
};

} // namespace UI
