#pragma once

#include "Platform/Render/Color.h"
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
}

namespace Platform::Ui {

// Paints UI draw lists with an SDL renderer: textures uploaded once per version, triangles through
// SDL_RenderGeometry, masks as clip rectangles. It can draw into a renderer it is given (a window's) or into an
// offscreen picture of its own, which needs no video driver.
class SdlUiPainter final : public UiPainter {
public:
    // Does not take ownership. `targets`, when given, draws the render targets that raw images show.
    explicit SdlUiPainter(SDL_Renderer* renderer, Renderer* targets = nullptr);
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

private:
    struct Uploaded {
        std::weak_ptr<const UiTexture> texture;
        uint64_t version = 0;
        SDL_Texture* sdl = nullptr;
    };
    SDL_Texture* TextureFor(const std::shared_ptr<const UiTexture>& texture);
    // Untextured triangles of the list, by their indices.
    void PaintPlain(const int* indices, uint32_t count);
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
    SDL_Surface* surface_ = nullptr; // owned, with renderer_, when offscreen
    std::unordered_map<uint64_t, Uploaded> textures_;
    std::vector<SDL_Vertex> vertices_;
};

} // namespace Platform::Ui
