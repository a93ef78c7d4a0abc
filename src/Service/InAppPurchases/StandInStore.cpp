/*
 * Plays the part of a store for the game: it quotes prices from a fixed table, takes a purchase
 * through a dialog or a preset answer, and reports the outcome to the listener given at set-up.
 * Initialize comes first, since it stores the listener, reads the kept payments and fills the
 * product list that later lookups use. A purchase then runs from InitiatePurchase through Pay,
 * which has the receipt signed, to Deliver, which hands it to the listener. The list of
 * unconfirmed payments is mirrored in a JSON file, so a payment outlives a run that ends before it
 * is confirmed.
 */
#include "Service/InAppPurchases/StandInStore.h"

#include "Game/PresentationPort.h"
#include "Platform/Crypto/RandomHex.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Service/CloudFunctions.h"
#include "Service/InAppPurchases/IapShopConfig.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace Service::InAppPurchases {

namespace {

// The stand-in's price list, by the part of the product id after the package id.
constexpr std::pair<std::string_view, std::string_view> Prices[] = {
    {".test", "$0.99"},          {".1.starter", "$4.99"}, {".1.safe", "$2.99"},   {".1.adsfreeboosts", "$6.99"},
    {".1.extrasmall", "$0.99"},  {".1.small", "$4.99"},   {".1.medium", "$9.99"}, {".1.large", "$24.99"},
    {".1.extralarge", "$49.99"}, {".1.huge", "$99.99"},
};

// Null both for a missing member and for one that is not a string, so Load can skip a damaged
// entry with one null check per field.
const std::string* Text(const Platform::JsonValue& object, std::string_view name) {
    const Platform::JsonValue* value = object.Find(name);
    return value != nullptr && value->IsString() ? value->AsString() : nullptr;
}

} // namespace

// Words are split at commas and matched exactly, so a space beside a comma makes a word unknown.
// Of several answers the last one wins, while "initfail" is independent of them:
// "cancel,confirm,initfail" gives Confirm with InitFails set. Empty words are passed over, and an
// empty text gives the defaults.
std::optional<StoreSetting> StoreSetting::Parse(std::string_view text, std::string* error) {
    StoreSetting setting;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        // Without a comma this was the last word. The check matters because npos + 1 wraps to 0,
        // which would take the same text again and never end the loop.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (word == "dialog") {
            setting.Purchase = Answer::Dialog;
        } else if (word == "confirm") {
            setting.Purchase = Answer::Confirm;
        } else if (word == "cancel") {
            setting.Purchase = Answer::Cancel;
        } else if (word == "error") {
            setting.Purchase = Answer::Error;
        } else if (word == "pending") {
            setting.Purchase = Answer::Pending;
        } else if (word == "initfail") {
            setting.InitFails = true;
        } else if (!word.empty()) {
            if (error != nullptr) {
                *error = "unknown store setting '";
                *error += word;
                *error += "'";
            }
            // One unknown word rejects the whole text, including the words already accepted.
            return std::nullopt;
        }
    }
    return setting;
}

// An unset variable gives the defaults silently, a malformed one gives them with a warning:
// "cancel,foo" ends as Dialog, not Cancel.
StoreSetting StoreSetting::FromEnvironment() {
    const char* text = std::getenv(Variable);
    if (text == nullptr) {
        return {};
    }
    std::string error;
    if (std::optional<StoreSetting> setting = Parse(text, &error)) {
        return *setting;
    }
    Platform::Log::Warning(std::string(Variable) + ": " + error + "; the store uses its defaults");
    return {};
}

// The package id must lead, and the rest must equal a table entry in full: the package id followed
// by ".1.small" costs "$4.99", while the package id alone leaves an empty suffix and has no price.
std::optional<std::string> StandInStore::PriceOf(std::string_view productId) {
    if (!productId.starts_with(IapShopConfig::PackageId)) {
        return std::nullopt;
    }
    const std::string_view suffix = productId.substr(IapShopConfig::PackageId.size());
    for (const auto& [ending, price] : Prices) {
        if (suffix == ending) {
            return std::string(price);
        }
    }
    return std::nullopt;
}

StandInStore::StandInStore(std::filesystem::path folder, StoreSetting setting)
    : _folder(std::move(folder)), _setting(setting) {}

// Dialog and signing callbacks hold their own share of this flag and may run after the store is
// gone. They test it before they touch any member.
StandInStore::~StandInStore() {
    *_alive = false;
}

