#pragma once

namespace Service::DailyPerks {

// The daily perks as the delayed sign-in starts them. The daily-perks issue provides the real controller;
// Instance is null until then and the start is skipped.
class DailyPerksController {
public:
    virtual ~DailyPerksController() = default;

    static inline DailyPerksController* Instance = nullptr;

    // Announces a waiting perk and brings the perks up to date.
    virtual void Initialize() = 0;
};

} // namespace Service::DailyPerks
