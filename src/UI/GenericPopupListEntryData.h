#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <string>
#include <utility>

namespace UI {

// One row of a generic popup's two-column list; both texts are literal, shown as they stand.
struct GenericPopupListEntryData final : GenericPopupV2::IGenericPopupContentData {
    GenericPopupListEntryData() = default;
    GenericPopupListEntryData(std::string textLeft, std::string textRight)
        : TextLeft(std::move(textLeft)), TextRight(std::move(textRight)) {}

    std::string TextLeft;
    std::string TextRight;
};

} // namespace UI
