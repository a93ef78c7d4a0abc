/*
 * Checks what is handed in for configuration and player messages before passing it to the storage,
 * and passes listings and the ending of sessions straight through. Calls that can refuse their
 * input return a string: empty on success, otherwise the reason, with nothing stored. Remote
 * events and sales are configuration values under fixed keys, so after a check of their outer
 * shape both go through SetConfig and meet its limits as well. PostMessage builds one JSON record
 * per message and stores it under a fresh random id.
 */
#include "Backend/Admin.h"

#include "Backend/BackendService.h"
#include "Backend/Storage.h"
#include "Platform/Crypto/RandomHex.h"
#include "Platform/Json/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace Backend {

using Platform::JsonValue;

namespace {

// The limits count bytes, not characters: a title of 200 two-byte UTF-8 letters is 400 bytes and
// is refused. The refusal texts spell the numbers out, so they must change along with these
// constants.
constexpr std::size_t MaxConfigValueBytes = 1024 * 1024;
constexpr std::size_t MaxTitleBytes = 256;
constexpr std::size_t MaxBodyBytes = 4096;

// The empty test is needed because all_of is true for an empty range. Plain range comparisons keep
// the locale out of it, and every byte of a non-ASCII letter fails them.
bool IsConfigKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Empty when the reward model record has only its members, each of its kind.
std::string CheckRewardModel(const JsonValue& model) {
    if (!model.IsObject()) {
        return "the reward model must be a JSON object";
    }
    // Stops at the first problem, so a model with several is reported one at a time.
    for (const auto& [name, value] : model.Members()) {
        bool fits = false;
        if (name == "RewardType") {
            fits = value.AsInt32().has_value();
        } else if (name == "NumValue" || name == "RandomNumValueMin" || name == "RandomNumValueMax") {
            fits = value.IsNumber();
        } else if (name == "StringValue") {
            fits = value.IsNull() || value.IsString();
        } else if (name == "BoolValue" || name == "RequiresAd") {
            fits = value.IsBool();
        } else {
            return "the reward model has an unknown member \"" + name + "\"";
        }
        if (!fits) {
            return "the reward model's \"" + name + "\" has the wrong type";
        }
    }
    // Only RewardType is required, and its kind was checked in the loop, so being there is enough:
    // {"RewardType": 2} passes, {} does not.
    return model.Find("RewardType") != nullptr ? std::string() : "the reward model needs a RewardType";
}

} // namespace

// Keys whose values SetConfig insists on parsing; under other names any text within the size limit
// is stored. A new key that holds JSON has to be added here to get that check.
bool Admin::IsJsonKey(const std::string& key) {
    return key == "app_versions" || key == "shop_config" || key == "boost_item_sales" || key == "remote_events";
}

Admin::Admin(Storage& storage, std::function<int64_t()> nowMs) : storage_(storage), nowMs_(std::move(nowMs)) {}

