#pragma once

namespace Game {

// What a floater offers, and so whether it outlives the run (see FloatersController::IsVolatile).
enum class FloaterType : int {
    RandomReward = 0,
    IapReward = 1,
    MysteryReward = 2,
    AdOffer = 3,
    Tutorial = 4,
    ThemeUnlocked = 5,
    Technical = 6,
    NotificationPermissionRequest = 7,
};

} // namespace Game
