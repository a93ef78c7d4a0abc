/*
 * Shows a wheel of translucent bars that turns without end behind the ceremony. Create builds the
 * bars under one small parent, so a single rotation on that parent moves the whole wheel. Play
 * activates the object and starts an endlessly looping tween on the parent, which Stop must kill
 * because it has no end of its own. Stop also destroys the wheel, so the object serves for one
 * showing.
 */
#include "UI/ResetCeremony/ResetAnimViewSunrise.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

#include <string>

namespace UI::ResetCeremony {

namespace {

constexpr int NumRays = 12;
constexpr Platform::Vec2 RaySize{1400.0f, 150.0f};
constexpr Platform::ColorF RayColor{1.0f, 0.92f, 0.7f, 0.09f};

} // namespace

ResetAnimViewSunrise& ResetAnimViewSunrise::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "ViewSunrise").GetGameObject();
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    group.blocksRaycasts = false;
    auto& animation = object.AddComponent<ResetAnimViewSunrise>();
    animation.SetCanvasGroup(&group);

    Platform::Ui::RectTransform& arrowParent = UiBuild::Rect(object, "ArrowParent", {10.0f, 10.0f}, {0.0f, 120.0f});
    animation._arrowParent = Platform::Ref<Platform::Ui::RectTransform>(arrowParent);
    // The ray picture: bars from the centre outwards, a ray every 30 degrees.
    Platform::GameObject& rays = UiBuild::Rect(arrowParent.GetGameObject(), "Arrow", {10.0f, 10.0f}).GetGameObject();
    for (int i = 0; i < NumRays; ++i) {
        Platform::Ui::RectTransform& ray = UiBuild::Rect(rays, "Ray" + std::to_string(i), RaySize);
        // With the pivot at the middle of its left end, a bar points outwards from the centre. A
        // centred pivot would make it stick out on both sides, and ray 0 would then cover ray 6.
        ray.pivot = {0.0f, 0.5f};
        ray.localRotation = 360.0f / NumRays * static_cast<float>(i);
        UiBuild::AddImage(ray.GetGameObject(), RayColor).raycastTarget = false;
    }
    animation._arrow = Platform::Ref<Platform::GameObject>(rays);

    object.SetActive(false);
    return animation;
}

void ResetAnimViewSunrise::Play() {
    GetGameObject().SetActive(true);
    // The tween's callbacks capture this copy and not the component, so they stay valid if the
    // component goes first.
    const Platform::Ref<Platform::Ui::RectTransform> arrowParent = _arrowParent;
    if (!arrowParent) {
        return;
    }
    // Set before the tween so that a loop runs from -20 to -380, which is the same angle. Any
    // other starting angle would make each restart jump.
    arrowParent->localRotation = StartRotation;
    // One loop ends a whole turn from its start, so restarting it is seamless.
    Platform::Tweens::To<float>([arrowParent] { return arrowParent ? arrowParent->localRotation : 0.0f; },
                                [arrowParent](float degrees) {
                                    if (arrowParent) {
                                        arrowParent->localRotation = degrees;
                                    }
                                },
                                StartRotation + TurnDegrees, TurnSeconds)
        .SetEase(Platform::Ease::Linear)
        .SetLoops(-1, Platform::LoopType::Restart)
        .SetTarget(arrowParent.Anchor(), [arrowParent] { return arrowParent.IsAlive(); });
}

// Once the wheel is destroyed, a later Play finds no parent to turn and returns early.
void ResetAnimViewSunrise::Stop() {
    if (Platform::Ui::RectTransform* arrowParent = _arrowParent.Get()) {
        Platform::Tweens::KillAll(_arrowParent.Anchor());
        arrowParent->GetGameObject().Destroy();
    }
}

} // namespace UI::ResetCeremony
