#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <memory>
#include <utility>

namespace Game {
class Reward;
}

namespace UI::GenericPopupV2 {

// A reward's icon beside its title and description.
struct GenericPopupRewardDisplayData final : IGenericPopupContentData {
    explicit GenericPopupRewardDisplayData(std::shared_ptr<Game::Reward> reward) : Reward(std::move(reward)) {}

    std::shared_ptr<Game::Reward> Reward;
};

} // namespace UI::GenericPopupV2
