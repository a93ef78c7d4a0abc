/*
 * Moves circles by exact sweeps against static convex outlines and a square border, without a
 * physics engine. Setters only record changes and raise flags; Step acts on them, first rebuilding
 * the grid, then marking movers that may now overlap a shape, then running each enabled mover. A
 * dynamic mover is pushed free by Settle if it is marked, and Advance then carries it from impact
 * to impact. Both find shapes through ForShapesIn and report through BeginTouch, which uses the
 * mover's own list of current touches to report a lasting touch once. Finally the touches of all
 * movers are merged by time.
 */
#include "Platform/Physics/SweptBackend.h"

#include "Platform/Physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

namespace {

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 Min(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vec2 Max(Vec2 a, Vec2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The grid keeps about this many shapes per cell row, so that a query reads a handful of them.
constexpr int MaxCellsPerSide = 64;
// Keeps the cell size away from zero when the shapes cover next to no area, since grid positions
// are divided by it.
constexpr float MinCellSize = 0.05f;
// Rounds of pushing a placed mover out of what it overlaps; a mover caught between shapes gets what is left to
// the sweeps of the steps after.
constexpr int SettleRounds = 4;

} // namespace

void SweptBackend::CreateMover(uint32_t slot, Vec2 position, float radius) {
    if (slot >= bodies_.size()) {
        bodies_.resize(slot + 1);
        // visited_ is indexed by slot in ForShapesIn and has to grow together with bodies_.
        visited_.resize(slot + 1, 0);
    }
    Body& body = At(slot);
    // A reused slot must not pass on the velocity, flags or touches of its former body.
    body = Body{};
    body.live = true;
    body.mover = true;
    body.radius = radius;
    body.position = position;
    movers_.push_back(slot);
}

void SweptBackend::CreateShape(uint32_t slot) {
    if (slot >= bodies_.size()) {
        bodies_.resize(slot + 1);
        visited_.resize(slot + 1, 0);
    }
    Body& body = At(slot);
    body = Body{};
    body.live = true;
    gridDirty_ = true;
}

void SweptBackend::CreateBorder(float halfSize, float /*thickness*/) {
    // The inner faces are what a mover meets; the engine's boxes are thick only so that it cannot tunnel them.
    hasBorder_ = true;
    borderHalfSize_ = halfSize;
    gridDirty_ = true;
}

int SweptBackend::SetShapePolygon(uint32_t shape, std::span<const Vec2> polygon) {
    Body& body = At(shape);
    // One convex outline of any vertex count: the sweep has no vertex limit to cut it for.
    body.vertices = ConvexPieces::Clean(polygon);
    body.normals.clear();
    const std::size_t n = body.vertices.size();
    if (n > 0) {
        body.low = body.vertices[0];
        body.high = body.vertices[0];
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = body.vertices[i];
        const Vec2 edge = body.vertices[(i + 1) % n] - a;
        const float length = std::sqrt(Dot(edge, edge));
        // For a counter-clockwise outline this is the outward normal: the bottom edge (1, 0) of a
        // square gives (0, -1). The sweeps and SignedDistance depend on that direction and on unit
        // length.
        body.normals.push_back(length > 0.0f ? Vec2{edge.y / length, -edge.x / length} : Vec2{});
        body.low = Min(body.low, a);
        body.high = Max(body.high, a);
    }
    // Touches remember the version they began with, so a mover still resting on the shape reports
    // a new touch of the new outline.
    ++body.version;
    gridDirty_ = true;
    // The new outline may have grown over a mover, so the next Step marks all movers for Settle.
    shapesChanged_ = true;
    return n > 0 ? 1 : 0;
}

void SweptBackend::Destroy(uint32_t slot) {
    Body& body = At(slot);
    if (body.mover) {
        // Erasing keeps the order of the other movers, and with it the order in which Step runs
        // them.
        std::erase(movers_, slot);
    } else {
        gridDirty_ = true;
    }
    body = Body{};
}

void SweptBackend::SetEnabled(uint32_t slot, bool enabled) {
    Body& body = At(slot);
    if (body.enabled == enabled) {
        return;
    }
    body.enabled = enabled;
    if (body.mover) {
        // As the engine does: a disabled body loses its touches, and a re-enabled one may find itself in a shape.
        body.touchingCount = 0;
        body.unsettled = true;
        return;
    }
    // The new version ends the touches held with this shape. The grid needs no rebuild, because it
    // lists disabled shapes too and ForShapesIn skips them.
    ++body.version;
    // Only a shape that appears can overlap a mover; one that vanishes leaves nothing to settle.
    shapesChanged_ = shapesChanged_ || enabled;
}

bool SweptBackend::IsEnabled(uint32_t slot) const {
    return At(slot).enabled;
}

void SweptBackend::SetKinematic(uint32_t mover, bool kinematic) {
    Body& body = At(mover);
    if (body.kinematic == kinematic) {
        return;
    }
    body.kinematic = kinematic;
    // A kinematic mover passes through shapes, so when it turns dynamic again it may be inside
    // one: its touches start afresh and Settle has to free it.
    body.touchingCount = 0;
    body.unsettled = true;
}

Vec2 SweptBackend::Position(uint32_t slot) const {
    return At(slot).position;
}

void SweptBackend::SetPosition(uint32_t slot, Vec2 position) {
    Body& body = At(slot);
    body.position = position;
    // A mover may have been put down inside a shape or beyond the border; Settle sorts that out at
    // the start of its next dynamic step.
    body.unsettled = true;
}

Vec2 SweptBackend::Velocity(uint32_t slot) const {
    return At(slot).velocity;
}

void SweptBackend::SetVelocity(uint32_t mover, Vec2 velocity) {
    At(mover).velocity = velocity;
}

void SweptBackend::ApplyImpulse(uint32_t mover, Vec2 impulse) {
    // Mass 1: the impulse is the change of velocity.
    Body& body = At(mover);
    body.velocity = body.velocity + impulse;
}

int SweptBackend::PieceCount(uint32_t shape) const {
    return At(shape).vertices.empty() ? 0 : 1;
}

// Builds the grid as two flat arrays: the shapes of cell c are items_[cellStart_[c]] up to, but
// not including, items_[cellStart_[c + 1]]. A shape is listed in every cell its bounding box
// reaches, so a query may come across it more than once.
void SweptBackend::RebuildGrid() {
    gridDirty_ = false;
    Vec2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    int shapes = 0;
    for (const Body& body : bodies_) {
        if (body.live && !body.mover && !body.vertices.empty()) {
            low = Min(low, body.low);
            high = Max(high, body.high);
            ++shapes;
        }
    }
    columns_ = 0;
    rows_ = 0;
    cellStart_.clear();
    items_.clear();
    // Zero columns are the sign of an empty grid that ForShapesIn checks, so no cell size or
    // origin is needed.
    if (shapes == 0) {
        return;
    }
    if (hasBorder_) {
        low = Min(low, {-borderHalfSize_, -borderHalfSize_});
        high = Max(high, {borderHalfSize_, borderHalfSize_});
    }
    const float side = std::max(high.x - low.x, high.y - low.y);
    // About as many cells as shapes: 100 shapes in a field 20 wide give 10 cells per side of size
    // 2.
    const int perSide =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(shapes)))), 1, MaxCellsPerSide);
    cellSize_ = std::max(side / static_cast<float>(perSide), MinCellSize);
    gridOrigin_ = low;
    // The extra column takes in a shape whose edge lies exactly on the far side: 20 / 2 is index
    // 10, which needs 11 columns.
    columns_ = static_cast<int>((high.x - low.x) / cellSize_) + 1;
    rows_ = static_cast<int>((high.y - low.y) / cellSize_) + 1;
    const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);

    const auto cellRange = [&](const Body& body, int& x0, int& y0, int& x1, int& y1) {
        x0 = static_cast<int>((body.low.x - gridOrigin_.x) / cellSize_);
        y0 = static_cast<int>((body.low.y - gridOrigin_.y) / cellSize_);
        x1 = std::min(static_cast<int>((body.high.x - gridOrigin_.x) / cellSize_), columns_ - 1);
        y1 = std::min(static_cast<int>((body.high.y - gridOrigin_.y) / cellSize_), rows_ - 1);
    };
    for (const Body& body : bodies_) {
        if (!body.live || body.mover || body.vertices.empty()) {
            continue;
        }
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cellRange(body, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Counted one place further on, so that the running sum below turns counts into
                // starts. Cells holding 2, 0 and 1 shapes give 0, 2, 0, 1 here and 0, 2, 2, 3
                // after the sum.
                ++cellStart_[static_cast<std::size_t>(y * columns_ + x) + 1];
            }
        }
    }
    for (std::size_t c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
    items_.resize(cellStart_[cells]);
    // Write positions per cell, in a copy because cellStart_ has to keep the starts. This pass
    // must select the same shapes and cells as the counting pass, or items would land in a
    // neighbour's range.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t slot = 0; slot < bodies_.size(); ++slot) {
        const Body& body = bodies_[slot];
        if (!body.live || body.mover || body.vertices.empty()) {
            continue;
        }
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cellRange(body, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                items_[fill[static_cast<std::size_t>(y * columns_ + x)]++] = slot;
            }
        }
    }
}

