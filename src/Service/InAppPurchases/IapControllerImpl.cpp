/*
 * Takes a payment from the shop's request to the saved grant. UpdateLoop sets the store up on its
 * first call and later turns the flags left by the store and the remote configuration into events.
 * A payment enters through ProcessPurchase, its receipt goes to the backend, and the answer leads
 * to a grant, a plain confirmation, a refusal or a later attempt. The product id of the purchase
 * in progress is shared by these paths and decides whether the player sees an error, since the
 * store also reports payments nobody is waiting for.
 */
#include "Service/InAppPurchases/IapControllerImpl.h"

#include "EventBus.h"
#include "Game/FlowPort.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "Service/CloudFunctions.h"
#include "Service/RemoteConfigController.h"
#include "Service/RemoteConfigKeys.h"

#include <algorithm>
#include <utility>

namespace Service::InAppPurchases {

namespace {

// A term without a translation is shown as the term itself, so a text is never missing altogether.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// The body of an error popup: what went wrong, how support helps, and what support needs to know.
std::string ErrorBody(std::string_view term, const std::string& debugInfo) {
    // debugInfo is put in as it comes, so a caller that wants it translated does that first, as
    // EndWithError does.
    return Translated(term) + "\n\n" + Translated("Shop/ErrorPopupSupportHint") + "\n\n" + debugInfo;
}

// False also when there is no meta state to look in, which is why ProcessPurchase asks for the
// meta state separately before it sends a receipt.
bool WasGranted(const std::string& transactionId) {
    const auto& meta = Game::Persistence::MetaState::Instance;
    return meta != nullptr && std::find(meta->GrantedTransactionIds.begin(), meta->GrantedTransactionIds.end(),
                                        transactionId) != meta->GrantedTransactionIds.end();
}

} // namespace

IapControllerImpl::IapControllerImpl(std::unique_ptr<Platform::Store> store) : _store(std::move(store)) {
    // The handler only raises a flag; the new set-up itself waits for UpdateLoop.
    EventBus::OnRemoteConfigFetched.Add(this, [this] { _flagRemoteConfigFetched = true; });
}

// Receipt checks still under way hold a share of the flag and return without touching this object
// once it is false. The event handler captures this, so it has to be removed here.
IapControllerImpl::~IapControllerImpl() {
    *_alive = false;
    EventBus::OnRemoteConfigFetched.Remove(this);
}

IapShopConfig IapControllerImpl::CurrentCatalogue() {
    const RemoteConfigController* remote = RemoteConfigController::Instance;
    const std::optional<std::string> text =
        remote != nullptr ? remote->GetString(RemoteConfigKeys::IapShopConfig) : std::nullopt;
    // An empty text counts as no catalogue and is not logged as an error.
    if (!text.has_value() || text->empty()) {
        return IapShopConfig::DefaultIapShopConfig();
    }
    std::string error;
    // Parse gives all or nothing, so an unreadable remote catalogue is replaced whole and never
    // mixed with the built-in one.
    std::optional<IapShopConfig> config = IapShopConfig::Parse(*text, &error);
    if (!config) {
        Platform::Log::Error("The remote shop catalogue cannot be read (" + error + "); the built-in one is used");
        return IapShopConfig::DefaultIapShopConfig();
    }
    return std::move(*config);
}

// Each flag is lowered before its event or set-up runs, so a flag raised again in the course of
// that work is still seen afterwards.
void IapControllerImpl::UpdateLoop() {
    if (!_started) {
        _started = true;
        SetUpStore();
    }
    if (_flagInitializeComplete) {
        _flagInitializeComplete = false;
        EventBus::IapShopConfigReady();
        CheckForEarlierRewardsOnce();
    }
    if (_flagInitializeError) {
        _flagInitializeError = false;
        EventBus::IapShopError(_cachedShopError, true);
        _cachedShopError.clear();
        // Granted already: they need no store to be handed over.
        CheckForEarlierRewardsOnce();
    }
    if (_flagRemoteConfigFetched) {
        _flagRemoteConfigFetched = false;
        SetUpStore();
    }
}

void IapControllerImpl::CheckForEarlierRewardsOnce() {
    // Rewards bought in an earlier run and not collected then come back once the store has answered; while the
    // offline view is up, its close hands them over, so the ceremony never opens beneath it.
    if (_checkedUncollected) {
        return;
    }
    // Set before the offline view is looked at, so leaving the rewards to that view uses up the
    // one check as well. A later set-up, after a new remote configuration, then opens no ceremony
    // in the middle of play.
    _checkedUncollected = true;
    if (Game::PresentationPort::Instance != nullptr && Game::PresentationPort::Instance->IsOfflineProgressShowing()) {
        return;
    }
    CheckForUncollectedIapRewards();
}

void IapControllerImpl::SetUpStore() {
    // Replacing the catalogue destroys its old products, so pointers got from ShopConfig or
    // FindProduct must not be kept across a set-up. It is in place before the store is
    // initialized, because ProcessPurchase looks up reported payments in it.
    _shopConfig = CurrentCatalogue();
    std::vector<std::string> productIds;
    for (const IapProduct& product : _shopConfig->IapProducts) {
        productIds.push_back(product.ProductId);
    }
    _store->Initialize(productIds, *this);
}

// Nothing here sets _isInitialized back, so after one success a later set-up that fails does not
// close InitiatePurchase.
void IapControllerImpl::OnInitialized() {
    _isInitialized = true;
    _flagInitializeComplete = true;
}

// The log gets the reason and the store's message in all four cases. The player sees the store's
// message only for PurchasingUnavailable and Unknown; the other two show a general text. The text
// is kept until UpdateLoop raises the event.
void IapControllerImpl::OnInitializeFailed(Platform::StoreInitFailure reason, const std::string& message) {
    const std::string name(Platform::Name(reason));
    switch (reason) {
    case Platform::StoreInitFailure::PurchasingUnavailable:
        Platform::Log::Error("Billing disabled! " + name + ", " + message);
        _cachedShopError = Translated("Shop/ErrorBillingDisabled") + "\n" + message;
        break;
    case Platform::StoreInitFailure::NoProductsAvailable:
        Platform::Log::Error("No products available for purchase! " + name + ", " + message);
        _cachedShopError = Translated("Shop/ErrorDeveloperStuff");
        break;
    case Platform::StoreInitFailure::AppNotKnown:
        Platform::Log::Error("Is your App correctly uploaded on the relevant publisher console? " + name + ", " +
                             message);
        _cachedShopError = Translated("Shop/ErrorDeveloperStuff");
        break;
    case Platform::StoreInitFailure::Unknown:
        Platform::Log::Error("Unknown init error! " + name + ", " + message);
        _cachedShopError = Translated("Shop/ErrorDeveloperStuff") + "\n" + message;
        break;
    }
    _flagInitializeError = true;
}

const Platform::StoreProduct* IapControllerImpl::GetProduct(std::string_view productId) const {
    return _store->GetProduct(productId);
}

void IapControllerImpl::InitiatePurchase(const IapProduct& iapProduct) {
    // Both refusals come before IapProcessingStarted, so listeners are not left waiting for a
    // finish.
    if (!_isInitialized) {
        Platform::Log::Warning("Store not initialized, cancelling!");
        return;
    }
    if (_currentProductId.has_value()) {
        Platform::Log::Warning("Already a purchase in progress, cancelling!");
        return;
    }
    EventBus::IapProcessingStarted("Shop/IapStatusProcessing");
    // Set before the store is called, so an answer given from within that call already finds the
    // purchase in progress.
    _currentProductId = iapProduct.ProductId;
    _store->InitiatePurchase(iapProduct.ProductId);
}

// Compares by product, because InitiatePurchase knows no transaction id yet. A payment for the
// same product from an earlier run therefore counts as the current one too.
bool IapControllerImpl::IsCurrent(const Platform::StorePurchaseEvent& purchase) const {
    return _currentProductId.has_value() && *_currentProductId == purchase.ProductId;
}

// Complete is returned only for a transaction already granted. Every other path returns Pending,
// and the payment stays open at the store until ConfirmPendingPurchase is called for it.
Platform::StoreProcessingResult IapControllerImpl::ProcessPurchase(const Platform::StorePurchaseEvent& purchase) {
    // Reported again after its grant was saved (the game ended before the store heard of it): only confirmed.
    if (WasGranted(purchase.TransactionId)) {
        Platform::Log::Info("Store: transaction " + purchase.TransactionId + " was granted before; confirmed");
        return Platform::StoreProcessingResult::Complete;
    }
    // The store can report a payment again while its receipt is being checked, for instance after
    // a second set-up. The check under way settles it, so no second request is sent.
    if (_checking.contains(purchase.TransactionId)) {
        return Platform::StoreProcessingResult::Pending;
    }
    // The backend redeems a transaction once, so the product and the game to grant it to are found before the
    // receipt goes there. Looked up by the payment's own product, never by the purchase in progress.
    const IapProduct* product = _shopConfig ? _shopConfig->FindProduct(purchase.ProductId) : nullptr;
    // A product the remote catalogue no longer lists can still have been paid for, so the built-in
    // catalogue is asked next.
    if (product == nullptr) {
        product = IapShopConfig::DefaultIapShopConfig().FindProduct(purchase.ProductId);
    }
    if (product == nullptr) {
        Platform::Log::Error("Store: product " + purchase.ProductId +
                             " is in no catalogue; the payment is kept with the store and nothing is granted");
        if (IsCurrent(purchase)) {
            EndWithError("Shop/ErrorPopupGeneric", "UnknownProduct", purchase.ProductId);
        }
        return Platform::StoreProcessingResult::Pending;
    }
    if (Game::GameState::Instance == nullptr || Game::Persistence::MetaState::Instance == nullptr) {
        Platform::Log::Warning("Store: no running game to grant transaction " + purchase.TransactionId + " to");
        return Platform::StoreProcessingResult::Pending;
    }
    CloudFunctions* functions = CloudFunctions::Instance;
    if (functions == nullptr) {
        KeepForLater(purchase, "the receipt cannot be checked without the backend");
        return Platform::StoreProcessingResult::Pending;
    }
    // Entered before the request, because the callback takes it out: an answer from within the
    // call would otherwise leave the id behind and block every later report of the transaction.
    _checking.insert(purchase.TransactionId);
    // The payment and the product are captured as copies. The caller's event may be gone when the
    // answer comes, and a new set-up may have replaced the catalogue the product was found in.
    functions->VerifyStoreReceipt(
        purchase.Receipt, purchase.ProductId, purchase.TransactionId,
        [this, alive = _alive, purchase, product = *product](std::optional<CloudFunctions::CheckedReceipt> checked,
                                                             std::optional<std::string> error) {
            if (!*alive) {
                return;
            }
            // Taken out on every outcome, so a payment kept for later can be checked again when
            // the store reports it.
            _checking.erase(purchase.TransactionId);
            // No answer is not a refusal: the payment stays unconfirmed, while a receipt found bad
            // further down is confirmed and so given up.
            if (!checked) {
                KeepForLater(purchase, "the receipt could not be checked: " + error.value_or(""));
                return;
            }
            // A receipt for another product or transaction than the one reported proves nothing about this one.
            const bool same =
                checked->ProductId == purchase.ProductId && checked->TransactionId == purchase.TransactionId;
            // Asked before Valid, so a redeemed receipt is accepted whatever Valid says. One that
            // names another product or transaction falls through to the refusal below.
            if (checked->AlreadyRedeemed && same) {
                AcceptRedeemedBefore(purchase);
                return;
            }
            if (!checked->Valid || !same) {
                Platform::Log::Error("Store: the receipt of transaction " + purchase.TransactionId +
                                     " is not one the backend signed; nothing is granted");
                // Such a payment never becomes good: the store may forget it.
                _store->ConfirmPendingPurchase(purchase.TransactionId);
                if (IsCurrent(purchase)) {
                    EndWithError("Shop/ErrorPopupGeneric", "SignatureInvalid");
                }
                return;
            }
            Grant(purchase, product);
        });
    return Platform::StoreProcessingResult::Pending;
}

void IapControllerImpl::KeepForLater(const Platform::StorePurchaseEvent& purchase, const std::string& why) {
    // The payment stays with the store, which reports it again at its next set-up.
    Platform::Log::Warning("Store: transaction " + purchase.TransactionId + " kept for later: " + why);
    // Only the player's own purchase ends with a popup; a payment reported at the store's set-up
    // waits without one.
    if (IsCurrent(purchase)) {
        EndWithError("Shop/ErrorPopupGeneric", "ReceiptNotChecked");
    }
}

void IapControllerImpl::AcceptRedeemedBefore(const Platform::StorePurchaseEvent& purchase) {
    // The backend granted this transaction once already (to this game, whose record of it was lost, or to another
    // of the player's games): it is confirmed, and remembered here too, with nothing granted and no error shown.
    Platform::Log::Info("Store: transaction " + purchase.TransactionId + " was redeemed before; confirmed");
    // A second entry for the same id would push an older one out of the limited list sooner.
    if (!WasGranted(purchase.TransactionId)) {
        RecordGranted(purchase.TransactionId);
    }
    _store->ConfirmPendingPurchase(purchase.TransactionId);
    if (IsCurrent(purchase)) {
        // Reset before the event, so a handler that starts the next purchase is not turned away.
        // Three nulls in the event mean that the purchase ended with nothing granted.
        _currentProductId.reset();
        EventBus::IapProcessingFinished(nullptr, nullptr, nullptr);
    }
}

// The list is kept in order of granting and the oldest id leaves when the limit is passed. A
// transaction dropped that way is no longer known to WasGranted, but the backend's answer that it
// was redeemed before still keeps it from being granted twice.
void IapControllerImpl::RecordGranted(const std::string& transactionId) {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    meta->GrantedTransactionIds.push_back(transactionId);
    if (meta->GrantedTransactionIds.size() > Game::Persistence::MetaState::MaxGrantedTransactions) {
        meta->GrantedTransactionIds.erase(meta->GrantedTransactionIds.begin());
    }
}

void IapControllerImpl::Grant(const Platform::StorePurchaseEvent& purchase, const IapProduct& product) {
    const auto& state = Game::GameState::Instance;
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (state == nullptr || meta == nullptr) {
        Platform::Log::Warning("Store: no running game to grant transaction " + purchase.TransactionId + " to");
        return;
    }
    // Read before the events below, whose handlers might change the purchase in progress.
    const bool current = IsCurrent(purchase);
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    for (const Game::RewardModel& model : product.RewardModels) {
        std::shared_ptr<Game::Reward> reward = Game::Reward::FromRewardModel(model, true);
        rewards.push_back(reward);
        // Both lists share the same reward object: the state's entry is what a save can find, the
        // local one goes to the ceremony, and a mark set through one is seen through the other.
        state->UncollectedRewards.push_back(std::move(reward));
    }
    // The id is recorded together with the rewards and ahead of SaveNow, so one save holds both.
    // With the id missing, a repeated report would not be recognised; with the rewards missing, it
    // would be confirmed with nothing to collect.
    RecordGranted(purchase.TransactionId);
    if (product.ProductId == IapShopConfig::StarterBundleProductId) {
        meta->HasPurchasedStarterBundle = true;
    }
    meta->NumPurchases += 1;
    EventBus::IapProcessingStatusChanged("Shop/IapStatusStoring");
    // Saved before the store hears of it: a game that ends in between finds the grant and the transaction id.
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->SaveNow();
    }
    if (Cloud::CloudControllerV2::Instance != nullptr) {
        Cloud::CloudControllerV2::Instance->Sync(true);
    }
    _store->ConfirmPendingPurchase(purchase.TransactionId);
    Platform::Log::Info("Store: transaction " + purchase.TransactionId + " of " + product.ProductId + " granted");
    if (current) {
        _currentProductId.reset();
    }
    // Also for a payment the store delivered at its set-up: the achievements, the analytics and the shop hear of
    // every grant.
    EventBus::IapProcessingFinished(_store->GetProduct(purchase.ProductId), &product, &purchase);
    // Marked so that CheckForUncollectedIapRewards passes over them and does not open a second
    // ceremony for the same rewards.
    for (const auto& reward : rewards) {
        reward->IsBeingDisplayed = true;
    }
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->ShowRewardCeremonyOf(std::move(rewards), product.ProductId);
    }
}

