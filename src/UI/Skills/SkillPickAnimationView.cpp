/*
 * Plays the reveal of the offered skills with short-lived copies of one hidden template image.
 * Show starts AnimateImage for each live card and a single DelayCallback routine, and both take
 * their timing from AnimDuration. In AnimateImage a burst tween runs first, and its completion
 * handler starts the flight, the scaling and the card's own reveal. Running tweens are collected
 * in _tweens and copies in _skillImages, so that OnDisable can stop a reveal halfway and remove
 * its images.
 */
#include "UI/Skills/SkillPickAnimationView.h"

#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/GameState.h"
#include "Library/VectorExtensions.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Skills/PickableSkillUiView.h"
#include "UI/Skills/SkillPickerUiView.h"
#include "UI/Skills/SkillTweens.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

namespace {

// Without a GameState the mode counts as not fast.
bool IsFast() {
    const Game::GameState* state = Game::GameState::Instance.get();
    return state != nullptr && state->ComfortSkillPickMode == Game::Comforts::ComfortSkillPickMode::Fast;
}

} // namespace

SkillPickAnimationView& SkillPickAnimationView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "RevealAnimation").GetGameObject();
    SkillPickAnimationView& view = object.AddComponent<SkillPickAnimationView>();
    view._imageParent = Platform::Ref<Platform::GameObject>(object);
    Platform::GameObject& image = UiBuild::Rect(object, "SkillImage", {150.0f, 150.0f}, {0.0f, 80.0f}).GetGameObject();
    Platform::Ui::Image& picture = UiBuild::AddImage(image, {1.0f, 1.0f, 1.0f, 1.0f});
    picture.sprite = Sprites::Get("skill_glow");
    picture.raycastTarget = false;
    // The template itself stays hidden; AnimateImage copies its size, position, colour and sprite.
    image.SetActive(false);
    view._skillImage = Platform::Ref<Platform::Ui::Image>(picture);
    return view;
}

// Fast mode wins over _isSpeedUp. AnimateImage reads the duration once and its handlers keep that
// value, so SetAnimationSpeedUp has to come before Show to affect the images.
float SkillPickAnimationView::AnimDuration() const {
    if (IsFast()) {
        return FastAnimDuration;
    }
    return _isSpeedUp ? animDurationSpeedUp : animDurationNormal;
}

// Gives each card its own sector, so that the bursts spread out. Measured from the left, three
// cards start at 0, -120 and -240 degrees and turn up to another -120; two cards cover -30 to -180
// and -180 to -330. Any other count uses the full circle. For card 1 of three and random values of
// 0.5, the angle is -120 - 60 = -180 degrees, which is straight right, and the length is 200 +
// 33.5 = 233.5.
Platform::Vec2 SkillPickAnimationView::GetMoveTargetForPickableSkillView(int index, int totalNumSkillViews) {
    Platform::Vec2 direction{0.0f, 1.0f};
    float spread = 360.0f;
    if (totalNumSkillViews == 3) {
        direction = Library::VectorExtensions::RotateByDegrees({-1.0f, 0.0f}, -120.0f * static_cast<float>(index));
        spread = -120.0f;
    } else if (totalNumSkillViews == 2) {
        direction =
            index == 0 ? Library::VectorExtensions::RotateByDegrees({-1.0f, 0.0f}, -30.0f) : Platform::Vec2{1.0f, 0.0f};
        spread = -150.0f;
    }
    direction = Library::VectorExtensions::RotateByDegrees(direction, spread * Platform::SharedRandom::Value());
    const float length = 200.0f + 67.0f * Platform::SharedRandom::Value();
    return {direction.x * length, direction.y * length};
}

void SkillPickAnimationView::Show(SkillPickerUiView& skillPickerUiView,
                                  Platform::Ui::UiParticleSystem* backgroundParticleSystem,
                                  std::function<void()> callback) {
    _skillPickerUiView = Platform::Ref<SkillPickerUiView>(skillPickerUiView);
    _particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(backgroundParticleSystem);
    if (Platform::Ui::Image* image = _skillImage.Get()) {
        image->GetGameObject().SetActive(false);
    }
    const auto& cards = skillPickerUiView.PickableSkillUiViews();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (PickableSkillUiView* card = cards[i].Get()) {
            AnimateImage(*card, static_cast<int>(i), static_cast<int>(cards.size()));
        }
    }
    // Started whatever the number of live cards, so the callback does not depend on an image
    // having been made.
    StartRoutine(DelayCallback(std::move(callback)));
}

