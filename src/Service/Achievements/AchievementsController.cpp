#include "Service/Achievements/AchievementsController.h"

#include "Service/Achievements/DefaultAchievementsController.h"

namespace Service::Achievements {

namespace {
DefaultAchievementsController defaultController;
} // namespace

AchievementsController* AchievementsController::Instance = &defaultController;

} // namespace Service::Achievements
