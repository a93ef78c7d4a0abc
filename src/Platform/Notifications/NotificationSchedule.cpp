/*
 * Keeps pending notifications in a JSON file, with only the path held in memory. Put, Remove and
 * TakeDue each load the list, edit it and write it back whole when something changed, so changes
 * to the same file must not overlap. An unreadable file loads as an empty list and unfit entries
 * are dropped, which the next write makes permanent.
 */
#include "Platform/Notifications/NotificationSchedule.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace Platform {

namespace {

// The file is the game's own, but a damaged or foreign one must not grow without bound.
constexpr std::size_t MaxEntries = 64;
constexpr std::size_t MaxTextBytes = 4096;

// Gives null both for an absent member and for one that is not a text, so a single test in Load
// covers both cases.
const std::string* Text(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value != nullptr ? value->AsString() : nullptr;
}

} // namespace

NotificationSchedule::NotificationSchedule(std::filesystem::path file) : _file(std::move(file)) {}

NotificationSchedule NotificationSchedule::InDataFolder(const std::filesystem::path& folder) {
    return NotificationSchedule(folder / FileName);
}

std::vector<NotificationSchedule::Entry> NotificationSchedule::Load() const {
    std::vector<Entry> entries;
    std::string bytes;
    std::error_code ec;
    // A missing file is normal before the first Store, so it gives an empty list without a
    // warning.
    if (!std::filesystem::exists(_file, ec) || !ReadWholeFile(_file, bytes)) {
        return entries;
    }
    const std::optional<JsonValue> parsed = JsonValue::Parse(bytes);
    const JsonValue* list = parsed ? parsed->Find("Notifications") : nullptr;
    if (list == nullptr || !list->IsArray()) {
        Log::Warning("The notification schedule is unreadable and is started anew");
        return entries;
    }
    for (const JsonValue& item : list->Items()) {
        const JsonValue* id = item.Find("Id");
        const JsonValue* fire = item.Find("FireTimestamp");
        const std::string* title = Text(item, "Title");
        const std::string* text = Text(item, "Text");
        const std::string* data = Text(item, "Data");
        // The null tests must come first, because the later ones dereference these pointers.
        // MaxEntries counts accepted entries only: once 64 are kept, each further item is skipped
        // with a warning, while a rejected one takes no place.
        if (id == nullptr || fire == nullptr || title == nullptr || text == nullptr || data == nullptr ||
            !id->AsInt32() || !fire->AsInt64() || title->size() > MaxTextBytes || text->size() > MaxTextBytes ||
            data->size() > MaxTextBytes || entries.size() >= MaxEntries) {
            Log::Warning("A notification of the schedule is left out: it is not one the game wrote");
            continue;
        }
        entries.push_back({*id->AsInt32(), *title, *text, *fire->AsInt64(), *data});
    }
    return entries;
}

bool NotificationSchedule::Store(const std::vector<Entry>& entries) const {
    JsonValue list = JsonValue::MakeArray();
    for (const Entry& entry : entries) {
        JsonValue item = JsonValue::MakeObject();
        // The member names here must stay equal to those Load looks up; an entry lacking one of
        // the five is left out when read back.
        item.AddMember("Id", JsonValue::FromInt(entry.Id));
        item.AddMember("Title", JsonValue::FromString(entry.Title));
        item.AddMember("Text", JsonValue::FromString(entry.Text));
        item.AddMember("FireTimestamp", JsonValue::FromInt(entry.FireTimestamp));
        item.AddMember("Data", JsonValue::FromString(entry.Data));
        list.Append(std::move(item));
    }
    JsonValue root = JsonValue::MakeObject();
    root.AddMember("Notifications", std::move(list));
    std::string error;
    if (!WriteFileAtomically(_file, root.Write(true), &error)) {
        Log::Warning("The notification schedule could not be written: " + error);
        return false;
    }
    return true;
}

bool NotificationSchedule::Put(const Entry& entry) const {
    std::vector<Entry> entries = Load();
    // Erasing before appending keeps the Id unique, so putting a known Id replaces its entry and
    // moves it to the end. With Ids 1 and 2 stored, putting 1 leaves 2, 1.
    std::erase_if(entries, [&entry](const Entry& e) { return e.Id == entry.Id; });
    entries.push_back(entry);
    return Store(entries);
}

bool NotificationSchedule::Remove(int id) const {
    std::vector<Entry> entries = Load();
    const std::size_t before = entries.size();
    std::erase_if(entries, [id](const Entry& e) { return e.Id == id; });
    // An unknown id leaves the size unchanged, which counts as success and skips the write.
    return entries.size() == before || Store(entries);
}

std::vector<NotificationSchedule::Entry> NotificationSchedule::TakeDue(int64_t now) const {
    std::vector<Entry> entries = Load();
    std::vector<Entry> due;
    std::vector<Entry> kept;
    // An entry whose time equals now is already due. With now at 100 and times 120, 100 and 50,
    // the entry for 120 is kept and the call returns 50, then 100.
    for (Entry& entry : entries) {
        (entry.FireTimestamp <= now ? due : kept).push_back(std::move(entry));
    }
    // When nothing is due the file is left untouched, so frequent calls cost only a read.
    if (!due.empty()) {
        Store(kept);
    }
    // Puts the earliest first; being stable, the sort leaves entries with equal times in their
    // file order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Entry& a, const Entry& b) { return a.FireTimestamp < b.FireTimestamp; });
    return due;
}

} // namespace Platform
