/*
 * Supplies the fade shared by the ceremony's background animations, working on whichever canvas
 * group the animation was given.
 */
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"

namespace UI::ResetCeremony {

// Starts from the group's current alpha and leaves it at 0. It does not call Stop, so the
// animation keeps moving while it fades and the caller must stop it afterwards.
void ResetCeremonyAnimation::Fade(float duration) {
    const Platform::Ref<Platform::Ui::CanvasGroup> group = _canvasGroup;
    if (!group) {
        return;
    }
    Platform::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                [group](float alpha) {
                                    if (group) {
                                        group->alpha = alpha;
                                    }
                                },
                                0.0f, duration)
        .SetTarget(group.Anchor(), [group] { return group.IsAlive(); });
}

void ResetCeremonyAnimation::SetCanvasGroup(Platform::Ui::CanvasGroup* group) {
    _canvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(group);
}

} // namespace UI::ResetCeremony