// Calls visit once for each enabled shape whose bounding box meets the given box grown by grow.
// The visitor must not start another query: query_ would change under this one and shapes could be
// visited twice. It is a coarse filter, so visitors still measure the real distance.
template <class Visit> void SweptBackend::ForShapesIn(Vec2 low, Vec2 high, float grow, Visit&& visit) {
    if (columns_ == 0) {
        return;
    }
    low = low - Vec2{grow, grow};
    high = high + Vec2{grow, grow};
    // Rounding down rather than towards zero matters outside the grid: a box ending at -0.5 cells
    // gives x1 = -1 and an empty range, not cell 0.
    const int x0 = std::max(static_cast<int>(std::floor((low.x - gridOrigin_.x) / cellSize_)), 0);
    const int y0 = std::max(static_cast<int>(std::floor((low.y - gridOrigin_.y) / cellSize_)), 0);
    const int x1 = std::min(static_cast<int>(std::floor((high.x - gridOrigin_.x) / cellSize_)), columns_ - 1);
    const int y1 = std::min(static_cast<int>(std::floor((high.y - gridOrigin_.y) / cellSize_)), rows_ - 1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    // A slot counts as seen when its stamp equals query_, which saves clearing the stamps for each
    // query. When the counter wraps to 0 old stamps could match again, so they are wiped and
    // counting restarts at 1.
    if (++query_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0);
        query_ = 1;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto cell = static_cast<std::size_t>(y * columns_ + x);
            for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                const uint32_t slot = items_[i];
                if (visited_[slot] == query_) {
                    continue;
                }
                visited_[slot] = query_;
                const Body& shape = bodies_[slot];
                if (!shape.enabled || shape.high.x < low.x || shape.low.x > high.x || shape.high.y < low.y ||
                    shape.low.y > high.y) {
                    continue;
                }
                visit(slot);
            }
        }
    }
}

