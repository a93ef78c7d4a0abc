#pragma once

#include "Platform/Ui/Sprite.h"
#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <memory>
#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// An icon with a label beside it: the label a term, or literal text when explicit.
struct GenericPopupContentLabeledIconData final : IGenericPopupContentData {
    GenericPopupContentLabeledIconData(std::string text, std::shared_ptr<const Platform::Ui::Sprite> sprite,
                                       bool isExplicit)
        : Text(std::move(text)), Sprite(std::move(sprite)), IsExplicit(isExplicit) {}

    std::string Text;
    std::shared_ptr<const Platform::Ui::Sprite> Sprite;
    bool IsExplicit = false;
};

} // namespace UI::GenericPopupV2
