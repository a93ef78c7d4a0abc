#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// A paragraph: a term to translate, or literal text when explicit.
struct GenericPopupContentTextData final : IGenericPopupContentData {
    GenericPopupContentTextData(std::string text, bool isExplicit) : Text(std::move(text)), IsExplicit(isExplicit) {}

    std::string Text;
    bool IsExplicit = false;
};

} // namespace UI::GenericPopupV2
