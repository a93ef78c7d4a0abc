/*
 * Keeps a set of streaks gliding from left to right behind the ceremony. Create builds an inactive
 * object with a template streak and the rectangle its copies live in; Play makes a config from the
 * two and lets it copy the template and launch the copies. Each crossing is one tween whose
 * completion calls ResetArrow again, so the motion sustains itself without a per-frame update. The
 * tweens hold the config weakly, so an arrow stops restarting once the config or the arrow is
 * gone. Stop kills the tweens and destroys the copies but keeps the template.
 */
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"

#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/UiBuild.h"

namespace UI::ResetCeremony {

namespace {

constexpr Platform::Vec2 ArrowSize{220.0f, 26.0f};
constexpr Platform::ColorF ArrowColor{1.0f, 1.0f, 1.0f, 0.16f};

} // namespace

ResetAnimLinearMovement::Config::Config(const Platform::GameObject& prefab, Platform::Ui::RectTransform& parent)
    : _prefab(prefab), _parent(parent) {}

// Returns an empty list when the parent or the template is gone. The durations must be set before
// this runs, since launching an arrow already reads them.
std::vector<Platform::Ref<Platform::GameObject>> ResetAnimLinearMovement::Config::LeftToRight::Init() {
    std::vector<Platform::Ref<Platform::GameObject>> arrows;
    Platform::Ui::RectTransform* parent = _parent.Get();
    const Platform::GameObject* prefab = _prefab.Get();
    if (parent == nullptr || prefab == nullptr) {
        return arrows;
    }
    // Set before the loop because ResetArrow divides by it to space out the first launches.
    _amount = NumArrows;
    const Platform::Ui::UiRect rect = parent->Rect();
    // With a centred pivot, rect.x is minus half the width: a parent 1080 wide gives -540, so
    // arrows run from -590 to 590. Negating _minX for the right end relies on that pivot.
    _minX = rect.x - 50.0f;
    _minY = -50.0f;
    _maxX = -_minX;
    _maxY = -10.0f - rect.height;
    for (int i = 0; i < _amount; ++i) {
        Platform::GameObject& arrow = Platform::Ui::UiObjects::Instantiate(*prefab, parent->GetGameObject());
        if (auto* rt = arrow.GetComponent<Platform::Ui::RectTransform>()) {
            ResetArrow(*rt, i, true);
        }
        arrows.emplace_back(arrow);
        arrow.SetActive(true);
    }
    return arrows;
}

// Height and duration are drawn anew for each crossing, the scale just once. The first launches
// are spread over the longest duration: with 8 seconds and 12 arrows, arrow 3 waits 2 seconds.
// Later crossings start at once.
void ResetAnimLinearMovement::Config::LeftToRight::ResetArrow(Platform::Ui::RectTransform& rt, int i, bool isInit) {
    const float duration = Platform::SharedRandom::Range(_minDuration, _maxDuration);
    if (isInit) {
        const float scale = Platform::SharedRandom::Range(MinScale, MaxScale);
        rt.localScale = {scale, scale};
    }
    rt.SetLocalPosition({_minX, Platform::SharedRandom::Range(_minY, _maxY)});

    const Platform::Ref<Platform::Ui::RectTransform> arrow(rt);
    // Filled only while a shared_ptr owns the config; otherwise the lock below fails and the arrow
    // makes a single crossing.
    const std::weak_ptr<LeftToRight> config = weak_from_this();
    // Dividing by the scale slows small arrows: 4 seconds at scale 0.5 become 8. The fallback to 1
    // avoids dividing by zero or a negative scale.
    const float scaleX = rt.localScale.x > 0.0f ? rt.localScale.x : 1.0f;
    Platform::Tweens::To<float>([arrow] { return arrow ? arrow->LocalPosition().x : 0.0f; },
                                [arrow](float x) {
                                    if (arrow) {
                                        arrow->SetLocalPosition({x, arrow->LocalPosition().y});
                                    }
                                },
                                _maxX, duration / scaleX)
        .SetEase(Platform::Ease::Linear)
        .SetDelay(isInit ? _maxDuration / static_cast<float>(_amount) * static_cast<float>(i) : 0.0f)
        .SetTarget(arrow.Anchor(), [arrow] { return arrow.IsAlive(); })
        .OnComplete([config, arrow, i] {
            const std::shared_ptr<LeftToRight> self = config.lock();
            if (self != nullptr && arrow) {
                self->ResetArrow(*arrow.Get(), i, false);
            }
        });
}

ResetAnimLinearMovement& ResetAnimLinearMovement::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "LinearMovement").GetGameObject();
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    group.blocksRaycasts = false;
    auto& animation = object.AddComponent<ResetAnimLinearMovement>();
    animation.SetCanvasGroup(&group);

    Platform::Ui::RectTransform& arrowParent = UiBuild::Stretched(object, "Arrows");
    // Init's coordinates depend on this pivot: x is symmetric about 0 and y runs negative
    // downwards.
    arrowParent.pivot = {0.5f, 1.0f};
    animation._arrowParent = Platform::Ref<Platform::Ui::RectTransform>(arrowParent);

    Platform::Ui::RectTransform& arrow = UiBuild::Rect(arrowParent.GetGameObject(), "Arrow", ArrowSize);
    arrow.anchorMin = arrow.anchorMax = {0.5f, 1.0f};
    UiBuild::AddImage(arrow.GetGameObject(), ArrowColor).raycastTarget = false;
    animation._arrowPrefab = Platform::Ref<Platform::GameObject>(arrow.GetGameObject());

    object.SetActive(false);
    return animation;
}

void ResetAnimLinearMovement::Play() {
    GetGameObject().SetActive(true);
    Platform::GameObject* prefab = _arrowPrefab.Get();
    Platform::Ui::RectTransform* arrowParent = _arrowParent.Get();
    if (prefab == nullptr || arrowParent == nullptr) {
        return;
    }
    // The template is switched off so that it does not show as a motionless streak among its
    // copies.
    prefab->SetActive(false);
    _config = std::make_shared<Config::LeftToRight>(*prefab, *arrowParent);
    _config->_minDuration = 3.0f;
    _config->_maxDuration = 8.0f;
    _arrows = _config->Init();
}

void ResetAnimLinearMovement::Stop() {
    for (const Platform::Ref<Platform::GameObject>& arrow : _arrows) {
        if (Platform::GameObject* object = arrow.Get()) {
            if (auto* rt = object->GetComponent<Platform::Ui::RectTransform>()) {
                // The anchor is the one ResetArrow gave as the tween's target, so this ends the
                // arrow's crossing before the arrow is destroyed.
                Platform::Tweens::KillAll(Platform::Ref<Platform::Ui::RectTransform>(rt).Anchor());
            }
            object->Destroy();
        }
    }
    _arrows.clear();
}

} // namespace UI::ResetCeremony
