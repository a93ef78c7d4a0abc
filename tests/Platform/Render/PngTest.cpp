/*
 * Writes small pictures as PNG, reads them back, and checks that bad input is refused with a
 * reason. One picture written by the program's own writer serves as the good file; the refusal
 * cases are copies of it that are cut, damaged or given another header size. Files go to a test
 * output folder that is kept between runs, so tests remove leftovers that could mislead them. Both
 * directions report failure through their result and an error text, and the tests look for a
 * telling part of that text.
 */
#include "Platform/Render/Png.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::filesystem::path OutputDir() {
    std::filesystem::path dir = TestOutput::Folder() / "Png";
    std::filesystem::create_directories(dir);
    return dir;
}

// Stream buffer iterators copy every byte, where formatted reading would skip whitespace. A file
// that cannot be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The checksum PNG chunks carry, worked out bit by bit from the lowest bit up. Starting from all
// ones and inverting at the end are both part of it; leaving out either gives a value that readers
// reject.
uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFU;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - 1 wraps to all ones and 0 - 0 stays 0, so the polynomial is applied only when
            // the bit shifted out is set.
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

// PNG stores numbers with the highest byte first: 5000 is 0x1388 and becomes 00 00 13 88. The four
// bytes must already exist, since nothing is appended.
void PutBig(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (24U - 8U * static_cast<unsigned>(i)));
    }
}

// The file with its header's size replaced and the header's checksum made right again, so only the size is wrong.
std::vector<uint8_t> WithHeaderSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
    // Signature (8), IHDR length (4) and type (4), then width and height; the checksum covers type and data.
    PutBig(bytes, 16, width);
    PutBig(bytes, 20, height);
    // Must follow both size changes, as it covers them: 4 bytes of type and 13 of data from offset
    // 12, which puts the checksum at 12 + 17 = 29.
    PutBig(bytes, 29, Crc32(std::span(bytes).subspan(12, 17)));
    return bytes;
}

// A 3 x 2 picture in which every byte differs, alpha included, written by the game's own writer.
struct SmallPicture {
    static constexpr int Width = 3;
    static constexpr int Height = 2;
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> file;

    SmallPicture() {
        for (int i = 0; i < Width * Height * 4; ++i) {
            // The 24 values run from 10 to 10 + 23 * 9 = 217, so none wraps or repeats, and a
            // swapped channel, row or column would show.
            rgba.push_back(static_cast<uint8_t>(10 + i * 9));
        }
        const std::filesystem::path path = OutputDir() / "small.png";
        std::string error;
        EXPECT_TRUE(Platform::WritePng(path, Width, Height, rgba, &error)) << error;
        file = FileBytes(path);
    }
};

TEST(PngTest, RefusesPicturesItCannotWriteAndLeavesNoFile) {
    const std::vector<uint8_t> twoByTwo(2 * 2 * 4, 200);
    struct Case {
        const char* name;
        std::filesystem::path path;
        int width;
        int height;
        size_t bytes;
        const char* reason;
    };
    const std::filesystem::path dir = OutputDir();
    // A picture needs width * height * 4 bytes: 2 x 2 needs 16 and gets 15, 2 x 1 needs 8 and gets
    // 16. Lengths may not exceed the 16 bytes of twoByTwo, because the span below does not check
    // them.
    const Case cases[] = {
        {"buffer too short", dir / "short.png", 2, 2, 15, "needs 16"},
        {"buffer too long", dir / "long.png", 2, 1, 16, "needs 8"},
        {"zero width", dir / "empty.png", 0, 2, 0, "positive"},
        {"negative height", dir / "negative.png", 2, -2, 16, "positive"},
        {"missing folder", dir / "no-such-folder" / "x.png", 2, 2, 16, "no-such-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by an earlier run would make the final check fail although nothing was
        // written now.
        std::filesystem::remove(c.path);
        std::string error;
        EXPECT_FALSE(Platform::WritePng(c.path, c.width, c.height, std::span(twoByTwo.data(), c.bytes), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

TEST(PngTest, WrittenPicturesReadBackExactly) {
    const SmallPicture small;
    std::string error;
    const std::optional<Platform::PngPicture> read = Platform::ReadPng(small.file, &error);
    // Stops here on failure, since reading through an empty optional is undefined.
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->width, SmallPicture::Width);
    EXPECT_EQ(read->height, SmallPicture::Height);
    EXPECT_EQ(read->rgba, small.rgba);

    // Reads the file that the SmallPicture constructor left in the output folder.
    const std::optional<Platform::PngPicture> fromFile = Platform::ReadPngFile(OutputDir() / "small.png", &error);
    ASSERT_TRUE(fromFile.has_value()) << error;
    EXPECT_EQ(fromFile->rgba, small.rgba);
}

TEST(PngTest, DamagedCutAndOversizedDataIsRefusedWithAReason) {
    const SmallPicture small;
    const std::vector<uint8_t>& good = small.file;
    std::vector<uint8_t> wrongSignature = good;
    wrongSignature[1] = 'Q';
    std::vector<uint8_t> damagedData = good;
    const std::array<uint8_t, 4> dataChunk = {'I', 'D', 'A', 'T'};
    const auto data = std::search(good.begin(), good.end(), dataChunk.begin(), dataChunk.end());
    ASSERT_NE(data, good.end());
    // The chunk's data starts 4 bytes after its type, so + 6 is the third data byte, just past the
    // two-byte zlib header. The chunk's checksum is left as it was and no longer matches either.
    damagedData[static_cast<std::size_t>(data - good.begin()) + 6] ^= 0x5AU;
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '!'};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The cut at 8 bytes leaves only the signature; the one at 20 ends after the width, before the
    // height. The size cases carry a correct header checksum, so a checksum error cannot hide the
    // size check.
    const Case cases[] = {
        {"empty", {}, "no PNG signature"},
        {"text", text, "no PNG signature"},
        {"wrong signature", wrongSignature, "no PNG signature"},
        {"signature only", {good.begin(), good.begin() + 8}, "header"},
        {"cut in the header", {good.begin(), good.begin() + 20}, "header"},
        {"cut in the data", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2 + 8)}, "decode"},
        {"damaged data", damagedData, "decode"},
        {"one side too long", WithHeaderSize(good, Platform::MaxPngSide + 1, 1), "larger than"},
        {"too many pixels", WithHeaderSize(good, 5000, 5000), "larger than"},
        {"hostile size", WithHeaderSize(good, 0x7FFFFFFFU, 0x7FFFFFFFU), ""},
        {"zero width", WithHeaderSize(good, 0, 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Platform::ReadPng(c.bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PngTest, FilesThatCannotBePicturesAreRefusedUnread) {
    const std::filesystem::path dir = OutputDir();
    // Grown to one byte over the limit, the smallest size that must be refused.
    const std::filesystem::path huge = dir / "huge.png";
    { std::ofstream(huge, std::ios::binary | std::ios::trunc) << "\x89PNG"; }
    // Sparse: no test should write 64 MB to find out the reader does not read them.
    std::filesystem::resize_file(huge, Platform::MaxPngFileBytes + 1);
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    // The first two reasons are parts of the path, so the message has to name the file it refused.
    const Case cases[] = {
        {"missing", dir / "no-such.png", "no-such.png"},
        {"folder", dir, "Png"},
        {"too large", huge, "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Platform::ReadPngFile(c.path, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Removed at the end because the output folder is kept and the file claims more than the size
    // limit.
    std::filesystem::remove(huge);
}

} // namespace
