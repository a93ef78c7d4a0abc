/*
 * Holds three layers of text values: the defaults, a fetched set that waits, and the active set
 * that reads look at first. The constructor loads the active set from its file, Fetch fills the
 * waiting set from the backend, and Activate moves that set over the active one and saves it if it
 * differs. A fetched value therefore stays invisible to the getters until Activate runs. Sets are
 * replaced whole, never merged, so a key absent from a newer fetch falls back to its default once
 * activated.
 */
#include "Platform/Backend/BackendRemoteConfig.h"

#include "Platform/Backend/BackendAuth.h"
#include "Platform/Backend/BackendClient.h"
#include "Platform/Backend/BackendError.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"

#include <charconv>
#include <set>
#include <system_error>
#include <utility>

namespace Platform::Backend {

namespace {

constexpr OutsideFileKind ConfigFile{"remote configuration", BackendRemoteConfig::MaxBytes, false};

// {"key": "text", ...}; members that are not texts are left out.
std::optional<std::map<std::string, std::string>> ValuesOf(const JsonValue& object) {
    // Only a non-object gives nullopt. An object without any text member gives an empty map, which
    // the callers accept as a valid configuration.
    if (!object.IsObject()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : object.Members()) {
        if (value.IsString()) {
            values[key] = *value.AsString();
        }
    }
    return values;
}

} // namespace

BackendRemoteConfig::BackendRemoteConfig(BackendClient& client, BackendAuth& auth, std::filesystem::path file)
    : client_(client), auth_(auth), file_(std::move(file)) {
    LoadActive();
}

// Leaves active_ untouched on every failure, so reads then fall through to the defaults. A file
// that does not exist returns without a warning.
void BackendRemoteConfig::LoadActive() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        return;
    }
    std::string bytes;
    std::string error;
    if (!ReadOutsideFile(file_, ConfigFile, bytes, &error)) {
        Log::Warning(error);
        return;
    }
    const std::optional<JsonValue> json = JsonValue::Parse(bytes);
    if (auto values = json ? ValuesOf(*json) : std::nullopt) {
        active_ = std::move(*values);
    } else {
        Log::Warning("The kept remote configuration is unreadable; the defaults stand until the next fetch");
    }
}

void BackendRemoteConfig::SaveActive() const {
    JsonValue json = JsonValue::MakeObject();
    for (const auto& [key, value] : active_) {
        json.AddMember(key, JsonValue::FromString(value));
    }
    std::string error;
    if (!WriteFileAtomically(file_, json.Write(), &error)) {
        Log::Warning("The remote configuration could not be kept: " + error);
    }
}

// The new defaults replace the old map at once and can be read before done runs; only the
// notification is posted.
void BackendRemoteConfig::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
    defaults_ = std::move(defaults);
    client_.Post([done = std::move(done)] {
        if (done) {
            done();
        }
    });
}

// The callback uses this, so the object must outlive a fetch in flight. A failed fetch keeps
// whatever an earlier one left waiting in fetched_.
void BackendRemoteConfig::Fetch(std::function<void(std::optional<std::string>)> done) {
    auth_.SendAuthorized(
        {"GET", "/v1/remoteconfig", "", "", "", "local"}, [this, done = std::move(done)](BackendResponse response) {
            std::optional<std::string> error;
            if (!response.Ok()) {
                const BackendError failure = BackendError::FromResponse(response);
                error = failure.Status + ": " + failure.Message;
            } else {
                // The size is checked before parsing: a body of exactly 1048576 bytes is still
                // parsed, one byte more is refused.
                const bool fits = response.Body.size() <= MaxBytes;
                const std::optional<JsonValue> answer = fits ? JsonValue::ParseStrict(response.Body) : std::nullopt;
                const JsonValue* values = answer ? answer->Find("values") : nullptr;
                auto fetched = values != nullptr ? ValuesOf(*values) : std::nullopt;
                if (fetched) {
                    fetched_ = std::move(*fetched);
                } else {
                    error = "the remote configuration could not be read";
                }
            }
            if (done) {
                done(std::move(error));
            }
        });
}

void BackendRemoteConfig::Activate(std::function<void(bool)> done) {
    bool changed = false;
    if (fetched_.has_value()) {
        // Compared before the move, which empties the fetched map. Fetching the same values again
        // thus reports false and writes no file.
        changed = *fetched_ != active_;
        active_ = std::move(*fetched_);
        // Without the reset, a second Activate would put the moved-from map over the active
        // values.
        fetched_.reset();
        if (changed) {
            SaveActive();
        }
    }
    client_.Post([done = std::move(done), changed] {
        if (done) {
            done(changed);
        }
    });
}

std::vector<std::string> BackendRemoteConfig::Keys() const {
    std::set<std::string> keys;
    for (const auto& entry : defaults_) {
        keys.insert(entry.first);
    }
    for (const auto& entry : active_) {
        keys.insert(entry.first);
    }
    return {keys.begin(), keys.end()};
}

bool BackendRemoteConfig::HasKey(const std::string& key) const {
    return active_.contains(key) || defaults_.contains(key);
}

// A key stored with an empty text and an unknown key both give an empty string; HasKey tells them
// apart.
std::string BackendRemoteConfig::GetString(const std::string& key) const {
    if (const auto found = active_.find(key); found != active_.end()) {
        return found->second;
    }
    if (const auto found = defaults_.find(key); found != defaults_.end()) {
        return found->second;
    }
    return {};
}

std::optional<int64_t> BackendRemoteConfig::GetLong(const std::string& key) const {
    const std::string text = GetString(key);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text to its end: "42" and "-7" are read, while "42x", "+5", " 42"
    // and values beyond 64 bits give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Platform::Backend