// The code serves twice: "SignatureInvalid" is looked up as
// "Shop/PurchaseFailure/SignatureInvalid" for the player and goes to support as it is. With
// details the two are joined by a space, as in "UnknownProduct" followed by the product id.
void IapControllerImpl::EndWithError(const std::string& term, std::string_view code, const std::string& details) {
    // Without a presentation port only the popup is left out; the purchase still ends and its
    // listeners still hear of it.
    if (Game::PresentationPort::Instance != nullptr) {
        const std::string supportInfo = details.empty() ? std::string(code) : std::string(code) + " " + details;
        Game::PresentationPort::Instance->ShowPurchaseErrorPopup(
            ErrorBody(term, Translated("Shop/PurchaseFailure/" + std::string(code))), supportInfo);
    }
    _currentProductId.reset();
    EventBus::IapProcessingFinished(nullptr, nullptr, nullptr);
}

void IapControllerImpl::OnPurchaseFailed(const Platform::StoreProduct* /*product*/,
                                         Platform::StorePurchaseFailure reason) {
    if (reason == Platform::StorePurchaseFailure::PaymentPending) {
        // Paid, and granted when the store reports it (at the latest at the next start): nothing went wrong.
        _currentProductId.reset();
        EventBus::IapProcessingFinished(nullptr, nullptr, nullptr);
        if (Game::PresentationPort::Instance != nullptr) {
            Game::GenericPopupContent popup;
            popup.Title = "Shop/PaymentPendingTitle";
            // The body is translated here, while the title is handed over as a term.
            popup.Texts.push_back(Translated("Shop/PaymentPendingBody"));
            popup.Buttons.push_back({"Main/ButtonOk", true, {}});
            Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
        }
        return;
    }
    // Cancelling is the player's own choice, so it gets a plain popup below instead of the error
    // popup with its support text.
    if (reason != Platform::StorePurchaseFailure::UserCancelled) {
        EndWithError("Shop/ErrorPopupGeneric", Platform::Name(reason));
        return;
    }
    _currentProductId.reset();
    EventBus::IapProcessingFinished(nullptr, nullptr, nullptr);
    if (Game::PresentationPort::Instance != nullptr) {
        Game::GenericPopupContent popup;
        popup.Title = "Popups/IAPCancelledPopupTitle";
        popup.Texts.push_back(Translated("Popups/IAPCancelledPopupBody"));
        popup.Buttons.push_back({"Okay", false, {}});
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
    }
}

void IapControllerImpl::CheckForUncollectedIapRewards() {
    _uncollectedIapRewards.clear();
    const auto& state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    for (const auto& reward : state->UncollectedRewards) {
        // Marking a reward as it is picked keeps a second call from collecting it again while the
        // first ceremony is up. Rewards from other sources and those Grant is already showing are
        // passed over.
        if (reward != nullptr && reward->IsIapReward && !reward->IsBeingDisplayed) {
            reward->IsBeingDisplayed = true;
            _uncollectedIapRewards.push_back(reward);
        }
    }
    if (!_uncollectedIapRewards.empty() && Game::PresentationPort::Instance != nullptr) {
        // These rewards can come from several purchases, so no product id goes with them.
        Game::PresentationPort::Instance->ShowRewardCeremonyOf(_uncollectedIapRewards, std::string());
    }
}

} // namespace Service::InAppPurchases
