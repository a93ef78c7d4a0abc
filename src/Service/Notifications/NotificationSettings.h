/*
 * Gives named access to three on/off preferences, each accessor passing its own key to the shared
 * Get or Set. The class holds no state, so a change counts from the next read.
 */
#pragma once

#include <string_view>

namespace Service::Notifications {

// The player's three notification switches, player preferences stored as 1 (on, the default) or 0.
class NotificationSettings {
public:
    // The keys name stored values: after renaming one, the player's earlier choice is no longer
    // found and the switch reads as on.
    static constexpr std::string_view IsOnKey = "notif.ison";
    static constexpr std::string_view RemindersKey = "notif.reminders";
    static constexpr std::string_view BoostsKey = "notif.boosts";

    NotificationSettings() = delete;

    static bool Get(std::string_view key);
    static void Set(std::string_view key, bool isOn);
    static bool GetIsOn() { return Get(IsOnKey); }
    static bool GetReminders() { return Get(RemindersKey); }
    static bool GetBoosts() { return Get(BoostsKey); }
    static void SetIsOn(bool isOn) { Set(IsOnKey, isOn); }
    static void SetReminders(bool isOn) { Set(RemindersKey, isOn); }
    static void SetBoosts(bool isOn) { Set(BoostsKey, isOn); }
};

} // namespace Service::Notifications
