/*
 * Turns the two failure enums into fixed texts. The switches have no default, so a compiler can
 * warn when a new enumerator lacks its case. The views refer to string literals and stay valid for
 * the whole run.
 */
#include "Platform/Store/Store.h"

namespace Platform {

std::string_view Name(StorePurchaseFailure reason) {
    switch (reason) {
    case StorePurchaseFailure::UserCancelled:
        return "UserCancelled";
    case StorePurchaseFailure::PaymentDeclined:
        return "PaymentDeclined";
    case StorePurchaseFailure::ProductUnavailable:
        return "ProductUnavailable";
    case StorePurchaseFailure::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case StorePurchaseFailure::PaymentPending:
        return "PaymentPending";
    case StorePurchaseFailure::Unknown:
        // Leaves for the shared return below, which also covers values outside the enumerators.
        break;
    }
    return "Unknown";
}

std::string_view Name(StoreInitFailure reason) {
    switch (reason) {
    case StoreInitFailure::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case StoreInitFailure::NoProductsAvailable:
        return "NoProductsAvailable";
    case StoreInitFailure::AppNotKnown:
        return "AppNotKnown";
    case StoreInitFailure::Unknown:
        break;
    }
    return "Unknown";
}

} // namespace Platform
