#pragma once

#include "Game/RewardModel.h"
#include "Service/Admin/MessageType.h"

#include <optional>
#include <string>

namespace Platform {
class JsonValue;
}

namespace Service::Admin {

// An operator's message to the player, as the backend's "getAdminMessages" delivers it. Its texts come from
// outside and are shown as plain text.
struct AdminMessage {
    MessageType Type = MessageType::TextOnly;
    std::string Id;
    std::string Title;
    std::string Body;
    // The reward of a Reward message.
    std::optional<Game::RewardModel> RewardModel;
    std::string AcceptButtonText = "Ok";

    // Members by name; missing ones keep their defaults. nullopt when a member present has the wrong kind.
    static std::optional<AdminMessage> FromJson(const Platform::JsonValue& object);
};

} // namespace Service::Admin
