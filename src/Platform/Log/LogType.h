#pragma once

namespace Platform::Log {

// The severity of one log entry; its name is the tag written into the crash-report log.
enum class LogType { Log, Warning, Error, Exception };

// "Log", "Warning", "Error" or "Exception".
const char* LogTypeName(LogType type);

} // namespace Platform::Log
