/*
 * Draws through an SDL renderer, either for a window or into a surface in memory. On the software
 * renderer, translucent and additive shapes bound for a render target can instead be blended here,
 * in a copy of the target's pixels held in blended_. BlendedPixels loads that copy, drawing widens
 * the span of changed rows, and Settle writes those rows back to the texture. While blendedTarget_
 * names a target the copy may be newer than its texture, so methods that draw, read or switch
 * targets through SDL must settle first.
 */
#include "Platform/Render/SdlRenderer.h"

#include "Platform/Render/PixelBlend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {

namespace {

// SDL keeps one last error message, so this must run right after the failing call, before cleanup
// can replace it.
void SetError(std::string* error, std::string_view what) {
    if (error != nullptr) {
        *error = std::string(what) + ": " + SDL_GetError();
    }
}

// The resting state of the draw blend mode: methods that change it for one shape call this
// afterwards.
void UseAlphaBlending(SDL_Renderer* renderer) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

} // namespace

// Takes over the renderer and, when given, the surface; the destructor releases both. If SDL
// cannot describe the renderer, it counts as not software and the blending in memory stays off.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync)
    : renderer_(renderer), surface_(surface), vsync_(vsync) {
    UseAlphaBlending(renderer_);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Tries an accelerated renderer, then a software one, then a software one without vsync. The last
// try is made only if vsync was asked for, since otherwise it would repeat the one before. The
// window stays the caller's.
std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync, std::string* error) {
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    }
    if (renderer == nullptr && vsyncFlag != 0) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        SetError(error, "cannot create a renderer for the window");
        return nullptr;
    }
    SDL_RendererInfo info{};
    // Asked of the renderer itself, because the one finally made may lack the vsync that was
    // requested.
    const bool hasVsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, hasVsync));
}

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error != nullptr) {
            *error = "offscreen size must be positive, got " + std::to_string(width) + " x " + std::to_string(height);
        }
        return nullptr;
    }
    // RGBA32 names the byte order in memory, red first, on little- and big-endian machines alike.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        SetError(error, "cannot create the offscreen surface");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        // The surface is not yet owned by an SdlRenderer here, so it has to be freed by hand.
        SetError(error, "cannot create the offscreen renderer");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, false));
}

// The order matters: destroying an SDL renderer also frees its textures, so they go first, and the
// surface goes last because the software renderer draws into it.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, texture] : targets_) {
        SDL_DestroyTexture(texture);
    }
    for (auto& [id, picture] : pictures_) {
        SDL_DestroyTexture(picture.texture);
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderer::OutputSize(int& width, int& height) const {
    // Zeroed first, so a failed query reads as an empty output, which ReadPixels answers with no
    // pixels.
    width = 0;
    height = 0;
    if (current_ != MainOutput) {
        // The lookup relies on current_ naming a live target, which is why DestroyTarget switches
        // away from a target before erasing it.
        SDL_QueryTexture(targets_.at(current_), nullptr, nullptr, &width, &height);
    } else {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
}

int SdlRenderer::OutputWidth() const {
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    return width;
}

int SdlRenderer::OutputHeight() const {
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    return height;
}

void SdlRenderer::Clear(Color color) {
    // Rows still waiting in memory would otherwise be written back later, over the cleared
    // picture.
    Settle();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // Clear replaces the pixels whatever the blend mode, so alpha lands in the target as given.
    SDL_RenderClear(renderer_);
}

RenderTargetId SdlRenderer::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        // MainOutput is 0, the value that stands for failure.
        return MainOutput;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        return MainOutput;
    }
    // Copies of the target blend by its alpha until SetTargetOpaque says otherwise.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const RenderTargetId id = nextTarget_++;
    targets_.emplace(id, texture);
    return id;
}

void SdlRenderer::DestroyTarget(RenderTargetId target) {
    const auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    if (current_ == target) {
        SetTarget(MainOutput);
    }
    // The copy is forgotten, not written back, as its texture is about to go.
    if (blendedTarget_ == target) {
        blendedTarget_ = MainOutput;
    }
    SDL_DestroyTexture(it->second);
    targets_.erase(it);
}

bool SdlRenderer::SetTarget(RenderTargetId target) {
    // Done before the switch, and even for an unknown id, so the copy in memory never outlives its
    // target's turn as the current one.
    Settle();
    // A null texture tells SDL to draw to the main output again.
    SDL_Texture* texture = nullptr;
    if (target != MainOutput) {
        const auto it = targets_.find(target);
        if (it == targets_.end()) {
            return false;
        }
        texture = it->second;
    }
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        return false;
    }
    current_ = target;
    UseAlphaBlending(renderer_);
    return true;
}

