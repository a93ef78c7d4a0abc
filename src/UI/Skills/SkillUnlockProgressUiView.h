/*
 * Declares a panel whose content is computed apart from its widgets: LookOf yields a Look, and
 * Initialize writes it into the objects made by Create. The accessors return null once the widget
 * behind them is gone, so callers have to check.
 */
#pragma once

#include "Game/Skills/AvailableSkillPick.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/UiParticleSystem.h"

#include <optional>
#include <string>

namespace Platform {
class GameObject;
}

namespace UI::Skills {

// How far a merge level's level-ups are from its next skill pick, or that a pick waits; its button opens the pick.
class SkillUnlockProgressUiView final : public Platform::Component {
public:
    static constexpr float Width = 900.0f;
    static constexpr float Height = 270.0f;

    // What the view shows for a merge level of the running game and its next pending pick (if any).
    struct Look {
        // Share of the bar that is filled; 1 when a pick waits.
        float Slider = 0.0f;
        std::string Header;
        std::string NextUnlock;
        std::string CurrentLevel;
        // Empty unless at least two picks wait for this merge level.
        std::string MoreUnlocks;
        std::string Explainer;
        std::string Button;
        // Drives both the button and its particles.
        bool CanPick = false;
    };
    // Reads the global game state, so the result can change between calls with the same arguments.
    // A null pick means none is waiting.
    static Look LookOf(int ballMergeLevel, const Game::Skills::AvailableSkillPick* availableSkillPick);

    static SkillUnlockProgressUiView& Create(Platform::GameObject& parent);

    // The pick is copied, so the pointer need only be valid during the call.
    void Initialize(int ballMergeLevel, const Game::Skills::AvailableSkillPick* availableSkillPick);
    void OnPickSkillButton();

    Platform::Ui::Slider* Slider() const { return _slider.Get(); }
    Platform::Ui::Label* NextUnlockText() const { return _nextUnlockLevelText.Get(); }
    Platform::Ui::Label* CurrentLevelText() const { return _currentLevelText.Get(); }
    Platform::Ui::Label* MoreUnlocksText() const { return _moreUnlocksText.Get(); }
    Platform::Ui::Label* ExplainerText() const { return _explainerText.Get(); }
    Platform::Ui::Button* PickSkillButton() const { return _pickSkillButton.Get(); }
    Platform::Ui::UiParticleSystem* PickSkillButtonParticles() const { return _pickSkillButtonParticleSystem.Get(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Slider> _slider;
    Platform::Ref<Platform::Ui::Label> _headerText;
    Platform::Ref<Platform::Ui::Label> _nextUnlockLevelText;
    Platform::Ref<Platform::Ui::Label> _currentLevelText;
    Platform::Ref<Platform::Ui::Label> _moreUnlocksText;
    Platform::Ref<Platform::Ui::Label> _explainerText;
    Platform::Ref<Platform::Ui::Button> _pickSkillButton;
    Platform::Ref<Platform::Ui::Label> _pickSkillButtonText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _pickSkillButtonParticleSystem;
    // Kept for the tap, which passes it on together with the pick.
    int _ballMergeLevel = 0;
    // Empty when no pick waits; a tap then opens nothing.
    std::optional<Game::Skills::AvailableSkillPick> _availableSkillPick;
};

} // namespace UI::Skills
