#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// A decoded picture: 8-bit RGBA, rows from the top, width * height * 4 bytes.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What ReadPng accepts: a header that claims more is refused before any memory is taken for its pixels, so a
// broken or hostile file cannot make the game allocate gigabytes. The game's own pictures are far smaller.
inline constexpr int MaxPngSide = 8192;
inline constexpr std::size_t MaxPngPixels = std::size_t{4096} * 4096;
// ReadPngFile refuses larger files without reading them.
inline constexpr std::uintmax_t MaxPngFileBytes = std::uintmax_t{64} * 1024 * 1024;

// Writes an 8-bit RGBA picture (rows from the top, width * height * 4 bytes) as a PNG file, replacing any file at
// path as a whole. False, with the reason in error, for a wrong buffer size or when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba,
              std::string* error = nullptr);

// Decodes a PNG of any colour type and depth into 8-bit RGBA. Nullopt, with the reason in error, for data that is
// not a PNG, is damaged or cut short, or claims a size beyond the limits above.
std::optional<PngPicture> ReadPng(std::span<const uint8_t> bytes, std::string* error = nullptr);
// The same for a file; the reasons name the file.
std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace Platform
