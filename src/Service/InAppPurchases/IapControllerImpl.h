#pragma once

#include "Platform/Store/Store.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Game {
class Reward;
}

namespace Service::InAppPurchases {

// The purchase flow over a store. A payment is granted only after the backend found its receipt to be one it
// signed for this player, and at most once per store transaction: the grant (rewards parked among the uncollected
// ones, the transaction id kept) is saved before the store is told, so a payment reported again after the game
// died in between is only confirmed. The backend redeems each transaction once as well: a receipt it answers as
// redeemed before counts as granted before (confirmed and remembered, nothing granted, no error shown). A payment
// for a product no catalogue knows is logged and left with the store, never sent to be redeemed.
class IapControllerImpl final : public IapController, private Platform::StoreListener {
public:
    explicit IapControllerImpl(std::unique_ptr<Platform::Store> store);
    ~IapControllerImpl() override;
    IapControllerImpl(const IapControllerImpl&) = delete;
    IapControllerImpl& operator=(const IapControllerImpl&) = delete;

    void UpdateLoop() override;
    bool IsInitialized() const override { return _isInitialized; }
    const IapShopConfig* ShopConfig() const override { return _shopConfig ? &*_shopConfig : nullptr; }
    void InitiatePurchase(const IapProduct& iapProduct) override;
    const Platform::StoreProduct* GetProduct(std::string_view productId) const override;
    void CheckForUncollectedIapRewards() override;

    bool IsPurchaseInProgress() const { return _currentProductId.has_value(); }
    // The catalogue of the remote configuration's "shop_config", or the built-in one when it has none or an
    // unreadable one.
    static IapShopConfig CurrentCatalogue();

private:
    void OnInitialized() override;
    void OnInitializeFailed(Platform::StoreInitFailure reason, const std::string& message) override;
    Platform::StoreProcessingResult ProcessPurchase(const Platform::StorePurchaseEvent& purchase) override;
    void OnPurchaseFailed(const Platform::StoreProduct* product, Platform::StorePurchaseFailure reason) override;

    void SetUpStore();
    // The receipt could not be checked: the payment stays with the store.
    void KeepForLater(const Platform::StorePurchaseEvent& purchase, const std::string& why);
    // The backend answered that the transaction was redeemed before: granted before, only confirmed.
    void AcceptRedeemedBefore(const Platform::StorePurchaseEvent& purchase);
    static void RecordGranted(const std::string& transactionId);
    // At the first answer of the store's set-up, success or failure.
    void CheckForEarlierRewardsOnce();
    void Grant(const Platform::StorePurchaseEvent& purchase, const IapProduct& product);
    // The purchase the player started has ended without a grant.
    // The error popup: the term's text and, in words, what went wrong (the term "Shop/PurchaseFailure/" + code);
    // support gets the code and the details.
    void EndWithError(const std::string& term, std::string_view code, const std::string& details = {});
    bool IsCurrent(const Platform::StorePurchaseEvent& purchase) const;

    std::unique_ptr<Platform::Store> _store;
    std::optional<IapShopConfig> _shopConfig;
    bool _isInitialized = false;
    bool _started = false;
    bool _flagInitializeComplete = false;
    bool _flagInitializeError = false;
    bool _flagRemoteConfigFetched = false;
    bool _checkedUncollected = false;
    std::string _cachedShopError;
    // The product of the purchase the player started; none while idle.
    std::optional<std::string> _currentProductId;
    // Transactions whose receipt the backend is checking.
    std::set<std::string> _checking;
    std::vector<std::shared_ptr<Game::Reward>> _uncollectedIapRewards;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::InAppPurchases
