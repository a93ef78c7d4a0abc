/*
 * Carries a skill view across the screen inside a container that is tweened in two stages.
 * SetSkillUiView moves the view into the container and lifts it, then FlyTo sends the same
 * container to its target while shrinking it. The caller chains the stages through the done
 * callbacks, which also run when there is no container, so the chain does not stall. Both stages
 * keep their tweens in one list, which OnDisable brings to an end.
 */
#include "UI/Skills/UnlockedSkillAnimationUiView.h"

#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/GameState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Skills/SkillTweens.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

UnlockedSkillAnimationUiView& UnlockedSkillAnimationUiView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "UnlockedSkillAnimation").GetGameObject();
    Platform::Ui::Image& backdrop = UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    // The backdrop stretches over the whole parent, so it must not take pointer input meant for
    // what lies beneath.
    backdrop.raycastTarget = false;
    UnlockedSkillAnimationUiView& view = object.AddComponent<UnlockedSkillAnimationUiView>();
    view._backdrop = Platform::Ref<Platform::Ui::Image>(backdrop);
    view._container = Platform::Ref<Platform::Ui::RectTransform>(UiBuild::Rect(object, "Container", {10.0f, 10.0f}));
    return view;
}

bool UnlockedSkillAnimationUiView::IsFast() {
    const Game::GameState* state = Game::GameState::Instance.get();
    return state != nullptr && state->ComfortSkillPickMode == Game::Comforts::ComfortSkillPickMode::Fast;
}

Platform::Vec2 UnlockedSkillAnimationUiView::ScreenPoint(float x, float y) const {
    const Platform::Ui::RectTransform* top = &Platform::Ui::RectTransform::Of(GetGameObject());
    // The topmost rectangle stands for the screen. With bounds at (0, 0) and a size of 1000 x
    // 2000, the fractions (0.5, 0.6) give (500, 1200).
    while (top->ParentRect() != nullptr) {
        top = top->ParentRect();
    }
    const Platform::Ui::UiRect bounds = top->WorldBounds();
    return {bounds.x + bounds.width * x, bounds.y + bounds.height * y};
}

void UnlockedSkillAnimationUiView::SetSkillUiView(SkillUiView& skillUiView, std::function<void()> doneCallback,
                                                  bool skipAnim) {
    _skillUiView = Platform::Ref<SkillUiView>(skillUiView);
    Platform::Ui::RectTransform* container = _container.Get();
    if (container == nullptr) {
        if (doneCallback) {
            doneCallback();
        }
        return;
    }
    Platform::Ui::RectTransform& card = Platform::Ui::RectTransform::Of(skillUiView.GetGameObject());
    container->GetGameObject().SetAsLastSibling();
    // The container takes the card's position before the card becomes its child; the zero local
    // position then leaves the card where it was, with no visible jump.
    container->SetWorldPosition(card.WorldPosition());
    card.SetParent(&container->GetGameObject(), false);
    card.SetLocalPosition({0.0f, 0.0f});

    if (Platform::Ui::Image* backdrop = _backdrop.Get()) {
        backdrop->color.a = 0.0f;
        _tweens.push_back(SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic>(backdrop), 0.2f, 0.5f));
    }
    // The backdrop tween has already started here, so skipping leaves out only the lift.
    if (skipAnim) {
        if (doneCallback) {
            doneCallback();
        }
        return;
    }
    const float duration = IsFast() ? FastLiftSeconds : LiftSeconds;
    const Platform::Ref<Platform::Ui::RectTransform> rect(container);
    // Scale and move share delay and duration, so they end together: after 0.95 s normally, 0.65 s
    // in Fast mode. Only the move carries the callback, which keeps it to one call.
    _tweens.push_back(SkillTweens::ScaleTo(rect, {2.0f, 2.0f}, duration).SetDelay(LiftDelaySeconds));
    Platform::Tween move = SkillTweens::MoveTo(rect, ScreenPoint(0.5f, 0.6f), duration);
    move.SetDelay(LiftDelaySeconds).SetEase(Platform::Ease::InOutQuad).OnComplete(std::move(doneCallback));
    _tweens.push_back(move);
}

void UnlockedSkillAnimationUiView::FlyTo(Platform::Vec2 targetPosition, std::function<void()> doneCallback) {
    const float duration = IsFast() ? FastFlightSeconds : FlightSeconds;
    const Platform::Ref<Platform::Ui::RectTransform> rect(_container.Get());
    if (!rect) {
        if (doneCallback) {
            doneCallback();
        }
        return;
    }
    // The delay and the shrink are half the flight each, so a 1 s flight keeps its size for 0.5 s
    // and reaches zero on arrival.
    _tweens.push_back(SkillTweens::ScaleTo(rect, {0.0f, 0.0f}, duration * 0.5f)
                          .SetDelay(duration * 0.5f)
                          .SetEase(Platform::Ease::InQuad));
    Platform::Tween move = SkillTweens::MoveTo(rect, targetPosition, duration);
    move.SetEase(Platform::Ease::InQuad).OnComplete(std::move(doneCallback));
    _tweens.push_back(move);
}

void UnlockedSkillAnimationUiView::OnDisable() {
    // Brought to their end, so that a flight cut short still delivers the pick.
    std::vector<Platform::Tween> tweens = std::move(_tweens);
    // The list is emptied before any tween ends, because a done callback may call FlyTo, which
    // pushes to _tweens; the loop runs over the local list and is not disturbed.
    _tweens.clear();
    for (Platform::Tween& tween : tweens) {
        if (tween.IsActive()) {
            tween.Kill(true);
        }
    }
}

} // namespace UI::Skills
