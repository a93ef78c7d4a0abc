#pragma once

#include <string_view>

namespace Platform {

// Writes every byte to an open file descriptor, going on after interrupted and partial writes; false on an error.
bool WriteAll(int descriptor, std::string_view bytes);

} // namespace Platform
