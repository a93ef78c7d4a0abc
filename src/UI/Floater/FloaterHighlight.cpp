/*
 * Builds and animates the light behind a bubble: bars that turn and change scale, and glow images
 * that change alpha. Play starts one endless rotation per ray and hands each ray to ScaleLoop and
 * each glow to FadeLoop. These two make one random tween at a time and call themselves again when
 * it completes, for as long as _isPlaying holds. Stop ends the tweens through the anchors that
 * Bound gave them as targets, so a tween made without Bound would escape it.
 */
#include "UI/Floater/FloaterHighlight.h"

#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace UI::Floater {

namespace {

constexpr float PunchSeconds = 2.0f;
// The largest change of scale a punch could make, before the decay reduces it.
constexpr float PunchStrength = 0.1f;
constexpr int PunchVibrato = 2;

// A tween that lives as long as the object of the given component.
template <class T> Platform::Tween& Bound(Platform::Tween& tween, const Platform::Ref<T>& owner) {
    return tween.SetTarget(owner.Anchor(), [owner] { return owner.IsAlive(); });
}

} // namespace

// Glows fill the square and are made before the rays. Each ray is a thin bar, 224 by 19.2 for a
// size of 160, and each is turned 60 degrees further than the last, so the default three stand at
// 0, 60 and 120.
FloaterHighlight& FloaterHighlight::Create(Platform::GameObject& parent, float size, int rays, int glows) {
    Platform::GameObject& object = UiBuild::Rect(parent, "FloaterHighlight", {size, size}).GetGameObject();
    auto& highlight = object.AddComponent<FloaterHighlight>();
    for (int i = 0; i < glows; ++i) {
        Platform::GameObject& glow = UiBuild::Stretched(object, "Glow" + std::to_string(i)).GetGameObject();
        Platform::Ui::Image& image = UiBuild::AddImage(glow, {1.0f, 0.95f, 0.6f, 0.5f});
        image.sprite = Sprites::Get("glow");
        // The images are decoration and must not take the taps meant for the button.
        image.raycastTarget = false;
        highlight._highlightImages.emplace_back(image);
    }
    for (int i = 0; i < rays; ++i) {
        Platform::Ui::RectTransform& ray =
            UiBuild::Rect(object, "Ray" + std::to_string(i), {size * 1.4f, size * 0.12f});
        Platform::Ui::Image& image = UiBuild::AddImage(ray.GetGameObject(), {1.0f, 1.0f, 0.8f, 0.35f});
        image.sprite = Sprites::Get("glow");
        image.raycastTarget = false;
        ray.localRotation = 60.0f * static_cast<float>(i);
        highlight._highlights.emplace_back(ray);
    }
    // Made playing and stopped, so that it starts hidden.
    highlight._isPlaying = true;
    highlight.Stop();
    return highlight;
}

void FloaterHighlight::Play() {
    // A second call while playing would put another set of tweens on the same rays and glows.
    if (_isPlaying) {
        return;
    }
    // Has to come before the loops are started, since ScaleLoop and FadeLoop return at once while
    // it is false.
    _isPlaying = true;
    for (std::size_t i = 0; i < _highlights.size(); ++i) {
        const Platform::Ref<Platform::Ui::RectTransform> ray = _highlights[i];
        if (!ray) {
            continue;
        }
        // Even rays turn one way and odd rays the other, each more slowly than the one before: 36,
        // 43 and 50 seconds for the first three.
        const float turn = i % 2 == 0 ? 360.0f : -360.0f;
        const float period = RayPeriodBase + RayPeriodStep * static_cast<float>(i);
        Platform::Tween rotation = Platform::Tweens::To<float>([ray] { return ray ? ray->localRotation : 0.0f; },
                                                               [ray](float angle) {
                                                                   if (ray) {
                                                                       ray->localRotation = angle;
                                                                   }
                                                               },
                                                               turn, period);
        // Relative, so each ray turns from its own angle: the second goes from 60 to -300, which
        // looks the same as 60, and the restart shows no jump. Linear easing keeps the speed even
        // across that seam.
        Bound(rotation, ray).SetRelative().SetEase(Platform::Ease::Linear).SetLoops(-1, Platform::LoopType::Restart);
        ScaleLoop(ray);
    }
    for (const auto& glow : _highlightImages) {
        if (!glow) {
            continue;
        }
        FadeLoop(glow);
        glow->GetGameObject().SetActive(true);
    }
}

