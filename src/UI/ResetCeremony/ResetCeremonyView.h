#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerHandler.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

#include <string>
#include <vector>

namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
} // namespace Game::Persistence::Statistics
namespace Platform {
class SeededRandom;
}

namespace UI {
class UIController;
}

namespace UI::ResetCeremony {

// The full-screen ceremony after an ascension: over a background animation it fades in a flavour line, one
// statistic of the finished run with the new soul-spark bonus, and a call to tap. The game stays paused until the
// first accepted tap; the view then fades out, ends the pause and removes itself.
class ResetCeremonyView final : public Platform::Component,
                                public IBackButtonStackObject,
                                public Platform::Ui::PointerHandler {
public:
    // The timeline, in seconds from the show and from the accepted tap.
    static constexpr float TextFadeInSeconds = 2.0f;
    static constexpr float StatTextDelaySeconds = 2.0f;
    static constexpr float CtaTextDelaySeconds = 4.0f;
    static constexpr float TextFadeOutSeconds = 0.3f;
    static constexpr float TextFadeOutStaggerSeconds = 0.25f;
    static constexpr float AnimationFadeSeconds = 0.5f;
    static constexpr float BackdropFadeSeconds = 1.0f;
    static constexpr float ViewFadeSeconds = 1.5f;

    // Opens the ceremony as the first child of the controller's popups, on the back-button stack (where it keeps
    // the back key from closing anything while it shows). Does nothing while a ceremony is shown or without popups.
    static void Show(UI::UIController& ui, int numAscensions,
                     const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                     const Game::Persistence::Statistics::MetaStatistics& metaStatistics);
    // True from the show until the view has removed itself.
    static bool IsShowing();
    // The ceremony shown, or nullptr.
    static ResetCeremonyView* Shown();
    // Builds the view, not yet shown, as the first child of the controller's popups; nullptr without them.
    static ResetCeremonyView* Create(UI::UIController& ui);

    // Colours from the current theme, a background animation drawn with a clock-seeded generator, then the texts.
    void Show(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
              const Game::Persistence::Statistics::MetaStatistics& metaStatistics);
    // As Show, the animation drawn with the given generator.
    void Show(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
              const Game::Persistence::Statistics::MetaStatistics& metaStatistics, Platform::SeededRandom& random);
    // Every text starts in the background colour, invisible on the backdrop, and tweens to its own colour.
    void ShowTexts(Platform::ColorF backgroundColor, Platform::ColorF textColor, Platform::ColorF textHighlightColor,
                   int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                   const Game::Persistence::Statistics::MetaStatistics& metaStatistics);
    // The fade-out after an accepted tap; nothing unless a tap is accepted.
    void Continue();

    bool TakesPress() const override { return true; }
    void OnPointerDown(const Platform::Ui::PointerData& data) override;
    // The back key never closes the ceremony.
    bool IsBlockingForAnimation() override { return true; }
    // Stops the animation, leaves the back-button stack and removes the view.
    void Hide() override;

    bool CanContinue() const { return _canContinue; }
    Platform::Ui::Label* MainText() const { return _mainText.Get(); }
    Platform::Ui::Label* RandomStatText() const { return _randomStatText.Get(); }
    Platform::Ui::Label* CtaText() const { return _ctaText.Get(); }
    Platform::Ui::Image* FadeImage() const { return _fade.Get(); }
    Platform::Ui::CanvasGroup* Group() const { return _canvasGroup.Get(); }
    ResetCeremonyAnimation* CurrentAnimation() const { return _currentAnimation.Get(); }
    const std::vector<Platform::Ref<ResetCeremonyAnimation>>& Animations() const { return _resetAnimations; }

    // The new soul-spark damage bonus line of the running game state, after the blank line.
    static std::string BonusText();

protected:
    void Start() override;

private:
    Platform::Ref<UI::UIController> _ui;
    Platform::Ref<Platform::Ui::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Image> _fade;
    Platform::Ref<Platform::Ui::Label> _mainText;
    Platform::Ref<Platform::Ui::Label> _randomStatText;
    Platform::Ref<Platform::Ui::Label> _ctaText;
    Platform::Ref<ResetCeremonyAnimation> _overrideAnimation;
    std::vector<Platform::Ref<ResetCeremonyAnimation>> _resetAnimations;
    Platform::Ref<ResetCeremonyAnimation> _currentAnimation;
    Platform::ColorF _backgroundColor;
    bool _canContinue = false;
};

} // namespace UI::ResetCeremony
