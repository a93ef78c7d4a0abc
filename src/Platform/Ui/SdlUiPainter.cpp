/*
 * Draws a UI draw list through an SDL renderer and, where the output is a software surface that
 * may be written, blends straight into its pixels. Paint converts the vertices to output pixels
 * once, then handles the batches in order as render target, textured or plain drawing. Upright
 * quads of one colour are picked out and filled as rectangles, while other triangles are gathered
 * into runs. SDL queues its work but direct blending writes at once, so sdlDrew_ notes possible
 * queued drawing and SettleSdl carries it out before a direct write.
 */
#include "Platform/Ui/SdlUiPainter.h"

#include "Platform/Render/Renderer.h"
#include "Platform/Render/SdlRenderer.h"
#include "Platform/Ui/UiDrawList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform::Ui {

namespace {

// The first vertex of the quad whose two triangles start at indices[at] (corners a, a+1, a+2 and a, a+2, a+3), or -1
// when they make none.
int QuadAt(const int* indices, uint32_t at, uint32_t count, std::size_t vertexCount) {
    if (at + 6 > count) {
        return -1;
    }
    // Indices 4, 5, 6, 4, 6, 7 give 4 when there are at least 8 vertices. The sign is tested
    // before the cast, since a negative index would turn into a huge unsigned number.
    const int a = indices[at];
    const bool quad = indices[at + 1] == a + 1 && indices[at + 2] == a + 2 && indices[at + 3] == a &&
                      indices[at + 4] == a + 2 && indices[at + 5] == a + 3 && a >= 0 &&
                      static_cast<std::size_t>(a) + 3 < vertexCount;
    return quad ? a : -1;
}

// Whether the four corners from v, in order, make a rectangle along the pixel axes.
template <class Vertex> bool IsUpright(const Vertex* v) {
    // The first side may be vertical or horizontal, so either winding and any starting corner
    // passes. Equality is exact: a quad tilted by a fraction of a pixel is drawn as triangles.
    return (v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
            v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y) ||
           (v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
            v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x);
}

// The two overloads let IsOneColour serve both SDL's vertices and those of the direct blending.
bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameColor(const Color& a, const Color& b) {
    return a == b;
}

template <class Vertex> bool IsOneColour(const Vertex* v) {
    return SameColor(v[0].color, v[1].color) && SameColor(v[0].color, v[2].color) && SameColor(v[0].color, v[3].color);
}

// The pixels the software renderer's triangles cover for an upright quad: its edges fall on whole pixels, rounded
// down, so right and bottom are the first pixels past it.
struct CoveredPixels {
    int left;
    int top;
    int right;
    int bottom;
};

template <class Vertex> CoveredPixels CoveredBy(const Vertex* v) {
    // Corners 0 and 2 lie opposite each other, so they give all four edges whichever corner comes
    // first. Edges at 10.6 and 20.4 become 10 and 20 and cover the pixels 10 to 19. Floor is used
    // rather than a cast because a cast would round -0.5 up to 0 instead of down to -1.
    const auto low = [](float p, float q) { return static_cast<int>(std::floor(std::min(p, q))); };
    const auto high = [](float p, float q) { return static_cast<int>(std::floor(std::max(p, q))); };
    return {low(v[0].position.x, v[2].position.x), low(v[0].position.y, v[2].position.y),
            high(v[0].position.x, v[2].position.x), high(v[0].position.y, v[2].position.y)};
}

} // namespace

SdlUiPainter::SdlUiPainter(SDL_Renderer* renderer, Renderer* targets) : renderer_(renderer), targets_(targets) {
    SDL_RendererInfo info{};
    // A failed query counts as not software, which keeps all drawing on SDL's own route.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlUiPainter::SdlUiPainter(SdlRenderer& renderer) : SdlUiPainter(renderer.Native(), &renderer) {
    // Lets BlendedOutput ask the renderer whether and where its pixels may be written, since this
    // painter has no surface of its own.
    owner_ = &renderer;
}

std::unique_ptr<SdlUiPainter> SdlUiPainter::Offscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error != nullptr) {
            *error = "offscreen size must be positive";
        }
        return nullptr;
    }
    // This format stores red, green, blue, alpha as bytes in that order on every platform, which
    // BlendedOutput requires and ReadPixels passes on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
        }
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
        }
        // The software renderer draws into the surface but does not own it, so the surface is
        // released separately here and in the destructor.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    auto painter = std::make_unique<SdlUiPainter>(renderer);
    // A set surface marks the painter as owner of both surface and renderer; without one, the
    // destructor leaves the renderer to whoever passed it in.
    painter->surface_ = surface;
    return painter;
}

