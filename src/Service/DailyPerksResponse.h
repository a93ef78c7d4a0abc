#pragma once

namespace Service {

// The answer of "updateDailyPerks": whether a new day's perk is due, the number of that day and the zone offset
// the backend counts days in.
struct DailyPerksResponse {
    bool HasNewDailyPerk = false;
    int NumberedDay = 0;
    int UtcOffsetSeconds = 0;
};

} // namespace Service
