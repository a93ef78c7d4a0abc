#pragma once

#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

// Overrides what a layout group reads of a child: negative values mean "not set" (the child's own preferred size
// is used, no share of spare room); ignoreLayout leaves the child where it is.
class LayoutElement final : public UiComponent {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
