/*
 * Maps each severity to its tag text; a value outside the enumerators falls through to "Log".
 */
#include "Platform/Log/LogType.h"

namespace Platform::Log {

const char* LogTypeName(LogType type) {
    switch (type) {
    case LogType::Log:
        return "Log";
    case LogType::Warning:
        return "Warning";
    case LogType::Error:
        return "Error";
    case LogType::Exception:
        return "Exception";
    }
    return "Log";
}

} // namespace Platform::Log
