#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Slider.h"
#include "UI/PaginatedHelpView.h"

#include <string>

namespace Game {
class GameState;
}
namespace UI::Progress {

// The restart (ascension) tab of the progress popup: the soul sparks of the run and of all runs, the damage bonus
// they give, the statistics buttons and the ascend button that starts the ascension.
class ResetTab final : public Platform::Component {
public:
    // What the ascend button shows for s uncollected soul sparks.
    struct AscendLook {
        bool Interactable = false;
        std::string Text;
    };

    // Builds the tab stretched over parent.
    static ResetTab& Create(Platform::GameObject& parent);

    // The damage bonus of one collected soul spark: the base bonus plus the enhancements' bonus.
    static double BonusPerSoulSpark();
    static AscendLook AscendButtonLook(const Game::GameState& gameState);
    static std::string UncollectedText(const Game::GameState& gameState);
    static std::string CollectedText(const Game::GameState& gameState);
    static std::string EffectText(const Game::GameState& gameState);
    static std::string CurrentBonusText();

    void UpdateFields(const Game::GameState& gameState);
    void OnGameStateChanged(Game::GameState& gameState);
    // Closes the popup and ascends, once: a second tap before the popup is gone does nothing.
    void OnAscendButton();

    Platform::Ui::Label* Uncollected() const { return _uncollectedText.Get(); }
    Platform::Ui::Label* Collected() const { return _collectedText.Get(); }
    Platform::Ui::Label* UncollectedExplainer() const { return _uncollectedExplainerText.Get(); }
    Platform::Ui::Label* Effect() const { return _effectText.Get(); }
    Platform::Ui::Label* CurrentBonus() const { return _currentBonusText.Get(); }
    Platform::Ui::Label* StatsTitle() const { return _statsExplainerTitle.Get(); }
    Platform::Ui::Slider* Progress() const { return _slider.Get(); }
    Platform::Ui::Button* AscendButton() const { return _ascendButton.Get(); }
    Platform::Ui::Label* AscendButtonText() const { return _ascendButtonText.Get(); }
    Platform::Ui::Button* CurrentRunStatsButton() const { return _currentRunStatsButton.Get(); }
    Platform::Ui::Button* OverallStatsButton() const { return _overallStatsButton.Get(); }
    Platform::Ui::Button* AchievementsButton() const { return _achievementsButton.Get(); }
    Platform::Ui::Label* CurrentRunStatsButtonLabel() const { return _currentRunStatsButtonLabel.Get(); }
    Platform::Ui::Label* OverallStatsButtonLabel() const { return _overallStatsButtonLabel.Get(); }
    Platform::Ui::Label* AchievementsButtonLabel() const { return _achievementsButtonLabel.Get(); }
    PaginatedHelpView* Help() const { return _paginatedHelpView.Get(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    // The help box at the top; while it is hidden the rest of the tab moves up into its room and a small help
    // button brings it back.
    void FollowHelp();
    void ShowHelpAgain();

    Platform::Ref<PaginatedHelpView> _paginatedHelpView;
    Platform::Ref<Platform::Ui::Button> _helpButton;
    bool _laidOutForHelp = true;
    Platform::Ref<Platform::Ui::Label> _statsExplainerTitle;
    Platform::Ref<Platform::Ui::Label> _statsExplainerText;
    Platform::Ref<Platform::Ui::Button> _currentRunStatsButton;
    Platform::Ref<Platform::Ui::Button> _overallStatsButton;
    Platform::Ref<Platform::Ui::Button> _achievementsButton;
    Platform::Ref<Platform::Ui::Label> _currentRunStatsButtonLabel;
    Platform::Ref<Platform::Ui::Label> _overallStatsButtonLabel;
    Platform::Ref<Platform::Ui::Label> _achievementsButtonLabel;
    Platform::Ref<Platform::Ui::Label> _uncollectedText;
    Platform::Ref<Platform::Ui::Label> _collectedText;
    Platform::Ref<Platform::Ui::Label> _uncollectedExplainerText;
    Platform::Ref<Platform::Ui::Label> _effectText;
    Platform::Ref<Platform::Ui::Label> _currentBonusText;
    Platform::Ref<Platform::Ui::Slider> _slider;
    Platform::Ref<Platform::Ui::Button> _ascendButton;
    Platform::Ref<Platform::Ui::Label> _ascendButtonText;
    // Set by the first ascend tap; the popup is gone only at the end of the frame.
    bool _ascendRequested = false;
};

} // namespace UI::Progress
