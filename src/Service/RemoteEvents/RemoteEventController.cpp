/*
 * Keeps the active events and the economy factors in step with server time. Initialize stores the
 * configured list, and ProcessEvents rebuilds the active list from it, as it does again after each
 * time measurement once Attach has run. Between those rebuilds Tick drops what has ended and now
 * and then adds what has begun. Whenever the active list changes, ProcessEventEffects computes the
 * factors anew from it.
 */
#include "Service/RemoteEvents/RemoteEventController.h"

#include "EventBus.h"
#include "Service/TimeController.h"

#include <algorithm>

namespace Service::RemoteEvents {

RemoteEventController* RemoteEventController::Instance = nullptr;

const RemoteEventController& RemoteEventController::Current() {
    static const RemoteEventController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

RemoteEventController::RemoteEventController() = default;

RemoteEventController::~RemoteEventController() {
    if (_subscribed) {
        EventBus::OnServerTimeSynchronized.Remove(this, &RemoteEventController::OnServerTimeSynchronized);
    }
    // Cleared only when it points here, so destroying an older controller does not uninstall a
    // newer one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void RemoteEventController::Attach() {
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnServerTimeSynchronized.Add(this, &RemoteEventController::OnServerTimeSynchronized);
    }
}

void RemoteEventController::Initialize(std::vector<RemoteEvent> eventData) {
    // Stored before the time is asked for: that call can start a measurement that answers at once,
    // and its handler then already works on the new list.
    _eventData = std::move(eventData);
    ProcessEvents(TimeController::Instance().GetServerTimestamp());
}

void RemoteEventController::OnServerTimeSynchronized() {
    ProcessEvents(TimeController::Instance().GetServerTimestamp());
}

void RemoteEventController::ProcessEvents(int64_t serverTimestamp) {
    if (!_eventData) {
        return;
    }
    _activeRemoteEvents.clear();
    for (const RemoteEvent& event : *_eventData) {
        if (event.IsActive(serverTimestamp)) {
            // No check by type here: two active MoneyEarned events of 2 and 1.5 both stay and give
            // a factor of 3.
            _activeRemoteEvents.push_back(event);
        }
    }
    ProcessEventEffects();
    EventBus::RemoteEventsUpdated();
}

void RemoteEventController::ProcessRemoteEventStarts(int64_t serverTime) {
    if (!_eventData) {
        return;
    }
    bool added = false;
    for (const RemoteEvent& event : *_eventData) {
        // Equality compares types only, so this skips events already active and also a second
        // event of a type added earlier in this same pass.
        if (std::find(_activeRemoteEvents.begin(), _activeRemoteEvents.end(), event) != _activeRemoteEvents.end()) {
            continue;
        }
        if (event.IsActive(serverTime)) {
            _activeRemoteEvents.push_back(event);
            added = true;
        }
    }
    if (added) {
        ProcessEventEffects();
        EventBus::RemoteEventsUpdated();
    }
}

void RemoteEventController::ProcessExpiries(int64_t serverTimestamp) {
    if (_activeRemoteEvents.empty()) {
        return;
    }
    // Announced first, while the events are still in the list; removed by position afterwards, since events of
    // one type count as equal and one of them may still be active.
    std::vector<bool> expired(_activeRemoteEvents.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < _activeRemoteEvents.size(); ++i) {
        if (!_activeRemoteEvents[i].IsActive(serverTimestamp)) {
            expired[i] = true;
            any = true;
            // A copy, so the announced event stays valid even if a handler changes the active
            // list.
            const RemoteEvent announced = _activeRemoteEvents[i];
            EventBus::RemoteEventExpired(announced);
        }
    }
    if (!any) {
        return;
    }
    std::vector<RemoteEvent> kept;
    for (std::size_t i = 0; i < _activeRemoteEvents.size() && i < expired.size(); ++i) {
        if (!expired[i]) {
            kept.push_back(_activeRemoteEvents[i]);
        }
    }
    _activeRemoteEvents = std::move(kept);
    ProcessEventEffects();
}

void RemoteEventController::Tick(int64_t serverTimestamp) {
    // Expiries run first, so an event that ends frees its type for a successor that starts on the
    // same tick.
    ProcessExpiries(serverTimestamp);
    if (++_ticks >= StartsEveryTicks) {
        _ticks = 0;
        ProcessRemoteEventStarts(serverTimestamp);
    }
}

void RemoteEventController::ProcessEventEffects() {
    // Starting from 1.0 keeps repeated calls from multiplying the same events in twice.
    DamageFactor = 1.0;
    MoneyEarnedFactor = 1.0;
    UpgradeCostsFactor = 1.0;
    NewBallCostsFactor = 1.0;
    BallLevelUpCostsFactor = 1.0;
    for (const RemoteEvent& event : _activeRemoteEvents) {
        switch (event.Type) {
        case RemoteEventType::Damage:
            // Damage is rounded to float precision first, so 1.1 multiplies as about 1.10000002;
            // the other factors keep the full double.
            DamageFactor *= static_cast<double>(static_cast<float>(event.DoubleValue));
            break;
        case RemoteEventType::MoneyEarned:
            MoneyEarnedFactor *= event.DoubleValue;
            break;
        case RemoteEventType::UpgradeCosts:
            UpgradeCostsFactor *= event.DoubleValue;
            break;
        case RemoteEventType::NewBallCosts:
            NewBallCostsFactor *= event.DoubleValue;
            break;
        case RemoteEventType::BallLevelUpCosts:
            BallLevelUpCostsFactor *= event.DoubleValue;
            break;
        case RemoteEventType::AnnouncementOnly:
        case RemoteEventType::DailyPerks:
            break;
        }
    }
}

} // namespace Service::RemoteEvents
