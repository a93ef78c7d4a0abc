#pragma once

#include "Platform/Store/Store.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Service::InAppPurchases {

// How the stand-in store answers a purchase, from the VELMORA_STORE setting: "dialog" (the default: the player
// confirms or cancels in the store's dialog), "confirm", "cancel" or "error" (answered at once without a dialog),
// "pending" (a confirmed payment is kept and reported only at the next start) and "initfail" (the store cannot be
// set up).
struct StoreSetting {
    static constexpr const char* Variable = "VELMORA_STORE";
    enum class Answer { Dialog, Confirm, Cancel, Error, Pending };

    Answer Purchase = Answer::Dialog;
    bool InitFails = false;

    static std::optional<StoreSetting> Parse(std::string_view text, std::string* error);
    static StoreSetting FromEnvironment();
};

// The game's stand-in for the store: it lists the catalogue's products at its own prices, asks for confirmation in
// a dialog, has the backend sign the receipt of each payment, and keeps every payment in pending.json (in its folder)
// until the game confirms it, reporting those again at each set-up.
class StandInStore final : public Platform::Store {
public:
    static constexpr std::string_view PendingFileName = "pending.json";

    StandInStore(std::filesystem::path folder, StoreSetting setting);
    ~StandInStore() override;
    StandInStore(const StandInStore&) = delete;
    StandInStore& operator=(const StandInStore&) = delete;

    void Initialize(const std::vector<std::string>& productIds, Platform::StoreListener& listener) override;
    const Platform::StoreProduct* GetProduct(std::string_view productId) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& transactionId) override;

    // The payments not confirmed yet, as pending.json holds them.
    const std::vector<Platform::StorePurchaseEvent>& Pending() const { return _pending; }
    // The stand-in's price of a product id; none for ids it does not sell.
    static std::optional<std::string> PriceOf(std::string_view productId);

private:
    void Pay(const std::string& productId);
    void Deliver(const Platform::StorePurchaseEvent& purchase);
    void Load();
    void Store();

    std::filesystem::path _folder;
    StoreSetting _setting;
    Platform::StoreListener* _listener = nullptr;
    std::vector<Platform::StoreProduct> _products;
    std::vector<Platform::StorePurchaseEvent> _pending;
    bool _dialogOpen = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::InAppPurchases
