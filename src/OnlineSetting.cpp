/*
 * Resolves the backend address from two sources, the first match winning.
 */
#include "OnlineSetting.h"

#include <cstdlib>

std::optional<std::string> OnlineSetting::ChooseBackendUrl(const std::optional<std::string>& commandLine) {
    // Even an empty string counts as given, and the environment is then not read.
    if (commandLine.has_value()) {
        return commandLine;
    }
    if (const char* value = std::getenv(BackendUrlVariable); value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}
