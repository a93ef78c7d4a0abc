#include "Platform/Render/Png.h"

#include "Platform/Storage/AtomicFile.h"

#include <png.h>

#include <string_view>
#include <vector>

namespace Platform {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

} // namespace

bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba,
              std::string* error) {
    if (width <= 0 || height <= 0) {
        return Fail(error, "PNG size must be positive, got " + std::to_string(width) + " x " + std::to_string(height));
    }
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != expected) {
        return Fail(error, "PNG pixel buffer holds " + std::to_string(rgba.size()) + " bytes, " +
                               std::to_string(width) + " x " + std::to_string(height) + " RGBA needs " +
                               std::to_string(expected));
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return Fail(error, "cannot encode PNG: " + message);
    }
    std::vector<uint8_t> encoded(size);
    if (png_image_write_to_memory(&image, encoded.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return Fail(error, "cannot encode PNG: " + message);
    }
    encoded.resize(size);

    std::string writeError;
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                             &writeError)) {
        return Fail(error, "cannot write " + path.string() + ": " + writeError);
    }
    return true;
}

} // namespace Platform
