#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A product as the store lists it: its id and its price in the player's currency, as text for the screens and as a
// decimal number with the currency's ISO 4217 code for the reports.
struct StoreProduct {
    std::string ProductId;
    std::string PriceText;
    double Price = 0.0;
    std::string CurrencyCode;
};

// A payment the store reports: the product, the store's transaction id and the receipt that proves the payment.
struct StorePurchaseEvent {
    std::string ProductId;
    std::string TransactionId;
    std::string Receipt;
};

enum class StoreInitFailure { PurchasingUnavailable, NoProductsAvailable, AppNotKnown, Unknown };
// PaymentPending: the payment was made but is reported only later (at a later set-up).
enum class StorePurchaseFailure {
    UserCancelled,
    PaymentDeclined,
    ProductUnavailable,
    ExistingPurchasePending,
    PaymentPending,
    Unknown
};

// The name a failure reason is reported under (support texts, logs).
std::string_view Name(StorePurchaseFailure reason);
std::string_view Name(StoreInitFailure reason);

// Whether the listener is done with a payment (the store forgets it) or will confirm it later (the store keeps it
// and reports it again at the next set-up until it is confirmed).
enum class StoreProcessingResult { Complete, Pending };

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason, const std::string& message) = 0;
    virtual StoreProcessingResult ProcessPurchase(const StorePurchaseEvent& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct* product, StorePurchaseFailure reason) = 0;
};

// The store's purchasing service: set up with consumable products and a listener (again when the catalogue
// changes), buys by product id, and keeps each payment until the listener confirms it.
class Store {
public:
    virtual ~Store() = default;
    virtual void Initialize(const std::vector<std::string>& productIds, StoreListener& listener) = 0;
    // The listed product; null before the set-up and for ids the store does not list.
    virtual const StoreProduct* GetProduct(std::string_view productId) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // The listener is done with a payment it answered Pending for.
    virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
};

} // namespace Platform
