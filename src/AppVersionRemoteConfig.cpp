/*
 * Turns the announcement text into per-platform records and compares the Android one with this
 * build's number. Nothing is kept between calls, and a text that Parse rejects counts as no
 * announcement.
 */
#include "AppVersionRemoteConfig.h"

#include "AppInfo.h"
#include "Platform/Json/Json.h"
#include "Platform/Log/Log.h"

#include <string>

std::optional<AppVersionRemoteConfig> AppVersionRemoteConfig::Parse(std::string_view text) {
    // An empty text returns without a warning, unlike the rejections below.
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.size() > MaxTextBytes) {
        Platform::Log::Warning("app_versions: value too long, ignored");
        return std::nullopt;
    }
    std::string error;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::ParseStrict(text, &error);
    if (!root || !root->IsObject()) {
        Platform::Log::Warning("app_versions: not a JSON object, ignored");
        return std::nullopt;
    }
    AppVersionRemoteConfig config;
    // A platform entry that is missing or not an object leaves its field empty without rejecting
    // the other.
    if (const Platform::JsonValue* ios = root->Find("iOS"); ios != nullptr && ios->IsObject()) {
        config.iOS = PlatformVersionConfig::FromJson(*ios);
    }
    if (const Platform::JsonValue* android = root->Find("Android"); android != nullptr && android->IsObject()) {
        config.Android = PlatformVersionConfig::FromJson(*android);
    }
    return config;
}

bool AppVersionRemoteConfig::ShouldOfferUpdate(std::string_view text) {
    const std::optional<AppVersionRemoteConfig> config = Parse(text);
    // Strictly greater: at InternalVersion 1796, an announced 1796 gives false and 1797 true.
    return config && config->Android && config->Android->CurrentVersion > AppInfo::InternalVersion;
}
