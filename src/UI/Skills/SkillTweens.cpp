/*
 * Makes the tweens for fading, tinting, moving and scaling UI parts that may be destroyed while a
 * tween is running. The getters and setters hold a Ref by value and test it on each use, and Bound
 * also ties the tween to its target's life. The finished tween goes back to the caller, who can
 * still add a delay, an ease or a completion handler, as SkillPickAnimationView does.
 */
#include "UI/Skills/SkillTweens.h"

#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/RectTransform.h"

namespace UI::Skills {

namespace {

// Gives the tween the target's anchor as its identity and a test for whether the target still
// lives. The lambda owns a copy of the Ref, so it does not depend on the caller's variable.
template <class T> Platform::Tween Bound(Platform::Tween tween, const Platform::Ref<T>& target) {
    tween.SetTarget(target.Anchor(), [target] { return target.IsAlive(); });
    return tween;
}

} // namespace

// The start value is read through the getter, so the fade begins at the current alpha. Red, green
// and blue are left alone.
Platform::Tween SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic> graphic, float alpha, float duration) {
    return Bound(Platform::Tweens::To<float>([graphic] { return graphic ? graphic->color.a : 0.0f; },
                                             [graphic](float a) {
                                                 if (graphic) {
                                                     graphic->color.a = a;
                                                 }
                                             },
                                             alpha, duration),
                 graphic);
}

// Writes all four channels, alpha included, so it would fight with an Alpha tween running on the
// same graphic. The reveal animation avoids this by starting Alpha when its last Color tween
// completes.
Platform::Tween SkillTweens::Color(Platform::Ref<Platform::Ui::Graphic> graphic, Platform::ColorF color,
                                   float duration) {
    return Bound(
        Platform::Tweens::To<Platform::ColorF>([graphic] { return graphic ? graphic->color : Platform::ColorF{}; },
                                               [graphic](Platform::ColorF c) {
                                                   if (graphic) {
                                                       graphic->color = c;
                                                   }
                                               },
                                               color, duration),
        graphic);
}

// Changes the group's own alpha and leaves the colours of the single graphics as they are.
Platform::Tween SkillTweens::GroupAlpha(Platform::Ref<Platform::Ui::CanvasGroup> group, float alpha, float duration) {
    return Bound(Platform::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                             [group](float a) {
                                                 if (group) {
                                                     group->alpha = a;
                                                 }
                                             },
                                             alpha, duration),
                 group);
}

// Works in world positions, so the destination can come from a rect under another parent, such as
// the icon on a card.
Platform::Tween SkillTweens::MoveTo(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 world,
                                    float duration) {
    return Bound(
        Platform::Tweens::To<Platform::Vec2>([rect] { return rect ? rect->WorldPosition() : Platform::Vec2{}; },
                                             [rect](Platform::Vec2 p) {
                                                 if (rect) {
                                                     rect->SetWorldPosition(p);
                                                 }
                                             },
                                             world, duration),
        rect);
}

// MoveTo receives the offset as its end value, and SetRelative makes that count from the start
// position: from (100, 50) an offset of (0, 200) ends at (100, 250). Without it the rect would
// move to the world point (0, 200).
Platform::Tween SkillTweens::MoveBy(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 offset,
                                    float duration) {
    Platform::Tween tween = MoveTo(rect, offset, duration);
    tween.SetRelative();
    return tween;
}

// The scale is an end value, not a factor: an image at 0.5 that is given 1 ends at 1.
Platform::Tween SkillTweens::ScaleTo(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 scale,
                                     float duration) {
    return Bound(Platform::Tweens::To<Platform::Vec2>([rect] { return rect ? rect->localScale : Platform::Vec2{}; },
                                                      [rect](Platform::Vec2 s) {
                                                          if (rect) {
                                                              rect->localScale = s;
                                                          }
                                                      },
                                                      scale, duration),
                 rect);
}

} // namespace UI::Skills
