#pragma once

namespace Service::RemoteEvents {

// What a remote event changes; the last two change nothing and only show a notice or the daily perks.
enum class RemoteEventType : int {
    Damage = 0,
    MoneyEarned = 1,
    UpgradeCosts = 2,
    NewBallCosts = 3,
    BallLevelUpCosts = 4,
    AnnouncementOnly = 5,
    DailyPerks = 6,
};

} // namespace Service::RemoteEvents
