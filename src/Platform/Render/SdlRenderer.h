#pragma once

#include "Platform/Render/Renderer.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace Platform {

struct PixelCanvas;

// The renderer on SDL2: into a window (accelerated when the driver offers it, else software), or into an
// offscreen RGBA surface drawn by SDL's software renderer, which needs no video driver at all.
class SdlRenderer final : public Renderer {
public:
    // The window must outlive the renderer. vsync is asked for and silently dropped where the driver lacks it.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync, std::string* error = nullptr);
    static std::unique_ptr<SdlRenderer> Offscreen(int width, int height, std::string* error = nullptr);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int OutputWidth() const override;
    int OutputHeight() const override;
    void Clear(Color color) override;
    RenderTargetId CreateTarget(int width, int height) override;
    void DestroyTarget(RenderTargetId target) override;
    bool SetTarget(RenderTargetId target) override;
    RenderTargetId CurrentTarget() const override { return current_; }
    void DrawTarget(RenderTargetId source, const RenderRect& dest) override;
    void SetTargetOpaque(RenderTargetId target) override;
    std::vector<uint8_t> ReadPixels() override;
    void Present() override;
    RenderTargetId CreatePicture(int width, int height, std::span<const uint8_t> rgba) override;
    void DestroyPicture(RenderTargetId picture) override;
    void DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) override;

    bool HasVsync() const { return vsync_; }
    // Translucent and additive shapes drawn into a render target, and additive pictures, are blended by this
    // renderer itself when SDL draws in software, where SDL would pay a scratch surface and a blit for every
    // triangle. On unless turned off, which leaves all drawing to SDL (to compare the two).
    void SetBlendsItself(bool on);
    bool BlendsItself() const { return blendsItself_; }
    // The offscreen surface that is the main output, for painters that blend into its pixels themselves: RGBA,
    // drawn into by SDL's software renderer; null for a window, or where its pixels cannot be written directly.
    // SDL's queued drawing must be flushed before its pixels are touched.
    SDL_Surface* OutputSurface();
    // The SDL renderer underneath, for painters that draw textured geometry themselves (the UI); it stays owned
    // by this object.
    SDL_Renderer* Native() {
        Settle();
        return renderer_;
    }

protected:
    void DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) override;
    void DrawFilledRect(const RenderRect& pixels, Color color) override;

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync);
    void OutputSize(int& width, int& height) const;
    // The pixels of the current render target, read once and then blended into here until SDL draws again; null
    // when this renderer leaves the blending to SDL.
    uint8_t* BlendedPixels();
    // Writes what was blended here back into the target.
    void Settle();
    // The blended pixels as a canvas to draw into, with the rows changed so far.
    PixelCanvas BlendedCanvas();

    SDL_Renderer* renderer_;
    // The offscreen surface drawn into; null for a window renderer.
    SDL_Surface* surface_;
    bool vsync_;
    std::unordered_map<RenderTargetId, SDL_Texture*> targets_;
    RenderTargetId nextTarget_ = 1;
    RenderTargetId current_ = MainOutput;
    std::vector<SDL_Vertex> sdlVertices_;
    struct Picture {
        SDL_Texture* texture;
        int width;
        int height;
        // Straight RGBA, for copies blended here.
        std::vector<uint8_t> rgba;
    };
    std::unordered_map<RenderTargetId, Picture> pictures_;
    RenderTargetId nextPicture_ = 1;
    bool software_ = false;
    bool blendsItself_ = true;
    // The current target's pixels while shapes are blended into them here: which target, its size, and the rows
    // changed since they were read.
    std::vector<uint8_t> blended_;
    RenderTargetId blendedTarget_ = MainOutput;
    int blendedWidth_ = 0;
    int blendedHeight_ = 0;
    int changedTop_ = 0;
    int changedBottom_ = 0;
};

} // namespace Platform
