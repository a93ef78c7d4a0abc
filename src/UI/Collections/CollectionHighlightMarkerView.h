#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"

namespace Platform::Ui {
class Image;
}

namespace UI::Collections {

// The pulsing marker at the top or bottom edge of the level-themes list that points at rows still waiting for
// their reveal beyond the visible part.
class CollectionHighlightMarkerView final : public Platform::Component {
public:
    static CollectionHighlightMarkerView& Create(Platform::GameObject& parent, const char* name, float y);

    // Starts the pulse; a running one goes on.
    void TurnOn();
    void TurnOff();
    bool IsOn() const { return _tween.IsActive(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Image> _selfImage;
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Tween _tween;
};

} // namespace UI::Collections
