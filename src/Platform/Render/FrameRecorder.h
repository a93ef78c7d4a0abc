#pragma once

#include "Platform/Render/Renderer.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Stands in for a renderer while a frame is drawn and keeps what the frame asked for instead of drawing it, so that
// a frame asking for exactly what the last one asked for need not be drawn at all: the targets and the output still
// hold its pixels. Targets are made, freed and chosen on the real renderer at once (sizes are read from it); every
// drawing call is kept with the target, blend mode and transform it was made under and reaches the real renderer
// only on Replay.
class FrameRecorder final : public Renderer {
public:
    // Starts a frame of calls for the real renderer, with its current target.
    void Begin(Renderer& real);
    // True when this frame asked for the same calls, in the same order, as the frame kept by the last Replay.
    bool SameAsLastDrawn() const;
    // Draws the kept calls on the real renderer and keeps them as the last drawn frame.
    void Replay();
    // Forgets the last drawn frame, so that the next one is drawn whatever it asks for.
    void Invalidate() { drawnValid_ = false; }

    int OutputWidth() const override { return real_->OutputWidth(); }
    int OutputHeight() const override { return real_->OutputHeight(); }
    void Clear(Color color) override;
    RenderTargetId CreateTarget(int width, int height) override;
    void DestroyTarget(RenderTargetId target) override;
    bool SetTarget(RenderTargetId target) override;
    RenderTargetId CurrentTarget() const override { return real_->CurrentTarget(); }
    void DrawTarget(RenderTargetId source, const RenderRect& dest) override;
    void SetTargetOpaque(RenderTargetId target) override { real_->SetTargetOpaque(target); }
    // Draws what was kept so far first, so the pixels are those of the frame up to here.
    std::vector<uint8_t> ReadPixels() override;
    void Present() override {}
    bool DrawsPixels() const override { return real_->DrawsPixels(); }
    RenderTargetId CreatePicture(int width, int height, std::span<const uint8_t> rgba) override {
        return real_->CreatePicture(width, height, rgba);
    }
    void DestroyPicture(RenderTargetId picture) override;
    void DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) override;

protected:
    void DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) override;
    void DrawFilledRect(const RenderRect& pixels, Color color) override;

private:
    enum class Op : uint32_t { Clear, Target, DrawTarget, Geometry, Rect, Picture };

    void Put(const void* data, std::size_t size);
    template <class T> void Put(const T& value) { Put(&value, sizeof(T)); }
    void Head(Op op);

    Renderer* real_ = nullptr;
    // The calls of this frame, and of the last frame drawn, as plain bytes.
    std::vector<uint8_t> calls_;
    std::vector<uint8_t> drawn_;
    bool drawnValid_ = false;
};

} // namespace Platform
