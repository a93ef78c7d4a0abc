/*
 * Maps the stored purpose digits to four flags that start out denied, so returning an empty
 * ConsentFlags refuses everything.
 */
#include "Platform/Consent/ConsentFlags.h"

namespace Platform {

ConsentFlags ConsentFlags::FromPurposes(std::string_view purposes) {
    if (purposes.size() < PurposesRead) {
        return {};
    }
    // Purposes count from 1 and the text from 0, so purpose 7 reads index 6, which the length
    // check guarantees.
    const auto granted = [&](std::size_t purpose) { return purposes[purpose - 1] == '1'; };
    ConsentFlags flags;
    flags.AnalyticsStorage = granted(1);
    flags.AdStorage = granted(1);
    flags.AdUserData = granted(1) && granted(7);
    flags.AdPersonalization = granted(3) && granted(4);
    return flags;
}

ConsentFlags ConsentFlags::FromStoredAnswer(std::optional<int> gdprApplies, std::optional<std::string> purposes) {
    if (gdprApplies == 0) {
        return FromPurposes("1111111111");
    }
    if (gdprApplies == 1 && purposes.has_value()) {
        return FromPurposes(*purposes);
    }
    return {};
}

} // namespace Platform
