#include "Platform/Render/TrailRibbon.h"

#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/WorldView.h"

#include <algorithm>
#include <cmath>

namespace Platform {

TrailRibbon::TrailRibbon(int maxPoints) : capacity_(std::max(maxPoints, 2)) {
    ring_.resize(static_cast<std::size_t>(capacity_));
}

void TrailRibbon::Clear() {
    first_ = 0;
    count_ = 0;
}

void TrailRibbon::Push(const Point& point) {
    if (count_ == capacity_) {
        // Full: the oldest point gives way, so a fast mover keeps a ribbon of the newest positions.
        first_ = (first_ + 1) % capacity_;
        --count_;
    }
    At(count_) = point;
    ++count_;
}

void TrailRibbon::Follow(Vec2 position, double now) {
    if (Emitting) {
        if (count_ < 2) {
            Push({position, now});
        } else {
            // The head is live: it stays behind as a point of its own only once it lies far enough from the
            // point before it.
            const Point& head = At(count_ - 1);
            const Point& previous = At(count_ - 2);
            const float dx = head.position.x - previous.position.x;
            const float dy = head.position.y - previous.position.y;
            if (dx * dx + dy * dy < MinVertexDistance * MinVertexDistance) {
                At(count_ - 1) = {position, now};
            } else {
                Push({position, now});
            }
        }
    }
    while (count_ > 0 && now - At(0).time > static_cast<double>(TimeSeconds)) {
        first_ = (first_ + 1) % capacity_;
        --count_;
    }
}

ColorF TrailRibbon::ColorAt(float share) const {
    if (Colors.empty()) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (Colors.size() == 1) {
        return Colors.front();
    }
    const float scaled = std::clamp(share, 0.0f, 1.0f) * static_cast<float>(Colors.size() - 1);
    const auto low = std::min(static_cast<std::size_t>(scaled), Colors.size() - 2);
    const float f = scaled - static_cast<float>(low);
    const ColorF a = Colors[low];
    const ColorF b = Colors[low + 1];
    return a + (b - a) * f;
}

void TrailRibbon::AppendTo(GeometryBatch& batch, const WorldView& view, double now) const {
    if (count_ < 2 || !(TimeSeconds > 0.0f)) {
        return;
    }
    const float k = view.PixelsPerUnit();
    int previousLeft = -1;
    int previousRight = -1;
    // From the head (newest) to the tail, so that the share of the length follows age.
    for (int i = count_ - 1; i >= 0; --i) {
        const Point& p = At(i);
        const auto age = static_cast<float>((now - p.time) / static_cast<double>(TimeSeconds));
        const float share = std::clamp(age, 0.0f, 1.0f);
        // The direction of the ribbon at this point, from its neighbours.
        const Point& ahead = At(std::min(i + 1, count_ - 1));
        const Point& behind = At(std::max(i - 1, 0));
        float dx = ahead.position.x - behind.position.x;
        float dy = ahead.position.y - behind.position.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 1e-6f) {
            dx /= length;
            dy /= length;
        } else {
            dx = 1.0f;
            dy = 0.0f;
        }
        const float half = 0.5f * Width * (1.0f - share) * k;
        const RenderPoint centre = view.ToPixels(p.position);
        // World y is up and pixel y is down: the normal (-dy, dx) flips its y on the way.
        const RenderPoint left{centre.x - dy * half, centre.y - dx * half};
        const RenderPoint right{centre.x + dy * half, centre.y + dx * half};
        const Color colour = ToColor(ColorAt(share));
        const int l = batch.AddVertex({left, colour});
        const int r = batch.AddVertex({right, colour});
        if (previousLeft >= 0) {
            batch.AddIndices(previousLeft, previousRight, r);
            batch.AddIndices(previousLeft, r, l);
        }
        previousLeft = l;
        previousRight = r;
    }
}

} // namespace Platform
