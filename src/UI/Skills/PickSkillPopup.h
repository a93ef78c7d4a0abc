#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/Skills/SkillPickAnimationView.h"
#include "UI/Skills/SkillPickerUiView.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI {
class UIController;
}

namespace UI::Skills {

class SkillUiView;
class UnlockedSkillAnimationUiView;

// Turns one pending skill pick into a picked skill: reveals the offers drawn from the pick's seed, lets the player
// reroll for premium, and when a card is picked stores it, flies its icon to where the skill will show and closes.
// The back key is ignored from the reveal until the icon has left the popup; a switch of the running game closes it.
class PickSkillPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    // Fades of the popup's texts, and shorter ones in the Fast skill-pick mode.
    static constexpr float FadeSeconds = 1.0f;
    static constexpr float FastFadeSeconds = 0.4f;

    // Opens the popup for a pending pick under the controller's popup layer; null (and nothing shown) while one is
    // open or without a popup layer.
    static PickSkillPopup* Open(UIController& ui, int ballMergeLevel, const Game::Skills::AvailableSkillPick& pick);
    // Destroys the open popup, if any.
    static void HidePickSkillPopup();
    static PickSkillPopup* Current();

    void Show(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick);
    void PlayRevealAnimation();
    void OnSkillPicked(const Game::Skills::ActiveSkill& activeSkill, SkillUiView& skillUiView);
    // The reroll was paid: the offers go and new ones from the next seed are revealed.
    void OnReroll();

    bool IsBlockingForAnimation() override { return _isBlockingForAnimation; }
    void Hide() override;

    SkillPickerUiView* Picker() const { return _skillPickerUiView.Get(); }
    SkillPickAnimationView* RevealAnimation() const { return _skillPickAnimationView.Get(); }
    Platform::Ui::Button* BackButton() const { return _backButton.Get(); }
    Platform::Ui::Label* Title() const { return _titleText.Get(); }
    Platform::Ui::Label* Cta() const { return _ctaText.Get(); }
    const Game::Skills::AvailableSkillPick& Pick() const { return _availableSkillPick; }
    bool HasPickedSkill() const { return _hasPickedSkill; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    static PickSkillPopup& Build(Platform::GameObject& parent);
    float FadeDuration() const;
    void SetBackButtonShown(bool shown);
    // The icon has been lifted: the pick is stored first, so that every view the hand-over refreshes sees it.
    void OnIconLifted(const Game::Skills::ActiveSkill& activeSkill);
    void OnGameStateSwitched();

    Platform::Ref<Platform::Ui::Image> _background;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<Platform::Ui::UiParticleSystem> _secondParticleSystem;
    Platform::Ref<Platform::Ui::Button> _backButton;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _ctaText;
    Platform::Ref<SkillPickAnimationView> _skillPickAnimationView;
    Platform::Ref<SkillPickerUiView> _skillPickerUiView;
    Platform::Ref<UnlockedSkillAnimationUiView> _unlockedSkillAnimationView;
    int _ballMergeLevel = 0;
    Game::Skills::AvailableSkillPick _availableSkillPick;
    bool _hasPickedSkill = false;
    bool _isBlockingForAnimation = false;
    std::vector<Platform::Tween> _tweens;
};

} // namespace UI::Skills
