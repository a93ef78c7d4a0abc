/*
 * Defines the shared controller pointer, null until a controller is installed.
 */
#include "Service/Achievements/AchievementsController.h"

namespace Service::Achievements {

AchievementsController* AchievementsController::Instance = nullptr;

} // namespace Service::Achievements
