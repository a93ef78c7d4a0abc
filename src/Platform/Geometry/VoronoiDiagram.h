#pragma once

#include "Platform/Math/Vec2.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Platform {

// The sites of one Voronoi build, in input order (cell i belongs to site i), bucketed in a uniform grid so that a
// cell can be cut by its near sites first and stop once the rest are too far to matter.
class VoronoiDiagram {
public:
    VoronoiDiagram() = default;

    const std::vector<Vec2>& Sites() const { return sites_; }
    int SiteCount() const { return static_cast<int>(sites_.size()); }
    // The side of one grid bucket; sites in ring r around a site's bucket are at least (r - 1) * CellSize away.
    double CellSize() const { return cellSize_; }

    // Calls visit(j) for every site j in the buckets at Chebyshev distance ring from site i's bucket (ring 0 is
    // the bucket itself, site i included). Returns false, visiting nothing, when that ring lies wholly outside the
    // grid, so every ring after it does too.
    template <typename Visit> bool VisitRing(int siteIndex, int ring, Visit&& visit) const;

private:
    friend class VoronoiCalculator;

    explicit VoronoiDiagram(std::vector<Vec2> sites);
    void BuildGrid();
    void VisitBucket(int col, int row, auto& visit) const {
        const std::size_t bucket =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
        for (std::size_t k = bucketStart_[bucket]; k < bucketStart_[bucket + 1]; ++k) {
            visit(bucketSites_[k]);
        }
    }

    std::vector<Vec2> sites_;
    double originX_ = 0.0;
    double originY_ = 0.0;
    double cellSize_ = 1.0;
    int cols_ = 0;
    int rows_ = 0;
    // Bucket of each site as (col, row).
    std::vector<std::pair<int, int>> siteBucket_;
    // Sites of bucket b are bucketSites_[bucketStart_[b] .. bucketStart_[b + 1]).
    std::vector<std::size_t> bucketStart_;
    std::vector<int> bucketSites_;
};

template <typename Visit> bool VoronoiDiagram::VisitRing(int siteIndex, int ring, Visit&& visit) const {
    const auto [cx, cy] = siteBucket_[static_cast<std::size_t>(siteIndex)];
    const int col0 = cx - ring;
    const int col1 = cx + ring;
    const int row0 = cy - ring;
    const int row1 = cy + ring;
    if (col0 < 0 && row0 < 0 && col1 >= cols_ && row1 >= rows_) {
        return false;
    }
    if (ring == 0) {
        VisitBucket(cx, cy, visit);
        return true;
    }
    for (int col = col0; col <= col1; ++col) {
        if (col < 0 || col >= cols_) {
            continue;
        }
        if (row0 >= 0) {
            VisitBucket(col, row0, visit);
        }
        if (row1 < rows_) {
            VisitBucket(col, row1, visit);
        }
    }
    for (int row = row0 + 1; row <= row1 - 1; ++row) {
        if (row < 0 || row >= rows_) {
            continue;
        }
        if (col0 >= 0) {
            VisitBucket(col0, row, visit);
        }
        if (col1 < cols_) {
            VisitBucket(col1, row, visit);
        }
    }
    return true;
}

} // namespace Platform