SdlUiPainter::~SdlUiPainter() {
    // Textures belong to their renderer and go before it, and the surface goes last because the
    // renderer draws into it.
    for (const FillTile& tile : fillTiles_) {
        SDL_DestroyTexture(tile.texture);
    }
    for (auto& [id, uploaded] : textures_) {
        SDL_DestroyTexture(uploaded.sdl);
    }
    if (surface_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

int SdlUiPainter::Width() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return width;
}

int SdlUiPainter::Height() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return height;
}

void SdlUiPainter::Clear(Color color) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

// Gives the SDL copy of a texture, made at first use and refreshed when its version changes. Null
// for a missing or empty texture or when creation fails; Paint then draws the batch in its vertex
// colours alone.
SDL_Texture* SdlUiPainter::TextureFor(const std::shared_ptr<const UiTexture>& texture) {
    if (texture == nullptr || texture->Width() == 0 || texture->Height() == 0) {
        return nullptr;
    }
    Uploaded& uploaded = textures_[texture->Id()];
    if (uploaded.sdl == nullptr) {
        uploaded.sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->Width(),
                                         texture->Height());
        if (uploaded.sdl == nullptr) {
            // Takes out the empty entry that the lookup above inserted.
            textures_.erase(texture->Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(uploaded.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(uploaded.sdl, SDL_ScaleModeLinear);
        uploaded.texture = texture;
        // 0 stands for nothing uploaded yet, so the first upload relies on the texture's version
        // being something else.
        uploaded.version = 0;
    }
    if (uploaded.version != texture->Version()) {
        // The whole texture is replaced, from rows of 4 bytes per pixel without padding. The SDL
        // texture keeps the size it was created with, so a texture must keep its width and height
        // under one id.
        SDL_UpdateTexture(uploaded.sdl, nullptr, texture->Pixels().data(), texture->Width() * 4);
        uploaded.version = texture->Version();
    }
    return uploaded.sdl;
}

// Gives the surface that may be written directly, or null when everything has to go through SDL. A
// painter with an owner follows the owner's answer; an offscreen one also needs the expected byte
// order and a surface that can be reached without locking.
SDL_Surface* SdlUiPainter::BlendedOutput() {
    if (!software_) {
        return nullptr;
    }
    SDL_Surface* output = nullptr;
    if (owner_ != nullptr) {
        output = owner_->BlendsItself() ? owner_->OutputSurface() : nullptr;
    } else if (blendsItself_ && surface_ != nullptr && surface_->format->format == SDL_PIXELFORMAT_RGBA32 &&
               !SDL_MUSTLOCK(surface_)) {
        output = surface_;
    }
    // Drawing into a render target leaves the output's pixels alone.
    return output != nullptr && SDL_GetRenderTarget(renderer_) == nullptr ? output : nullptr;
}

// Without the flush, drawing queued earlier would be carried out after the direct write and cover
// it.
void SdlUiPainter::SettleSdl() {
    if (sdlDrew_) {
        SDL_RenderFlush(renderer_);
        sdlDrew_ = false;
    }
}

void SdlUiPainter::Paint(const UiDrawList& list, const CanvasTransform& transform) {
    SDL_Surface* output = BlendedOutput();
    // Indices count from the start of the whole list, so all vertices are converted and not only
    // those of one batch. The buffers are members and keep their memory between frames.
    vertices_.resize(list.Vertices().size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const UiVertex& v = list.Vertices()[i];
        vertices_[i].position = {v.x * transform.scale + transform.offsetX, v.y * transform.scale + transform.offsetY};
        vertices_[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        vertices_[i].tex_coord = {v.u, v.v};
    }
    PixelCanvas canvas;
    if (output != nullptr) {
        // The same output positions and colours again, in the form the direct blending takes.
        plain_.resize(vertices_.size());
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            const UiVertex& v = list.Vertices()[i];
            plain_[i] = {{vertices_[i].position.x, vertices_[i].position.y}, v.color};
        }
        canvas = PixelCanvas::Whole(static_cast<uint8_t*>(output->pixels), output->w, output->h, output->pitch);
        // Clear or other drawing may have queued work before this call, so the first direct write
        // has to flush even if this list has drawn nothing through SDL yet.
        sdlDrew_ = true;
    }
    for (const UiDrawBatch& batch : list.Batches()) {
        if (batch.clipped) {
            const RenderPoint low = transform.ToOutput({batch.clip.x, batch.clip.y});
            const RenderPoint high =
                transform.ToOutput({batch.clip.x + batch.clip.width, batch.clip.y + batch.clip.height});
            // Rounded outwards, so pixels that the clip only touches stay visible: an extent from
            // 10.4 to 20.2 becomes 10 with width 11, up to but not including 21.
            const SDL_Rect clip{static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(low.y)),
                                static_cast<int>(std::ceil(high.x) - std::floor(low.x)),
                                static_cast<int>(std::ceil(high.y) - std::floor(low.y))};
            // SDL and the canvas both get the clip, because one textured batch can be drawn partly
            // by each.
            SDL_RenderSetClipRect(renderer_, &clip);
            canvas.ClipTo(clip.x, clip.y, clip.x + clip.w, clip.y + clip.h);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
            canvas.ClipTo(0, 0, canvas.width, canvas.height);
        }
        if (batch.target != 0) {
            // Without a renderer for targets the batch is left out. Otherwise it is drawn through
            // the renderer and has to be flushed before the next direct write.
            if (targets_ != nullptr) {
                targets_->DrawTarget(batch.target, batch.dest);
                sdlDrew_ = true;
            }
            continue;
        }
        if (batch.indexCount == 0) {
            continue;
        }
        SDL_Texture* texture = TextureFor(batch.texture);
        if (texture != nullptr && output != nullptr) {
            // The SDL texture goes along for the triangles that cannot be blended directly.
            BlendTextured(canvas, *batch.texture, texture, list.Indices().data() + batch.firstIndex, batch.indexCount);
            continue;
        }
        if (texture != nullptr) {
            SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                               list.Indices().data() + batch.firstIndex, static_cast<int>(batch.indexCount));
            sdlDrew_ = true;
            continue;
        }
        if (output != nullptr) {
            // Once is enough for the batch, since BlendPlain gives nothing to SDL. BlendTextured
            // can switch between both routes and settles before each quad instead.
            SettleSdl();
            BlendPlain(canvas, list.Indices().data() + batch.firstIndex, batch.indexCount);
            continue;
        }
        PaintPlain(list.Indices().data() + batch.firstIndex, batch.indexCount);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The cache only watches the textures and does not keep them alive; once the last owner lets
    // go, the SDL copy is destroyed here at the end of a paint.
    std::erase_if(textures_, [](auto& entry) {
        if (entry.second.texture.expired()) {
            SDL_DestroyTexture(entry.second.sdl);
            return true;
        }
        return false;
    });
}

void SdlUiPainter::PaintPlain(const int* indices, uint32_t count) {
    // Dimmers, panels and bars are upright quads of one colour: a rectangle fill blends them row by row, where the
    // software renderer blends a translucent triangle through a temporary surface of its own. Anything else stays
    // triangles, in its order.
    uint32_t run = 0;
    // Triangles from run up to end are waiting to be drawn. They go out before each rectangle, so
    // overlapping shapes keep the order of the list: with two loose triangles at 0 to 5 and a quad
    // at 6, flush(6) draws the two, the quad is filled, and run moves on to 12.
    const auto flush = [&](uint32_t end) {
        if (end > run) {
            // Untextured triangles blend by the draw blend mode, which a fill below may have left off.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices + run,
                               static_cast<int>(end - run));
        }
    };
    uint32_t at = 0;
    while (at + 3 <= count) {
        const int a = QuadAt(indices, at, count, vertices_.size());
        if (a < 0) {
            // Moves on by one triangle and not by six indices, so a quad is still found after an
            // odd number of loose triangles. The triangle passed over stays in the run.
            at += 3;
            continue;
        }
        const SDL_Vertex* v = &vertices_[static_cast<std::size_t>(a)];
        if (!IsUpright(v) || !IsOneColour(v)) {
            at += 3;
            continue;
        }
        flush(at);
        const CoveredPixels covered = CoveredBy(v);
        const SDL_Rect rect{covered.left, covered.top, covered.right - covered.left, covered.bottom - covered.top};
        // Alpha 1 to 254 is blended and 255 simply overwrites. With alpha 0 or an area that covers
        // no whole pixel nothing is drawn, but the quad still counts as done and does not return
        // as triangles.
        if (rect.w > 0 && rect.h > 0 && v[0].color.a != 0 && v[0].color.a != 255) {
            FillTranslucent(rect, v[0].color);
        } else if (rect.w > 0 && rect.h > 0 && v[0].color.a != 0) {
            SDL_SetRenderDrawBlendMode(renderer_, v[0].color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a);
            SDL_RenderFillRect(renderer_, &rect);
        }
        at += 6;
        run = at;
    }
    flush(count);
    // An opaque fill may have left blending off, and later drawing with this renderer would take
    // that over.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Reads plain_, so Paint must have filled it for this list, and writes pixels at once, so SDL's
// queue must be settled before the call.
void SdlUiPainter::BlendPlain(PixelCanvas& canvas, const int* indices, uint32_t count) {
    // Upright quads of one colour are filled as rectangles, as PaintPlain does; the rest are triangles.
    uint32_t run = 0;
    const auto flush = [&](uint32_t end) {
        if (end > run) {
            BlendTriangles(canvas, plain_, {indices + run, end - run}, PixelMix::Over);
        }
    };
    uint32_t at = 0;
    while (at + 3 <= count) {
        const int a = QuadAt(indices, at, count, plain_.size());
        if (a < 0) {
            at += 3;
            continue;
        }
        const ColorVertex* v = &plain_[static_cast<std::size_t>(a)];
        if (!IsUpright(v) || !IsOneColour(v)) {
            at += 3;
            continue;
        }
        // The waiting triangles are blended first, because the rectangle may lie over them.
        flush(at);
        const CoveredPixels covered = CoveredBy(v);
        BlendRectangle(canvas, covered.left, covered.top, covered.right, covered.bottom, v[0].color);
        at += 6;
        run = at;
    }
    flush(count);
}

void SdlUiPainter::BlendTextured(PixelCanvas& canvas, const UiTexture& picture, SDL_Texture* texture,
                                 const int* indices, uint32_t count) {
    uint32_t run = 0;
    // These triangles are only queued, so the flag is set again and the next quad blended directly
    // settles them first.
    const auto flush = [&](uint32_t end) {
        if (end > run) {
            SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices + run,
                               static_cast<int>(end - run));
            sdlDrew_ = true;
        }
    };
    const int textureWidth = picture.Width();
    const int textureHeight = picture.Height();
    uint32_t at = 0;
    while (at + 3 <= count) {
        const int a = QuadAt(indices, at, count, vertices_.size());
        if (a < 0) {
            at += 3;
            continue;
        }
        const SDL_Vertex* v = &vertices_[static_cast<std::size_t>(a)];
        // An upright quad of one colour whose texture coordinates run along its sides, as SDL's triangles draw
        // it: corners cut to whole pixels and whole texels, each pixel taking the texel at its centre's place on
        // the line from the first corner's texel to the one before the last corner's. Flipped or turned ones
        // stay triangles.
        const SDL_Vertex* topLeft = v;
        const SDL_Vertex* bottomRight = v;
        bool aligned = IsOneColour(v);
        // Each side must be vertical on screen and in the picture, or horizontal in both. Exactly
        // one of the two may hold: a slanted side or a picture turned by 90 degrees gives neither,
        // a side without length gives both, and all of these are refused. The same pass finds the
        // corners nearest to and farthest from the output's origin, wherever the quad starts.
        for (int i = 0; i < 4 && aligned; ++i) {
            const SDL_Vertex& p = v[i];
            const SDL_Vertex& q = v[(i + 1) % 4];
            const bool vertical = p.position.x == q.position.x && p.tex_coord.x == q.tex_coord.x;
            const bool horizontal = p.position.y == q.position.y && p.tex_coord.y == q.tex_coord.y;
            aligned = vertical != horizontal;
            if (p.position.x <= topLeft->position.x && p.position.y <= topLeft->position.y) {
                topLeft = &p;
            }
            if (p.position.x >= bottomRight->position.x && p.position.y >= bottomRight->position.y) {
                bottomRight = &p;
            }
        }
        PicturePart part{picture.Pixels().data(), textureWidth, 0, 0, 0, 0};
        const auto inside = [](float c) { return c >= 0.0f && c <= 1.0f; };
        // A coordinate outside 0 to 1 would lead to texels outside the picture, which BlendPicture
        // reads straight from memory.
        aligned = aligned && inside(topLeft->tex_coord.x) && inside(topLeft->tex_coord.y) &&
                  inside(bottomRight->tex_coord.x) && inside(bottomRight->tex_coord.y);
        if (aligned) {
            const auto wide = static_cast<float>(textureWidth);
            const auto high = static_cast<float>(textureHeight);
            part.x = static_cast<int>(topLeft->tex_coord.x * wide);
            part.y = static_cast<int>(topLeft->tex_coord.y * high);
            // The distance from the first texel to the last, not their number: 0.25 to 0.75 of a
            // picture 64 wide gives x 16 and w 31, the texels 16 to 47, and w 0 is a single texel.
            // A mirrored picture runs from 1 to 0, which gives 0 - 1 - 64 = -65 and fails the test
            // below.
            part.w = static_cast<int>(bottomRight->tex_coord.x * wide) - 1 - part.x;
            part.h = static_cast<int>(bottomRight->tex_coord.y * high) - 1 - part.y;
            aligned = part.w >= 0 && part.h >= 0 && part.x + part.w < textureWidth && part.y + part.h < textureHeight;
        }
        if (!aligned) {
            at += 3;
            continue;
        }
        flush(at);
        // Has to follow flush, which may just have queued the triangles that belong under this
        // quad.
        SettleSdl();
        const SDL_Color& tint = v[0].color;
        const int left = static_cast<int>(topLeft->position.x);
        const int top = static_cast<int>(topLeft->position.y);
        // Width and height come from the two cut edges and not from the exact length: 10.6 to 20.4
        // gives left 10 and width 10.
        BlendPicture(canvas, part, left, top, static_cast<int>(bottomRight->position.x) - left,
                     static_cast<int>(bottomRight->position.y) - top, {tint.r, tint.g, tint.b, tint.a});
        at += 6;
        run = at;
    }
    flush(count);
}

