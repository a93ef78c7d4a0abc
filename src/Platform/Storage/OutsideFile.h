#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// How one kind of file from outside the program is read: what messages call it, the most bytes it may hold, and
// whether a symbolic link may lead to it. Files the game also writes (saves, preferences, the cipher setting) are
// never read through a link: the game replaces them by renaming, so a link there is nothing the game made.
struct OutsideFileKind {
    std::string_view what;
    std::uintmax_t maxBytes = 0;
    bool followLinks = false;
};

namespace OutsideFiles {

inline constexpr std::uintmax_t MiB = 1024 * 1024;

// A save file: a late-game save holds about 30 KB, the largest one whose values the loader accepts about 600 KB.
// Reading and parsing grow with the bytes, so this limit is what bounds the start.
inline constexpr OutsideFileKind Save{"save", 1 * MiB, false};
inline constexpr OutsideFileKind Preferences{"preferences file", 1 * MiB, false};
// Two short lines.
inline constexpr OutsideFileKind CipherSetting{"save cipher setting", 4096, false};
inline constexpr OutsideFileKind PlayScript{"play script", 4 * MiB, true};
// Term tables, theme and level data and other texts of the game's assets.
inline constexpr OutsideFileKind AssetText{"asset", 8 * MiB, true};
inline constexpr OutsideFileKind Picture{"picture", 64 * MiB, true};
// Whatever a caller reads without naming a kind.
inline constexpr OutsideFileKind Any{"file", 64 * MiB, true};

} // namespace OutsideFiles

// The one way the game reads a whole file it did not just write: the file is opened without blocking (a FIFO or a
// device cannot hold the start), checked to be a regular file (no FIFO, device, socket or folder) and within the
// kind's size before a byte is read, and never followed through a symbolic link unless the kind allows it. A file
// that grows while it is read is refused at the limit. False, with an error naming the file and the reason
// ("Cannot read the save /x/progress.dat_0: it is a FIFO, not a regular file"), when any check fails.
bool ReadOutsideFile(const std::filesystem::path& path, const OutsideFileKind& kind, std::string& bytes,
                     std::string* error = nullptr);

// What kind of entry a file-type mode names ("a FIFO", "a folder", "a character device"...), for messages.
std::string_view FileTypeName(unsigned mode);

} // namespace Platform
