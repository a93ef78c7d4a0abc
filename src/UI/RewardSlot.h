#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "UI/RewardIcon.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Game {
class Reward;
}
namespace Platform {
class GameObject;
}

namespace UI {

// One slot of a reward track (chapters, event milestones, daily perks): the reward's icon, a mystery cover while
// it is hidden, a mark once it is taken, and a tap that explains the reward.
class RewardSlot final : public Platform::Component {
public:
    static RewardSlot& Create(Platform::GameObject& parent, float size);

    void SetReward(std::shared_ptr<Game::Reward> reward, bool isHidden, bool isTaken, std::string popupTitleText);
    void SetRewardTaken();
    // A set callback replaces the explanation popup.
    void SetButtonCallback(std::function<void()> callback);
    void OnTap();

    RewardIcon* Icon() const { return _rewardIcon.Get(); }
    bool IsIconShown() const;
    bool IsHiddenOverlayShown() const;
    bool IsTakenOverlayShown() const;
    const std::string& DetailText() const { return _popupDetailText; }

protected:
    void OnDestroy() override;

private:
    void SetDetailFromReward();

    Platform::Ref<RewardIcon> _rewardIcon;
    Platform::Ref<Platform::GameObject> _hiddenOverlay;
    Platform::Ref<Platform::GameObject> _rewardTakenOverlay;
    Platform::Ref<Platform::Ui::Button> _button;
    std::shared_ptr<Game::Reward> _reward;
    std::string _popupTitleText;
    std::string _popupDetailText;
    std::function<void()> _callback;
    uint64_t _tapListener = 0;
};

} // namespace UI
