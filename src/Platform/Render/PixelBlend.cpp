// The loops here touch every pixel of a frame: a debug build optimises them all the same, or drawing the screen
// would cost a script or a test run many times what SDL's own optimised blending cost it.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif

#include "Platform/Render/PixelBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

// As SDL blends a translucent pixel over another, to the same roundings.
inline void Over(uint8_t* to, unsigned r, unsigned g, unsigned b, unsigned alpha) {
    const auto over = [alpha](unsigned src, unsigned dst) {
        return static_cast<uint8_t>(
            (dst + ((static_cast<int>(src) - static_cast<int>(dst)) * static_cast<int>(alpha) >> 8)) & 0xff);
    };
    to[0] = over(r, to[0]);
    to[1] = over(g, to[1]);
    to[2] = over(b, to[2]);
    to[3] = static_cast<uint8_t>(alpha + (to[3] * (alpha ^ 0xffU) >> 8));
}

inline uint8_t* Row(PixelCanvas& canvas, int y) {
    return canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
}

void MarkRows(PixelCanvas& canvas, int top, int bottom) {
    if (bottom > top) {
        canvas.changedTop = std::min(canvas.changedTop, top);
        canvas.changedBottom = std::max(canvas.changedBottom, bottom);
    }
}

} // namespace

PixelCanvas PixelCanvas::Whole(uint8_t* pixels, int width, int height, int pitch) {
    PixelCanvas canvas;
    canvas.pixels = pixels;
    canvas.width = width;
    canvas.height = height;
    canvas.pitch = pitch;
    canvas.clipRight = width;
    canvas.clipBottom = height;
    canvas.changedTop = height;
    canvas.changedBottom = 0;
    return canvas;
}

void PixelCanvas::ClipTo(int left, int top, int right, int bottom) {
    clipLeft = std::clamp(left, 0, width);
    clipTop = std::clamp(top, 0, height);
    clipRight = std::clamp(right, clipLeft, width);
    clipBottom = std::clamp(bottom, clipTop, height);
}

void BlendRectangle(PixelCanvas& canvas, int left, int top, int right, int bottom, Color color) {
    left = std::max(left, canvas.clipLeft);
    top = std::max(top, canvas.clipTop);
    right = std::min(right, canvas.clipRight);
    bottom = std::min(bottom, canvas.clipBottom);
    if (left >= right || top >= bottom || color.a == 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(right - left);
    if (color.a == 255) {
        const uint32_t pixel = static_cast<uint32_t>(color.r) | static_cast<uint32_t>(color.g) << 8 |
                               static_cast<uint32_t>(color.b) << 16 | 0xff000000U;
        uint8_t bytes[4];
        std::memcpy(bytes, &pixel, 4);
        for (int y = top; y < bottom; ++y) {
            uint8_t* to = Row(canvas, y) + static_cast<std::ptrdiff_t>(left) * 4;
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(to + i * 4, bytes, 4);
            }
        }
        MarkRows(canvas, top, bottom);
        return;
    }
    // Over() for one colour, as whole numbers that fit 16 bits: a channel d becomes (d * (256 - a) + s * a) >> 8,
    // the same as d + ((s - d) * a >> 8); alpha becomes a + (d * (255 - a) >> 8). Four pixels a step, so that the
    // compiler can work on them side by side.
    const unsigned a = color.a;
    uint16_t keep[16];
    uint16_t add[16];
    uint16_t after[16];
    for (int p = 0; p < 4; ++p) {
        const unsigned channels[3] = {color.r, color.g, color.b};
        for (int c = 0; c < 3; ++c) {
            keep[p * 4 + c] = static_cast<uint16_t>(256 - a);
            add[p * 4 + c] = static_cast<uint16_t>(channels[c] * a);
            after[p * 4 + c] = 0;
        }
        keep[p * 4 + 3] = static_cast<uint16_t>(255 - a);
        add[p * 4 + 3] = 0;
        after[p * 4 + 3] = static_cast<uint16_t>(a);
    }
    for (int y = top; y < bottom; ++y) {
        uint8_t* to = Row(canvas, y) + static_cast<std::ptrdiff_t>(left) * 4;
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4, to += 16) {
            for (int b = 0; b < 16; ++b) {
                to[b] = static_cast<uint8_t>(((to[b] * keep[b] + add[b]) >> 8) + after[b]);
            }
        }
        for (; i < count; ++i, to += 4) {
            Over(to, color.r, color.g, color.b, a);
        }
    }
    MarkRows(canvas, top, bottom);
}

