#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <functional>

namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI {

// A text that takes the theme's highlight colour while its condition holds, except while the player looks at what
// it points to and for a cooldown after leaving it.
class HighlightBubble final : public Platform::Component {
public:
    void Bind(Platform::Ui::Image& image, Platform::Ui::Label& text);
    void Initialize(float cooldown, std::function<bool()> highlightFunc);
    void UpdateHighlight();
    void Visit();
    void Leave();

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Label> _text;
    std::function<bool()> _highlightFunc;
    float _lastVisited = -1000.0f;
    float _cooldown = 0.0f;
    bool _isBeingVisited = false;
};

} // namespace UI
