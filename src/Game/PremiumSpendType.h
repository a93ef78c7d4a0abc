#pragma once

namespace Game {

// What premium currency was spent on; the payload of PremiumSpent.
enum class PremiumSpendType : int { PermanentUpgrade = 0, DailyBundle = 1, BoostItem = 2, SkillPickReroll = 3 };

} // namespace Game
