#pragma once

#include <cstddef>
#include <string>

namespace Platform {
class JsonValue;
} // namespace Platform

// One platform's announcement of its newest build inside the remote "app_versions" record. The texts come from
// outside: they are capped in length, stripped of control characters and meant to be shown as plain text.
struct PlatformVersionConfig {
    static constexpr std::size_t MaxVersionStringBytes = 32;
    static constexpr std::size_t MaxAdditionalTextBytes = 512;

    // Internal version number of the newest build; 0 when the record has no usable whole number.
    int CurrentVersion = 0;
    // Shown in place of "{VERSION}" in the update popup.
    std::string CurrentVersionString;
    // Shown in place of "{ADD}" in the update popup.
    std::string AdditionalText;
    // Carried in the record; nothing reads it.
    bool Force = false;

    // Members missing or of the wrong kind keep their defaults.
    static PlatformVersionConfig FromJson(const Platform::JsonValue& object);
};
