/*
 * Measures and places children in equal cells. PreferredSize and Arrange both take the column
 * count from Columns and derive the rows from it, so the two must stay in step or the group would
 * be sized for a different grid than the one it lays out. Children fill row by row under each
 * constraint, including a fixed row count.
 */
#include "Platform/Ui/GridLayoutGroup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform::Ui {

int GridLayoutGroup::Columns(std::size_t count, float innerWidth) const {
    const int n = static_cast<int>(count);
    if (n == 0) {
        return 1;
    }
    switch (constraint) {
    case Constraint::FixedColumnCount:
        return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
        const int rows = std::max(1, constraintCount);
        // Rounds up, so the row count is an upper limit: 7 children in 3 rows need 3 columns,
        // while 4 children get 2 columns and fill just 2 rows.
        return std::max(1, (n + rows - 1) / rows);
    }
    case Constraint::Flexible:
        break;
    }
    const float step = cellSize.x + spacing.x;
    // The last column has no spacing after it, so one spacing is added to the width before
    // dividing: 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra
    // keeps float rounding from losing a column that fits exactly. A step of zero or less would
    // make the division meaningless, so the children then go in one row.
    const int fit = step > 0.0f ? static_cast<int>(std::floor((innerWidth + spacing.x + 0.001f) / step)) : n;
    return std::clamp(fit, 1, n);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const auto children = LayoutChildren();
    const RectTransform* self = GetGameObject().GetComponent<RectTransform>();
    // A flexible grid wraps at the rectangle's current width, so its preferred height is right
    // only once the width has been set.
    const float inner = (self != nullptr ? self->Size().x : 0.0f) - padding.left - padding.right;
    const int n = static_cast<int>(children.size());
    // Columns beyond the number of children are not counted: 3 children in a fixed 5 columns
    // measure 3 cells wide. An empty group still measures one cell wide but has no rows.
    const int columns = std::min(Columns(children.size(), inner), std::max(n, 1));
    const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
    const float width =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(std::max(columns - 1, 0)) * spacing.x;
    const float height = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    return {width + padding.left + padding.right, height + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
    const RectTransform* self = GetGameObject().GetComponent<RectTransform>();
    const auto children = LayoutChildren();
    if (self == nullptr || children.empty()) {
        return;
    }
    const Vec2 size = self->Size();
    const float innerW = size.x - padding.left - padding.right;
    const float innerH = size.y - padding.top - padding.bottom;
    const int n = static_cast<int>(children.size());
    const int columns = std::min(Columns(children.size(), innerW), n);
    const int rows = (n + columns - 1) / columns;
    const float blockW = static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
    const float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    // The room left over is split by the alignment factor: 400 inside with a block of 320 and a
    // factor of 0.5 starts 40 after the padding. A block larger than the inside makes the rest
    // negative and sticks out.
    const float startX = padding.left + (innerW - blockW) * AlignX();
    const float startY = padding.top + (innerH - blockH) * AlignY();
    for (int i = 0; i < n; ++i) {
        // With 3 columns, child 4 goes to column 1 of row 1, both counted from zero.
        const int column = i % columns;
        const int row = i / columns;
        Place(*children[static_cast<std::size_t>(i)], startX + static_cast<float>(column) * (cellSize.x + spacing.x),
              startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

Component& GridLayoutGroup::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<GridLayoutGroup>();
    CopyLayoutSettings(clone);
    clone.cellSize = cellSize;
    clone.spacing = spacing;
    clone.constraint = constraint;
    clone.constraintCount = constraintCount;
    return clone;
}

} // namespace Platform::Ui
