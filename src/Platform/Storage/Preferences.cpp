/*
 * Keeps one map of int and string values for the whole process and moves it to and from a JSON
 * file. The key operations and Save go through Loaded, which opens the default file when none is
 * set, so callers need no separate start-up call. Changes stay in memory until Save writes the
 * complete map. The shared map has no lock of its own, so calls from several threads must not
 * overlap.
 */
#include "Platform/Storage/Preferences.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/SetAside.h"

#include <ctime>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

namespace Platform {
namespace {

using Value = std::variant<int, std::string>;

// An empty file member means "not opened yet", which is different from an opened file with no
// values. The transparent comparison std::less<> lets a string_view be looked up without building
// a string.
struct Store {
    std::optional<std::filesystem::path> file; // set once loaded
    std::map<std::string, Value, std::less<>> values;
};

Store& Prefs() {
    static Store store;
    return store;
}

// Moves a file that cannot be used out of the way under a name no earlier one has, so nothing is ever overwritten
// (the next save would otherwise replace it).
void SetAside(const std::filesystem::path& file) {
    std::string error;
    const std::filesystem::path aside = SetAsideFile(file, ".unreadable", std::time(nullptr), &error);
    if (aside.empty()) {
        Log::Error("Cannot move the unusable preferences aside: " + error);
    } else {
        Log::Warning("The unusable preferences were moved to " + aside.string());
    }
}

// A missing file gives an empty map without a log entry, as on a first start. An unreadable or
// damaged one is logged and moved aside before the empty map is returned.
std::map<std::string, Value, std::less<>> Load(const std::filesystem::path& file) {
    std::map<std::string, Value, std::less<>> values;
    std::error_code error;
    // The entry itself: a dangling link is something to move aside too.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return values;
    }
    std::string bytes;
    std::string reason;
    if (!ReadOutsideFile(file, OutsideFiles::Preferences, bytes, &reason)) {
        Log::Error(reason);
        SetAside(file);
        return values;
    }
    std::optional<JsonValue> root = JsonValue::Parse(bytes, &reason);
    if (!root || !root->IsObject()) {
        Log::Error("The preferences file " + file.string() +
                   " is damaged: " + (root ? std::string("not a JSON object") : reason));
        SetAside(file);
        return values;
    }
    for (const JsonValue::Member& member : root->Members()) {
        // Both tests must hold: AsInt32 has to give a value and the member has to be a JSON
        // number. When a key is listed twice, the later usable value replaces the earlier one.
        if (std::optional<int32_t> number = member.second.AsInt32(); number && member.second.IsNumber()) {
            values[member.first] = *number;
        } else if (const std::string* text = member.second.AsString()) {
            values[member.first] = *text;
        } else {
            Log::Warning("Preference \"" + member.first + "\" is neither an int nor a string; dropped");
        }
    }
    return values;
}

Store& Loaded() {
    Store& store = Prefs();
    // Open fills the same static store that the reference names, so the values are there on
    // return. With the file set, later calls skip this step until ResetForTests.
    if (!store.file) {
        Preferences::Open(DataFolder::Get() / Preferences::FileName);
    }
    return store;
}

} // namespace

void Preferences::Open(const std::filesystem::path& file) {
    Store& store = Prefs();
    // Values not yet saved are dropped. Load runs before either member changes, so an exception in
    // it leaves the earlier values and file in place.
    store.values = Load(file);
    store.file = file;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    Store& store = Loaded();
    auto found = store.values.find(key);
    // A value of the other type counts as absent: after SetString("volume", "7"), GetInt("volume",
    // 5) gives 5.
    if (found == store.values.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

void Preferences::SetInt(std::string_view key, int value) {
    // Replaces the type along with the value, so a key that held a string holds an int afterwards.
    Loaded().values.insert_or_assign(std::string(key), value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    Store& store = Loaded();
    auto found = store.values.find(key);
    if (found == store.values.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::string(defaultValue);
    }
    return std::get<std::string>(found->second);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Loaded().values.insert_or_assign(std::string(key), std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    Store& store = Loaded();
    return store.values.find(key) != store.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    // Loading first matters: deleting from an unopened store would find nothing, and the next
    // access would bring the key back from the file. An absent key is left as it is.
    Store& store = Loaded();
    auto found = store.values.find(key);
    if (found != store.values.end()) {
        store.values.erase(found);
    }
}

void Preferences::DeleteAll() {
    // The file keeps its content until Save; only the values in memory go.
    Loaded().values.clear();
}

bool Preferences::Save() {
    // As the first call of a run this reads the file before writing it, so existing preferences
    // are not replaced by an empty object. It also ensures that store.file is set for the write
    // below.
    Store& store = Loaded();
    JsonValue root = JsonValue::MakeObject();
    for (const auto& [key, value] : store.values) {
        if (const int* number = std::get_if<int>(&value)) {
            root.AddMember(key, JsonValue::FromInt(*number));
        } else {
            // Value has two alternatives, so what is not an int is a string. A third type would
            // need its own branch here and in Load.
            root.AddMember(key, JsonValue::FromString(std::get<std::string>(value)));
        }
    }
    std::string reason;
    if (!WriteFileAtomically(*store.file, root.Write(true), &reason)) {
        Log::Error("Cannot save the preferences: " + reason);
        return false;
    }
    return true;
}

void Preferences::ResetForTests() {
    Prefs() = Store{};
}

} // namespace Platform
