#pragma once

#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

// Sizes its own rectangle from what its content asks: the preferred (or minimum) size of its layout group or
// label, per axis.
class ContentSizeFitter final : public UiComponent {
public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    // Applies the fit now.
    void Apply();
    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
