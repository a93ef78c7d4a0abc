/*
 * Builds a strip with a smaller image inside it and makes the inner one pulse. Both images are
 * shown and hidden through their alpha alone, so the object stays active throughout, and the tween
 * doubles as the on/off state that IsOn reports.
 */
#include "UI/Collections/CollectionHighlightMarkerView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

namespace UI::Collections {

CollectionHighlightMarkerView& CollectionHighlightMarkerView::Create(Platform::GameObject& parent, const char* name,
                                                                     float y) {
    Platform::GameObject& object = UiBuild::Rect(parent, name, {940.0f, 36.0f}, {0.0f, y}).GetGameObject();
    Platform::Ui::Image& self = UiBuild::AddImage(object, {1.0f, 0.85f, 0.35f, 0.0f});
    self.raycastTarget = false;
    Platform::Ui::Image& pulse =
        UiBuild::AddImage(UiBuild::Rect(object, "Pulse", {120.0f, 24.0f}).GetGameObject(), {1.0f, 0.9f, 0.5f, 0.0f});
    pulse.raycastTarget = false;
    auto& marker = object.AddComponent<CollectionHighlightMarkerView>();
    marker._selfImage = Platform::Ref<Platform::Ui::Image>(self);
    marker._image = Platform::Ref<Platform::Ui::Image>(pulse);
    marker.TurnOff();
    return marker;
}

void CollectionHighlightMarkerView::TurnOn() {
    // A second tween would fight the running one over the same alpha, so repeated calls leave it
    // be.
    if (_tween.IsActive()) {
        return;
    }
    Platform::Ui::Image* self = _selfImage.Get();
    Platform::Ui::Image* image = _image.Get();
    if (self == nullptr || image == nullptr) {
        return;
    }
    self->SetAlpha(0.3f);
    image->SetAlpha(1.0f);
    // The tween's callbacks capture this reference instead of the marker, so they can check
    // whether the image still exists.
    const Platform::Ref<Platform::Ui::Image> pulse = _image;
    _tween = Platform::Tweens::To<float>(
        [pulse] {
            const Platform::Ui::Image* each = pulse.Get();
            return each != nullptr ? each->color.a : 0.0f;
        },
        [pulse](float a) {
            if (Platform::Ui::Image* each = pulse.Get()) {
                each->SetAlpha(a);
            }
        },
        0.5f, 1.0f);
    _tween.SetLoops(-1, Platform::LoopType::Yoyo);
    // Ties the tween to the life of the image it animates.
    _tween.SetTarget(pulse.Anchor(), [pulse] { return pulse.IsAlive(); });
}

void CollectionHighlightMarkerView::TurnOff() {
    if (Platform::Ui::Image* self = _selfImage.Get()) {
        self->SetAlpha(0.0f);
    }
    if (Platform::Ui::Image* image = _image.Get()) {
        image->SetAlpha(0.0f);
    }
    if (_tween.IsActive()) {
        _tween.Kill();
    }
    // Dropping the killed tween leaves the marker ready for the next TurnOn.
    _tween = Platform::Tween();
}

void CollectionHighlightMarkerView::OnDestroy() {
    _tween.Kill();
}

} // namespace UI::Collections