// The first moment the centre, carried from p by d, comes within reach of the outline: the outline grown by reach
// is the polygon with every edge pushed out and every corner rounded, so the first entry through a pushed-out edge
// or a rounded corner is the first meeting.
void SweptBackend::SweepShape(const Body& shape, uint32_t slot, Vec2 p, Vec2 d, float reach, Hit& hit) const {
    const std::size_t n = shape.vertices.size();
    // The times are fractions of d, and hit carries the best one over from shapes swept earlier.
    // On a tie the hit found first stays; equality counts only while nothing has been found.
    const auto take = [&](float t, Vec2 normal) {
        if (t < hit.t || (!hit.found && t <= hit.t)) {
            hit.t = t;
            hit.normal = normal;
            hit.shape = slot;
            hit.found = true;
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = shape.vertices[i];
        const Vec2 normal = shape.normals[i];
        const float towards = Dot(d, normal);
        // Moving along the edge or away from it can never enter through it, and the division below
        // needs a negative value.
        if (towards >= 0.0f) {
            continue;
        }
        const float ahead = Dot(p - a, normal) - reach;
        // Already behind this edge's pushed-out line: the centre cannot come in through it.
        if (ahead < -OverlapTolerance) {
            continue;
        }
        const float t = std::max(ahead, 0.0f) / -towards;
        if (t > hit.t) {
            continue;
        }
        const Vec2 edge = shape.vertices[(i + 1) % n] - a;
        const float along = Dot(p + d * t - a, edge);
        // The centre crosses the line beyond the end of the edge; if it meets the outline there,
        // it does so at a corner, which the second loop tests.
        if (along < 0.0f || along > Dot(edge, edge)) {
            continue;
        }
        take(t, normal);
    }
    const float dd = Dot(d, d);
    // Written as a negation so that a movement that is not a number leaves here too.
    if (!(dd > 0.0f)) {
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 m = p - shape.vertices[i];
        const float b = Dot(m, d);
        if (b >= 0.0f) {
            continue;
        }
        // The centre is at distance reach from the corner when dd * t^2 + 2 * b * t + c = 0, and
        // the smaller root is the entry. For m = (-5, 0), d = (10, 0) and reach 1: b = -50, dd =
        // 100, c = 24, disc = 100, so t = (50 - 10) / 100 = 0.4.
        const float c = Dot(m, m) - reach * reach;
        const float disc = b * b - dd * c;
        if (disc < 0.0f) {
            continue;
        }
        const float t = std::max((-b - std::sqrt(disc)) / dd, 0.0f);
        if (t > hit.t) {
            continue;
        }
        // From the corner to the centre at the meeting, which is the direction to bounce in: (-1,
        // 0) in the example above.
        const Vec2 at = m + d * t;
        const float length = std::sqrt(Dot(at, at));
        if (!(length > 0.0f)) {
            continue;
        }
        take(t, at * (1.0f / length));
    }
}

void SweptBackend::SweepBorder(Vec2 p, Vec2 d, float reach, Hit& hit) const {
    if (!hasBorder_) {
        return;
    }
    // The centre stops this far from the middle, so a mover can be treated as a point. With a half
    // size of 10, reach 1, position 5 and a movement of 8, the room is 4 and t is 0.5.
    const float limit = borderHalfSize_ - reach;
    const auto wall = [&](float position, float delta, Vec2 normal) {
        // No movement along this axis meets no wall, and dividing by it must be avoided.
        if (delta == 0.0f) {
            return;
        }
        // Distance to the wall ahead, along this axis.
        const float room = delta > 0.0f ? limit - position : position + limit;
        const float t = std::max(room, 0.0f) / std::abs(delta);
        if (t < hit.t || (!hit.found && t <= hit.t)) {
            hit.t = t;
            hit.normal = normal;
            hit.shape = NoShape;
            hit.found = true;
        }
    };
    wall(p.x, d.x, {d.x > 0.0f ? -1.0f : 1.0f, 0.0f});
    // If both walls are met at the same moment the first one keeps the hit; the other is met at t
    // = 0 in the next round of Advance.
    wall(p.y, d.y, {0.0f, d.y > 0.0f ? -1.0f : 1.0f});
}

void SweptBackend::Bounce(Vec2& velocity, Vec2 normal) {
    const float in = Dot(velocity, normal);
    // Already leaving the surface: mirroring now would send the mover back in.
    if (in >= 0.0f) {
        return;
    }
    // Restitution 1 mirrors the normal motion; a meeting slower than the threshold only stops it.
    const float keep = -in < RestitutionThreshold ? 1.0f : 2.0f;
    // The velocity (3, -4) against the normal (0, 1) has in = -4 and becomes (3, 4) with keep 2,
    // the same speed as before. With keep 1 only the part along the surface is left.
    velocity = velocity - normal * (keep * in);
}

// Distance from p to the outline, negative inside, with the direction that leads out. The caller
// may pass null for normal. A shape without vertices is endlessly far away, and normal is then not
// written.
float SweptBackend::SignedDistance(uint32_t shape, Vec2 p, Vec2* normal) const {
    const Body& body = At(shape);
    const std::size_t n = body.vertices.size();
    if (n == 0) {
        return std::numeric_limits<float>::max();
    }
    float deepest = -std::numeric_limits<float>::max();
    std::size_t face = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = Dot(p - body.vertices[i], body.normals[i]);
        if (s > deepest) {
            deepest = s;
            face = i;
        }
    }
    // Inside, the largest of the negative edge distances belongs to the nearest face, so its
    // normal is the shortest way out.
    if (deepest <= 0.0f) {
        if (normal != nullptr) {
            *normal = body.normals[face];
        }
        return deepest;
    }
    float nearest = std::numeric_limits<float>::max();
    Vec2 closest;
    // Outside, the distance to an edge's line is too short beside a corner, so the nearest point
    // of the outline is searched. For the square from (0, 0) to (1, 1) and p = (2, 2) the lines
    // say 1, while the corner is about 1.414 away.
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = body.vertices[i];
        const Vec2 edge = body.vertices[(i + 1) % n] - a;
        // This is the squared length, so share is the position along the edge from 0 to 1.
        const float length = Dot(edge, edge);
        const float share = length > 0.0f ? std::clamp(Dot(p - a, edge) / length, 0.0f, 1.0f) : 0.0f;
        const Vec2 q = a + edge * share;
        const Vec2 off = p - q;
        const float squared = Dot(off, off);
        if (squared < nearest) {
            nearest = squared;
            closest = q;
        }
    }
    const float distance = std::sqrt(nearest);
    if (normal != nullptr) {
        *normal = distance > 0.0f ? (p - closest) * (1.0f / distance) : body.normals[face];
    }
    return distance;
}

