#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Ui {

// A picture in memory (8-bit RGBA, rows from the top) that UI quads sample: a sprite atlas or a page of glyphs.
// The painter uploads it on first use and again whenever its version changes.
class UiTexture : public std::enable_shared_from_this<UiTexture> {
public:
    // A wrong buffer size leaves a transparent picture of the given size.
    UiTexture(int width, int height, std::vector<uint8_t> rgba);

    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // For writing in place; call Touch() afterwards so the painter uploads again.
    std::vector<uint8_t>& MutablePixels() { return pixels_; }
    void Touch() { ++version_; }

private:
    uint64_t id_;
    uint64_t version_ = 1;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

} // namespace Platform::Ui
