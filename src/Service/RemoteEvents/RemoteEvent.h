#pragma once

#include "Service/RemoteEvents/RemoteEventType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Service::RemoteEvents {

// A window of server time, set by the operators in the remote configuration ("remote_events"), in which one factor
// of the economy changes or a notice is shown. Its texts come from outside and are shown as plain text.
class RemoteEvent {
public:
    int64_t StartServerTimestamp = 0;
    // The last second of the window, included.
    int64_t EndServerTimestamp = 0;
    RemoteEventType Type = RemoteEventType::AnnouncementOnly;
    std::string Title;
    std::string EffectDescription;
    std::string Body;
    std::string ButtonText = "Nice!";
    double DoubleValue = 1.0;

    bool IsActive(int64_t serverTimestamp) const {
        return StartServerTimestamp <= serverTimestamp && serverTimestamp <= EndServerTimestamp;
    }
    // Seconds left to the end at the current server time.
    int64_t GetRemainingSeconds() const;

    // Two events of one type are the same event: the active list holds one of each type at most once started.
    bool operator==(const RemoteEvent& other) const { return Type == other.Type; }

    // The configured list; nullopt, with the reason, when the text is no list of events. An entry of an unknown
    // type, with a non-finite value or an end before its start is left out with a logged warning.
    static std::optional<std::vector<RemoteEvent>> ListFromJson(std::string_view text, std::string* error = nullptr);
};

} // namespace Service::RemoteEvents
