#include "Platform/Render/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

namespace Platform {

namespace {

void SetError(std::string* error, std::string_view what) {
    if (error != nullptr) {
        *error = std::string(what) + ": " + SDL_GetError();
    }
}

void UseAlphaBlending(SDL_Renderer* renderer) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync)
    : renderer_(renderer), surface_(surface), vsync_(vsync) {
    UseAlphaBlending(renderer_);
}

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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        SetError(error, "cannot create the offscreen surface");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SetError(error, "cannot create the offscreen renderer");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, false));
}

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
    width = 0;
    height = 0;
    if (current_ != MainOutput) {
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
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // Clear replaces the pixels whatever the blend mode, so alpha lands in the target as given.
    SDL_RenderClear(renderer_);
}

RenderTargetId SdlRenderer::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        return MainOutput;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        return MainOutput;
    }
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
    SDL_DestroyTexture(it->second);
    targets_.erase(it);
}

bool SdlRenderer::SetTarget(RenderTargetId target) {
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
    if (it == targets_.end() || source == current_) {
        return;
    }
    const RenderPoint topLeft = Transform().ToOutput({dest.x, dest.y});
    const float scale = Transform().scale;
    const SDL_FRect rect{topLeft.x, topLeft.y, dest.width * scale, dest.height * scale};
    SDL_RenderCopyF(renderer_, it->second, nullptr, &rect);
}

std::vector<uint8_t> SdlRenderer::ReadPixels() {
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
    const RenderTargetId id = nextPicture_++;
    pictures_.emplace(id, Picture{texture, width, height});
    return id;
}

void SdlRenderer::DestroyPicture(RenderTargetId picture) {
    const auto it = pictures_.find(picture);
    if (it != pictures_.end()) {
        SDL_DestroyTexture(it->second.texture);
        pictures_.erase(it);
    }
}

void SdlRenderer::DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) {
    const auto it = pictures_.find(picture);
    if (it == pictures_.end()) {
        return;
    }
    // Blended as the geometry it stands for would be.
    SDL_SetTextureBlendMode(it->second.texture,
                            GetBlendMode() == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const Picture& p = it->second;
    for (const RenderPoint& at : topLeft) {
        const SDL_Rect rect{static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)), p.width, p.height};
        SDL_RenderCopy(renderer_, p.texture, nullptr, &rect);
    }
}

void SdlRenderer::Present() {
    if (surface_ == nullptr) {
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) {
    sdlVertices_.clear();
    bool opaque = true;
    for (const ColorVertex& v : vertices) {
        sdlVertices_.push_back({{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {0, 0}});
        opaque = opaque && v.color.a == 255;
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

void SdlRenderer::DrawFilledRect(const RenderRect& pixels, Color color) {
    // An opaque fill needs no blending, which lets the software renderer fill whole rows at once.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{pixels.x, pixels.y, pixels.width, pixels.height};
    SDL_RenderFillRectF(renderer_, &rect);
    UseAlphaBlending(renderer_);
}

} // namespace Platform