void SkillPickAnimationView::AnimateImage(PickableSkillUiView& card, int index, int totalNumSkillViews) {
    const Platform::Ui::Image* templateImage = _skillImage.Get();
    Platform::GameObject* parent = _imageParent.Get();
    if (templateImage == nullptr || parent == nullptr) {
        return;
    }
    const Platform::Ui::RectTransform& templateRect = Platform::Ui::RectTransform::Of(templateImage->GetGameObject());
    Platform::Ui::RectTransform& rect = UiBuild::Rect(*parent, "FlyingImage", templateRect.Size());
    rect.SetWorldPosition(templateRect.WorldPosition());
    Platform::Ui::Image& image = UiBuild::AddImage(rect.GetGameObject(), templateImage->color);
    image.sprite = templateImage->sprite;
    image.raycastTarget = false;
    _skillImages.emplace_back(image);
    // Must be read before the tint below overwrites it, since the colour tween leads from the tint
    // back to this colour.
    const Platform::ColorF original = image.color;

    const float duration = AnimDuration();
    if (const Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        Platform::ColorF tint = particles->startColor.Evaluate(Platform::SharedRandom::Value());
        tint.a *= 0.6f;
        image.color = tint;
    }
    const float scale = 0.4f + 0.3f * Platform::SharedRandom::Value();
    rect.localScale = {scale, scale};

    // The tweens outlive this call and the image may be destroyed before they end, so the handlers
    // hold Refs instead of references to the locals.
    const Platform::Ref<Platform::Ui::Graphic> graphic(image);
    const Platform::Ref<Platform::Ui::RectTransform> moving(rect);
    // Cards follow each other by 0.15 s. The stagger delays the colour change but lengthens the
    // burst, so all images start moving together and later cards reach their turning point later.
    const float stagger = static_cast<float>(index) * 0.15f;
    _tweens.push_back(SkillTweens::Color(graphic, original, duration * 0.4f)
                          .SetDelay(stagger + duration * 0.2f)
                          .SetEase(Platform::Ease::InQuad));

    const Platform::Ref<SkillPickAnimationView> self(*this);
    const Platform::Ref<PickableSkillUiView> target(card);
    // At the normal 4 s, card 0 bursts for 2.4 s and flies for 1.6 s, landing just as the callback
    // is due. Card 2 bursts for 2.7 s and lands at 4.3 s.
    Platform::Tween burst = SkillTweens::MoveBy(moving, GetMoveTargetForPickableSkillView(index, totalNumSkillViews),
                                                stagger + (IsFast() ? duration * 0.2f : duration * 0.6f));
    burst.SetEase(Platform::Ease::Linear).OnComplete([self, moving, graphic, target, duration] {
        SkillPickAnimationView* view = self.Get();
        PickableSkillUiView* destination = target.Get();
        // The view may have been hidden or the card destroyed during the burst; the flight is then
        // not started.
        if (view == nullptr || !view->GetGameObject().ActiveInHierarchy() || destination == nullptr) {
            return;
        }
        view->_tweens.push_back(SkillTweens::ScaleTo(moving, {1.0f, 1.0f}, duration * 0.4f));
        // The image's own position is the fallback, so without an icon to aim at it stays where
        // the burst ended.
        Platform::Vec2 landing = moving ? moving->WorldPosition() : Platform::Vec2{};
        if (const SkillUiView* cardView = destination->SkillView()) {
            if (const Platform::Ui::RectTransform* icon = cardView->IconRectTransform()) {
                landing = icon->WorldPosition();
            }
        }
        view->_tweens.push_back(SkillTweens::MoveTo(moving, landing, duration * 0.4f).SetEase(Platform::Ease::OutQuad));
        destination->AnimateReveal(duration * 0.4f, IsFast() ? 0.5f : 1.5f);
        Platform::Tween flash = SkillTweens::Color(graphic, {1.0f, 1.0f, 1.0f, 1.0f}, 0.3f);
        // The flash to white begins shortly before landing: at 4 s, 1.4 s into a flight of 1.6 s.
        // The fade-out follows it in sequence, so for card 2 it ends at 2.7 + 1.4 + 0.3 + 0.25 =
        // 4.65 s, just when DelayCallback destroys the images. Longer tweens here would be cut
        // off.
        flash.SetDelay(duration * 0.35f).OnComplete([self, graphic] {
            if (SkillPickAnimationView* owner = self.Get()) {
                owner->_tweens.push_back(SkillTweens::Alpha(graphic, 0.0f, 0.25f));
            }
        });
        view->_tweens.push_back(flash);
    });
    _tweens.push_back(burst);
}

// The callback is taken by value because the coroutine resumes after Show has returned, when a
// reference to its argument would dangle.
Platform::Routine SkillPickAnimationView::DelayCallback(std::function<void()> callback) {
    co_await Platform::WaitSeconds(AnimDuration());
    if (callback) {
        callback();
    }
    co_await Platform::WaitSeconds(RerollRevealDelaySeconds);
    if (SkillPickerUiView* picker = _skillPickerUiView.Get()) {
        picker->AnimateReveal();
    }
    DestroyImages();
}

void SkillPickAnimationView::DestroyImages() {
    for (const auto& image : _skillImages) {
        if (Platform::Ui::Image* each = image.Get()) {
            each->GetGameObject().Destroy();
        }
    }
    _skillImages.clear();
}

void SkillPickAnimationView::OnDisable() {
    for (Platform::Tween& tween : _tweens) {
        // The tweens are to stop without completing: the burst's completion handler pushes into
        // _tweens, which must not grow while this loop walks it.
        tween.Kill(false);
    }
    _tweens.clear();
    DestroyImages();
}

} // namespace UI::Skills
