/*
 * Builds a reward model by reading JSON members over the defaults, and gives up on the first bad
 * one, so a caller gets a complete model or none.
 */
#include "Game/RewardModelJson.h"

#include "Platform/Json/JsonMembers.h"

namespace Game {

std::optional<RewardModel> RewardModelFromJson(const Platform::JsonValue& object) {
    using namespace Platform::JsonMembers;
    if (!object.IsObject()) {
        return std::nullopt;
    }
    RewardModel model;
    if (const Platform::JsonValue* type = object.Find("RewardType")) {
        const std::optional<int32_t> number = type->AsInt32();
        // Checked before the cast to the enum: 64 still passes, -1 and 65 end the read.
        if (!number || *number < 0 || *number > 64) {
            return std::nullopt;
        }
        model.RewardType = static_cast<Game::RewardType>(*number);
    }
    // The first failing read skips the rest, and the partly filled model is dropped.
    if (!ReadDouble(object, "NumValue", model.NumValue) ||
        !ReadDouble(object, "RandomNumValueMin", model.RandomNumValueMin) ||
        !ReadDouble(object, "RandomNumValueMax", model.RandomNumValueMax) ||
        !ReadText(object, "StringValue", model.StringValue) || !ReadBool(object, "BoolValue", model.BoolValue) ||
        !ReadBool(object, "RequiresAd", model.RequiresAd)) {
        return std::nullopt;
    }
    return model;
}

} // namespace Game
