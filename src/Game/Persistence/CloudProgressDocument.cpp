/*
 * Converts a Progress record to a flat JSON object for the cloud and back. Write and Read share
 * their member names as literals, so a name changed on one side only is treated as missing on the
 * other and silently loses its value. Reading is all or nothing: one member of the wrong kind or
 * range yields null instead of a half-filled record. The sync time is the exception to the
 * pairing, since it comes from the caller and not from the document.
 */
#include "Game/Persistence/CloudProgressDocument.h"

#include "Game/Persistence/Progress.h"
#include "Platform/Json/JsonValue.h"

#include <limits>
#include <optional>

namespace Game::Persistence {

namespace {

using Platform::JsonValue;

// Absent text becomes null, not "", so ReadText can tell the two apart again.
JsonValue TextOrNull(const std::optional<std::string>& text) {
    return text.has_value() ? JsonValue::FromString(*text) : JsonValue();
}

// A text member: null or missing leaves none; another kind makes the document unreadable.
bool ReadText(const JsonValue& document, std::string_view name, std::optional<std::string>& target) {
    const JsonValue* value = document.Find(name);
    if (value == nullptr || value->IsNull()) {
        target.reset();
        return true;
    }
    if (!value->IsString()) {
        return false;
    }
    target = *value->AsString();
    return true;
}

// A missing number keeps the target's default and still succeeds, so documents lacking the member
// stay readable. Unlike ReadText, there is no separate branch for null.
template <typename Number> bool ReadNumber(const JsonValue& document, std::string_view name, Number& target) {
    const JsonValue* value = document.Find(name);
    if (value == nullptr) {
        return true;
    }
    const std::optional<int64_t> number = value->AsInt64();
    // The range is checked before the cast narrows the value: with a 32-bit Number, 2147483648 is
    // refused instead of turning negative.
    if (!number || *number < static_cast<int64_t>(std::numeric_limits<Number>::lowest()) ||
        *number > static_cast<int64_t>(std::numeric_limits<Number>::max())) {
        return false;
    }
    target = static_cast<Number>(*number);
    return true;
}

} // namespace

std::string CloudProgressDocument::Write(const Progress& progress) {
    JsonValue document = JsonValue::MakeObject();
    document.AddMember("CloudUserId", TextOrNull(progress.CloudUserId));
    document.AddMember("LegacyUserId", TextOrNull(progress.LegacyUserId));
    document.AddMember("StartTimestamp", JsonValue::FromInt(progress.StartTimestamp));
    document.AddMember("SavegameVersion", JsonValue::FromInt(progress.SavegameVersion));
    document.AddMember("ClientVersion", TextOrNull(progress.ClientVersion));
    document.AddMember("LastSessionStartTimestamp", JsonValue::FromInt(progress.LastSessionStartTimestamp));
    document.AddMember("LastClientSyncTimestamp", JsonValue::FromInt(progress.LastClientSyncTimestamp));
    document.AddMember("Platform", TextOrNull(progress.Platform));
    // Written as null whatever progress holds; Read ignores this member and uses updateTimeMs.
    document.AddMember("LastSyncTimestamp", JsonValue());
    // The three states are embedded as already serialized text. Read checks only that they are
    // strings, so damaged content inside them surfaces later, when they are parsed.
    document.AddMember("SerializedDefaultGameState", TextOrNull(progress.SerializedDefaultGameState));
    document.AddMember("SerializedMetaState", TextOrNull(progress.SerializedMetaState));
    document.AddMember("SerializedEventStates", TextOrNull(progress.SerializedEventStates));
    return document.Write();
}

std::shared_ptr<Progress> CloudProgressDocument::Read(std::string_view bytes, int64_t updateTimeMs) {
    const std::optional<JsonValue> document = JsonValue::ParseStrict(bytes);
    if (!document || !document->IsObject()) {
        return nullptr;
    }
    auto progress = std::make_shared<Progress>();
    // The chain stops at the first unreadable member; the partly filled record is then dropped.
    const bool readable = ReadText(*document, "CloudUserId", progress->CloudUserId) &&
                          ReadText(*document, "LegacyUserId", progress->LegacyUserId) &&
                          ReadNumber(*document, "StartTimestamp", progress->StartTimestamp) &&
                          ReadNumber(*document, "SavegameVersion", progress->SavegameVersion) &&
                          ReadText(*document, "ClientVersion", progress->ClientVersion) &&
                          ReadNumber(*document, "LastSessionStartTimestamp", progress->LastSessionStartTimestamp) &&
                          ReadNumber(*document, "LastClientSyncTimestamp", progress->LastClientSyncTimestamp) &&
                          ReadText(*document, "Platform", progress->Platform) &&
                          ReadText(*document, "SerializedDefaultGameState", progress->SerializedDefaultGameState) &&
                          ReadText(*document, "SerializedMetaState", progress->SerializedMetaState) &&
                          ReadText(*document, "SerializedEventStates", progress->SerializedEventStates);
    if (!readable) {
        return nullptr;
    }
    // Zero or a negative time leaves LastSyncTimestamp at its default.
    if (updateTimeMs > 0) {
        progress->LastSyncTimestamp = updateTimeMs;
    }
    return progress;
}

} // namespace Game::Persistence
