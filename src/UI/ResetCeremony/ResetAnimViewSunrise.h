#pragma once

#include "Platform/Scene/Ref.h"
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::ResetCeremony {

// Rays of light that turn slowly clockwise about the middle of the screen.
class ResetAnimViewSunrise final : public ResetCeremonyAnimation {
public:
    static constexpr float StartRotation = -20.0f;
    // Degrees per turn (counter-clockwise positive) and seconds per turn.
    static constexpr float TurnDegrees = -360.0f;
    static constexpr float TurnSeconds = 7.0f;

    // The animation stretched over parent, inactive until it plays.
    static ResetAnimViewSunrise& Create(Platform::GameObject& parent);

    void Play() override;
    void Stop() override;

    Platform::Ui::RectTransform* ArrowParent() const { return _arrowParent.Get(); }

private:
    Platform::Ref<Platform::Ui::RectTransform> _arrowParent;
    Platform::Ref<Platform::GameObject> _arrow;
};

} // namespace UI::ResetCeremony
