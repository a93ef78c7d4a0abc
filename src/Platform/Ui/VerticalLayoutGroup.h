#pragma once

#include "Platform/Ui/LinearLayoutGroup.h"

namespace Platform::Ui {

// A column of children, top to bottom.
class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(false) {}
    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
