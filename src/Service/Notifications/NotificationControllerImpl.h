#pragma once

#include "Platform/Notifications/NotificationSchedule.h"
#include "Service/Notifications/NotificationController.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Service::Notifications {

// The reminders of this game as the desktop keeps them: a schedule file in the data folder, shown through the
// desktop's notification service when due while the game is in the background, and by
// `velmora --deliver-notifications` while it is closed. A tap leaves its payload for the game, which opens the
// game state it names if that state exists, else the home game.
class NotificationControllerImpl final : public NotificationController {
public:
    static constexpr int NumNotifications = 8;
    static constexpr int EventIdOffset = 100;
    // Reminders due sooner than this are not scheduled.
    static constexpr int MinSecondsFromNow = 60;
    static constexpr int TestingSeconds = 15;

    // One notification the table decides to schedule.
    struct Planned {
        int Id = 0;
        std::string Name;
        std::string Title;
        std::string Text;
        int SecondsFromNow = 0;
        std::string Data;
    };

    explicit NotificationControllerImpl(std::filesystem::path dataFolder);

    void OnApplicationStart() override;
    std::optional<NotificationData> GetNotificationData() override;
    void OnApplicationPause(bool pauseStatus) override;
    void ScheduleNotifications() override;
    void RemoveAllNotificationsForGameState(const Game::GameState* gameState) override;
    bool HasPermission() const override;
    void RequestNotificationPermission() override;
    // Every due entry 15 s from now whatever its delay; normal scheduling stays off for the rest of the run.
    void ScheduleTestNotifications();

    // The table's notifications for the running state now, in table order.
    std::vector<Planned> DueNotifications(bool testing) const;
    // While the app is in the background: shows what is due, and hands on taps.
    void DeliverDue() override;

    // The payload of a notification, as its tap gives it back: {"Timestamp": ..., "GameStateId": ...}.
    static std::string DataJson(int64_t timestamp, const std::string& gameStateId);
    // nullopt for a payload that is not one.
    static std::optional<NotificationData> ReadData(const std::string& json);
    // The due entries of the schedule in the folder, shown through the desktop; a tap leaves its payload for the
    // game's next start and runs onTap. The number shown.
    static int DeliverFromSchedule(const std::filesystem::path& dataFolder, int64_t now,
                                   const std::function<void()>& onTap);

    const Platform::NotificationSchedule& Schedule() const { return _schedule; }

private:
    void RemoveNotifications(const std::string& gameStateId);

    std::filesystem::path _dataFolder;
    Platform::NotificationSchedule _schedule;
    bool _hasScheduledTestNotifications = false;
    bool _isPaused = false;
    int64_t _lastNotificationDataTimestamp = 0;
    // A tap while the game runs in the background.
    std::optional<std::string> _tappedData;
};

} // namespace Service::Notifications
