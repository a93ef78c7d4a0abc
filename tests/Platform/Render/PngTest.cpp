#include "Platform/Render/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

std::filesystem::path OutputDir() {
    std::filesystem::path dir = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "Png";
    std::filesystem::create_directories(dir);
    return dir;
}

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
    const Case cases[] = {
        {"buffer too short", dir / "short.png", 2, 2, 15, "needs 16"},
        {"buffer too long", dir / "long.png", 2, 1, 16, "needs 8"},
        {"zero width", dir / "empty.png", 0, 2, 0, "positive"},
        {"negative height", dir / "negative.png", 2, -2, 16, "positive"},
        {"missing folder", dir / "no-such-folder" / "x.png", 2, 2, 16, "no-such-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(c.path);
        std::string error;
        EXPECT_FALSE(Platform::WritePng(c.path, c.width, c.height, std::span(twoByTwo.data(), c.bytes), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

} // namespace
