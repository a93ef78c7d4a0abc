#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The game's read-only files (fonts, term tables, authored data) by path relative to the assets folder. The app
// sets the folder at start; until then it is "assets" in the working directory.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // Root() / relative; an empty path when `relative` is empty, absolute, or has a ".." part, so no resource
    // name can reach a file outside the assets folder.
    static std::filesystem::path Path(std::string_view relative);
    // The whole file, or nullopt when the path is refused or missing; a file that is there but is no regular file
    // or holds more than OutsideFiles::AssetText allows is refused unread with a warning naming it and why.
    static std::optional<std::string> ReadText(std::string_view relative);
};

} // namespace Platform
