/*
 * Builds an operator message from a JSON object, refusing the whole record on the first unusable
 * member so that no half-read message gets out.
 */
#include "Service/Admin/AdminMessage.h"

#include "Game/RewardModelJson.h"
#include "Platform/Json/JsonMembers.h"
#include "Platform/Json/JsonValue.h"

namespace Service::Admin {

using Platform::JsonMembers::ReadText;

std::optional<AdminMessage> AdminMessage::FromJson(const Platform::JsonValue& object) {
    if (!object.IsObject()) {
        return std::nullopt;
    }
    AdminMessage message;
    if (const Platform::JsonValue* type = object.Find("Type")) {
        // Only 0 and 1 are accepted, which keeps the cast below within the values handled here.
        const std::optional<int32_t> number = type->AsInt32();
        if (!number || (*number != 0 && *number != 1)) {
            return std::nullopt;
        }
        message.Type = static_cast<MessageType>(*number);
    }
    if (!ReadText(object, "Id", message.Id) || !ReadText(object, "Title", message.Title) ||
        !ReadText(object, "Body", message.Body) || !ReadText(object, "AcceptButtonText", message.AcceptButtonText)) {
        return std::nullopt;
    }
    // An absent or null reward is accepted even for a rewarding type; Grant refuses such a message
    // later. A reward that is present but cannot be read rejects the message.
    if (const Platform::JsonValue* reward = object.Find("RewardModel"); reward != nullptr && !reward->IsNull()) {
        if (!reward->IsObject()) {
            return std::nullopt;
        }
        message.RewardModel = Game::RewardModelFromJson(*reward);
        if (!message.RewardModel) {
            return std::nullopt;
        }
    }
    return message;
}

} // namespace Service::Admin
