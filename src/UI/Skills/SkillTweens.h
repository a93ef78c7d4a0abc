#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"

namespace Platform::Ui {
class CanvasGroup;
class Graphic;
class RectTransform;
} // namespace Platform::Ui

namespace UI::Skills {

// The tweens the skill screens animate with, each bound to the life of what it moves.
class SkillTweens {
public:
    SkillTweens() = delete;

    static Platform::Tween Alpha(Platform::Ref<Platform::Ui::Graphic> graphic, float alpha, float duration);
    static Platform::Tween Color(Platform::Ref<Platform::Ui::Graphic> graphic, Platform::ColorF color, float duration);
    static Platform::Tween GroupAlpha(Platform::Ref<Platform::Ui::CanvasGroup> group, float alpha, float duration);
    // Moves the rectangle's pivot to a world (canvas) point.
    static Platform::Tween MoveTo(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 world,
                                  float duration);
    // Moves it by a world offset, sharing the move with other movers of the same rectangle.
    static Platform::Tween MoveBy(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 offset,
                                  float duration);
    static Platform::Tween ScaleTo(Platform::Ref<Platform::Ui::RectTransform> rect, Platform::Vec2 scale,
                                   float duration);
};

} // namespace UI::Skills