void SdlRenderer::DrawTarget(RenderTargetId source, const RenderRect& dest) {
    const auto it = targets_.find(source);
    // A target cannot be copied onto itself: its texture would be read while being drawn into.
    if (it == targets_.end() || source == current_) {
        return;
    }
    Settle();
    const RenderPoint topLeft = Transform().ToOutput({dest.x, dest.y});
    const float scale = Transform().scale;
    const SDL_FRect rect{topLeft.x, topLeft.y, dest.width * scale, dest.height * scale};
    // How the copy mixes is decided by the source texture's own blend mode, not by the current
    // blend mode.
    SDL_RenderCopyF(renderer_, it->second, nullptr, &rect);
}

// No method here sets the blending back, so the mark lasts as long as the target.
void SdlRenderer::SetTargetOpaque(RenderTargetId target) {
    // A graphics card blends a copy at no cost: only the software renderer is spared the blending.
    if (!software_) {
        return;
    }
    const auto it = targets_.find(target);
    if (it != targets_.end()) {
        SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_NONE);
    }
}

std::vector<uint8_t> SdlRenderer::ReadPixels() {
    // Brings the texture up to date first, or shapes blended in memory would be absent from the
    // result.
    Settle();
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    if (width <= 0 || height <= 0) {
        return {};
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
        return {};
    }
    return pixels;
}

RenderTargetId SdlRenderer::CreatePicture(int width, int height, std::span<const uint8_t> rgba) {
    // The buffer must match exactly: a 2 x 2 picture takes 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return 0;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return 0;
    }
    SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
    // Pictures count separately from targets, so the same number may name one of each.
    const RenderTargetId id = nextPicture_++;
    // The pixels are kept beside the texture because DrawPicture's own loop reads them from
    // memory.
    pictures_.emplace(id, Picture{texture, width, height, {rgba.begin(), rgba.end()}});
    return id;
}

void SdlRenderer::DestroyPicture(RenderTargetId picture) {
    const auto it = pictures_.find(picture);
    if (it != pictures_.end()) {
        SDL_DestroyTexture(it->second.texture);
        pictures_.erase(it);
    }
}

// Additive copies are blended here when the target's pixels can be had in memory; every other
// case, including a failed read of the target, goes through SDL.
void SdlRenderer::DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) {
    const auto it = pictures_.find(picture);
    if (it == pictures_.end()) {
        return;
    }
    const Picture& p = it->second;
    if (GetBlendMode() == BlendMode::Additive) {
        if (uint8_t* pixels = BlendedPixels()) {
            for (const RenderPoint& at : topLeft) {
                // Floored, not cut: -0.5 becomes -1, where a plain cast would give 0 and shift the
                // picture.
                const int left = static_cast<int>(std::floor(at.x));
                const int top = static_cast<int>(std::floor(at.y));
                // The visible part in the picture's own columns and rows. A picture 10 wide at
                // left = -3 on a target 100 wide shows columns 3 to 9; at left = 95 it shows 0 to
                // 4.
                const int x0 = std::max(0, -left);
                const int x1 = std::min(p.width, blendedWidth_ - left);
                const int y0 = std::max(0, -top);
                const int y1 = std::min(p.height, blendedHeight_ - top);
                for (int y = y0; y < y1; ++y) {
                    const uint8_t* from = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                                                   static_cast<std::size_t>(x0)) *
                                                  4];
                    uint8_t* to =
                        pixels + (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(blendedWidth_) +
                                  static_cast<std::size_t>(left + x0)) *
                                     4;
                    for (int x = x0; x < x1; ++x, from += 4, to += 4) {
                        const unsigned a = from[3];
                        if (a == 0) {
                            continue;
                        }
                        for (int c = 0; c < 3; ++c) {
                            // Colour times alpha, rounded down, is added and held at 255. Adding
                            // 100 at alpha 128 to 200 gives 200 + 50 = 250; adding 200 gives 300,
                            // held at 255. The target's alpha byte is left alone.
                            to[c] = static_cast<uint8_t>(std::min(255U, to[c] + from[c] * a / 255U));
                        }
                    }
                }
                // A copy wholly above or below the target must not widen the span, which has to
                // stay within the target's rows.
                if (y1 > y0) {
                    changedTop_ = std::min(changedTop_, top + y0);
                    changedBottom_ = std::max(changedBottom_, top + y1);
                }
            }
            return;
        }
    }
    Settle();
    // Blended as the geometry it stands for would be.
    SDL_SetTextureBlendMode(it->second.texture,
                            GetBlendMode() == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    for (const RenderPoint& at : topLeft) {
        const SDL_Rect rect{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)), p.width, p.height};
        SDL_RenderCopy(renderer_, p.texture, nullptr, &rect);
    }
}

