#pragma once

#include "Game/RewardModel.h"
#include "Platform/Json/JsonValue.h"

#include <optional>

namespace Game {

// A reward model as the shop configuration and the admin messages carry it ("RewardType", "NumValue",
// "RandomNumValueMin", "RandomNumValueMax", "StringValue", "BoolValue", "RequiresAd"); missing members keep their
// defaults; nullopt for no object, a member of the wrong type or a reward type out of range.
std::optional<RewardModel> RewardModelFromJson(const Platform::JsonValue& object);

} // namespace Game