// Ends the tweens and hides the glows. The angle and scale of the rays are not reset, so the next
// Play goes on from where they stand.
void FloaterHighlight::Stop() {
    if (!_isPlaying) {
        return;
    }
    for (const auto& ray : _highlights) {
        Platform::Tweens::KillAll(ray.Anchor());
    }
    for (const auto& glow : _highlightImages) {
        Platform::Tweens::KillAll(glow.Anchor());
        if (glow) {
            glow->GetGameObject().SetActive(false);
        }
    }
    _isPlaying = false;
}

// Sets the alpha as well, but while playing the fade tweens soon overwrite it. Red, green and blue
// stay, because FadeLoop writes only the alpha.
void FloaterHighlight::SetColor(Platform::ColorF color) {
    for (const auto& glow : _highlightImages) {
        if (glow) {
            glow->color = color;
        }
    }
}

// Enabling the object again does not restart the animation; Play has to be called.
void FloaterHighlight::OnDisable() {
    Stop();
}

// One step of a ray's endless breathing. The test at the top is where the chain ends, once the ray
// is gone or Stop has cleared the flag.
void FloaterHighlight::ScaleLoop(const Platform::Ref<Platform::Ui::RectTransform>& ray) {
    if (!ray || !_isPlaying) {
        return;
    }
    const Platform::Ref<FloaterHighlight> self(this);
    auto next = [self, ray] {
        if (FloaterHighlight* highlight = self.Get()) {
            highlight->ScaleLoop(ray);
        }
    };
    // Mostly a slow drift to a new even scale, otherwise a punch. Draws of 0.5 for both values
    // give a scale of 1.0 reached in 1.75 seconds.
    if (Platform::SharedRandom::Value() < 0.7f) {
        const float s = 0.9f + 0.2f * Platform::SharedRandom::Value();
        const float seconds = 1.5f + 0.5f * Platform::SharedRandom::Value();
        Platform::Tween scale = Platform::Tweens::To<Platform::Vec2>(
            [ray] {
                return ray ? ray->localScale : Platform::Vec2{1, 1};
            },
            [ray](Platform::Vec2 value) {
                if (ray) {
                    ray->localScale = value;
                }
            },
            Platform::Vec2{s, s}, seconds);
        Bound(scale, ray).OnComplete(next);
        return;
    }
    // The punch: a decaying swing of the scale around its start that ends where it began.
    const Platform::Vec2 start = ray->localScale;
    // The punch's progress is not a property of the ray, so it needs storage of its own. The
    // getter and the setter share it, and it lives as long as they do.
    auto progress = std::make_shared<float>(0.0f);
    Platform::Tween punch = Platform::Tweens::To<float>(
        [progress] { return *progress; },
        [progress, ray, start](float t) {
            *progress = t;
            if (!ray) {
                return;
            }
            // Two full swings that shrink to nothing. At t = 0.125 the sine is 1 and the decay
            // 0.875, adding 0.0875 to the scale; at t = 0.375 it is -1 and 0.625, taking away
            // 0.0625; at t = 1 nothing is left.
            const float swing = std::sin(2.0f * std::numbers::pi_v<float> * PunchVibrato * t) * (1.0f - t);
            ray->localScale = {start.x + PunchStrength * swing, start.y + PunchStrength * swing};
        },
        1.0f, PunchSeconds);
    // Linear, so that t follows time and the swings keep an even rhythm.
    Bound(punch, ray).SetEase(Platform::Ease::Linear).OnComplete(next);
}

// One step of a glow's flicker, chained and ended in the same way as ScaleLoop.
void FloaterHighlight::FadeLoop(const Platform::Ref<Platform::Ui::Image>& glow) {
    if (!glow || !_isPlaying) {
        return;
    }
    const Platform::Ref<FloaterHighlight> self(this);
    float alpha = 1.0f;
    float seconds = 0.25f;
    // About half the steps go to a random alpha at a random pace: draws of 0.5 give 0.65 in 1.25
    // seconds. The others flash up to full alpha in a quarter of a second.
    if (Platform::SharedRandom::Value() < 0.5f) {
        alpha = 0.3f + 0.7f * Platform::SharedRandom::Value();
        seconds = 0.5f + 1.5f * Platform::SharedRandom::Value();
    }
    Platform::Tween fade = Platform::Tweens::To<float>([glow] { return glow ? glow->color.a : 0.0f; },
                                                       [glow](float value) {
                                                           if (glow) {
                                                               glow->color.a = value;
                                                           }
                                                       },
                                                       alpha, seconds);
    Bound(fade, glow).OnComplete([self, glow] {
        if (FloaterHighlight* highlight = self.Get()) {
            highlight->FadeLoop(glow);
        }
    });
}

} // namespace UI::Floater
