#pragma once

#include "Platform/Render/Color.h"
#include "Platform/Render/ColorVertex.h"
#include "Platform/Render/PixelBlend.h"
#include "Platform/Ui/UiPainter.h"
#include "Platform/Ui/UiTexture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace Platform {
class Renderer;
class SdlRenderer;
} // namespace Platform

namespace Platform::Ui {

// Paints UI draw lists with an SDL renderer: textures uploaded once per version, triangles through
// SDL_RenderGeometry (or blended here, see SetBlendsItself), masks as clip rectangles. It can draw into a renderer it
// is given (a window's) or into an offscreen picture of its own, which needs no video driver.
class SdlUiPainter final : public UiPainter {
public:
    // Does not take ownership. `targets`, when given, draws the render targets that raw images show.
    explicit SdlUiPainter(SDL_Renderer* renderer, Renderer* targets = nullptr);
    // Paints onto the renderer's main output and draws its render targets; blends into the output's pixels itself
    // while the renderer does (SdlRenderer::BlendsItself).
    explicit SdlUiPainter(SdlRenderer& renderer);
    // An RGBA picture of the given size with its own software renderer; nullptr (and the reason) on failure.
    static std::unique_ptr<SdlUiPainter> Offscreen(int width, int height, std::string* error = nullptr);
    SdlUiPainter(const SdlUiPainter&) = delete;
    SdlUiPainter& operator=(const SdlUiPainter&) = delete;
    ~SdlUiPainter() override;

    void Clear(Color color);
    void Paint(const UiDrawList& list, const CanvasTransform& transform) override;
    // The offscreen picture, rows from the top, RGBA; empty for a painter on someone else's renderer.
    std::vector<uint8_t> ReadPixels() const;
    int Width() const;
    int Height() const;
    std::size_t UploadedTextureCount() const { return textures_.size(); }
    // Plain shapes, fills and upright textured quads (sprites, glyphs) are blended into the output's pixels here,
    // within the clip rectangles, to the pixels SDL's software renderer would give them, where it draws a
    // translucent triangle through a scratch surface of its own and a textured one a triangle at a time. Only
    // where the output is an offscreen RGBA surface; on unless turned off, which leaves all drawing to SDL (to
    // compare the two). A painter on an SdlRenderer follows the renderer's switch instead.
    void SetBlendsItself(bool on) { blendsItself_ = on; }

private:
    struct Uploaded {
        std::weak_ptr<const UiTexture> texture;
        uint64_t version = 0;
        SDL_Texture* sdl = nullptr;
    };
    SDL_Texture* TextureFor(const std::shared_ptr<const UiTexture>& texture);
    // Untextured triangles of the list, by their indices.
    void PaintPlain(const int* indices, uint32_t count);
    // The same, blended into the output's pixels within the canvas's clip.
    void BlendPlain(PixelCanvas& canvas, const int* indices, uint32_t count);
    // Textured triangles of the list: upright quads copied from their part of the texture into the output's pixels
    // here, the rest left to SDL in their order.
    void BlendTextured(PixelCanvas& canvas, const UiTexture& picture, SDL_Texture* texture, const int* indices,
                       uint32_t count);
    // The output's pixels when this paint blends into them itself, else null.
    SDL_Surface* BlendedOutput();
    // Writes out what SDL still has queued, before the output's pixels are touched here.
    void SettleSdl();
    // A translucent rectangle of one colour.
    void FillTranslucent(const SDL_Rect& rect, const SDL_Color& color);

    // Tiles of one translucent colour: the software renderer blends a copy of a picture several times faster
    // than a fill of the same colour into this output's pixel layout.
    struct FillTile {
        uint32_t color = 0;
        SDL_Texture* texture = nullptr;
    };
    static constexpr int FillTileSide = 64;
    bool software_ = false;
    std::vector<FillTile> fillTiles_;
    SDL_Renderer* renderer_;
    Renderer* targets_;
    SdlRenderer* owner_ = nullptr;
    bool blendsItself_ = true;
    // SDL has drawn since the output's pixels were last touched here.
    bool sdlDrew_ = true;
    std::vector<ColorVertex> plain_;
    SDL_Surface* surface_ = nullptr; // owned, with renderer_, when offscreen
    std::unordered_map<uint64_t, Uploaded> textures_;
    std::vector<SDL_Vertex> vertices_;
};

} // namespace Platform::Ui
