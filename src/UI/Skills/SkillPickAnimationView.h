#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Tween/Tween.h"

#include <functional>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI::Skills {

class PickableSkillUiView;
class SkillPickerUiView;

// The reveal of the pick popup: per offered card one tinted image bursts out of the middle, then flies onto the card,
// which fades in as the image arrives. After AnimDuration the callback runs; 0.65 s later the reroll control shows.
class SkillPickAnimationView final : public Platform::Component {
public:
    static constexpr float DefaultAnimDurationNormal = 4.0f;
    static constexpr float DefaultAnimDurationSpeedUp = 2.67f;
    static constexpr float FastAnimDuration = 0.8f;
    static constexpr float RerollRevealDelaySeconds = 0.65f;

    static SkillPickAnimationView& Create(Platform::GameObject& parent);

    // Reveals the picker's cards with images tinted from the particle system's start colours.
    void Show(SkillPickerUiView& skillPickerUiView, Platform::Ui::UiParticleSystem* backgroundParticleSystem,
              std::function<void()> callback);
    // 0.8 s in the Fast skill-pick mode, else the sped-up or the normal duration.
    float AnimDuration() const;
    void SetAnimationSpeedUp(bool isSpeedUp) { _isSpeedUp = isSpeedUp; }
    // The burst offset of card index of totalNumSkillViews, before its flight to the card.
    static Platform::Vec2 GetMoveTargetForPickableSkillView(int index, int totalNumSkillViews);

    float animDurationNormal = DefaultAnimDurationNormal;
    float animDurationSpeedUp = DefaultAnimDurationSpeedUp;

    std::size_t FlyingImageCount() const { return _skillImages.size(); }

protected:
    void OnDisable() override;

private:
    void AnimateImage(PickableSkillUiView& card, int index, int totalNumSkillViews);
    Platform::Routine DelayCallback(std::function<void()> callback);
    void DestroyImages();

    Platform::Ref<Platform::GameObject> _imageParent;
    Platform::Ref<Platform::Ui::Image> _skillImage;
    std::vector<Platform::Ref<Platform::Ui::Image>> _skillImages;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<SkillPickerUiView> _skillPickerUiView;
    std::vector<Platform::Tween> _tweens;
    bool _isSpeedUp = false;
};

} // namespace UI::Skills
