/*
 * Picks the web addresses the game opens: a valid environment variable wins over the built-in
 * default, and it is read anew on each call.
 */
#include "Game/Settings/AppAddresses.h"

#include "Platform/Log/Log.h"

#include <cstdlib>

namespace Game::Settings {

namespace {

std::string FromEnvironment(std::string_view variable, std::string_view fallback) {
    const char* value = std::getenv(std::string(variable).c_str());
    // Unset and empty both mean the default, without a warning.
    if (value == nullptr || *value == '\0') {
        return std::string(fallback);
    }
    if (!AppAddresses::IsWebAddress(value)) {
        Platform::Log::Warning(std::string(variable) + " is no http or https address; the default is used");
        return std::string(fallback);
    }
    return value;
}

} // namespace

bool AppAddresses::IsWebAddress(std::string_view url) {
    const auto after = [url](std::string_view scheme) {
        // The size test rejects a bare scheme, and a space, tab or line break rejects the whole
        // text; the scheme must be in lower case.
        return url.starts_with(scheme) && url.size() > scheme.size() && url.find_first_of(" \t\r\n") == url.npos;
    };
    return after("https://") || after("http://");
}

std::string AppAddresses::PrivacyPolicy() {
    return FromEnvironment(PrivacyPolicyVariable, DefaultPrivacyPolicy);
}

std::string AppAddresses::ShareLink() {
    std::string base = FromEnvironment(WebPageVariable, DefaultWebPage);
    // Trailing slashes go, so that a base ending in "//" still yields a single slash before "app".
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/app";
}

} // namespace Game::Settings
