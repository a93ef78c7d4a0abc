#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// The player's preferences: int and string values by key, kept in memory and written as one JSON object to
// "prefs.json" in the data folder (atomically) on Save. The file is read once, by Open or by the first access. A
// damaged file, or one that cannot be read (a link, no regular file, above 1 MiB), is logged and renamed to
// "prefs.json.unreadable-<unix seconds>" (with "-1", "-2", ... when that name is taken), and the game starts with
// no preferences. A key holds one type: reading it as the other type gives the default.
class Preferences {
public:
    static constexpr std::string_view FileName = "prefs.json";

    // Loads file (replacing what is in memory); later saves go to it. Without a call, the first access opens
    // DataFolder::Get() / FileName.
    static void Open(const std::filesystem::path& file);

    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every value to the file; false (and logged) when the write fails, the old file then being intact.
    static bool Save();

    // Forgets all values and the file, so the next access opens the default file again.
    static void ResetForTests();
};

} // namespace Platform
