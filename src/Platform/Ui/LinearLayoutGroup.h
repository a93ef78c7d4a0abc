#pragma once

#include "Platform/Ui/LayoutGroup.h"

namespace Platform::Ui {

// Children in a row (horizontal) or a column (vertical), `spacing` apart. With childControl the group sets a
// child's size from its preferred size (plus its share of spare room where it is flexible or forceExpand is on);
// without, a child keeps its size and forceExpand spreads the slots instead.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    Vec2 PreferredSize() const override;
    void Arrange() override;

protected:
    explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}
    void CopyLinearSettings(LinearLayoutGroup& clone) const;

private:
    bool horizontal_;
};

} // namespace Platform::Ui
