/*
 * Encodes RGBA pixels to PNG files and decodes PNG data back to RGBA through libpng's simplified
 * png_image interface. Writing checks the buffer against the size, encodes the whole picture in
 * memory and only then hands it to the file writer. Reading goes from file to bytes to ReadPng,
 * which checks the signature, then the header's size, and takes memory for pixels last. Failures
 * pass through Fail or Refuse, which store the reason when the caller wants one.
 */
#include "Platform/Render/Png.h"

#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"

#include <png.h>

#include <string_view>
#include <system_error>
#include <vector>

namespace Platform {

namespace {

// Returns false whether or not a reason is wanted, so a caller can report and leave in one return
// statement.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// The same shortcut for functions that return a picture: the result is an empty optional.
std::optional<PngPicture> Refuse(std::string* error, std::string message) {
    Fail(error, std::move(message));
    return std::nullopt;
}

constexpr std::size_t SignatureBytes = 8;

} // namespace

bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const uint8_t> rgba,
              std::string* error) {
    if (width <= 0 || height <= 0) {
        return Fail(error, "PNG size must be positive, got " + std::to_string(width) + " x " + std::to_string(height));
    }
    // Widened before multiplying, so the product is not computed in int. A 2 x 3 picture needs 2 *
    // 3 * 4 = 24 bytes.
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
    // With no buffer given, libpng only reports through size how many bytes the encoded picture
    // takes; the second call below fills a buffer of that size. A row stride of 0 means rows
    // packed without gaps.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr) == 0) {
        // Copied out before the image is freed, as the message lives inside the struct.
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
    // The second call sets size to the bytes really written, and just those go to the file.
    encoded.resize(size);

    std::string writeError;
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                             &writeError)) {
        return Fail(error, "cannot write " + path.string() + ": " + writeError);
    }
    return true;
}

std::optional<PngPicture> ReadPng(std::span<const uint8_t> bytes, std::string* error) {
    // The length is tested first because png_sig_cmp reads eight bytes from the data.
    if (bytes.size() < SignatureBytes || png_sig_cmp(bytes.data(), 0, SignatureBytes) != 0) {
        return Refuse(error, "not a PNG picture (no PNG signature)");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return Refuse(error, "cannot read the PNG header: " + message);
    }
    const png_uint_32 width = image.width;
    const png_uint_32 height = image.height;
    // Both limits are needed: 8192 x 2048 is exactly 4096 * 4096 pixels and passes, while 8192 x
    // 8192 keeps to the side limit but has four times the pixels allowed.
    if (width == 0 || height == 0 || width > MaxPngSide || height > MaxPngSide ||
        std::size_t{width} * std::size_t{height} > MaxPngPixels) {
        png_image_free(&image);
        return Refuse(error, "PNG picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " is larger than the " + std::to_string(MaxPngPixels) + " pixels allowed");
    }
    // Set before the buffer is sized, as PNG_IMAGE_SIZE works from the format: four bytes a pixel
    // here, whatever the file stores.
    image.format = PNG_FORMAT_RGBA;
    PngPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        return Refuse(error, "cannot decode the PNG picture: " + message);
    }
    return picture;
}

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path, std::string* error) {
    static constexpr OutsideFileKind PngFile{"PNG picture", MaxPngFileBytes, true};
    std::string bytes;
    std::string readError;
    if (!ReadOutsideFile(path, PngFile, bytes, &readError)) {
        return Refuse(error, readError);
    }
    std::string decodeError;
    std::optional<PngPicture> picture =
        ReadPng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &decodeError);
    if (!picture.has_value()) {
        // ReadPng knows nothing of files, so the path is put before its reason here.
        return Refuse(error, path.string() + ": " + decodeError);
    }
    return picture;
}

} // namespace Platform
