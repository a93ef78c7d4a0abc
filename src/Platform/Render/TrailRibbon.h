#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"

#include <vector>

namespace Platform {

class GeometryBatch;
struct WorldView;

// The ribbon a moving thing leaves behind: the positions it passed in the last TimeSeconds, drawn as a strip that
// narrows from Width at the head to nothing at the tail, coloured along its length from Colors (head first,
// evenly spaced). Points are kept in a ring of fixed size, so following and drawing allocate nothing.
class TrailRibbon {
public:
    explicit TrailRibbon(int maxPoints = 48);

    float TimeSeconds = 0.3f;
    float Width = 0.1f;
    // A new point is laid only this far from the last one; nearer moves drag the head along.
    float MinVertexDistance = 0.03f;
    // At least one colour; white when empty.
    std::vector<ColorF> Colors{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    // While false, no point is laid; the ribbon already laid fades out by its time.
    bool Emitting = true;

    // Follows the head to position at time now (seconds), then drops points older than TimeSeconds.
    void Follow(Vec2 position, double now);
    void Clear();
    int PointCount() const { return count_; }

    // The strip as quads between neighbouring points, in the view's pixels.
    void AppendTo(GeometryBatch& batch, const WorldView& view, double now) const;
    // The colour at a share of the length (0 head, 1 tail).
    ColorF ColorAt(float share) const;

private:
    struct Point {
        Vec2 position;
        double time = 0.0;
    };
    // i = 0 is the oldest point.
    const Point& At(int i) const { return ring_[static_cast<std::size_t>((first_ + i) % capacity_)]; }
    Point& At(int i) { return ring_[static_cast<std::size_t>((first_ + i) % capacity_)]; }
    void Push(const Point& point);

    std::vector<Point> ring_;
    int capacity_;
    int first_ = 0;
    int count_ = 0;
};

} // namespace Platform
