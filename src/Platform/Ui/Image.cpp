/*
 * Turns a sprite or a plain colour into triangles for the draw list. Paint works out the final
 * colour once and picks the shape: a single quad, nine slices or a partial fill. Each shape is
 * laid out in the rectangle's local units and put through the context's Map, while texture
 * coordinates come from UvOf. Local y grows upwards and v grows downwards, so the bottom edge is
 * always paired with v1.
 */
#include "Platform/Ui/Image.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiDrawList.h"
#include "Platform/Ui/UiVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Platform::Ui {

namespace {

// The sprite's rectangle as texture coordinates: u0/u1 left/right, v0/v1 top/bottom.
struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// Converts the sprite's pixel rectangle to fractions of its texture: x 64 and width 32 in a 256
// wide texture give u from 0.25 to 0.375. Without a usable texture the full 0 to 1 range is
// returned, which also avoids dividing by zero.
UvRect UvOf(const Sprite* sprite) {
    if (sprite == nullptr || sprite->texture == nullptr || sprite->texture->Width() == 0 ||
        sprite->texture->Height() == 0) {
        return {};
    }
    const auto w = static_cast<float>(sprite->texture->Width());
    const auto h = static_cast<float>(sprite->texture->Height());
    return {sprite->rect.x / w, sprite->rect.y / h, (sprite->rect.x + sprite->rect.width) / w,
            (sprite->rect.y + sprite->rect.height) / h};
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

void Image::Paint(PaintContext& context) const {
    const Color final = FinalColor(context);
    // Tested after quantizing, so an alpha too faint for one 8-bit step draws nothing.
    if (final.a == 0) {
        return;
    }
    // A sliced image without a sprite has no borders to read and falls through to the plain quad.
    if (type == ImageType::Sliced && sprite != nullptr) {
        PaintSliced(context, final);
        return;
    }
    if (type == ImageType::Filled) {
        PaintFilled(context, final);
        return;
    }
    const UiRect r = Rect()->Rect();
    const UvRect uv = UvOf(sprite.get());
    // Corners run lower-left, upper-left, upper-right, lower-right, and the texture coordinates
    // must follow the same order.
    context.list.AddQuad(sprite != nullptr ? sprite->texture : nullptr,
                         {context.Map(r.x, r.y), context.Map(r.x, r.YMax()), context.Map(r.XMax(), r.YMax()),
                          context.Map(r.XMax(), r.y)},
                         {RenderPoint{uv.u0, uv.v1}, {uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}}, final);
}

void Image::PaintSliced(PaintContext& context, Color final) const {
    const UiRect r = Rect()->Rect();
    const UvRect uv = UvOf(sprite.get());
    // Falls back to 1 so that the border divisions below stay defined without a texture.
    const auto texW = static_cast<float>(sprite->texture != nullptr ? sprite->texture->Width() : 1);
    const auto texH = static_cast<float>(sprite->texture != nullptr ? sprite->texture->Height() : 1);
    // The scale changes how thick the borders are drawn, not which part of the texture they show;
    // the coordinates below use the unscaled borders.
    float left = sprite->borderLeft * borderScale;
    float right = sprite->borderRight * borderScale;
    float bottom = sprite->borderBottom * borderScale;
    float top = sprite->borderTop * borderScale;
    // Borders wider than the rectangle shrink together so that the middle never turns inside out.
    if (left + right > r.width && left + right > 0.0f) {
        // Borders of 30 and 10 in a width of 20 shrink by 0.5 to 15 and 5, which leaves no middle.
        const float shrink = r.width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (top + bottom > r.height && top + bottom > 0.0f) {
        const float shrink = r.height / (top + bottom);
        top *= shrink;
        bottom *= shrink;
    }
    const float xs[4] = {r.x, r.x + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.y, r.y + bottom, r.YMax() - top, r.YMax()};
    const float us[4] = {uv.u0, uv.u0 + sprite->borderLeft / texW, uv.u1 - sprite->borderRight / texW, uv.u1};
    // v runs from the top of the texture, y from the bottom of the rectangle.
    const float vs[4] = {uv.v1, uv.v1 - sprite->borderBottom / texH, uv.v0 + sprite->borderTop / texH, uv.v0};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Skips cells with no area, so a sprite without borders ends up as one quad.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                continue;
            }
            context.list.AddQuad(sprite->texture,
                                 {context.Map(xs[column], ys[row]), context.Map(xs[column], ys[row + 1]),
                                  context.Map(xs[column + 1], ys[row + 1]), context.Map(xs[column + 1], ys[row])},
                                 {RenderPoint{us[column], vs[row]},
                                  {us[column], vs[row + 1]},
                                  {us[column + 1], vs[row + 1]},
                                  {us[column + 1], vs[row]}},
                                 final);
        }
    }
}

