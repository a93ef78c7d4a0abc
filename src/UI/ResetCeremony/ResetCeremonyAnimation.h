#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/CanvasGroup.h"

namespace UI::ResetCeremony {

// A full-screen background animation of the reset ceremony (and of the thank-you screen shown in place of a video):
// started when its screen shows, faded and stopped when it goes.
class ResetCeremonyAnimation : public Platform::Component {
public:
    virtual void Play() {}
    // Tweens the animation's group to transparent; without a group nothing fades.
    virtual void Fade(float duration);
    virtual void Stop() {}

    void SetCanvasGroup(Platform::Ui::CanvasGroup* group);
    Platform::Ui::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

protected:
    Platform::Ref<Platform::Ui::CanvasGroup> _canvasGroup;
};

} // namespace UI::ResetCeremony