void SweptBackend::ForgetLostTouches(Body& mover) {
    // TouchSlop is added to the reach at which Advance stops a mover, so a tiny separation does
    // not end a touch and have it reported again.
    const float reach = mover.radius + Skin + TouchSlop;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < mover.touchingCount; ++i) {
        const TouchEntry entry = mover.touching[i];
        const Body& shape = At(entry.shape);
        if (shape.live && !shape.mover && shape.enabled && shape.version == entry.version &&
            SignedDistance(entry.shape, mover.position, nullptr) <= reach) {
            // Packs the kept entries to the front in place; kept never passes i, and the order
            // from oldest to newest stays.
            mover.touching[kept++] = entry;
        }
    }
    mover.touchingCount = kept;
}

void SweptBackend::BeginTouch(uint32_t slot, Body& mover, uint32_t shape, Vec2 point, float time,
                              std::vector<Touch>& touches) {
    // Old touches go first, so a shape the mover has left and met again, even within one step,
    // counts as a new touch. The mover must already stand at its new position.
    ForgetLostTouches(mover);
    const uint32_t version = At(shape).version;
    for (uint32_t i = 0; i < mover.touchingCount; ++i) {
        if (mover.touching[i].shape == shape && mover.touching[i].version == version) {
            return;
        }
    }
    if (mover.touchingCount == MaxTouching) {
        // The list has a fixed size; when it is full, the entries move down one place and the
        // oldest is forgotten to make room.
        std::move(mover.touching.begin() + 1, mover.touching.end(), mover.touching.begin());
        --mover.touchingCount;
    }
    mover.touching[mover.touchingCount++] = {shape, version};
    touches.push_back({slot, shape, point, time});
}