void BlendTriangles(PixelCanvas& canvas, std::span<const ColorVertex> vertices, std::span<const int> indices,
                    PixelMix mode) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        ColorVertex v0 = vertices[static_cast<std::size_t>(indices[t])];
        ColorVertex v1 = vertices[static_cast<std::size_t>(indices[t + 1])];
        ColorVertex v2 = vertices[static_cast<std::size_t>(indices[t + 2])];
        // SDL puts corners on whole pixels, cut towards zero; the shapes here land on the same pixels.
        for (ColorVertex* v : {&v0, &v1, &v2}) {
            v->position = {std::trunc(v->position.x), std::trunc(v->position.y)};
        }
        float area = (v1.position.x - v0.position.x) * (v2.position.y - v0.position.y) -
                     (v1.position.y - v0.position.y) * (v2.position.x - v0.position.x);
        if (area < 0.0f) {
            std::swap(v1, v2);
            area = -area;
        }
        if (!(area > 1e-6f)) {
            continue;
        }
        const float minX = std::min({v0.position.x, v1.position.x, v2.position.x});
        const float maxX = std::max({v0.position.x, v1.position.x, v2.position.x});
        const float minY = std::min({v0.position.y, v1.position.y, v2.position.y});
        const float maxY = std::max({v0.position.y, v1.position.y, v2.position.y});
        // Pixels whose centres lie inside, those on an edge only on its top or left side, as neighbours sharing
        // an edge must not both light a pixel.
        const int x0 = std::max(canvas.clipLeft, static_cast<int>(std::floor(minX - 0.5f)));
        const int x1 = std::min(canvas.clipRight - 1, static_cast<int>(std::ceil(maxX - 0.5f)));
        const int y0 = std::max(canvas.clipTop, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(canvas.clipBottom - 1, static_cast<int>(std::ceil(maxY - 0.5f)));
        if (x0 > x1 || y0 > y1) {
            continue;
        }
        struct Edge {
            float dx;
            float dy;
            float ax;
            float ay;
            bool topLeft;
            float At(float x, float y) const { return dx * (y - ay) - dy * (x - ax); }
        };
        const auto edge = [](const RenderPoint& a, const RenderPoint& b) {
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            return Edge{dx, dy, a.x, a.y, dy < 0.0f || (dy == 0.0f && dx > 0.0f)};
        };
        // Each edge weighs the corner across from it.
        const Edge e0 = edge(v1.position, v2.position);
        const Edge e1 = edge(v2.position, v0.position);
        const Edge e2 = edge(v0.position, v1.position);
        const float inverse = 1.0f / area;
        const Color c0 = v0.color;
        const Color c1 = v1.color;
        const Color c2 = v2.color;
        const bool uniform = c0 == c1 && c0 == c2;
        const auto channels = [](Color c) {
            return std::array<float, 4>{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                                        static_cast<float>(c.a)};
        };
        const std::array<float, 4> corner0 = channels(c0);
        const std::array<float, 4> corner1 = channels(c1);
        const std::array<float, 4> corner2 = channels(c2);
        std::array<float, 4> slope{};
        for (std::size_t c = 0; c < 4; ++c) {
            slope[c] = -(e0.dy * corner0[c] + e1.dy * corner1[c] + e2.dy * corner2[c]) * inverse;
        }
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            // The row's pixels between the edges, found from where each edge crosses it and a pixel to spare
            // either side; each pixel is then tested as it lies.
            int lo = x0;
            int hi = x1;
            for (const Edge* e : {&e0, &e1, &e2}) {
                const float start = e->At(static_cast<float>(x0) + 0.5f, py);
                if (e->dy == 0.0f) {
                    hi = start < 0.0f ? lo - 1 : hi;
                    continue;
                }
                const float crossing = std::clamp(static_cast<float>(x0) + start / e->dy, static_cast<float>(x0 - 2),
                                                  static_cast<float>(x1 + 2));
                if (e->dy > 0.0f) {
                    hi = std::min(hi, static_cast<int>(std::floor(crossing)) + 1);
                } else {
                    lo = std::max(lo, static_cast<int>(std::ceil(crossing)) - 1);
                }
            }
            lo = std::max(lo, x0);
            hi = std::min(hi, x1);
            if (lo > hi) {
                continue;
            }
            float w0 = e0.At(static_cast<float>(lo) + 0.5f, py);
            float w1 = e1.At(static_cast<float>(lo) + 0.5f, py);
            float w2 = e2.At(static_cast<float>(lo) + 0.5f, py);
            // The colour at the row's first pixel, moved on by its slope across the row.
            std::array<float, 4> colour{};
            for (std::size_t c = 0; c < 4; ++c) {
                // Cut down to whole levels as SDL does, with a little to spare for the float's rounding.
                colour[c] = (w0 * corner0[c] + w1 * corner1[c] + w2 * corner2[c]) * inverse + 1e-3f;
            }
            uint8_t* to = Row(canvas, y) + static_cast<std::ptrdiff_t>(lo) * 4;
            bool any = false;
            for (int x = lo; x <= hi; ++x, to += 4, w0 -= e0.dy, w1 -= e1.dy, w2 -= e2.dy, colour[0] += slope[0],
                     colour[1] += slope[1], colour[2] += slope[2], colour[3] += slope[3]) {
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f || (w0 == 0.0f && !e0.topLeft) || (w1 == 0.0f && !e1.topLeft) ||
                    (w2 == 0.0f && !e2.topLeft)) {
                    continue;
                }
                any = true;
                unsigned r = c0.r;
                unsigned g = c0.g;
                unsigned b = c0.b;
                unsigned alpha = c0.a;
                if (!uniform) {
                    const auto channel = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 255.0f)); };
                    r = channel(colour[0]);
                    g = channel(colour[1]);
                    b = channel(colour[2]);
                    alpha = channel(colour[3]);
                }
                if (alpha == 0) {
                    continue;
                }
                if (mode == PixelMix::Add) {
                    // As SDL adds: the colour times its alpha onto the target, each channel held at white.
                    to[0] = static_cast<uint8_t>(std::min(255U, to[0] + r * alpha / 255U));
                    to[1] = static_cast<uint8_t>(std::min(255U, to[1] + g * alpha / 255U));
                    to[2] = static_cast<uint8_t>(std::min(255U, to[2] + b * alpha / 255U));
                    continue;
                }
                if (alpha == 255) {
                    to[0] = static_cast<uint8_t>(r);
                    to[1] = static_cast<uint8_t>(g);
                    to[2] = static_cast<uint8_t>(b);
                    to[3] = 255;
                    continue;
                }
                Over(to, r, g, b, alpha);
            }
            if (any) {
                MarkRows(canvas, y, y + 1);
            }
        }
    }
}

