#pragma once

#include "Service/Achievements/AchievementsController.h"

namespace Service::Achievements {

// Stands in for the achievements service: there is no platform to report to, so reports are dropped.
class DefaultAchievementsController final : public AchievementsController {
public:
    void Initialize() override {}
    void OnNumLevelUpsPurchased() override {}
    void OnNumSkillsPicked() override {}
    void OnNumUpgradesPurchased() override {}
};

} // namespace Service::Achievements
