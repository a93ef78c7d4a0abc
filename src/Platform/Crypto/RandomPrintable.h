#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

// length characters drawn uniformly from the printable ASCII characters '!' to '~' (no space) with the system's
// cryptographic generator; nullopt when that generator fails, never a weaker fallback.
std::optional<std::string> RandomPrintable(std::size_t length);

} // namespace Platform
