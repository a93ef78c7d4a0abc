#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"

namespace Platform {
class GameObject;
}
namespace Game {
class BallModel;
}

namespace UI::Balls {

// The pulsing marker of a sparks row while its merge level has a pending skill pick (once skills are unlocked),
// with the icon of the run's skill-pick mode; after a level-up it shows the next skill-unlock level for a moment.
class SkillUnlockHighlightView final : public Platform::Component {
public:
    static constexpr float FadeInSeconds = 0.5f;
    static constexpr float GlowSeconds = 1.0f;
    static constexpr float NextLevelHoldSeconds = 1.5f;
    static constexpr float NextLevelFadeSeconds = 1.0f;
    // The icons of the Default, Fast and RandomPick skill-pick modes.
    static constexpr const char* ModeSprites[3] = {"skill_pick_default", "skill_pick_fast", "skill_pick_random"};

    static SkillUnlockHighlightView& Create(Platform::GameObject& parent, Platform::Vec2 size, Platform::Vec2 at);

    void Initialize(const Game::BallModel& ballModel);
    // Shown exactly when the level has a pending pick and the run has skills unlocked.
    void CheckVisibility(bool hasAvailablePick);
    bool IsShown() const;

    Platform::Ui::CanvasGroup* Group() const { return _group.Get(); }
    Platform::Ui::Image* HighlightIcon() const { return _highlightIcon.Get(); }
    Platform::Ui::Label* NextSkillPickLevelText() const { return _nextSkillPickLevelText.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int Level() const;
    bool HasPick() const;
    void OnBallLevelChange(int ballLevel, int upgradeLevel);
    void OnPickChange(int ballLevel, int upgradeLevel);
    void OnComfortSkillPickModeChanged();
    void OnAscended(int levelBefore);

    Platform::Ref<Platform::Ui::CanvasGroup> _group;
    Platform::Ref<Platform::Ui::Image> _glow;
    Platform::Ref<Platform::Ui::Image> _highlightIcon;
    Platform::Ref<Platform::Ui::Label> _nextSkillPickLevelText;
    const Game::BallModel* _ballModel = nullptr;
    Platform::Tween _fadeTween;
    Platform::Tween _highlightTween;
    Platform::Tween _nextSkillPickTween;
};

} // namespace UI::Balls
