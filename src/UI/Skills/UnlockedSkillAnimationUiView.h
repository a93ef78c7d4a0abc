#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Skills/SkillUiView.h"

#include <functional>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
}

namespace UI::Skills {

// The picked skill's icon on its way: lifted out of its card, shown large in the middle of the screen over a dimmed
// backdrop, then flown to where the new skill will show and shrunk away on the last half of the flight.
class UnlockedSkillAnimationUiView final : public Platform::Component {
public:
    // Lift and flight take this long, and less in the Fast skill-pick mode.
    static constexpr float LiftSeconds = 0.75f;
    static constexpr float FastLiftSeconds = 0.45f;
    static constexpr float LiftDelaySeconds = 0.2f;
    static constexpr float FlightSeconds = 1.0f;
    static constexpr float FastFlightSeconds = 0.75f;

    static UnlockedSkillAnimationUiView& Create(Platform::GameObject& parent);

    // Takes the card's icon into the container where it is and lifts it; done runs when it has arrived (at once
    // with skipAnim).
    void SetSkillUiView(SkillUiView& skillUiView, std::function<void()> doneCallback, bool skipAnim);
    // Flies the container to a world (canvas) point; done runs when it arrives.
    void FlyTo(Platform::Vec2 targetPosition, std::function<void()> doneCallback);

    Platform::Ui::RectTransform* Container() const { return _container.Get(); }
    SkillUiView* CarriedView() const { return _skillUiView.Get(); }

protected:
    void OnDisable() override;

private:
    static bool IsFast();
    // The world point at a fraction of the whole screen.
    Platform::Vec2 ScreenPoint(float x, float y) const;

    Platform::Ref<Platform::Ui::RectTransform> _container;
    Platform::Ref<Platform::Ui::Image> _backdrop;
    Platform::Ref<SkillUiView> _skillUiView;
    std::vector<Platform::Tween> _tweens;
};

} // namespace UI::Skills
