#pragma once

#include "Service/InAppPurchases/IapShopConfig.h"
#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <utility>

namespace UI::GenericPopupV2 {

// A shop offer's card; only the starter bundle has one a popup can show.
struct GenericPopupIAPOfferData final : IGenericPopupContentData {
    explicit GenericPopupIAPOfferData(Service::InAppPurchases::IapOffer iapOffer) : IapOffer(std::move(iapOffer)) {}

    Service::InAppPurchases::IapOffer IapOffer;
};

} // namespace UI::GenericPopupV2