// The sweep yields one shape per impact, yet a mover that hits where shapes lie side by side meets
// the others at that moment too. They are reported here with the same time, before the bounce
// carries the mover away.
void SweptBackend::TouchNeighbours(uint32_t slot, Body& mover, uint32_t met, float time, std::vector<Touch>& touches) {
    const float reach = mover.radius + Skin + NeighbourReach;
    ForShapesIn(mover.position, mover.position, reach, [&](uint32_t shape) {
        // Advance has already reported this one.
        if (shape == met) {
            return;
        }
        Vec2 normal;
        if (SignedDistance(shape, mover.position, &normal) <= reach) {
            BeginTouch(slot, mover, shape, mover.position - normal * mover.radius, time, touches);
        }
    });
}

// Frees a mover that overlaps something, one push per round and the deepest shape first, because a
// push out of one shape may lead into another. It stops early once no overlap exceeds the
// tolerance. The touches get time 0, ahead of the impacts Advance finds later in the step.
void SweptBackend::Settle(uint32_t slot, Body& mover, std::vector<Touch>& touches) {
    const float reach = mover.radius + Skin;
    for (int round = 0; round < SettleRounds; ++round) {
        if (hasBorder_) {
            const float limit = borderHalfSize_ - reach;
            if (mover.position.x > limit || mover.position.x < -limit) {
                const float side = mover.position.x > 0.0f ? 1.0f : -1.0f;
                // Placed a Gap inside the limit, so that rounding does not leave the mover beyond
                // it.
                mover.position.x = side * (limit - Gap);
                Bounce(mover.velocity, {-side, 0.0f});
            }
            if (mover.position.y > limit || mover.position.y < -limit) {
                const float side = mover.position.y > 0.0f ? 1.0f : -1.0f;
                mover.position.y = side * (limit - Gap);
                Bounce(mover.velocity, {0.0f, -side});
            }
        }
        uint32_t deepest = NoShape;
        float depth = OverlapTolerance;
        Vec2 out;
        ForShapesIn(mover.position, mover.position, reach, [&](uint32_t shape) {
            Vec2 normal;
            // At reach 1, a centre 0.7 away overlaps by 0.3, and a centre 0.2 inside the outline
            // by 1.2; the same formula covers both.
            const float overlap = reach - SignedDistance(shape, mover.position, &normal);
            if (overlap > depth) {
                depth = overlap;
                deepest = shape;
                out = normal;
            }
        });
        if (deepest == NoShape) {
            return;
        }
        mover.position = mover.position + out * (depth + Gap);
        Bounce(mover.velocity, out);
        BeginTouch(slot, mover, deepest, mover.position - out * (mover.radius + Gap), 0.0f, touches);
    }
}