// A missing, unreadable or malformed file leaves the list empty and set-up goes on. An entry
// lacking one of its three texts is dropped without affecting the others.
void StandInStore::Load() {
    // The file is the store's memory: every set-up reads it afresh.
    _pending.clear();
    const std::filesystem::path path = _folder / PendingFileName;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        return;
    }
    std::string bytes;
    std::string error;
    if (!Platform::ReadWholeFile(path, bytes, &error)) {
        Platform::Log::Error("Store: " + path.string() + " cannot be read: " + error);
        return;
    }
    const std::optional<Platform::JsonValue> list = Platform::JsonValue::Parse(bytes, &error);
    if (!list || !list->IsArray()) {
        Platform::Log::Error("Store: " + path.string() + " is not a list of payments");
        return;
    }
    for (const Platform::JsonValue& item : list->Items()) {
        const std::string* product = item.IsObject() ? Text(item, "ProductId") : nullptr;
        const std::string* transaction = item.IsObject() ? Text(item, "TransactionId") : nullptr;
        const std::string* receipt = item.IsObject() ? Text(item, "Receipt") : nullptr;
        if (product != nullptr && transaction != nullptr && receipt != nullptr) {
            _pending.push_back({*product, *transaction, *receipt});
        }
    }
}

// Writes the whole list anew, so it has to follow every change to _pending. A failure to create
// the folder is ignored here because the write after it then fails and is logged.
void StandInStore::Store() {
    Platform::JsonValue list = Platform::JsonValue::MakeArray();
    for (const Platform::StorePurchaseEvent& purchase : _pending) {
        Platform::JsonValue item = Platform::JsonValue::MakeObject();
        item.AddMember("ProductId", Platform::JsonValue::FromString(purchase.ProductId));
        item.AddMember("TransactionId", Platform::JsonValue::FromString(purchase.TransactionId));
        item.AddMember("Receipt", Platform::JsonValue::FromString(purchase.Receipt));
        list.Append(std::move(item));
    }
    std::error_code ignored;
    std::filesystem::create_directories(_folder, ignored);
    std::string error;
    if (!Platform::WritePrivateFileAtomically(_folder / PendingFileName, list.Write(true), &error)) {
        Platform::Log::Error("Store: the payments cannot be kept: " + error);
    }
}

// The listener is kept as a plain pointer and must stay alive as long as this store may report to
// it. Ids without a price are left out of the product list; set-up fails when none remains.
void StandInStore::Initialize(const std::vector<std::string>& productIds, Platform::StoreListener& listener) {
    _listener = &listener;
    Load();
    if (_setting.InitFails) {
        listener.OnInitializeFailed(Platform::StoreInitFailure::PurchasingUnavailable, "the store is switched off");
        return;
    }
    _products.clear();
    for (const std::string& id : productIds) {
        if (std::optional<std::string> price = PriceOf(id)) {
            // The stand-in's prices are dollars: "$4.99" is 4.99 USD.
            double amount = 0.0;
            // Number parsing accepts no currency sign, so the first character is cut off: "$24.99"
            // becomes "24.99" and then 24.99. Every price in the table has to start with a
            // one-character sign.
            const std::string_view digits = std::string_view(*price).substr(1);
            std::from_chars(digits.data(), digits.data() + digits.size(), amount);
            _products.push_back({id, *price, amount, "USD"});
        }
    }
    if (_products.empty()) {
        listener.OnInitializeFailed(Platform::StoreInitFailure::NoProductsAvailable, "no product is listed");
        return;
    }
    listener.OnInitialized();
    // Payments not confirmed in an earlier run are reported again.
    const std::vector<Platform::StorePurchaseEvent> again = _pending;
    // Runs over a copy, because a delivery that completes erases its entry from _pending and would
    // invalidate the iteration.
    for (const Platform::StorePurchaseEvent& purchase : again) {
        Deliver(purchase);
    }
}

// The pointer leads into _products, so it holds only until the next Initialize refills that list.
const Platform::StoreProduct* StandInStore::GetProduct(std::string_view productId) const {
    const auto found = std::find_if(_products.begin(), _products.end(),
                                    [productId](const Platform::StoreProduct& p) { return p.ProductId == productId; });
    return found != _products.end() ? &*found : nullptr;
}

