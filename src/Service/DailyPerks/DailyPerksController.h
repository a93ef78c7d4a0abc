#pragma once

#include <cstdint>

namespace Service::DailyPerks {

// The daily perks: asks the backend whether a new day has begun for the player, keeps the answer in the account
// state and announces it (DailyPerksUpdated), and tells every daily countdown how long it is to the reset. The
// app installs DailyPerksControllerImpl; Instance is null without it and its callers go on without it.
class DailyPerksController {
public:
    static constexpr int SecondsInDay = 86400;

    virtual ~DailyPerksController() = default;

    static inline DailyPerksController* Instance = nullptr;

    // Announces a waiting perk and brings the perks up to date.
    virtual void Initialize() = 0;
    // Asks the backend for the player's day.
    virtual void UpdateDailyPerks() = 0;
    // Seconds until the next daily reset, 1 to 86400 (86400 exactly at the reset).
    virtual int GetSecondsUntilReset() const = 0;

    // The reset is midnight in the zone utcOffsetSeconds east of UTC; utcNow is unix seconds.
    static int SecondsUntilReset(int64_t utcNow, int utcOffsetSeconds) {
        const int64_t timeOfDay = ((utcNow % SecondsInDay) + SecondsInDay) % SecondsInDay;
        const int64_t shifted = (((timeOfDay + utcOffsetSeconds) % SecondsInDay) + SecondsInDay) % SecondsInDay;
        return static_cast<int>(SecondsInDay - shifted);
    }
    // GetSecondsUntilReset of the installed controller; a full day without one.
    static int SecondsUntilResetNow() { return Instance != nullptr ? Instance->GetSecondsUntilReset() : SecondsInDay; }
};

} // namespace Service::DailyPerks
