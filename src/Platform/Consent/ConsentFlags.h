#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The four consents the analytics and ad services act on, read from the consent platform's stored answer in the
// transparency-and-consent format: one "0"/"1" digit per purpose. Everything not plainly granted is denied.
struct ConsentFlags {
    // Purposes read from the stored text; a shorter text grants nothing.
    static constexpr std::size_t PurposesRead = 7;

    bool AnalyticsStorage = false;
    bool AdStorage = false;
    bool AdUserData = false;
    bool AdPersonalization = false;

    // Storage and user data need purpose 1 (and 7 for user data), personalisation purposes 3 and 4.
    static ConsentFlags FromPurposes(std::string_view purposes);
    // gdprApplies: the stored "rules apply" integer. 0 (the rules do not apply here) grants every consent, 1 leaves
    // it to the stored purposes; none (the platform never answered) or any other value denies everything.
    static ConsentFlags FromStoredAnswer(std::optional<int> gdprApplies, std::optional<std::string> purposes);

    bool operator==(const ConsentFlags&) const = default;
};

} // namespace Platform
