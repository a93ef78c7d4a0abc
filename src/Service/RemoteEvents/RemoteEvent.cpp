/*
 * Turns the operators' JSON text into remote events and tells how long an event still lasts.
 * Errors count at two levels: a text that is no list fails as a whole, while a bad entry is logged
 * and dropped and the others are kept. The remaining time comes from the server clock of
 * TimeController.
 */
#include "Service/RemoteEvents/RemoteEvent.h"

#include "Platform/Json/JsonMembers.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <cmath>

namespace Service::RemoteEvents {

namespace {

using Platform::JsonMembers::ReadText;

// Starts from a default event and overwrites what the entry holds. Without Type it stays
// AnnouncementOnly, and without DoubleValue it stays 1.0, which changes nothing in a product of
// factors. The first failing check sets why and ends the reading.
std::optional<RemoteEvent> ReadEvent(const Platform::JsonValue& object, std::string& why) {
    if (!object.IsObject()) {
        why = "an entry is no object";
        return std::nullopt;
    }
    RemoteEvent event;
    if (const Platform::JsonValue* type = object.Find("Type")) {
        const std::optional<int32_t> number = type->IsNumber() ? type->AsInt32() : std::nullopt;
        // Checked before the cast, so that no number outside the enumeration becomes a type: 6
        // passes, 7 and -1 do not. The bounds are the first and last enumerators, so a type added
        // after DailyPerks needs a new upper bound.
        if (!number || *number < static_cast<int>(RemoteEventType::Damage) ||
            *number > static_cast<int>(RemoteEventType::DailyPerks)) {
            why = "an entry has an unknown Type";
            return std::nullopt;
        }
        event.Type = static_cast<RemoteEventType>(*number);
    }
    if (const Platform::JsonValue* value = object.Find("DoubleValue")) {
        const std::optional<double> number = value->IsNumber() ? value->AsDouble() : std::nullopt;
        if (!number || !std::isfinite(*number)) {
            why = "an entry's DoubleValue is no finite number";
            return std::nullopt;
        }
        event.DoubleValue = *number;
    }
    if (!Platform::JsonMembers::ReadInt64(object, "StartServerTimestamp", event.StartServerTimestamp) ||
        !Platform::JsonMembers::ReadInt64(object, "EndServerTimestamp", event.EndServerTimestamp)) {
        why = "an entry's timestamps are no whole numbers";
        return std::nullopt;
    }
    if (!ReadText(object, "Title", event.Title) || !ReadText(object, "EffectDescription", event.EffectDescription) ||
        !ReadText(object, "Body", event.Body) || !ReadText(object, "ButtonText", event.ButtonText)) {
        why = "an entry's texts are no strings";
        return std::nullopt;
    }
    // Equal times pass: as both ends are included, a window from 100 to 100 is active for that one
    // second.
    if (event.EndServerTimestamp < event.StartServerTimestamp) {
        why = "an entry ends before it starts";
        return std::nullopt;
    }
    return event;
}

} // namespace

// With an end of 1000, the result is 60 at 940, 0 at 1000, where IsActive still holds, and
// negative afterwards.
int64_t RemoteEvent::GetRemainingSeconds() const {
    return EndServerTimestamp - TimeController::Instance().GetServerTimestamp();
}

std::optional<std::vector<RemoteEvent>> RemoteEvent::ListFromJson(std::string_view text, std::string* error) {
    const std::optional<Platform::JsonValue> parsed = Platform::JsonValue::ParseStrict(text, error);
    if (!parsed) {
        return std::nullopt;
    }
    if (!parsed->IsArray()) {
        if (error != nullptr) {
            *error = "the remote events are no list";
        }
        return std::nullopt;
    }
    std::vector<RemoteEvent> events;
    for (const Platform::JsonValue& item : parsed->Items()) {
        std::string why;
        if (std::optional<RemoteEvent> event = ReadEvent(item, why)) {
            events.push_back(std::move(*event));
        } else {
            Platform::Log::Warning("A remote event is left out: " + why);
        }
    }
    // May be empty even for a filled list, when each entry was left out; callers still see a
    // success.
    return events;
}

} // namespace Service::RemoteEvents
