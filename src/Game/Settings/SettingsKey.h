#pragma once

#include <string_view>

namespace Game::Settings {

// The preference keys of the player's settings, one-time hints, notifications and the last game-state id.
struct SettingsKey {
    SettingsKey() = delete;

    static constexpr std::string_view LightMode = "opt.lightmode";
    static constexpr std::string_view BatterySaver = "opt.batterySaver";
    static constexpr std::string_view LowFps = "opt.lowfps";
    static constexpr std::string_view KeepScreenOn = "opt.keepscreenon";
    static constexpr std::string_view AnimateCredits = "opt.animateCredits";
    static constexpr std::string_view NoFlashes = "opt.noflashes";
    static constexpr std::string_view AutoMerge = "opt.automerge";
    static constexpr std::string_view ShowAdOffers = "opt.showadoffers";
    static constexpr std::string_view BackgroundGlow = "opt.backgroundGlow";
    static constexpr std::string_view UnicolorExplosions = "opt.unicolorExplosions";
    // A preference string: one of the number formats of SettingsController.
    static constexpr std::string_view NumberFormat = "opt.numberformat";
    static constexpr std::string_view NotificationsOn = "notif.ison";
    static constexpr std::string_view NotificationsReminders = "notif.reminders";
    static constexpr std::string_view NotificationsBoosts = "notif.boosts";
    // Nothing reads or writes it.
    static constexpr std::string_view REQUEST = "notif.request";
    static constexpr std::string_view HasSeenHoldDownSpeedButtonHint = "hint.speedup";
    static constexpr std::string_view HasSeenWelcomeToEventsPopup = "hint.welcome_to_events";
    static constexpr std::string_view HasSeenFirstCollisionCounterEventPopup = "hint.collision_events";
    static constexpr std::string_view HasSeenFirstEventHint = "hint.first_event_hint";
    // A preference string: the id of the game state the player was last in, "default" for the home game.
    static constexpr std::string_view LastGameStateId = "lastGameStateId";
    static constexpr std::string_view ComfortBallsVisible = "opt.cft.balls";
    static constexpr std::string_view ComfortUpgradesVisible = "opt.cft.upgrades";
};

} // namespace Game::Settings
