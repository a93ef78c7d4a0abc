#pragma once

#include "Game/OfflineGains.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI {
class RewardIcon;
}

namespace UI::OfflineProgress {

// One row of the welcome-back screen's boost list: the boost's icon, its title and what it did while away.
class OfflineProgressExpiredBoostView final : public Platform::Component {
public:
    static constexpr float Height = 96.0f;

    // A row of the given width under parent.
    static OfflineProgressExpiredBoostView& Create(Platform::GameObject& parent, float width, float height = Height);

    void SetExpiredBoost(const Game::OfflineGains::BoostExpiration& boostExpiration);

    RewardIcon* Icon() const;
    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Label* DescriptionText() const;

private:
    Platform::Ref<RewardIcon> _rewardIcon;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
};

} // namespace UI::OfflineProgress
