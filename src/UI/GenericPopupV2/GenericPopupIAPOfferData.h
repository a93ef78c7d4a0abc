#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// A shop offer card, named by its store product id; only the starter bundle has a card.
struct GenericPopupIAPOfferData final : IGenericPopupContentData {
    explicit GenericPopupIAPOfferData(std::string productId) : ProductId(std::move(productId)) {}

    std::string ProductId;
};

} // namespace UI::GenericPopupV2
