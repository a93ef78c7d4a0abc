#pragma once

namespace Service::Achievements {

// The platform achievements as the game rules feed them. The online-services issue provides the real
// controller; DefaultAchievementsController stands in until then.
class AchievementsController {
public:
    virtual ~AchievementsController() = default;

    // The app installs DefaultAchievementsController until the service exists; null before.
    static AchievementsController* Instance;

    // Gives the account an achievement record when it has none.
    virtual void Initialize() = 0;
    // Reports the lifetime count of bought level-ups.
    virtual void OnNumLevelUpsPurchased() = 0;
    virtual void OnNumSkillsPicked() = 0;
    // Reports the lifetime count of bought upgrades 2 s later.
    virtual void OnNumUpgradesPurchased() = 0;
};

} // namespace Service::Achievements
