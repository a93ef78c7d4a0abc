/*
 * Reads a version announcement from JSON one member at a time. A value that is not an object
 * yields the defaults, and so does a missing member or a text that is not a string. Both texts go
 * through UntrustedText, which filters first and shortens afterwards, so dropped characters do not
 * count towards the limit.
 */
#include "PlatformVersionConfig.h"

#include "Platform/Json/Json.h"

#include <algorithm>
#include <string_view>

namespace {

// Drops control characters (a line break stays) and cuts to at most maxBytes without splitting a UTF-8 sequence.
std::string UntrustedText(std::string_view text, std::size_t maxBytes) {
    std::string clean;
    clean.reserve(std::min(text.size(), maxBytes));
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative and
        // get dropped.
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) {
            continue;
        }
        clean.push_back(c);
    }
    if (clean.size() <= maxBytes) {
        return clean;
    }
    std::size_t cut = maxBytes;
    // Steps back to the start of the sequence the limit would split: with maxBytes 4, "abc" plus a
    // two-byte character is cut to 3 bytes.
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    clean.resize(cut);
    return clean;
}

} // namespace

PlatformVersionConfig PlatformVersionConfig::FromJson(const Platform::JsonValue& object) {
    PlatformVersionConfig config;
    if (!object.IsObject()) {
        return config;
    }
    if (const Platform::JsonValue* version = object.Find("CurrentVersion")) {
        // A whole number within range ("1797" or "1797.0"); anything else announces nothing.
        config.CurrentVersion = version->AsInt32().value_or(0);
    }
    if (const Platform::JsonValue* member = object.Find("CurrentVersionString")) {
        if (const std::string* text = member->AsString()) {
            config.CurrentVersionString = UntrustedText(*text, MaxVersionStringBytes);
        }
    }
    if (const Platform::JsonValue* member = object.Find("AdditionalText")) {
        if (const std::string* text = member->AsString()) {
            config.AdditionalText = UntrustedText(*text, MaxAdditionalTextBytes);
        }
    }
    if (const Platform::JsonValue* force = object.Find("Force")) {
        config.Force = force->AsBool().value_or(false);
    }
    return config;
}
