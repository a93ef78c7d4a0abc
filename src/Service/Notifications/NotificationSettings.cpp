/*
 * Stores each switch as a whole number; a key without a value reads as on, as does any nonzero
 * number.
 */
#include "Service/Notifications/NotificationSettings.h"

#include "Platform/Storage/Preferences.h"

namespace Service::Notifications {

bool NotificationSettings::Get(std::string_view key) {
    return Platform::Preferences::GetInt(key, 1) != 0;
}

void NotificationSettings::Set(std::string_view key, bool isOn) {
    Platform::Preferences::SetInt(key, isOn ? 1 : 0);
}

} // namespace Service::Notifications
