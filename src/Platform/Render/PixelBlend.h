#pragma once

#include "Platform/Render/Color.h"
#include "Platform/Render/ColorVertex.h"

#include <cstdint>
#include <span>

namespace Platform {

// Pixels blended in memory as SDL's software renderer blends them, where SDL would pay a scratch surface and a
// blit for every translucent triangle: four bytes a pixel, red first, rows `pitch` bytes apart. Drawing changes
// only pixels inside the clip rectangle (right and bottom edges excluded) and widens the span of changed rows.
struct PixelCanvas {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
    int changedTop = 0;
    int changedBottom = 0;

    // The whole picture as the clip, no row changed yet.
    static PixelCanvas Whole(uint8_t* pixels, int width, int height, int pitch);
    // The clip cut down to the given rectangle (within the picture).
    void ClipTo(int left, int top, int right, int bottom);
};

enum class PixelMix {
    // The colour times its alpha added to the pixel, each channel held at white.
    Add,
    // The colour laid over the pixel by its alpha.
    Over,
};

// Triangles by their indices into vertices (three a triangle), in pixels. Corners land on whole pixels and
// colours are cut to whole levels as SDL does; a pixel on an edge two triangles share is lit once.
void BlendTriangles(PixelCanvas& canvas, std::span<const ColorVertex> vertices, std::span<const int> indices,
                    PixelMix mode);
// An upright rectangle of one colour, in whole pixels (right and bottom excluded), laid over.
void BlendRectangle(PixelCanvas& canvas, int left, int top, int right, int bottom, Color color);

// A part of a straight-RGBA picture (rows from the top, `width` pixels wide): its first texel and how far its
// last one lies from it, across and down.
struct PicturePart {
    const uint8_t* rgba = nullptr;
    int width = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The part spread over an upright rectangle of whole pixels as SDL's software triangles spread a texture: each
// pixel takes the texel at its centre's place between the part's first and last texels, tinted (each channel
// times the tint's) and laid over as SDL blends a picture's copy.
void BlendPicture(PixelCanvas& canvas, const PicturePart& part, int left, int top, int width, int height, Color tint);

} // namespace Platform
