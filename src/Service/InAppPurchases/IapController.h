#pragma once

#include <string_view>

namespace Platform {
struct StoreProduct;
}

namespace Service::InAppPurchases {

struct IapProduct;
struct IapShopConfig;

// The game's side of the store: sets the store up with the shop catalogue, starts a purchase, grants what a checked
// payment bought exactly once, and tells the shop page on the hub. The app installs IapControllerImpl; Instance is
// null without online services, and the shop then shows nothing to buy.
class IapController {
public:
    virtual ~IapController() = default;

    static inline IapController* Instance = nullptr;

    // Every fixed step: the store's set-up answers and the remote configuration's notice.
    virtual void UpdateLoop() = 0;
    virtual bool IsInitialized() const = 0;
    // The catalogue the store was last set up with; null before the first set-up.
    virtual const IapShopConfig* ShopConfig() const = 0;
    virtual void InitiatePurchase(const IapProduct& iapProduct) = 0;
    // The store's record (with its price) of a product; null while the store does not list it.
    virtual const Platform::StoreProduct* GetProduct(std::string_view productId) const = 0;
    // Shows the purchase rewards granted but not collected yet (the game ended during their ceremony).
    virtual void CheckForUncollectedIapRewards() = 0;
};

} // namespace Service::InAppPurchases
