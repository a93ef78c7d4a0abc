#include "Platform/Render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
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
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
    Settle();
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
    if (blendedTarget_ == target) {
        blendedTarget_ = MainOutput;
    }
    SDL_DestroyTexture(it->second);
    targets_.erase(it);
}

bool SdlRenderer::SetTarget(RenderTargetId target) {
    Settle();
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
    Settle();
    const RenderPoint topLeft = Transform().ToOutput({dest.x, dest.y});
    const float scale = Transform().scale;
    const SDL_FRect rect{topLeft.x, topLeft.y, dest.width * scale, dest.height * scale};
    SDL_RenderCopyF(renderer_, it->second, nullptr, &rect);
}

std::vector<uint8_t> SdlRenderer::ReadPixels() {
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

void SdlRenderer::DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) {
    const auto it = pictures_.find(picture);
    if (it == pictures_.end()) {
        return;
    }
    const Picture& p = it->second;
    if (GetBlendMode() == BlendMode::Additive) {
        if (uint8_t* pixels = BlendedPixels()) {
            for (const RenderPoint& at : topLeft) {
                const int left = static_cast<int>(std::floor(at.x));
                const int top = static_cast<int>(std::floor(at.y));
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
                            to[c] = static_cast<uint8_t>(std::min(255U, to[c] + from[c] * a / 255U));
                        }
                    }
                }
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

void SdlRenderer::Present() {
    Settle();
    if (surface_ == nullptr) {
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::SetBlendsItself(bool on) {
    Settle();
    blendsItself_ = on;
}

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
    blendedTarget_ = current_;
    blendedWidth_ = width;
    blendedHeight_ = height;
    changedTop_ = height;
    changedBottom_ = 0;
    return blended_.data();
}

void SdlRenderer::Settle() {
    if (blendedTarget_ == MainOutput) {
        return;
    }
    const RenderTargetId target = blendedTarget_;
    blendedTarget_ = MainOutput;
    if (changedBottom_ <= changedTop_) {
        return;
    }
    const auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    const SDL_Rect rows{0, changedTop_, blendedWidth_, changedBottom_ - changedTop_};
    SDL_UpdateTexture(it->second, &rows,
                      &blended_[static_cast<std::size_t>(changedTop_) * static_cast<std::size_t>(blendedWidth_) * 4],
                      blendedWidth_ * 4);
}

void SdlRenderer::BlendTriangles(std::span<const ColorVertex> vertices, std::span<const int> indices, Mix mode) {
    uint8_t* pixels = blended_.data();
    const int width = blendedWidth_;
    const int height = blendedHeight_;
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
        const int x0 = std::max(0, static_cast<int>(std::floor(minX - 0.5f)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(maxX - 0.5f)));
        const int y0 = std::max(0, static_cast<int>(std::floor(minY - 0.5f)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY - 0.5f)));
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
            uint8_t* to =
                pixels +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(lo)) * 4;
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
                if (mode == Mix::Replace) {
                    to[0] = static_cast<uint8_t>(r);
                    to[1] = static_cast<uint8_t>(g);
                    to[2] = static_cast<uint8_t>(b);
                    to[3] = static_cast<uint8_t>(alpha);
                    continue;
                }
                if (alpha == 0) {
                    continue;
                }
                if (mode == Mix::Add) {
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
                // As SDL blends a translucent pixel over another, to the same roundings.
                const auto over = [alpha](unsigned src, unsigned dst) {
                    return static_cast<uint8_t>(
                        (dst + ((static_cast<int>(src) - static_cast<int>(dst)) * static_cast<int>(alpha) >> 8)) &
                        0xff);
                };
                to[0] = over(r, to[0]);
                to[1] = over(g, to[1]);
                to[2] = over(b, to[2]);
                to[3] = static_cast<uint8_t>(alpha + (to[3] * (alpha ^ 0xffU) >> 8));
            }
            if (any) {
                changedTop_ = std::min(changedTop_, y);
                changedBottom_ = std::max(changedBottom_, y + 1);
            }
        }
    }
}

void SdlRenderer::DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) {
    bool opaque = true;
    for (const ColorVertex& v : vertices) {
        opaque = opaque && v.color.a == 255;
    }
    // SDL fills opaque shapes without blending at about the cost of doing it here.
    const bool additive = GetBlendMode() == BlendMode::Additive;
    if ((additive || !opaque) && BlendedPixels() != nullptr) {
        BlendTriangles(vertices, indices, additive ? Mix::Add : Mix::Over);
        return;
    }
    Settle();
    sdlVertices_.clear();
    for (const ColorVertex& v : vertices) {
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
