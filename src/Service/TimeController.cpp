/*
 * Supplies game time, device time and server time to the rest of the game. Server time is device
 * time minus a stored difference, so one answered request serves the whole process. Until then
 * GetServerTimestamp keeps asking through SyncServerTime, which spaces the requests, and makes do
 * with the saved difference or plain device time. OnServerTime stores the answer, stops further
 * requests and tells the listeners.
 */
#include "Service/TimeController.h"

#include "EventBus.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Service/CloudFunctions.h"

#include <limits>

namespace Service {

namespace {
// A saved difference comes from outside the process; a wild one must not overflow the subtraction.
int64_t SaturatingSubtract(int64_t a, int64_t b) {
    int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        // Overflow can go only one way for each sign of b: subtracting a positive value falls
        // below the minimum, a negative one rises above the maximum.
        return b > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return result;
}
} // namespace

TimeController& TimeController::Instance() {
    static TimeController instance;
    return instance;
}

void TimeController::ResetForTests() {
    Instance() = TimeController{};
}

float TimeController::GetTime() const {
    return Platform::Time::FixedTime();
}

int64_t TimeController::GetTimestamp() const {
    const Game::OfflineController* offline = Game::OfflineController::Instance;
    if (offline != nullptr && offline->IsCalculating()) {
        return offline->CurrentCalculationTimestamp();
    }
    return Platform::Time::DeviceUnixSeconds();
}

int64_t TimeController::GetServerTimestamp() {
    if (!_measuredThisProcess) {
        SyncServerTime();
        // The request may have answered at once; otherwise fall back to the saved difference.
        if (!_measuredThisProcess && _lastServerSyncDiff == NotMeasured) {
            const auto& metaState = Game::Persistence::MetaState::Instance;
            // The marker must be caught here, since subtracting it as a real difference would give
            // a useless time.
            if (metaState == nullptr || metaState->LastServerTimestampDiff == NotMeasured) {
                return GetTimestamp();
            }
            _lastServerSyncDiff = metaState->LastServerTimestampDiff;
        }
    }
    if (_lastServerSyncDiff == NotMeasured) {
        return GetTimestamp();
    }
    // With device time 1000 and server time 940 the difference is 60, so at device time 1010 this
    // returns 950.
    return SaturatingSubtract(GetTimestamp(), _lastServerSyncDiff);
}

void TimeController::SyncServerTime() {
    CloudFunctions* cloudFunctions = CloudFunctions::Instance;
    if (cloudFunctions == nullptr || _measuredThisProcess) {
        return;
    }
    const int64_t now = GetTimestamp();
    // A clock set back is not a reason to stop asking: only a request less than 30 s ago holds off.
    if (_lastSyncTimestamp.has_value() && now >= *_lastSyncTimestamp &&
        now - *_lastSyncTimestamp < SyncIntervalSeconds) {
        return;
    }
    // Noted before the request is sent, so a request that fails also holds off the next one.
    _lastSyncTimestamp = now;
    cloudFunctions->GetServerTime([](int64_t serverTime) { Instance().OnServerTime(serverTime); },
                                  [](const std::string& message) { Platform::Log::Warning(message); });
}

void TimeController::SetLastKnownServerTimeDiff(int64_t cacheLastKnownServerTimeDiff) {
    _lastServerSyncDiff = cacheLastKnownServerTimeDiff;
}

void TimeController::OnServerTime(int64_t serverTime) {
    const int64_t diff = SaturatingSubtract(GetTimestamp(), serverTime);
    _lastServerSyncDiff = diff;
    _measuredThisProcess = true;
    if (const auto& metaState = Game::Persistence::MetaState::Instance) {
        metaState->LastServerTimestampDiff = diff;
    }
    // Sent last, so a handler that asks for the server time gets the new difference and starts no
    // further request.
    EventBus::ServerTimeSynchronized();
}

} // namespace Service
