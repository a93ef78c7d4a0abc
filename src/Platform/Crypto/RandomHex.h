#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

// byteCount bytes from the system's cryptographic generator as lower-case hexadecimal (twice as many characters);
// nullopt when that generator fails, never a weaker fallback.
std::optional<std::string> RandomHex(std::size_t byteCount);

} // namespace Platform