// Spends dt in stretches: sweep the rest of the movement, stop at the first hit, bounce, and go on
// with the new velocity. If MaxImpactsPerStep is used up, the time still left is dropped and the
// mover stays where the last impact put it.
void SweptBackend::Advance(uint32_t slot, Body& mover, float dt, std::vector<Touch>& touches) {
    const float reach = mover.radius + Skin;
    float left = dt;
    for (int impacts = 0; impacts < MaxImpactsPerStep && left > 0.0f; ++impacts) {
        const Vec2 p = mover.position;
        const Vec2 d = mover.velocity * left;
        const Vec2 end = p + d;
        // One hit is shared by all shapes and the border, so every sweep only has to beat the best
        // so far. Shapes go first and win a tie against a wall.
        Hit hit;
        ForShapesIn(Min(p, end), Max(p, end), reach,
                    [&](uint32_t shape) { SweepShape(At(shape), shape, p, d, reach, hit); });
        SweepBorder(p, d, reach, hit);
        if (!hit.found) {
            mover.position = end;
            break;
        }
        // The small step off the surface keeps the next sweep from starting exactly on it.
        mover.position = p + d * hit.t + hit.normal * Gap;
        Bounce(mover.velocity, hit.normal);
        // hit.t is a share of the time left, not of dt. With dt 0.02, a hit at 0.25 leaves 0.015
        // and is reported at 0.005; a next one at 0.5 leaves 0.0075 and is reported at 0.0125.
        left *= 1.0f - hit.t;
        if (hit.shape != NoShape) {
            BeginTouch(slot, mover, hit.shape, mover.position - hit.normal * (mover.radius + Gap), dt - left, touches);
            TouchNeighbours(slot, mover, hit.shape, dt - left, touches);
        }
    }
    if (hasBorder_) {
        // Rounding may leave a mover a hair beyond a wall it was stopped at.
        const float limit = borderHalfSize_ - reach;
        mover.position.x = std::clamp(mover.position.x, -limit, limit);
        mover.position.y = std::clamp(mover.position.y, -limit, limit);
    }
    if (mover.touchingCount > 0) {
        // Touches given up on the way end here, at the final position, so that a later return to
        // the shape is reported.
        ForgetLostTouches(mover);
    }
}

void SweptBackend::Step(float dt, std::vector<Touch>& touches) {
    // This has to precede the movers: the grid may still list slots that were destroyed or reused
    // since the last step.
    if (gridDirty_) {
        RebuildGrid();
    }
    if (shapesChanged_) {
        for (const uint32_t slot : movers_) {
            // Disabled and kinematic movers keep the mark until a step in which they move as
            // dynamic ones.
            At(slot).unsettled = true;
        }
        shapesChanged_ = false;
    }
    for (const uint32_t slot : movers_) {
        Body& mover = At(slot);
        if (!mover.enabled) {
            continue;
        }
        // Carried straight on, with no sweep and no border.
        if (mover.kinematic) {
            mover.position = mover.position + mover.velocity * dt;
            continue;
        }
        const float travel = std::sqrt(Dot(mover.velocity, mover.velocity)) * dt;
        if (travel > MaxTranslation) {
            // Slows the velocity itself, not just this step's movement: a mover that would travel
            // twice MaxTranslation leaves with half its speed.
            mover.velocity = mover.velocity * (MaxTranslation / travel);
        }
        if (mover.unsettled) {
            Settle(slot, mover, touches);
            mover.unsettled = false;
        }
        Advance(slot, mover, dt, touches);
    }
    // Each mover's touches are in time order already and a step has few: an insertion sort keeps equal times in
    // the order they were found and needs no buffer.
    for (std::size_t i = 1; i < touches.size(); ++i) {
        // Copied out because the shifting overwrites its place. If one mover has touches at 0.001
        // and 0.006 and the next one at 0.003, the last moves in between the two.
        const Touch touch = touches[i];
        std::size_t j = i;
        for (; j > 0 && touches[j - 1].Time > touch.Time; --j) {
            touches[j] = touches[j - 1];
        }
        touches[j] = touch;
    }
}

} // namespace Platform
