#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Ui/TextAlignment.h"

#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
class RectTransform;
class ScrollRect;
} // namespace Platform::Ui

namespace UI {

// The few shapes the game's views are built from in code: a rectangle placed in its parent, a plain image, a
// label and a button. Layout numbers are canvas units (the canvas is 1080 x 1920).
class UiBuild {
public:
    UiBuild() = delete;

    // A child rectangle of the given size whose centre sits at `position` from the parent's centre.
    static Platform::Ui::RectTransform& Rect(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                             Platform::Vec2 position = {});
    // A child rectangle covering the whole parent.
    static Platform::Ui::RectTransform& Stretched(Platform::GameObject& parent, std::string name);
    static Platform::Ui::Image& AddImage(Platform::GameObject& object, Platform::ColorF color);
    static Platform::Ui::Label&
    AddLabel(Platform::GameObject& object, std::string_view text, float fontSize, Platform::ColorF color,
             Platform::Ui::HorizontalAlignment alignment = Platform::Ui::HorizontalAlignment::Center);
    // Makes the label shrink (down to minSize) where its text would pass its rectangle, at its size otherwise.
    static Platform::Ui::Label& FitToBox(Platform::Ui::Label& label, float minSize);
    // A button whose look is an image of the given colour on the same object.
    static Platform::Ui::Button& AddButton(Platform::GameObject& object, Platform::ColorF color);
    // A child button of the given colour with a white label of 40 that taps pass through.
    static Platform::Ui::Button& AddTextButton(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                               Platform::Vec2 position, std::string_view text, Platform::ColorF color);

    // A row that scrolls sideways inside the object, which masks it; a clear backdrop lets a drag between the row's
    // items reach the scroll view.
    struct ScrollRow {
        Platform::Ui::ScrollRect& scroll;
        // The scrolled content, anchored and pivoted at the left edge's middle, so the scroll view starts at its
        // first item; its width is the caller's to set.
        Platform::Ui::RectTransform& content;
    };
    static ScrollRow AddHorizontalScrollRow(Platform::GameObject& object, std::string contentName, float height);
    // A column that scrolls up and down inside the object, which masks it, and glides on after a release; its items
    // are laid out from the top, centred, `spacing` apart, and the column grows with them. Returns the column.
    static Platform::GameObject& AddVerticalScrollColumn(Platform::GameObject& object, std::string contentName,
                                                         float spacing);
};

} // namespace UI
