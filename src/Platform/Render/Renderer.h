#pragma once

#include "Platform/Render/BlendMode.h"
#include "Platform/Render/CanvasTransform.h"
#include "Platform/Render/Color.h"
#include "Platform/Render/ColorVertex.h"
#include "Platform/Render/RenderPoint.h"
#include "Platform/Render/RenderRect.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// Identifies an offscreen render target of one renderer; MainOutput is the window or offscreen surface itself.
using RenderTargetId = uint32_t;

// Draws coloured 2D geometry into the main output or into render targets. Shapes are given in canvas units and
// pass through the current transform; everything reaches the backend as indexed triangles in target pixels.
class Renderer {
public:
    static constexpr RenderTargetId MainOutput = 0;

    virtual ~Renderer() = default;

    // Size in pixels of the current target.
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    // Fills the whole current target, bypassing the transform.
    virtual void Clear(Color color) = 0;

    // Returns 0 when the target cannot be made (zero or negative size, backend failure).
    virtual RenderTargetId CreateTarget(int width, int height) = 0;
    virtual void DestroyTarget(RenderTargetId target) = 0;
    // Unknown ids leave the current target unchanged and return false.
    virtual bool SetTarget(RenderTargetId target) = 0;
    virtual RenderTargetId CurrentTarget() const = 0;
    // Draws a target's picture stretched over dest (canvas units) of the current target.
    virtual void DrawTarget(RenderTargetId source, const RenderRect& dest) = 0;
    // Says that whoever draws into the target covers every pixel of it with opaque colour each time: a copy of it
    // then replaces what lies beneath instead of blending over it, which costs the software renderer a row copy
    // instead of a blend per pixel.
    virtual void SetTargetOpaque(RenderTargetId /*target*/) {}

    // The current target's pixels, row by row from the top, 4 bytes RGBA each; empty on failure.
    virtual std::vector<uint8_t> ReadPixels() = 0;
    // Shows the main output (window); offscreen outputs need no presenting.
    virtual void Present() = 0;
    // False for a renderer that only keeps the books (headless): callers may skip building what it would drop.
    virtual bool DrawsPixels() const { return true; }

    // A picture made once from straight RGBA pixels (4 bytes each, row by row from the top) and then copied many
    // times: a copy costs the software renderer a blend per pixel, where blended triangles cost it far more. 0 when
    // the renderer has no pictures; callers then draw the same with triangles.
    virtual RenderTargetId CreatePicture(int /*width*/, int /*height*/, std::span<const uint8_t> /*rgba*/) { return 0; }
    virtual void DestroyPicture(RenderTargetId /*picture*/) {}
    // Copies of the picture, unscaled, with their top-left corners at the given target pixels, blended by the
    // current blend mode as triangles would be.
    virtual void DrawPicture(RenderTargetId /*picture*/, std::span<const RenderPoint> /*topLeft*/) {}

    void SetTransform(const CanvasTransform& transform) { transform_ = transform; }
    const CanvasTransform& Transform() const { return transform_; }
    // Applies to every shape drawn from now on; Alpha unless set.
    void SetBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode GetBlendMode() const { return blendMode_; }

    void FillRect(const RenderRect& rect, Color color);
    // A frame of the given width lying inside rect.
    void DrawRectOutline(const RenderRect& rect, float width, Color color);
    // A line drawn as a quad of the given width centred on the segment.
    void DrawLine(RenderPoint from, RenderPoint to, float width, Color color);
    // A convex polygon (or a star-shaped one seen from its first point) as a fan around points[0].
    void FillFan(std::span<const RenderPoint> points, Color color);
    // Any polygon already cut into triangles: every three indices name one triangle of points. False, and
    // nothing drawn, when the indices are not whole triangles or name a point that is not there.
    bool FillTriangles(std::span<const RenderPoint> points, std::span<const int> indices, Color color);
    bool FillTriangles(std::span<const ColorVertex> vertices, std::span<const int> indices);

protected:
    // Hands a kept frame's calls to the renderer they were meant for.
    friend class FrameRecorder;

    // Vertices are in target pixels; indices are checked to lie in range and come in whole triangles.
    virtual void DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) = 0;
    // An axis-aligned rectangle in target pixels. Two triangles unless the backend has a faster way: rectangles
    // are most of what screens are made of.
    virtual void DrawFilledRect(const RenderRect& pixels, Color color);

private:
    bool Submit();

    CanvasTransform transform_;
    BlendMode blendMode_ = BlendMode::Alpha;
    // Scratch buffers reused from call to call so that drawing a frame does not allocate.
    std::vector<ColorVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace Platform
