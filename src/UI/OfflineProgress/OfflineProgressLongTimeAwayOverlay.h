#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <memory>
#include <string>

namespace Game {
class Reward;
struct OfflineGains;
} // namespace Game
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class CanvasGroup;
class Label;
} // namespace Platform::Ui

namespace UI {
class RewardIcon;
}

namespace UI::OfflineProgress {

// The welcome-back present of the offline screen after 14 or more days away: title, a line naming the present,
// and its icon, fading in after the screen's own blocks.
class OfflineProgressLongTimeAwayOverlay final : public Platform::Component {
public:
    static constexpr float FadeDelaySeconds = 1.5f;
    static constexpr float FadeSeconds = 2.0f;

    static OfflineProgressLongTimeAwayOverlay& Create(Platform::GameObject& parent);

    // Shows the present of the absence and returns it; hides the overlay and returns null when there is none.
    std::shared_ptr<Game::Reward> Initialize(const Game::OfflineGains& offlineGains);
    // The present of an absence; null under 14 days.
    static std::shared_ptr<Game::Reward> PresentFor(const Game::OfflineGains& offlineGains);
    // The line for days away and the present.
    static std::string BodyText(int64_t days, const Game::Reward& reward);

    Platform::Ui::CanvasGroup* Group() const;
    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Label* BodyLabel() const;
    RewardIcon* Icon() const;

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _bodyText;
    Platform::Ref<RewardIcon> _rewardIcon;
};

} // namespace UI::OfflineProgress