// Covers a large translucent rectangle with copies of a small texture of its colour when the
// renderer is a software one. A plain blended fill serves for other renderers, for small areas and
// when no texture can be made.
void SdlUiPainter::FillTranslucent(const SDL_Rect& rect, const SDL_Color& color) {
    const auto fill = [&] {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &rect);
    };
    // Small fills cost less than the copies' setting up.
    if (!software_ || rect.w * rect.h < FillTileSide * FillTileSide) {
        fill();
        return;
    }
    // Red is in the lowest byte, so (1, 2, 3, 4) packs to 0x04030201. The key also serves as the
    // pixel value of the tile, which in little-endian memory gives the bytes red, green, blue,
    // alpha that the texture format expects.
    const uint32_t key = static_cast<uint32_t>(color.r) | static_cast<uint32_t>(color.g) << 8 |
                         static_cast<uint32_t>(color.b) << 16 | static_cast<uint32_t>(color.a) << 24;
    SDL_Texture* tile = nullptr;
    for (const FillTile& made : fillTiles_) {
        if (made.color == key) {
            tile = made.texture;
        }
    }
    if (tile == nullptr) {
        // Screens show a handful of dimmer and panel colours; a set grown past that starts over.
        if (fillTiles_.size() >= 16) {
            for (const FillTile& made : fillTiles_) {
                SDL_DestroyTexture(made.texture);
            }
            fillTiles_.clear();
        }
        tile =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, FillTileSide, FillTileSide);
        if (tile == nullptr) {
            fill();
            return;
        }
        const std::vector<uint32_t> pixels(static_cast<std::size_t>(FillTileSide) * FillTileSide, key);
        SDL_UpdateTexture(tile, nullptr, pixels.data(), FillTileSide * 4);
        SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
        // Kept for later fills of the same colour and destroyed with the set or with the painter.
        fillTiles_.push_back({key, tile});
    }
    for (int y = rect.y; y < rect.y + rect.h; y += FillTileSide) {
        for (int x = rect.x; x < rect.x + rect.w; x += FillTileSide) {
            // The last column and row are cut to what is left: a width of two and a half tiles
            // takes two full copies and one of half width. Copies must not overlap, since a pixel
            // blended twice would show as a seam.
            const SDL_Rect part{0, 0, std::min(FillTileSide, rect.x + rect.w - x),
                                std::min(FillTileSide, rect.y + rect.h - y)};
            const SDL_Rect to{x, y, part.w, part.h};
            SDL_RenderCopy(renderer_, tile, &part, &to);
        }
    }
}

// Returns the offscreen picture from the top row down, 4 bytes per pixel without padding, or
// nothing for a painter that has no surface of its own.
std::vector<uint8_t> SdlUiPainter::ReadPixels() const {
    if (surface_ == nullptr) {
        return {};
    }
    // Drawing still in SDL's queue would be absent from the surface.
    SDL_RenderFlush(renderer_);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h) * 4);
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y) {
        // Copied row by row because the surface's pitch may be longer than the visible row.
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->w) * 4,
                    static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                    static_cast<std::size_t>(surface_->w) * 4);
    }
    SDL_UnlockSurface(surface_);
    return pixels;
}

} // namespace Platform::Ui
