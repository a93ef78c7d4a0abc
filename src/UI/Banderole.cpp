/*
 * Shows a short message by driving one panel with two tweens: one moves it in from the right, the
 * other waits, fades it out and then deactivates it. Three labels share the panel, and Show fills
 * either the middle one or the headline and subtext pair. The panel is reused for every message,
 * so each Show first ends the tweens of the one before.
 */
#include "UI/Banderole.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "UI/UiBuild.h"

namespace UI {

Banderole& Banderole::Create(Platform::GameObject& parent) {
    Platform::Ui::RectTransform& rect = UiBuild::Rect(parent, "Banderole", {1080.0f, 170.0f}, {0.0f, 250.0f});
    Platform::GameObject& object = rect.GetGameObject();
    UiBuild::AddImage(object, {0.08f, 0.09f, 0.14f, 0.92f}).raycastTarget = false;
    auto& banner = object.AddComponent<Banderole>();
    banner._rect = Platform::Ref<Platform::Ui::RectTransform>(rect);
    banner._group = Platform::Ref<Platform::Ui::CanvasGroup>(object.AddComponent<Platform::Ui::CanvasGroup>());
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    const auto label = [&object](const char* name, Platform::Vec2 size, Platform::Vec2 at, float font,
                                 Platform::ColorF color) -> Platform::Ui::Label& {
        Platform::Ui::Label& made =
            UiBuild::AddLabel(UiBuild::Rect(object, name, size, at).GetGameObject(), "", font, color);
        made.raycastTarget = false;
        return made;
    };
    banner._text = Platform::Ref<Platform::Ui::Label>(label("Text", {1000.0f, 120.0f}, {0.0f, 0.0f}, 52.0f, white));
    banner._headline =
        Platform::Ref<Platform::Ui::Label>(label("Headline", {1000.0f, 80.0f}, {0.0f, 30.0f}, 50.0f, white));
    banner._subtext = Platform::Ref<Platform::Ui::Label>(
        label("Subtext", {1000.0f, 60.0f}, {0.0f, -45.0f}, 34.0f, {0.8f, 0.82f, 0.9f, 1.0f}));
    object.SetActive(false);
    return banner;
}

void Banderole::Show(const std::string& text, const std::string& subtext) {
    // Tweens of an earlier message must go first: its fade would keep lowering the alpha that is
    // reset below, and its completion would deactivate the panel in the middle of the new message.
    Platform::Tweens::KillAll(_rect.Anchor());
    Platform::Tweens::KillAll(_group.Anchor());
    // An empty subtext selects the one-line layout. The labels of the other layout are set to
    // empty strings, as they may still hold the previous message.
    const bool oneLine = subtext.empty();
    if (_text) {
        _text->SetText(oneLine ? text : std::string());
    }
    if (_headline) {
        _headline->SetText(oneLine ? std::string() : text);
    }
    if (_subtext) {
        _subtext->SetText(oneLine ? std::string() : subtext);
    }
    if (!_rect || !_group) {
        return;
    }
    _rect->anchoredPosition.x = StartX;
    _group->alpha = 1.0f;
    GetGameObject().SetActive(true);
    // The tweens capture copies of the refs instead of this, so a callback that runs after the
    // banner is destroyed finds a dead ref and does nothing.
    const Platform::Ref<Platform::Ui::RectTransform> rect = _rect;
    const Platform::Ref<Platform::Ui::CanvasGroup> group = _group;
    const Platform::Ref<Banderole> self(*this);
    Platform::Tweens::To<float>([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                                [rect](float x) {
                                    if (rect) {
                                        rect->anchoredPosition.x = x;
                                    }
                                },
                                0.0f, SlideSeconds)
        .SetEase(Platform::Ease::OutCirc)
        .SetTarget(rect.Anchor(), [rect] { return rect.IsAlive(); });
    // The delay counts from Show and so includes the slide: the panel arrives at 0.6 s, rests
    // until 2.5 s and is gone at 3.5 s.
    Platform::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                [group](float alpha) {
                                    if (group) {
                                        group->alpha = alpha;
                                    }
                                },
                                0.0f, FadeSeconds)
        .SetTarget(group.Anchor(), [group] { return group.IsAlive(); })
        .SetDelay(StaySeconds)
        .OnComplete([self] {
            if (Banderole* banner = self.Get()) {
                banner->GetGameObject().SetActive(false);
            }
        });
}

} // namespace UI
