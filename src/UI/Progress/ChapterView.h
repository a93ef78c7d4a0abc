#pragma once

#include "Game/ChapterReward.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Game {
class GameState;
namespace Persistence {
class MetaState;
}
} // namespace Game
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
class Slider;
} // namespace Platform::Ui

namespace UI {
class RewardSlot;
}

namespace UI::Progress {

// One chapter of the chapters tab: its title, the progress through its levels while they are played, its visible
// and hidden rewards, and the button that collects them once the chapter's last level was reached.
class ChapterView final : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 190.0f;

    // A row's state: not shown yet, its levels being played, collectable, collected.
    enum class RowState { Hidden, InProgress, Claimable, Claimed };
    static RowState StateOf(const Game::ChapterReward& chapter, const Game::Persistence::MetaState* metaState,
                            const Game::GameState* gameState);
    // The share of a chapter's hundred levels the run's highest level has reached.
    static float ProgressOf(const Game::GameState& gameState);

    // Builds an empty, inactive row under parent.
    static ChapterView& Create(Platform::GameObject& parent, std::string name);

    // Stores the chapter and writes what never changes.
    void Initialize(const Game::ChapterReward& chapterReward);
    void UpdateStaticFields();
    // Writes the state-dependent parts from the account and the run; nothing without a run or a chapter.
    void UpdateDynamicFields(const Game::Persistence::MetaState* metaState, const Game::GameState* gameState);
    void OnGetRewardButton();
    // A claim started somewhere: no second one from this row.
    void OnChapterRewardStart();

    const std::optional<Game::ChapterReward>& ChapterReward() const { return _chapterReward; }
    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Slider* ProgressSlider() const;
    Platform::Ui::Label* ProgressSliderText() const;
    Platform::Ui::Button* RewardButton() const;
    Platform::Ui::Label* RewardButtonText() const;
    RewardSlot* VisibleRewardSlot() const;
    RewardSlot* HiddenRewardSlot() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Slider> _progressSlider;
    Platform::Ref<Platform::Ui::Label> _progressSliderText;
    Platform::Ref<Platform::Ui::Button> _rewardButton;
    Platform::Ref<Platform::Ui::Label> _rewardButtonText;
    Platform::Ref<RewardSlot> _visibleRewardSlot;
    Platform::Ref<RewardSlot> _hiddenRewardSlot;
    std::optional<Game::ChapterReward> _chapterReward;
    uint64_t _buttonListener = 0;
};

} // namespace UI::Progress
