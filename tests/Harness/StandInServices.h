#pragma once

#include "Fakes/FakeUIController.h"
#include "Game/Events/EventStatusController.h"
#include "Game/Events/EventsController.h"
#include "Game/GhostSparkController.h"
#include "Game/RandomAdOfferController.h"
#include "Game/RandomFindController.h"
#include "Game/SocialController.h"
#include "Harness/ServiceJournal.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/Admin/AdminMessagesController.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/Analytics.h"
#include "Service/AuthController.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/RemoteConfigController.h"
#include "Service/Sales/BoostItemSalesController.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppController;

namespace Harness {

// Recording stand-ins for every service the game flow calls but the game has not built yet, chosen for their slots
// of each root the harness boots (ChooseIn). Each call lands in one journal, together with the hub events that
// announce the running state, so a test can pin their order.
class StandInServices {
public:
    StandInServices();
    ~StandInServices();
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    class Notifications final : public Service::Notifications::NotificationController {
    public:
        explicit Notifications(ServiceJournal& journal) : _journal(journal) {}
        void OnApplicationStart() override { _journal.Record("Notifications.OnApplicationStart"); }
        std::optional<NotificationData> GetNotificationData() override;
        void OnApplicationPause(bool pauseStatus) override;
        bool HasPermission() const override { return Permission; }
        void RequestNotificationPermission() override {
            _journal.Record("Notifications.RequestNotificationPermission");
        }
        // What the next GetNotificationData calls answer, one each; none once empty.
        std::deque<NotificationData> Pending;
        bool Permission = true;

    private:
        ServiceJournal& _journal;
    };

    class Events final : public Game::Events::EventsController {
    public:
        explicit Events(ServiceJournal& journal) : _journal(journal) {}
        void Initialize() override { _journal.Record("Events.Initialize"); }
        void SetCurrentEventState(Model::EventGameStates::EventState& eventState) override;
        Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override;
        std::optional<int64_t> GetEndTimestamp(const Model::EventGameStates::EventState&) override {
            return std::nullopt;
        }
        void SwitchToGameStateWithId(std::string_view gameStateId, Game::Events::EventTransitionType transitionType,
                                     Model::EventGameStates::EventState* fromEndingEventState,
                                     bool noAnimation) override;
        void ProlongEventDuration(float pauseDuration) override;

        std::vector<std::shared_ptr<Model::EventGameStates::EventState>> States;
        // What a switch does besides being recorded (the real switch's effect a test needs); nothing when empty.
        std::function<void(std::string_view gameStateId)> OnSwitch;
        std::vector<float> Prolongations;

    private:
        ServiceJournal& _journal;
    };

    // Fills the root's slots with the stand-ins (and Ui for the screens, unless left to the game).
    void ChooseIn(AppController& root);
    // The game builds and runs its own main screen; Ui then records nothing.
    void LeaveUiToTheGame();
    // The game's own online services (sign-in, cloud functions, cloud save, remote configuration, game services)
    // over the backend at backendUrl, or the backend inside the game when none; otherwise the boot has no online
    // services but the recording stand-ins of the sign-in, the remote configuration and the game services.
    void LeaveOnlineToTheGame(std::optional<std::string> backendUrl = std::nullopt);
    // The game's own reminders, kept in the data folder's schedule; otherwise NotificationService stands in.
    void LeaveNotificationsToTheGame();
    // Nothing stands in: the game runs every system of its own as velmora-sim does (the main screen, the online
    // services over the backend inside the game, the stand-in ads and store of its settings, the live events, the
    // offers and the achievements), so a test plays what a player meets.
    // backendUrl as for LeaveOnlineToTheGame.
    void LeaveEverythingToTheGame(std::optional<std::string> backendUrl = std::nullopt);

    ServiceJournal Journal;
    Fakes::FakeUIController Ui;
    Notifications NotificationService{Journal};
    Events EventService{Journal};
    // Whether the stand-in analytics has finished its start-up.
    bool AnalyticsReady = true;
    // What Ads.UpdateLoop, Auth.UpdateLoop and the offer controllers were last given.
    int64_t LastNow = 0;

private:
    struct Slots;

    std::unique_ptr<Slots> _slots;
    bool _leaveUiToTheGame = false;
    bool _leaveOnlineToTheGame = false;
    bool _leaveNotificationsToTheGame = false;
    bool _leaveEverythingToTheGame = false;
    std::optional<std::string> _backendUrl;
};

} // namespace Harness
