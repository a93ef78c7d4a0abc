/*
 * Sorts the sites into a uniform grid while the diagram is constructed. A counting sort leaves two
 * flat arrays, the start of each bucket and the site indices grouped by bucket, which VisitRing
 * reads together with siteBucket_. All three describe the current sites_, so they must be rebuilt
 * together if the sites change.
 */
#include "Platform/Geometry/VoronoiDiagram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Platform {

VoronoiDiagram::VoronoiDiagram(std::vector<Vec2> sites) : sites_(std::move(sites)) {
    BuildGrid();
}

void VoronoiDiagram::BuildGrid() {
    const std::size_t n = sites_.size();
    siteBucket_.assign(n, {0, 0});
    if (n == 0) {
        cols_ = rows_ = 0;
        bucketStart_.assign(1, 0);
        bucketSites_.clear();
        return;
    }
    double minX = sites_[0].x, maxX = minX, minY = sites_[0].y, maxY = minY;
    for (const Vec2& s : sites_) {
        minX = std::min(minX, static_cast<double>(s.x));
        maxX = std::max(maxX, static_cast<double>(s.x));
        minY = std::min(minY, static_cast<double>(s.y));
        maxY = std::max(maxY, static_cast<double>(s.y));
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    const auto count = static_cast<double>(n);
    // About one site per bucket; collinear input still gets one bucket per site along its line.
    double cell = std::max(std::sqrt(width * height / count), std::max(width, height) / count);
    // A single site has no extent and gives a cell of 0, which a division below could not take;
    // NaN fails the comparison too.
    if (!(cell > 0.0) || !std::isfinite(cell)) {
        cell = 1.0;
    }
    const double maxBuckets = 2.0 * count + 2.0;
    cell = std::max({cell, width / maxBuckets, height / maxBuckets});
    cellSize_ = cell;
    originX_ = minX;
    originY_ = minY;
    // Four sites spread over 10 by 10 give a cell of max(5, 2.5) = 5 and floor(10 / 5) + 1 = 3
    // columns, the last for sites on the upper edge.
    cols_ = static_cast<int>(std::min(std::floor(width / cell), maxBuckets - 1.0)) + 1;
    rows_ = static_cast<int>(std::min(std::floor(height / cell), maxBuckets - 1.0)) + 1;

    const std::size_t buckets = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
    std::vector<std::size_t> counts(buckets + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const int col = std::clamp(static_cast<int>((sites_[i].x - originX_) / cell), 0, cols_ - 1);
        const int row = std::clamp(static_cast<int>((sites_[i].y - originY_) / cell), 0, rows_ - 1);
        siteBucket_[i] = {col, row};
        ++counts[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col) + 1];
    }
    // Counts were stored one place up, so the running sum yields the starts: buckets of 2, 0 and 1
    // sites hold 0, 2, 0, 1 and become 0, 2, 2, 3.
    std::partial_sum(counts.begin(), counts.end(), counts.begin());
    // Copied before the loop below, which uses up counts as write positions.
    bucketStart_ = counts;
    bucketSites_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [col, row] = siteBucket_[i];
        const std::size_t b =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
        bucketSites_[counts[b]++] = static_cast<int>(i);
    }
}

} // namespace Platform
