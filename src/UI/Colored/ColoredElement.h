#pragma once

#include "Platform/Scene/Component.h"
#include "UI/Colored/ColoredElementType.h"

namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI::Colored {

// Marks the image or text on its object as themed: while it is enabled (from its first frame on) the colour
// controller keeps it in its role's colour. Switched off, it leaves the controller and keeps whatever colour it
// is given.
class ColoredElement : public Platform::Component {
public:
    explicit ColoredElement(ColoredElementType type = ColoredElementType::None) : _type(type) {}

    ColoredElementType Type() const { return _type; }
    // Moves the element to another role; nothing for the same role or an element with neither image nor text.
    void ChangeType(ColoredElementType type);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Join();
    void Leave();

    ColoredElementType _type;
    Platform::Ui::Image* _image = nullptr;
    Platform::Ui::Label* _text = nullptr;
    bool _started = false;
    bool _registered = false;
};

} // namespace UI::Colored
