#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Game {
class GameState;
}

namespace Service::Notifications {

// The local reminder notifications as the game flow calls them: scheduled when the app goes to the background,
// removed when it comes back. The app installs NotificationControllerImpl; Instance is null without it and the
// game flow skips these calls.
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

    // Removes the scheduled notifications: the game runs now.
    virtual void OnApplicationStart() = 0;
    // The data of the notification that opened the app, only the first time it is asked for that notification.
    virtual std::optional<NotificationData> GetNotificationData() = 0;
    // Schedules the reminders when pausing, removes the running state's reminders when resuming.
    virtual void OnApplicationPause(bool pauseStatus) = 0;
    // Schedules the reminders of the running state (a live-event switch does it before it switches).
    virtual void ScheduleNotifications() {}
    // Removes the reminders of that state; nothing for none.
    virtual void RemoveAllNotificationsForGameState(const Game::GameState* /*gameState*/) {}
    // While the app is in the background: shows what has come due.
    virtual void DeliverDue() {}
    // The platform lets the game post notifications.
    virtual bool HasPermission() const { return true; }
    virtual bool ShouldRequest() const { return !HasPermission(); }
    // Puts up the permission floater; its tap asks the player, and a yes asks the platform.
    virtual void RequestNotificationPermission() {}
};

} // namespace Service::Notifications
