#pragma once

#include "Platform/Log/LogType.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string_view>

// The game's log: every entry goes to stderr (or to the test sink while one is set) and, once OpenFile ran, to
// "crash-report.log" in the data folder. Errors and exceptions are written there as the message, a line break and
// the stack trace; other entries as "[Type] message", a line break and the stack trace. The file is kept below
// MaxFileBytes by moving it to "crash-report.log.1" (replacing an older one) before an entry would pass the limit;
// when that move fails the file stops and entries go to stderr only. The file is opened without following a
// symbolic link and only when it is a regular file.
// Only texts are logged: there is deliberately no call that dumps buffers, so keys and save bytes never reach it.
namespace Platform::Log {

inline constexpr std::string_view FileName = "crash-report.log";
inline constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Exception(const std::exception& exception);

// Opens (appending) the crash-report log in dataFolder, closing any log opened before. Returns false, and logs to
// stderr only, when the file cannot be opened.
bool OpenFile(const std::filesystem::path& dataFolder);
// Flushes and closes the crash-report log; later entries go to stderr only.
void Close();

// A key of the crash report's metadata ("CloudUserId", "LegacyUserId"): written to the crash-report log only (never to
// stderr) as "[Metadata] key: value" when the value changes, and again at the start of every file the log rotates
// to. The log names the player's accounts, so its file is readable by its owner alone (mode 0600).
void SetMetadata(std::string_view key, std::string_view value);
void ClearMetadataForTests();

// While a sink is set, entries go to it instead of stderr (the crash-report file still gets them). The text passed
// is the message alone, without type tag or stack trace. An empty function removes the sink.
void SetSinkForTests(std::function<void(LogType, std::string_view)> sink);

} // namespace Platform::Log
