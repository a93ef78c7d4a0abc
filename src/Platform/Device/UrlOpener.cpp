#include "Platform/Device/UrlOpener.h"

#include "Platform/Log/Log.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include <string>
#include <utility>

namespace Platform {

namespace {

std::function<bool(std::string_view)>& TestHandler() {
    static std::function<bool(std::string_view)> handler;
    return handler;
}

bool IsWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

// The app store's page of an app: "market://details?id=" and a package id of letters, digits, '.' and '_'.
bool IsStorePage(std::string_view url) {
    constexpr std::string_view Prefix = "market://details?id=";
    if (!url.starts_with(Prefix) || url.size() == Prefix.size()) {
        return false;
    }
    for (const char c : url.substr(Prefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')) {
            return false;
        }
    }
    return true;
}

// A mail link as the game builds it: the recipient and the percent-encoded subject and body, no raw control
// characters or blanks that a mail program could read as more than one address or header.
bool IsMailLink(std::string_view url) {
    constexpr std::string_view Prefix = "mailto:";
    if (!url.starts_with(Prefix) || url.size() == Prefix.size()) {
        return false;
    }
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UrlOpener::Open(std::string_view url) {
    if (!IsWebAddress(url) && !IsStorePage(url) && !IsMailLink(url)) {
        Log::Warning("Not opened, not a web address: " + std::string(url));
        return false;
    }
    if (TestHandler()) {
        return TestHandler()(url);
    }
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning("The browser could not be started: " + std::string(SDL_GetError()));
        return false;
    }
    return true;
}

void UrlOpener::SetHandlerForTests(std::function<bool(std::string_view)> handler) {
    TestHandler() = std::move(handler);
}

} // namespace Platform
