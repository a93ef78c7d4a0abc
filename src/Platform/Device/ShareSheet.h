#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// The device's share sheet. On the desktop there is none: the text and the link go to the clipboard, and the
// answer says whether they got there ("clipboard" as the target).
class ShareSheet {
public:
    ShareSheet() = delete;

    using Done = std::function<void(bool shared, const std::string& target)>;

    static void Share(std::string_view subject, std::string_view text, std::string_view link, const Done& done);
    // While set, Share hands its text here instead (tests do not touch the user's clipboard).
    static void SetHandlerForTests(std::function<bool(const std::string&)> handler);
};

} // namespace Platform
