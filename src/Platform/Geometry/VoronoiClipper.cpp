/*
 * Cuts a cell by starting from the whole convex polygon and clipping it with the bisector towards
 * one nearby site after another, going outwards in rings of grid buckets. The polygon is held in
 * double precision in work_; a cut builds its successor in next_ and swaps the two. The farthest
 * vertex is measured again after a cut, so the search radius shrinks with the cell and the loop
 * can end early. Rounding to float comes last.
 */
#include "Platform/Geometry/VoronoiClipper.h"

#include "Platform/Geometry/Polygon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Platform {

namespace {

// Vertices closer than this (squared, field units) are one vertex; far below a float's step at the field's scale.
constexpr double DuplicateDistanceSquared = 1e-20;

} // namespace

void VoronoiClipper::ClipSite(const VoronoiDiagram& diagram, std::span<const Vec2> convexPolygon, int siteIndex,
                              std::vector<Vec2>& out) {
    // Emptied before the polygon is read, so convexPolygon must not be a view of out.
    out.clear();
    if (siteIndex < 0 || siteIndex >= diagram.SiteCount()) {
        throw std::out_of_range("Voronoi site index " + std::to_string(siteIndex) + " outside the diagram of " +
                                std::to_string(diagram.SiteCount()) + " sites");
    }
    if (convexPolygon.size() < 3) {
        return;
    }
    work_.clear();
    for (const Vec2& v : convexPolygon) {
        work_.push_back({v.x, v.y});
    }
    // A clockwise input is reversed here; clipping keeps the order, which gives out its
    // counter-clockwise winding.
    if (Polygon::TwiceSignedArea(convexPolygon) < 0.0) {
        std::reverse(work_.begin(), work_.end());
    }

    const std::vector<Vec2>& sites = diagram.Sites();
    const Vec2 site = sites[static_cast<std::size_t>(siteIndex)];
    const double px = site.x;
    const double py = site.y;
    auto farthestSquared = [&] {
        double r2 = 0.0;
        for (const Point& v : work_) {
            r2 = std::max(r2, (v.x - px) * (v.x - px) + (v.y - py) * (v.y - py));
        }
        return r2;
    };
    double reach2 = farthestSquared();
    bool empty = false;
    for (int ring = 0; !empty; ++ring) {
        // A bisector lies half the site distance away: once the ring's nearest possible site is more than twice
        // the cell's reach away, no later site can cut the cell.
        const double ringDistance = (ring - 1) * diagram.CellSize();
        if (ring >= 2 && ringDistance * ringDistance > 4.0 * reach2) {
            break;
        }
        const bool inGrid = diagram.VisitRing(siteIndex, ring, [&](int j) {
            // The callback cannot stop VisitRing, so once the cell is gone the remaining visits
            // return here.
            if (empty || j == siteIndex) {
                return;
            }
            const Vec2 other = sites[static_cast<std::size_t>(j)];
            const double nx = static_cast<double>(other.x) - px;
            const double ny = static_cast<double>(other.y) - py;
            // The same distance test for a single site: with a reach of 5 reach2 is 25, and a site
            // 10 away gives 100 >= 100 and is skipped, since its bisector can at most touch the
            // cell.
            if (nx * nx + ny * ny >= 4.0 * reach2) {
                return;
            }
            // The normal's dot product with the midpoint. For sites (0, 0) and (4, 0) the normal
            // is (4, 0) and c is 8, which is the line x = 2.
            const double c =
                (nx * (static_cast<double>(other.x) + px) + ny * (static_cast<double>(other.y) + py)) / 2.0;
            if (!ClipHalfPlane(nx, ny, c)) {
                empty = true;
                return;
            }
            reach2 = farthestSquared();
        });
        if (!inGrid) {
            break;
        }
    }
    if (empty || work_.size() < 3) {
        return;
    }
    // Points that differ as doubles can round to the same float, so repeats are dropped here, and
    // below across the closing edge.
    for (const Point& v : work_) {
        const Vec2 p{static_cast<float>(v.x), static_cast<float>(v.y)};
        if (out.empty() || !(out.back() == p)) {
            out.push_back(p);
        }
    }
    while (out.size() > 1 && out.front() == out.back()) {
        out.pop_back();
    }
    // The negated comparison also empties the result when the area is NaN.
    if (out.size() < 3 || !(Polygon::TwiceSignedArea(out) > 0.0)) {
        out.clear();
    }
}

bool VoronoiClipper::ClipHalfPlane(double nx, double ny, double c) {
    bool anyOutside = false;
    bool anyInside = false;
    for (const Point& v : work_) {
        const double d = nx * v.x + ny * v.y - c;
        anyOutside = anyOutside || d > 0.0;
        anyInside = anyInside || d < 0.0;
    }
    // Vertices exactly on the line count for neither side, so a polygon that merely touches it is
    // kept whole or dropped whole.
    if (!anyOutside) {
        return true;
    }
    if (!anyInside) {
        work_.clear();
        return false;
    }
    next_.clear();
    const std::size_t n = work_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point& cur = work_[k];
        const Point& nxt = work_[(k + 1) % n];
        const double dc = nx * cur.x + ny * cur.y - c;
        const double dn = nx * nxt.x + ny * nxt.y - c;
        if (dc <= 0.0) {
            next_.push_back(cur);
        }
        // A vertex on the line was already kept above and makes no cut. With dc = -1 and dn = 3, t
        // is 0.25 and the cut lies a quarter of the way to the next vertex.
        if ((dc < 0.0 && dn > 0.0) || (dc > 0.0 && dn < 0.0)) {
            const double t = dc / (dc - dn);
            const Point cut{cur.x + t * (nxt.x - cur.x), cur.y + t * (nxt.y - cur.y)};
            const Point& last = next_.empty() ? cut : next_.back();
            const double dx = cut.x - last.x;
            const double dy = cut.y - last.y;
            if (next_.empty() || dx * dx + dy * dy > DuplicateDistanceSquared) {
                next_.push_back(cut);
            }
        }
    }
    work_.swap(next_);
    return work_.size() >= 3;
}

} // namespace Platform
