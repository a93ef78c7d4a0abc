#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"
#include "UI/RewardIcon.h"

#include <memory>

namespace Game {
class Reward;
}
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI {
class RewardIcon;
}

namespace UI::GenericPopupV2 {

// A content row of the generic popup: a reward's icon beside its title and description.
class GenericPopupRewardDisplayView final : public Platform::Component {
public:
    static GenericPopupRewardDisplayView& Create(Platform::GameObject& parent);

    void Initialize(const std::shared_ptr<Game::Reward>& reward);
    RewardIcon* Icon() const { return _rewardIcon.Get(); }
    Platform::Ui::Label* Label() const { return _label.Get(); }

private:
    Platform::Ref<RewardIcon> _rewardIcon;
    Platform::Ref<Platform::Ui::Label> _label;
};

} // namespace UI::GenericPopupV2
