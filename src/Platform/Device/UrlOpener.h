#pragma once

#include <functional>
#include <string_view>

namespace Platform {

// Opens web pages in the device's browser.
class UrlOpener {
public:
    UrlOpener() = delete;

    // Only http and https addresses, an app's store page ("market://details?id=PACKAGE") and mail links with
    // percent-encoded fields ("mailto:...") are opened; false (and
    // logged) for anything else or when the system refuses.
    static bool Open(std::string_view url);
    // While set, Open hands the address here instead of to the system (tests must not start a browser).
    static void SetHandlerForTests(std::function<bool(std::string_view)> handler);
};

} // namespace Platform
