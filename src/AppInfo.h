#pragma once

#include <string_view>

// Build settings; a packaging build may pass its own values with -D.
#ifndef VELMORA_PACKAGE_NAME
#define VELMORA_PACKAGE_NAME "com.velmora.game"
#endif
#ifndef VELMORA_FEEDBACK_URL
#define VELMORA_FEEDBACK_URL "mailto:support@velmora.example"
#endif

// The constants that identify this build: its numbers, its platform and its package identifier.
struct AppInfo {
    AppInfo() = delete;

    // Build number; an announced build above it is offered as an update.
    static constexpr int InternalVersion = 1796;
    // Stored as the save's client version and shown in the technical line of feedback mails.
    static constexpr std::string_view VersionString = "0.23.1";
    // Version of the save content this build writes: the top of the migration ladder.
    static constexpr int SavegameVersion = 63;
    // Version of the level-layout format; nothing reads it.
    static constexpr int MapFormatVersion = 0;
    static constexpr std::string_view Platform = "ANDROID";
    static constexpr std::string_view FeedbackUrl = VELMORA_FEEDBACK_URL;
    // The other platform's store id; not used on this platform.
    static constexpr std::string_view iOSApplicationId = "0000000000";
    // Prefix of every store product id and tail of the store page link.
    static constexpr std::string_view PackageName = VELMORA_PACKAGE_NAME;
};
