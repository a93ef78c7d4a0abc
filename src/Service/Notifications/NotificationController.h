#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Service::Notifications {

// The local reminder notifications as the game flow calls them. The online-services issue provides the real
// controller; Instance is null until then and the game flow skips these calls.
class NotificationController {
public:
    // What the notification that opened the app carries.
    struct NotificationData {
        // The game state the notification belongs to; none when it names none.
        std::optional<std::string> GameStateId;
        int64_t Timestamp = 0;
    };

    virtual ~NotificationController() = default;

    static inline NotificationController* Instance = nullptr;

    // Removes the scheduled notifications of the running game state ("default" while none is loaded).
    virtual void OnApplicationStart() = 0;
    // The data of the notification that opened the app, only the first time it is asked for that notification.
    virtual std::optional<NotificationData> GetNotificationData() = 0;
    // Schedules the reminders when pausing, removes the running state's reminders when resuming.
    virtual void OnApplicationPause(bool pauseStatus) = 0;
    // Whether the player allowed notifications; whether it is time to ask; the request itself (its floater).
    virtual bool HasPermission() { return false; }
    virtual bool ShouldRequest() { return false; }
    virtual void RequestNotificationPermission() {}
};

} // namespace Service::Notifications