void StandInStore::InitiatePurchase(const std::string& productId) {
    if (_listener == nullptr) {
        return;
    }
    const Platform::StoreProduct* product = GetProduct(productId);
    if (product == nullptr) {
        _listener->OnPurchaseFailed(nullptr, Platform::StorePurchaseFailure::ProductUnavailable);
        return;
    }
    if (_dialogOpen) {
        _listener->OnPurchaseFailed(product, Platform::StorePurchaseFailure::ExistingPurchasePending);
        return;
    }
    switch (_setting.Purchase) {
    case StoreSetting::Answer::Cancel:
        _listener->OnPurchaseFailed(product, Platform::StorePurchaseFailure::UserCancelled);
        return;
    case StoreSetting::Answer::Error:
        _listener->OnPurchaseFailed(product, Platform::StorePurchaseFailure::PaymentDeclined);
        return;
    // Both settings pay at once; they part in Pay, after the receipt has been signed.
    case StoreSetting::Answer::Confirm:
    case StoreSetting::Answer::Pending:
        Pay(productId);
        return;
    case StoreSetting::Answer::Dialog:
        break;
    }
    Game::PresentationPort* screens = Game::PresentationPort::Instance;
    // With no screen to ask on, the purchase counts as confirmed.
    if (screens == nullptr) {
        Pay(productId);
        return;
    }
    // Set before the dialog is shown, so that an answer arriving during the call is not
    // overwritten afterwards.
    _dialogOpen = true;
    const std::string title = IapShopConfig::DefaultIapShopConfig().FindProduct(productId) != nullptr
                                  ? IapShopConfig::DefaultIapShopConfig().FindProduct(productId)->Title()
                                  : productId;
    screens->ShowStoreDialog(title, product->PriceText, [this, alive = _alive, productId](bool confirmed) {
        if (!*alive) {
            return;
        }
        // Cleared before the listener hears anything, so a listener that starts another purchase
        // from its callback is not turned away with ExistingPurchasePending.
        _dialogOpen = false;
        if (!confirmed) {
            if (_listener != nullptr) {
                _listener->OnPurchaseFailed(GetProduct(productId), Platform::StorePurchaseFailure::UserCancelled);
            }
            return;
        }
        Pay(productId);
    });
}

// Nothing is kept until a receipt arrives: a missing transaction id, a missing backend or a failed
// signing ends in an Unknown failure and leaves _pending as it was.
void StandInStore::Pay(const std::string& productId) {
    const std::optional<std::string> transactionId = Platform::RandomHex(12);
    CloudFunctions* functions = CloudFunctions::Instance;
    if (!transactionId || functions == nullptr) {
        if (_listener != nullptr) {
            _listener->OnPurchaseFailed(GetProduct(productId), Platform::StorePurchaseFailure::Unknown);
        }
        return;
    }
    functions->SignStoreReceipt(
        productId, "t" + *transactionId,
        [this, alive = _alive, productId, id = "t" + *transactionId](std::optional<std::string> receipt,
                                                                     std::optional<std::string> error) {
            if (!*alive) {
                return;
            }
            if (!receipt) {
                Platform::Log::Error("Store: the payment could not be made: " + error.value_or(""));
                if (_listener != nullptr) {
                    _listener->OnPurchaseFailed(GetProduct(productId), Platform::StorePurchaseFailure::Unknown);
                }
                return;
            }
            const Platform::StorePurchaseEvent purchase{productId, id, *receipt};
            // Kept before it is reported: the payment is the store's until the game confirms it.
            _pending.push_back(purchase);
            Store();
            // The listener gets a failure for now, but the entry stays in the file and the next
            // successful Initialize delivers it, whatever the setting is then.
            if (_setting.Purchase == StoreSetting::Answer::Pending) {
                Platform::Log::Info("Store: payment " + id + " is reported at the next start");
                if (_listener != nullptr) {
                    _listener->OnPurchaseFailed(GetProduct(productId), Platform::StorePurchaseFailure::PaymentPending);
                }
                return;
            }
            Deliver(purchase);
        });
}

// Any result other than Complete leaves the payment pending until ConfirmPendingPurchase is called
// with its id. Callers pass a copy rather than an element of _pending, since confirming erases
// that element while this reference is still in use.
void StandInStore::Deliver(const Platform::StorePurchaseEvent& purchase) {
    if (_listener != nullptr && _listener->ProcessPurchase(purchase) == Platform::StoreProcessingResult::Complete) {
        ConfirmPendingPurchase(purchase.TransactionId);
    }
}

// An unknown or already confirmed id changes nothing, so a listener may confirm inside
// ProcessPurchase and still return Complete.
void StandInStore::ConfirmPendingPurchase(const std::string& transactionId) {
    const auto kept = std::find_if(_pending.begin(), _pending.end(), [&transactionId](const auto& purchase) {
        return purchase.TransactionId == transactionId;
    });
    if (kept == _pending.end()) {
        return;
    }
    _pending.erase(kept);
    Store();
}

} // namespace Service::InAppPurchases
