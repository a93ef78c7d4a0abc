#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The reminders the game leaves for when it is minimised or closed, in one file of the data folder. Each entry has
// an id (a second entry with the same id replaces the first), the texts to show, the unix second it is due, and the
// payload a tap gives back to the game. The running game and `velmora --deliver-notifications` show the due ones.
class NotificationSchedule {
public:
    static constexpr std::string_view FileName = "notifications.json";
    // What a tapped notification left for the game's next start.
    static constexpr std::string_view OpenedFileName = "notification-opened.json";

    struct Entry {
        int Id = 0;
        std::string Title;
        std::string Text;
        int64_t FireTimestamp = 0;
        std::string Data;
    };

    explicit NotificationSchedule(std::filesystem::path file);
    // The schedule of the data folder.
    static NotificationSchedule InDataFolder(const std::filesystem::path& folder);

    // The entries in the file; none when it is missing or unreadable (an unreadable one is logged).
    std::vector<Entry> Load() const;
    // Replaces the file; false, logged, when it cannot be written.
    bool Store(const std::vector<Entry>& entries) const;

    // Adds or replaces by id.
    bool Put(const Entry& entry) const;
    bool Remove(int id) const;
    // The entries due at now, taken out of the file, in due order.
    std::vector<Entry> TakeDue(int64_t now) const;

    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

} // namespace Platform
