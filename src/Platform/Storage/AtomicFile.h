#pragma once

#include "Platform/Storage/AtomicWriteStep.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// Replaces path with bytes so that a reader sees either the old file or the new one whole: a temp file in the same
// folder is written and synced, renamed over path, then the folder is synced. On failure before the rename the old
// file is untouched and the temp file is removed; error (if given) gets what failed and the system's message.
// A failing folder sync also returns false although the new file is already in place: it may not survive a crash.
// The new file keeps the permissions of the file it replaces, or gets 0666 less the umask. errorNumber (if given)
// gets the system's error number of a failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                         int* errorNumber = nullptr);

// The same for files only this user may read (the save cipher key): the file is created 0600 and never had wider
// permissions at any moment.
bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::string* error = nullptr);

// Reads the whole file as ReadOutsideFile does for a file of no named kind (regular files only, no blocking open,
// at most OutsideFiles::Any bytes); false (error set) when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr);

// While set, the hook is asked before each step and a true answer makes that step fail as the system would (the
// temp file of a failed write is still cleaned up). An empty function removes the hook.
void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep)> failStep);

} // namespace Platform
