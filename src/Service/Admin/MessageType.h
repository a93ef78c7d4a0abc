#pragma once

namespace Service::Admin {

// Whether accepting an admin message grants a reward.
enum class MessageType : int {
    TextOnly = 0,
    Reward = 1,
};

} // namespace Service::Admin
