#pragma once

namespace Platform::Ui {
class Graphic;
}

namespace UI {

// Colour helpers for UI graphics.
class GraphicColorExtension {
public:
    GraphicColorExtension() = delete;

    // Replaces the alpha only; red, green and blue stay.
    static void SetAlpha(Platform::Ui::Graphic& graphic, float alpha);
};

} // namespace UI
