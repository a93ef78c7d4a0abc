#pragma once

#include "Platform/Render/Renderer.h"

#include <unordered_map>

namespace Platform {

// The renderer of a headless run: it keeps sizes and target bookkeeping so callers behave as with a real one,
// draws nothing and reads back transparent pixels.
class NullRenderer final : public Renderer {
public:
    NullRenderer(int width, int height);

    int OutputWidth() const override;
    int OutputHeight() const override;
    void Clear(Color) override {}
    RenderTargetId CreateTarget(int width, int height) override;
    void DestroyTarget(RenderTargetId target) override;
    bool SetTarget(RenderTargetId target) override;
    RenderTargetId CurrentTarget() const override { return current_; }
    void DrawTarget(RenderTargetId, const RenderRect&) override {}
    std::vector<uint8_t> ReadPixels() override;
    void Present() override {}
    bool DrawsPixels() const override { return false; }

protected:
    void DrawGeometry(std::span<const ColorVertex>, std::span<const int>) override {}

private:
    struct Size {
        int width;
        int height;
    };
    Size CurrentSize() const;

    Size output_;
    std::unordered_map<RenderTargetId, Size> targets_;
    RenderTargetId nextTarget_ = 1;
    RenderTargetId current_ = MainOutput;
};

} // namespace Platform