// An offscreen renderer has no window to show, so settling is all that happens.
void SdlRenderer::Present() {
    Settle();
    if (surface_ == nullptr) {
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::SetBlendsItself(bool on) {
    // Earlier blending reaches the texture before the way of drawing changes.
    Settle();
    blendsItself_ = on;
}

// Gives the current target's pixels for blending in memory, or null when SDL must draw: not the
// software renderer, switched off, the main output, or a failed read. Repeated calls reuse the
// copy until something settles it, so a run of translucent shapes costs one read.
uint8_t* SdlRenderer::BlendedPixels() {
    if (!software_ || !blendsItself_ || current_ == MainOutput) {
        return nullptr;
    }
    if (blendedTarget_ == current_) {
        return blended_.data();
    }
    Settle();
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(targets_.at(current_), nullptr, nullptr, &width, &height) != 0 || width <= 0 || height <= 0) {
        return nullptr;
    }
    blended_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Reading settles what SDL still has queued for the target, so the pixels here are the target's as drawn.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, blended_.data(), width * 4) != 0) {
        return nullptr;
    }
    // Claimed only after the read succeeded, so a failed one leaves no copy that Settle would
    // write back.
    blendedTarget_ = current_;
    blendedWidth_ = width;
    blendedHeight_ = height;
    // An empty span, top below bottom, that the first change replaces by taking minimum and
    // maximum: rows 10 to 20 of a target 100 high turn (100, 0) into (10, 20).
    changedTop_ = height;
    changedBottom_ = 0;
    return blended_.data();
}

// Needs a copy loaded by BlendedPixels. Whole starts with no changed rows, so the span gathered by
// earlier shapes is carried over; without that, their rows would not be written back.
PixelCanvas SdlRenderer::BlendedCanvas() {
    PixelCanvas canvas = PixelCanvas::Whole(blended_.data(), blendedWidth_, blendedHeight_, blendedWidth_ * 4);
    canvas.changedTop = changedTop_;
    canvas.changedBottom = changedBottom_;
    return canvas;
}

// The surface is handed out only when its pixels can be reached directly, as red-first bytes and
// without locking. It remains owned by this renderer.
SDL_Surface* SdlRenderer::OutputSurface() {
    if (!software_ || surface_ == nullptr || surface_->format->format != SDL_PIXELFORMAT_RGBA32 ||
        SDL_MUSTLOCK(surface_)) {
        return nullptr;
    }
    return surface_;
}

void SdlRenderer::Settle() {
    if (blendedTarget_ == MainOutput) {
        return;
    }
    const RenderTargetId target = blendedTarget_;
    // Given up before the early returns, so in every case the next BlendedPixels reads the target
    // afresh.
    blendedTarget_ = MainOutput;
    if (changedBottom_ <= changedTop_) {
        return;
    }
    const auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    // Only the changed rows are uploaded, the bottom one excluded. For a target 50 wide with rows
    // 10 to 20 changed, that is 10 rows starting at byte 10 * 50 * 4 = 2000.
    const SDL_Rect rows{0, changedTop_, blendedWidth_, changedBottom_ - changedTop_};
    SDL_UpdateTexture(it->second, &rows,
                      &blended_[static_cast<std::size_t>(changedTop_) * static_cast<std::size_t>(blendedWidth_) * 4],
                      blendedWidth_ * 4);
}

void SdlRenderer::DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) {
    bool opaque = true;
    for (const ColorVertex& v : vertices) {
        opaque = opaque && v.color.a == 255;
    }
    // SDL fills opaque shapes without blending at about the cost of doing it here.
    const bool additive = GetBlendMode() == BlendMode::Additive;
    // BlendedPixels is asked last, so opaque shapes do not cause a read of the target. Additive
    // ones need blending even at full alpha.
    if ((additive || !opaque) && BlendedPixels() != nullptr) {
        PixelCanvas canvas = BlendedCanvas();
        BlendTriangles(canvas, vertices, indices, additive ? PixelMix::Add : PixelMix::Over);
        // The canvas is a separate value, so the span it widened must be taken back for Settle to
        // see.
        changedTop_ = canvas.changedTop;
        changedBottom_ = canvas.changedBottom;
        return;
    }
    Settle();
    sdlVertices_.clear();
    for (const ColorVertex& v : vertices) {
        // The texture coordinates are zero because the shape has no texture.
        sdlVertices_.push_back({{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {0, 0}});
    }
    SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (GetBlendMode() == BlendMode::Additive) {
        blend = SDL_BLENDMODE_ADD;
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderGeometry(renderer_, nullptr, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()), indices.data(),
                       static_cast<int>(indices.size()));
    UseAlphaBlending(renderer_);
}

// Replaces the base class's two triangles with a single SDL fill. Settling first keeps the drawing
// order: shapes blended in memory before this one must lie beneath it.
void SdlRenderer::DrawFilledRect(const RenderRect& pixels, Color color) {
    Settle();
    // An opaque fill needs no blending, which lets the software renderer fill whole rows at once.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{pixels.x, pixels.y, pixels.width, pixels.height};
    SDL_RenderFillRectF(renderer_, &rect);
    UseAlphaBlending(renderer_);
}

} // namespace Platform
