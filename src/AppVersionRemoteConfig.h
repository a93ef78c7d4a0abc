#pragma once

#include "PlatformVersionConfig.h"

#include <cstddef>
#include <optional>
#include <string_view>

// The record of the remote-configuration value "app_versions", through which a newer build is announced.
struct AppVersionRemoteConfig {
    // Longer values are not parsed at all.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;

    // The other platform's announcement; not read.
    std::optional<PlatformVersionConfig> iOS;
    // This platform's announcement.
    std::optional<PlatformVersionConfig> Android;

    // None when the text is empty, too long, not JSON or not an object.
    static std::optional<AppVersionRemoteConfig> Parse(std::string_view text);
    // True only when the text announces for this platform a build above this one.
    static bool ShouldOfferUpdate(std::string_view text);
};
