#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// Moves a file the game cannot use out of the way without ever replacing anything: path is renamed to
// "<path><tag>-<unixSeconds>", or to that name with "-1", "-2", ... appended when an entry of that name exists
// already (two set-asides within one second keep both). Works on the entry itself, so a symbolic link is moved,
// never what it points to. Returns the new path; empty, with the reason in error, when the rename fails.
std::filesystem::path SetAsideFile(const std::filesystem::path& path, std::string_view tag, int64_t unixSeconds,
                                   std::string* error = nullptr);

// The first of "<base>", "<base>-1", "<base>-2", ... that names no entry (a dangling link counts as one).
std::filesystem::path UnusedName(const std::filesystem::path& base);

} // namespace Platform
