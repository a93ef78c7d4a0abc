#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// A paragraph: a term to translate, or literal text when explicit; plain text (from outside the game) shows its
// markup as it stands.
struct GenericPopupContentTextData final : IGenericPopupContentData {
    GenericPopupContentTextData(std::string text, bool isExplicit, bool isPlain = false)
        : Text(std::move(text)), IsExplicit(isExplicit), IsPlain(isPlain) {}

    std::string Text;
    bool IsExplicit = false;
    bool IsPlain = false;
};

} // namespace UI::GenericPopupV2
