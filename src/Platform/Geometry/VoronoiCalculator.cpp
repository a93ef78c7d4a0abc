/*
 * Checks the sites and then has VoronoiDiagram build its grid from them. Both checks come before
 * the build, so bad input ends in an exception and no diagram.
 */
#include "Platform/Geometry/VoronoiCalculator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace Platform {

VoronoiDiagram VoronoiCalculator::Compute(std::span<const Vec2> sites) const {
    // Must precede the sort, because a NaN coordinate would break the ordering that std::sort
    // relies on.
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (!std::isfinite(sites[i].x) || !std::isfinite(sites[i].y)) {
            throw std::out_of_range("Voronoi site " + std::to_string(i) + " has a non-finite coordinate");
        }
    }
    // Sorting indices by x and then y puts coinciding sites side by side, so comparing neighbours
    // is enough, and the sites keep their input order.
    std::vector<int> order(sites.size());
    std::iota(order.begin(), order.end(), 0);
    auto at = [&](int i) { return sites[static_cast<std::size_t>(i)]; };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return at(a).x < at(b).x || (at(a).x == at(b).x && (at(a).y < at(b).y || (at(a).y == at(b).y && a < b)));
    });
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (at(order[k - 1]) == at(order[k])) {
            throw std::out_of_range("Voronoi sites " + std::to_string(order[k - 1]) + " and " +
                                    std::to_string(order[k]) + " coincide");
        }
    }
    return VoronoiDiagram(std::vector<Vec2>(sites.begin(), sites.end()));
}

} // namespace Platform