int64_t Admin::Now() const {
    // Calling an empty std::function throws, so without a given clock the system clock answers, in
    // milliseconds as well.
    if (nowMs_) {
        return nowMs_();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Admin::SetConfig(const std::string& key, const std::string& value) {
    if (!IsConfigKey(key)) {
        return "a configuration key is 1 to 64 of A-Z, a-z, 0-9 and _";
    }
    if (value.size() > MaxConfigValueBytes) {
        return "a configuration value holds at most 1 MiB";
    }
    if (IsJsonKey(key)) {
        const std::optional<JsonValue> json = JsonValue::ParseStrict(value);
        // The order matters: the depth is taken only once parsing has succeeded. A depth of
        // exactly MaxNesting still passes.
        if (!json || BackendService::Depth(*json) > BackendService::MaxNesting) {
            return "the value of " + key + " must be JSON that names no member twice";
        }
    }
    // The text is stored as it came, not rewritten from the parsed value, so its spacing and
    // member order stay.
    storage_.SetConfig(key, value);
    return {};
}

std::string Admin::UnsetConfig(const std::string& key) {
    return storage_.UnsetConfig(key) ? std::string() : "there is no configuration value " + key;
}

std::map<std::string, std::string> Admin::ListConfig() {
    return storage_.GetConfig();
}

std::string Admin::SetRemoteEvents(const std::string& json) {
    const std::optional<JsonValue> events = JsonValue::ParseStrict(json);
    if (!events || !events->IsArray()) {
        return "remote events are a JSON array of event records";
    }
    // Only the kind of each entry is checked, not its members; an empty array passes.
    for (const JsonValue& event : events->Items()) {
        if (!event.IsObject()) {
            return "every remote event is a JSON object";
        }
    }
    return SetConfig("remote_events", json);
}

std::string Admin::SetSales(const std::string& json) {
    const std::optional<JsonValue> sales = JsonValue::ParseStrict(json);
    // A null list stands for both a failed parse and a missing member, so one test below covers
    // them. The pointer leads into sales and is good only while that lives.
    const JsonValue* list = sales ? sales->Find("Sales") : nullptr;
    if (list == nullptr || !list->IsArray()) {
        return "sales are a JSON object with a \"Sales\" array";
    }
    return SetConfig("boost_item_sales", json);
}

std::string Admin::PostMessage(const std::string& userId, const Message& message, std::string& messageId) {
    if (!BackendService::IsValidId(userId) || !storage_.UserExists(userId)) {
        return "there is no player " + userId;
    }
    if (message.Type != 0 && message.Type != 1) {
        return "a message's type is 0 (text only) or 1 (with a reward)";
    }
    if (message.Title.empty() || message.Title.size() > MaxTitleBytes || message.Body.size() > MaxBodyBytes ||
        message.AcceptButtonText.empty() || message.AcceptButtonText.size() > MaxTitleBytes) {
        return "a message needs a title and a button text (at most 256 bytes each) and a body of at most 4096 bytes";
    }
    JsonValue reward;
    // A given model is checked whatever the message type; only type 1 cannot do without one.
    if (!message.RewardModelJson.empty()) {
        const std::optional<JsonValue> model = JsonValue::ParseStrict(message.RewardModelJson);
        if (!model) {
            return "the reward model must be JSON that names no member twice";
        }
        if (const std::string problem = CheckRewardModel(*model); !problem.empty()) {
            return problem;
        }
        reward = *model;
    } else if (message.Type == 1) {
        return "a message with a reward needs its reward model";
    }
    const std::optional<std::string> id = Platform::RandomHex(10);
    if (!id) {
        // Not a refusal of the input, so it is thrown instead of returned; callers have to expect
        // both ways of failing.
        throw std::runtime_error("the system's random generator failed");
    }
    JsonValue record = JsonValue::MakeObject();
    record.AddMember("Type", JsonValue::FromInt(message.Type));
    record.AddMember("Id", JsonValue::FromString(*id));
    record.AddMember("Title", JsonValue::FromString(message.Title));
    record.AddMember("Body", JsonValue::FromString(message.Body));
    record.AddMember("RewardModel", std::move(reward));
    record.AddMember("AcceptButtonText", JsonValue::FromString(message.AcceptButtonText));
    // The id stands in the record's JSON and beside it in the stored entry, and the two must stay
    // equal.
    storage_.AddAdminMessage({*id, userId, record.Write(), false, Now()});
    // Set last, so the caller's string is untouched when the message is refused or storing it
    // throws.
    messageId = *id;
    return {};
}

std::vector<StoredDocument> Admin::ListDocuments(const std::string& userId) {
    return storage_.ListDocuments(userId);
}

std::optional<StoredDocument> Admin::ShowDocument(const std::string& path) {
    return storage_.GetDocument(path);
}

int Admin::RevokeSessions(const std::string& userId) {
    return storage_.EndSessions(userId);
}

} // namespace Backend
