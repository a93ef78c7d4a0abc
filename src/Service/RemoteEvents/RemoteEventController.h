#pragma once

#include "Service/RemoteEvents/RemoteEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Service::RemoteEvents {

// The remote events the operators configured and the ones active at the server time, with the five factors that
// damage, money and prices read: each the product of the values of the active events of its kind.
class RemoteEventController {
public:
    // Seconds between two runs of the timing routine, and the runs between two looks for events that started.
    static constexpr double TimingIntervalSeconds = 1.0;
    static constexpr int StartsEveryTicks = 32;

    // The controller in effect; null until the services create it.
    static RemoteEventController* Instance;

    // Instance, or a controller with no event active while none exists.
    static const RemoteEventController& Current();

    RemoteEventController();
    ~RemoteEventController();
    RemoteEventController(const RemoteEventController&) = delete;
    RemoteEventController& operator=(const RemoteEventController&) = delete;

    // Follows the server-time measurements: every new one processes the events again.
    void Attach();
    // Takes the configured events and processes them at the server time.
    void Initialize(std::vector<RemoteEvent> eventData);
    // Makes the active list anew: every configured event whose window holds the time, in list order.
    void ProcessEvents(int64_t serverTimestamp);
    // Adds the configured events whose window holds the time and of whose type none is active yet.
    void ProcessRemoteEventStarts(int64_t serverTime);
    // Announces and drops the active events whose window no longer holds the time.
    void ProcessExpiries(int64_t serverTimestamp);
    // One tick of the timing routine: expiries on every tick, starts on every 32nd.
    void Tick(int64_t serverTimestamp);

    bool HasConfiguredEvents() const { return _eventData.has_value(); }
    const std::vector<RemoteEvent>& ActiveRemoteEvents() const { return _activeRemoteEvents; }

    double DamageFactor = 1.0;
    double MoneyEarnedFactor = 1.0;
    double UpgradeCostsFactor = 1.0;
    double NewBallCostsFactor = 1.0;
    double BallLevelUpCostsFactor = 1.0;

private:
    void OnServerTimeSynchronized();
    void ProcessEventEffects();

    std::optional<std::vector<RemoteEvent>> _eventData;
    std::vector<RemoteEvent> _activeRemoteEvents;
    int _ticks = 0;
    bool _subscribed = false;
};

} // namespace Service::RemoteEvents
