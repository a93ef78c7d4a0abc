#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Render/Color.h"
#include "Platform/Ui/UiRect.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Platform::Ui {
class Canvas;
}

// A canvas drawn offscreen at the default window size and read back, with probes in canvas-world units (y up,
// 1080 x 1920, origin at the bottom left). A picture that could not be made is empty and has reported why.
class ScreenPicture {
public:
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    // What shows where the canvas draws nothing.
    static constexpr Platform::Color Behind{200, 60, 60, 255};

    static ScreenPicture Of(Platform::Ui::Canvas& canvas, Platform::Color behind = Behind);
    // Writes picture data as a PNG named file in the tests' screens folder; a failure is reported.
    static void SavePng(const std::string& file, int width, int height, std::span<const uint8_t> rgba);

    // How far two pictures of one size lie apart in colour (alpha aside): the largest step of a channel, and the
    // pixels with a channel more than `by` apart.
    struct Difference {
        int largest = 0;
        std::size_t apart = 0;
    };
    static Difference Compare(std::span<const uint8_t> a, std::span<const uint8_t> b, int by);

    bool Empty() const { return _rgba.empty(); }
    const std::vector<uint8_t>& Rgba() const { return _rgba; }
    // The pixel under a canvas-world point, as red, green, blue, alpha; a point off the picture is a failure and
    // reads black.
    const uint8_t* At(Platform::Vec2 world) const;
    // Pixels under a canvas-world rectangle whose channels sum to more than brighterThan.
    int BrightPixelsIn(const Platform::Ui::UiRect& world, int brighterThan = 450) const;
    // Pixels under a canvas-world rectangle farther from colour than `by` in the sum of the channels.
    int PixelsAwayFrom(const Platform::Ui::UiRect& world, Platform::Color color, int by) const;
    void Save(const std::string& file) const { SavePng(file, Width, Height, _rgba); }

private:
    std::vector<uint8_t> _rgba;
};
