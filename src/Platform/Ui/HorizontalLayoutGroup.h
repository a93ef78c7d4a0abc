#pragma once

#include "Platform/Ui/LinearLayoutGroup.h"

namespace Platform::Ui {

// A row of children, left to right.
class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
