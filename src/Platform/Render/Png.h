#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace Platform {

// Writes an 8-bit RGBA picture (rows from the top, width * height * 4 bytes) as a PNG file, replacing any file at
// path as a whole. False, with the reason in error, for a wrong buffer size or when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba,
              std::string* error = nullptr);

} // namespace Platform
