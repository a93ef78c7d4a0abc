#pragma once

#include "Service/Admin/AdminMessage.h"

#include <map>
#include <string>

namespace Service {

// The answer of "getAdminMessages": the player's unread messages by id.
struct GetAdminMessagesResponse {
    std::map<std::string, Admin::AdminMessage> Messages;
};

} // namespace Service