void BlendPicture(PixelCanvas& canvas, const PicturePart& part, int left, int top, int width, int height, Color tint) {
    const int x0 = std::max(left, canvas.clipLeft);
    const int x1 = std::min(left + width, canvas.clipRight);
    const int y0 = std::max(top, canvas.clipTop);
    const int y1 = std::min(top + height, canvas.clipBottom);
    if (x0 >= x1 || y0 >= y1 || tint.a == 0 || part.w < 0 || part.h < 0 || part.rgba == nullptr) {
        return;
    }
    // The texel under each pixel's centre, on the line from the part's first texel to its last one, whole
    // numbers throughout so that every pixel takes the texel SDL's triangles take.
    thread_local std::vector<int> columns;
    columns.clear();
    for (int x = x0; x < x1; ++x) {
        columns.push_back(part.x + static_cast<int>((static_cast<int64_t>(2 * (x - left) + 1) * part.w) / (2 * width)));
    }
    // Untinted copies blend as SDL blends a picture's own alpha; tinted ones as its general copy does.
    const bool plain = tint == Color{255, 255, 255, 255};
    const std::size_t stride = static_cast<std::size_t>(part.width) * 4;
    for (int y = y0; y < y1; ++y) {
        const int row = part.y + static_cast<int>((static_cast<int64_t>(2 * (y - top) + 1) * part.h) / (2 * height));
        const uint8_t* from = part.rgba + static_cast<std::size_t>(row) * stride;
        uint8_t* to = Row(canvas, y) + static_cast<std::ptrdiff_t>(x0) * 4;
        for (const int column : columns) {
            const uint8_t* texel = from + static_cast<std::size_t>(column) * 4;
            if (plain) {
                if (texel[3] == 255) {
                    to[0] = static_cast<uint8_t>(texel[0]);
                    to[1] = static_cast<uint8_t>(texel[1]);
                    to[2] = static_cast<uint8_t>(texel[2]);
                    to[3] = 255;
                } else if (texel[3] != 0) {
                    Over(to, texel[0], texel[1], texel[2], texel[3]);
                }
                to += 4;
                continue;
            }
            const unsigned alpha = texel[3] * tint.a / 255U;
            if (alpha != 0) {
                unsigned r = texel[0] * tint.r / 255U;
                unsigned g = texel[1] * tint.g / 255U;
                unsigned bl = texel[2] * tint.b / 255U;
                if (alpha < 255) {
                    r = r * alpha / 255U;
                    g = g * alpha / 255U;
                    bl = bl * alpha / 255U;
                }
                const unsigned keep = 255U - alpha;
                to[0] = static_cast<uint8_t>(r + keep * to[0] / 255U);
                to[1] = static_cast<uint8_t>(g + keep * to[1] / 255U);
                to[2] = static_cast<uint8_t>(bl + keep * to[2] / 255U);
                to[3] = static_cast<uint8_t>(alpha + keep * to[3] / 255U);
            }
            to += 4;
        }
    }
    MarkRows(canvas, y0, y1);
}

} // namespace Platform
