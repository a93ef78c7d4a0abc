/*
 * Draws a canvas into an offscreen 540 x 960 image and answers questions about its pixels, so that
 * UI tests can check what is really painted. Of renders and reads back the bytes, which every
 * probe then reads through the same mapping from canvas-world units to rows and columns. Trouble
 * on the way is reported as a test failure and leaves the picture empty instead of throwing.
 */
#include "UI/ScreenPicture.h"

#include "Platform/Render/Png.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiRenderPass.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr float CanvasWidth = 1080.0f;
constexpr float CanvasHeight = 1920.0f;
// 540 / 1080 is 0.5, and 960 / 1920 gives the same, so one factor serves both axes.
constexpr float Scale = static_cast<float>(ScreenPicture::Width) / CanvasWidth;

const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int x, int y) {
    return &rgba[(static_cast<std::size_t>(y) * ScreenPicture::Width + static_cast<std::size_t>(x)) * 4];
}

// The pixels that pass test among those a canvas-world rectangle covers wholly or in part, clipped to the picture.
template <typename Test> int CountIn(const std::vector<uint8_t>& rgba, const Platform::Ui::UiRect& world, Test test) {
    if (rgba.empty()) {
        return 0;
    }
    // World y runs up and rows run down, so the rectangle's upper edge gives the first row.
    const int top = std::max(0, static_cast<int>(std::floor((CanvasHeight - world.YMax()) * Scale)));
    const float bottom = std::min(static_cast<float>(ScreenPicture::Height), (CanvasHeight - world.y) * Scale);
    const int left = std::max(0, static_cast<int>(std::floor(world.x * Scale)));
    // Left as a float so that a partly covered last column counts: x from 3 to 7 maps to 1.5 to
    // 3.5, which visits columns 1, 2 and 3.
    const float right = std::min(static_cast<float>(ScreenPicture::Width), world.XMax() * Scale);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += test(Pixel(rgba, x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

ScreenPicture ScreenPicture::Of(Platform::Ui::Canvas& canvas, Platform::Color behind) {
    ScreenPicture picture;
    std::string error;
    auto painter = Platform::Ui::SdlUiPainter::Offscreen(Width, Height, &error);
    if (painter == nullptr) {
        ADD_FAILURE() << "no offscreen painter: " << error;
        return picture;
    }
    painter->Clear(behind);
    Platform::Ui::UiRenderPass pass;
    pass.Draw(canvas, *painter);
    picture._rgba = painter->ReadPixels();
    // Data of a wrong size is dropped, since Pixel computes its index from Width and Height
    // without a check.
    if (picture._rgba.size() != static_cast<std::size_t>(Width) * Height * 4) {
        ADD_FAILURE() << "read back " << picture._rgba.size() << " bytes for a " << Width << " x " << Height
                      << " picture";
        picture._rgba.clear();
    }
    return picture;
}

ScreenPicture::Difference ScreenPicture::Compare(std::span<const uint8_t> a, std::span<const uint8_t> b, int by) {
    Difference d;
    // With unequal sizes just the common length is compared, and trailing bytes short of a whole
    // pixel are skipped.
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        int pixel = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            pixel = std::max(pixel, std::abs(a[i + c] - b[i + c]));
        }
        d.largest = std::max(d.largest, pixel);
        d.apart += pixel > by ? 1 : 0;
    }
    return d;
}

void ScreenPicture::SavePng(const std::string& file, int width, int height, std::span<const uint8_t> rgba) {
    std::string error;
    EXPECT_TRUE(Platform::WritePng(TestOutput::ScreenFile(file), width, height, rgba, &error)) << file << ": " << error;
}

const uint8_t* ScreenPicture::At(Platform::Vec2 world) const {
    static constexpr uint8_t Black[4] = {0, 0, 0, 255};
    const int x = static_cast<int>(std::floor(world.x * Scale));
    // The floor matters off the edge: y = 1921 gives -0.5, which a plain cast would turn into row
    // 0. World y = 0 maps to row 960 and is already outside, while y = 1920 is row 0.
    const int y = static_cast<int>(std::floor((CanvasHeight - world.y) * Scale));
    if (x < 0 || x >= Width || y < 0 || y >= Height || Empty()) {
        ADD_FAILURE() << "no pixel under (" << world.x << ", " << world.y << ")";
        return Black;
    }
    return Pixel(_rgba, x, y);
}

int ScreenPicture::BrightPixelsIn(const Platform::Ui::UiRect& world, int brighterThan) const {
    return CountIn(_rgba, world, [brighterThan](const uint8_t* p) { return p[0] + p[1] + p[2] > brighterThan; });
}

int ScreenPicture::PixelsAwayFrom(const Platform::Ui::UiRect& world, Platform::Color color, int by) const {
    return CountIn(_rgba, world, [color, by](const uint8_t* p) {
        return std::abs(p[0] - color.r) + std::abs(p[1] - color.g) + std::abs(p[2] - color.b) > by;
    });
}
