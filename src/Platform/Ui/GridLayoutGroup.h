#pragma once

#include "Platform/Ui/LayoutGroup.h"

namespace Platform::Ui {

// Children in cells of one size, row by row from the top-left; as many columns as fit, or a fixed number of
// columns or rows. The block of cells is aligned inside the padding.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    Vec2 PreferredSize() const override;
    void Arrange() override;
    Component& CloneOnto(GameObject& copy) const override;

    // Columns used for `count` children in a group of the given inner width.
    int Columns(std::size_t count, float innerWidth) const;
};

} // namespace Platform::Ui
