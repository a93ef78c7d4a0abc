#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/SkillUiView.h"

#include <functional>
#include <optional>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI::Skills {

// One offered skill of the pick popup: its card, name, rarity and effect at that rarity, and the pick button. It
// fades in when the reveal reaches it and out when the offer goes.
class PickableSkillUiView final : public Platform::Component {
public:
    using PickedCallback = std::function<void(const Game::Skills::ActiveSkill&, SkillUiView&)>;

    static constexpr float Width = 440.0f;
    static constexpr float Height = 640.0f;
    static constexpr float VanishSeconds = 0.3f;
    static constexpr float VanishStaggerSeconds = 0.25f;

    static PickableSkillUiView& Create(Platform::GameObject& parent, std::string name);

    void SetSkill(std::optional<Game::Skills::ActiveSkill> availableSkillItem, int ballMergeLevel,
                  PickedCallback callback);
    // Texts from the offered skill; the card waits hidden (alpha 0) for its reveal.
    void UpdateContent();
    // Fades out after index x 0.25 s; the callback runs half a vanish-particle life after the fade.
    void AnimateVanish(int index, std::function<void()> callback, bool withParticles);
    void AnimateReveal(float delay, float duration);
    void SetInteractable(bool interactable);
    void OnButtonClick();

    SkillUiView* SkillView() const { return _skillUiView.Get(); }
    Platform::Ui::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }
    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Label* EffectText() const { return _effectText.Get(); }
    Platform::Ui::Label* RarityText() const { return _rarityText.Get(); }
    Platform::Ui::Button* Button() const { return _button.Get(); }
    const std::optional<Game::Skills::ActiveSkill>& Offer() const { return _availableSkillItem; }

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::CanvasGroup> _canvasGroup;
    Platform::Ref<SkillUiView> _skillUiView;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _effectText;
    Platform::Ref<Platform::Ui::Label> _rarityText;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _vanishParticleSystem;
    std::vector<Platform::Tween> _tweens;
    std::optional<Game::Skills::ActiveSkill> _availableSkillItem;
    PickedCallback _callback;
    int _ballMergeLevel = 0;
};

} // namespace UI::Skills
