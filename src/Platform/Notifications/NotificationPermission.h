#pragma once

#include <functional>
#include <string_view>

namespace Platform {

// The platform's permission for this game to post notifications. The desktop's notification service shows every
// program's notifications without a grant, so here the permission is always there and a request ends at once;
// the game still asks through this, as a platform with a prompt would need.
class NotificationPermission {
public:
    enum class Status { NotDetermined, Denied, Allowed };

    NotificationPermission() = delete;

    static Status Current();
    // Asks the platform (its prompt, where it has one) and hands the resulting status to onDone.
    static void Request(const std::function<void(Status)>& onDone);
    static std::string_view Name(Status status);
};

} // namespace Platform