void Image::PaintFilled(PaintContext& context, Color final) const {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    const UiRect r = Rect()->Rect();
    const UvRect uv = UvOf(sprite.get());
    const std::shared_ptr<const UiTexture> texture = sprite != nullptr ? sprite->texture : nullptr;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const bool horizontal = fillMethod == FillMethod::Horizontal;
        // The fill grows from the left or the bottom edge, and the texture is cut at the same
        // fraction, so the picture is uncovered rather than squeezed.
        const float x1 = horizontal ? r.x + r.width * amount : r.XMax();
        const float y1 = horizontal ? r.YMax() : r.y + r.height * amount;
        const float u1 = horizontal ? Lerp(uv.u0, uv.u1, amount) : uv.u1;
        // Counted from the bottom: with v from 0 to 1, an amount of 0.25 puts the upper edge at
        // 0.75.
        const float vTop = horizontal ? uv.v0 : Lerp(uv.v1, uv.v0, amount);
        context.list.AddQuad(texture,
                             {context.Map(r.x, r.y), context.Map(r.x, y1), context.Map(x1, y1), context.Map(x1, r.y)},
                             {RenderPoint{uv.u0, uv.v1}, {uv.u0, vTop}, {u1, vTop}, {u1, uv.v1}}, final);
        return;
    }
    // Radial: clockwise from straight up. Between the corners the edge is straight, so the fan needs points only
    // at the corners' angles and at the end.
    const Vec2 centre = r.Center();
    const float halfW = r.width * 0.5f;
    const float halfH = r.height * 0.5f;
    const float endAngle = 360.0f * amount;
    // Measured from the vertical, hence width before height; a square gives 45 degrees. The other
    // three corners follow by symmetry.
    const float toCorner = std::atan2(halfW, halfH) * 180.0f / std::numbers::pi_v<float>;
    std::vector<float> angles = {0.0f};
    // The corners are listed in rising order, which the fan needs. A half-filled square gets the
    // angles 0, 45, 135 and 180.
    for (const float corner : {toCorner, 180.0f - toCorner, 180.0f + toCorner, 360.0f - toCorner}) {
        if (corner < endAngle) {
            angles.push_back(corner);
        }
    }
    angles.push_back(endAngle);
    std::vector<UiVertex> fan;
    fan.reserve(angles.size() + 1);
    auto vertexAt = [&](float x, float y) {
        const RenderPoint p = context.Map(x, y);
        // A rectangle without width or height would divide by zero here.
        const float fx = r.width > 0.0f ? (x - r.x) / r.width : 0.0f;
        const float fy = r.height > 0.0f ? (y - r.y) / r.height : 0.0f;
        return UiVertex{p.x, p.y, Lerp(uv.u0, uv.u1, fx), Lerp(uv.v1, uv.v0, fy), final};
    };
    // The centre goes first as the point the fan's triangles share; the rim points follow
    // clockwise.
    fan.push_back(vertexAt(centre.x, centre.y));
    for (const float angle : angles) {
        const float radians = angle * std::numbers::pi_v<float> / 180.0f;
        const float dx = std::sin(radians);
        const float dy = std::cos(radians);
        // Finds how far the ray runs before it meets a vertical side, and below a horizontal one;
        // the nearer hit is on the rim. A ray parallel to a side gets a huge distance so that the
        // other wins: at 90 degrees in a 200 by 100 rectangle, tx is 100 and ty is 1e30, which
        // gives the middle of the right edge.
        const float tx = std::abs(dx) > 1e-6f ? halfW / std::abs(dx) : 1e30f;
        const float ty = std::abs(dy) > 1e-6f ? halfH / std::abs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        fan.push_back(vertexAt(centre.x + dx * t, centre.y + dy * t));
    }
    context.list.AddFan(texture, fan.data(), static_cast<int>(fan.size()));
}

Component& Image::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Image>();
    CopyGraphicSettings(clone);
    clone.sprite = sprite;
    clone.type = type;
    clone.fillMethod = fillMethod;
    clone.fillAmount = fillAmount;
    clone.borderScale = borderScale;
    return clone;
}

} // namespace Platform::Ui
