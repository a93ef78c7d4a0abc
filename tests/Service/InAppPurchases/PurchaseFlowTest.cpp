#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Storage/AtomicFile.h"
#include "Service/CloudFunctionsImpl.h"
#include "Service/InAppPurchases/IapControllerImpl.h"
#include "Service/InAppPurchases/StandInStore.h"
#include "Service/RemoteConfigController.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using Service::InAppPurchases::IapControllerImpl;
using Service::InAppPurchases::IapShopConfig;
using Service::InAppPurchases::StandInStore;
using Service::InAppPurchases::StoreSetting;

// Both ids have to be in the built-in catalogue, because Buy looks them up there and dereferences
// the result.
const std::string Small = std::string(IapShopConfig::PackageId) + ".1.small";
const std::string Medium = std::string(IapShopConfig::PackageId) + ".1.medium";

// One installation's purchase flow over the real backend: its store keeps its payments in the test's folder.
struct Shop {
    // The raw pointer is taken before the move, since made is empty afterwards. The controller
    // owns the store from then on, and the tests keep a view of it to inspect its payments.
    Shop(const std::filesystem::path& folder, StoreSetting::Answer answer) {
        StoreSetting setting;
        setting.Purchase = answer;
        auto made = std::make_unique<StandInStore>(folder / "store", setting);
        store = made.get();
        iap = std::make_unique<IapControllerImpl>(std::move(made));
    }
    // Not owned: it is valid for as long as iap lives.
    StandInStore* store = nullptr;
    std::unique_ptr<IapControllerImpl> iap;
};

// The game state, backend and folder belong to the fixture, not to a Shop, so a test can destroy
// one Shop and start another against the same account and payments.
class PurchaseFlowTest : public ::testing::Test {
protected:
    // The player is signed in before a Shop exists, so the receipt calls made during its set-up
    // already have an account. Premium starts at 0, which lets the tests compare it with a pack's
    // plain amount, such as 2800.
    PurchaseFlowTest() {
        Platform::Localization::LoadLanguage("en");
        backend.SignIn("player-1");
        env.Install(Service::CloudFunctions::Instance, &functions);
        // A fresh account's gift of prisms aside, the premium is what the purchases granted.
        env.Meta().Premium = 0;
    }

    // One round is not enough: an answer delivered by Pump may be taken up by the controller only
    // in the next UpdateLoop, which may then ask for something more. The count is fixed rather
    // than a wait for the end, because a purchase with an open dialog has to be left running.
    void Settle(Shop& shop) {
        for (int i = 0; i < 4; ++i) {
            shop.iap->UpdateLoop();
            backend.Pump();
        }
    }
    // With the Dialog answer this returns while the purchase is still in progress; the test then
    // answers the dialog and calls Settle again.
    void Buy(Shop& shop, const std::string& productId) {
        shop.iap->InitiatePurchase(*IapShopConfig::DefaultIapShopConfig().FindProduct(productId));
        Settle(shop);
    }
    int Premium() { return env.Meta().Premium; }
    // A receipt the backend signs for this player.
    std::string Sign(const std::string& productId, const std::string& transactionId) {
        // The callback writes to this local by reference, so the answer has to arrive through Pump
        // before the function returns.
        std::optional<std::string> receipt;
        functions.SignStoreReceipt(
            productId, transactionId,
            [&receipt](std::optional<std::string> r, std::optional<std::string>) { receipt = r; });
        backend.Pump();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A missing receipt is recorded as a failure and the caller goes on with
        // an empty text.
        EXPECT_TRUE(receipt.has_value());
        return receipt.value_or("");
    }
    // The store's file listing one payment it has not been told is done.
    void Pend(const std::string& productId, const std::string& transactionId, const std::string& receipt) {
        // The file is written whole with this one payment, so a later Pend replaces what an
        // earlier one listed. A running Shop takes notice of it only when its store is set up
        // again.
        Platform::JsonValue list = Platform::JsonValue::MakeArray();
        Platform::JsonValue payment = Platform::JsonValue::MakeObject();
        payment.AddMember("ProductId", Platform::JsonValue::FromString(productId));
        payment.AddMember("TransactionId", Platform::JsonValue::FromString(transactionId));
        payment.AddMember("Receipt", Platform::JsonValue::FromString(receipt));
        list.Append(std::move(payment));
        // Pend may run before the first Shop of a test, when the store's folder need not exist
        // yet.
        std::filesystem::create_directories(folder / "store");
        ASSERT_TRUE(Platform::WriteFileAtomically(PendingFile(), list.Write()));
    }
    // Has to name the same folder that Shop hands to its store, or the planted payments would go
    // unread.
    std::filesystem::path PendingFile() const { return folder / "store" / StandInStore::PendingFileName; }

    // Members are built in this order, and that matters: backend is given folder, and functions is
    // made from backend.
    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend backend{folder, "device"};
    Service::CloudFunctionsImpl functions{backend.Functions};
};

TEST_F(PurchaseFlowTest, APackBoughtThroughTheDialogIsGrantedSavedAndConfirmed) {
    Shop shop(folder, StoreSetting::Answer::Dialog);
    // Lets the store finish its set-up, as the purchase needs an initialized controller.
    Settle(shop);
    ASSERT_TRUE(shop.iap->IsInitialized());
    Buy(shop, Small);
    ASSERT_EQ(env.Ui.StoreDialogs.size(), 1u);
    EXPECT_EQ(env.Ui.StoreDialogs[0].Price, "$4.99");
    // The reports get the price as a number with its currency.
    ASSERT_NE(shop.store->GetProduct(Small), nullptr);
    EXPECT_EQ(shop.store->GetProduct(Small)->Price, 4.99);
    EXPECT_EQ(shop.store->GetProduct(Small)->CurrencyCode, "USD");
    env.Ui.StoreDialogs[0].Answer(true);
    Settle(shop);
    // The small pack of the built-in catalogue pays 2800, and the balance began at 0.
    EXPECT_EQ(Premium(), 2800);
    EXPECT_EQ(env.Meta().NumPurchases, 1);
    EXPECT_EQ(env.Meta().GrantedTransactionIds.size(), 1u);
    EXPECT_TRUE(shop.store->Pending().empty());
    EXPECT_FALSE(shop.iap->IsPurchaseInProgress());
    // The order guards the player's payment. If the game stops between the two steps, the store
    // reports the payment again and the saved transaction id prevents a second grant; confirming
    // first could lose a paid pack.
    EXPECT_EQ(env.GameController.Calls.back(), "SaveNow") << "the grant is saved before the store hears of it";
    EXPECT_EQ(env.Ui.PurchaseCeremonies, (std::vector<std::string>{Small}));

    // A cancel in the dialog ends the purchase with nothing granted.
    Buy(shop, Small);
    // Takes the newest dialog, which belongs to this second purchase and not to the one already
    // answered.
    env.Ui.StoreDialogs.back().Answer(false);
    Settle(shop);
    EXPECT_FALSE(shop.iap->IsPurchaseInProgress());
    EXPECT_EQ(Premium(), 2800);
}

TEST_F(PurchaseFlowTest, APendingPaymentSaysItIsPendingAndAFailureIsToldInWords) {
    // Pending: paid and granted at the next start, so no error; declined: the reason in words, the code for support.
    Shop pending(folder, StoreSetting::Answer::Pending);
    Settle(pending);
    Buy(pending, Small);
    EXPECT_FALSE(pending.iap->IsPurchaseInProgress());
    EXPECT_TRUE(env.Ui.PurchaseErrors.empty());
    ASSERT_FALSE(env.Ui.Popups.empty());
    EXPECT_EQ(env.Ui.Popups.back().Title, "Shop/PaymentPendingTitle");
    ASSERT_EQ(env.Ui.Popups.back().Texts.size(), 1u);
    EXPECT_EQ(env.Ui.Popups.back().Texts[0], *Library::Loca::Get("Shop/PaymentPendingBody"));
    EXPECT_EQ(Premium(), 0) << "granted only when the store reports it";

    // A folder of its own keeps this shop from finding the pending payment above, which its set-up
    // would otherwise report and grant.
    Shop declined(TestOutput::Folder() / "declined", StoreSetting::Answer::Error);
    Settle(declined);
    Buy(declined, Small);
    EXPECT_FALSE(declined.iap->IsPurchaseInProgress());
    // Exactly one error over both shops, so the pending purchase added none.
    ASSERT_EQ(env.Ui.PurchaseErrors.size(), 1u);
    const std::string& body = env.Ui.PurchaseErrors[0];
    EXPECT_NE(body.find("The payment was declined."), std::string::npos) << body;
    // The player reads the sentence, while the bare code goes into the support information checked
    // next.
    EXPECT_EQ(body.find("PaymentDeclined"), std::string::npos) << body;
    EXPECT_EQ(env.Ui.PurchaseErrorSupportInfo, "PaymentDeclined");

    // Every reason the store or the receipt check can give has its words (the other languages follow English).
    for (const std::string_view code :
         {Platform::Name(Platform::StorePurchaseFailure::PaymentDeclined),
          Platform::Name(Platform::StorePurchaseFailure::ProductUnavailable),
          Platform::Name(Platform::StorePurchaseFailure::ExistingPurchasePending),
          Platform::Name(Platform::StorePurchaseFailure::Unknown), std::string_view("SignatureInvalid"),
          std::string_view("ReceiptNotChecked"), std::string_view("UnknownProduct")}) {
        // The code is the last part of the text's key, as in
        // Shop/PurchaseFailure/SignatureInvalid. The list above is kept by hand, so a new reason
        // has to be added there to be covered.
        EXPECT_TRUE(Library::Loca::Get("Shop/PurchaseFailure/" + std::string(code)).has_value()) << code;
    }
}

TEST_F(PurchaseFlowTest, AnotherProductReportedWhileAPurchaseRunsGrantsEachItsOwnRewardsOnce) {
    {
        // An earlier payment of the medium pack that the store reports only at its next set-up.
        Shop earlier(folder, StoreSetting::Answer::Pending);
        // The inner block ends this shop before the next one starts. Its payment outlives it in
        // the store's file.
        Settle(earlier);
        Buy(earlier, Medium);
        ASSERT_EQ(earlier.store->Pending().size(), 1u);
    }
    EXPECT_EQ(Premium(), 0);
    Shop shop(folder, StoreSetting::Answer::Dialog);
    Settle(shop);
    EXPECT_EQ(Premium(), 7500) << "the earlier payment came with the set-up";
    {
        // Shares the store's folder with the shop that is still running, so the payment it leaves
        // is waiting there when that shop's store is next set up.
        Shop other(folder, StoreSetting::Answer::Pending);
        Settle(other);
        Buy(other, Medium);
    }
    Buy(shop, Small);
    // The small pack's dialog is still unanswered here, which is what makes the next report arrive
    // in the middle of a purchase.
    ASSERT_TRUE(shop.iap->IsPurchaseInProgress());
    // The store is set up again (the remote configuration came) and reports the second medium pack.
    EventBus::RemoteConfigFetched();
    Settle(shop);
    EXPECT_EQ(Premium(), 7500 * 2) << "the second medium pack grants its own rewards";
    EXPECT_TRUE(shop.iap->IsPurchaseInProgress()) << "and leaves the small pack's purchase running";
    ASSERT_FALSE(env.Ui.StoreDialogs.empty());
    env.Ui.StoreDialogs.back().Answer(true);
    Settle(shop);
    // Two medium packs and one small: 7500 + 7500 + 2800 = 17800, which matches the three counted
    // purchases. Rewards taken from the running purchase instead of the reported product would
    // give another sum.
    EXPECT_EQ(Premium(), 7500 * 2 + 2800);
    EXPECT_EQ(env.Meta().NumPurchases, 3);
    EXPECT_TRUE(shop.store->Pending().empty());
}

TEST_F(PurchaseFlowTest, AProductInNoCatalogueGrantsNothingAndStaysWithTheStore) {
    Shop shop(folder, StoreSetting::Answer::Confirm);
    Settle(shop);
    // A payment of a product the catalogue has never listed, with a receipt the backend did sign.
    const std::string gone = std::string(IapShopConfig::PackageId) + ".1.gone";
    // The receipt is properly signed for this very product and transaction, so the missing
    // catalogue entry is the one reason left for granting nothing.
    Pend(gone, "tgone", Sign(gone, "tgone"));
    EventBus::RemoteConfigFetched();
    Settle(shop);
    EXPECT_EQ(Premium(), 0);
    EXPECT_EQ(env.Meta().NumPurchases, 0);
    // An unknown product is treated differently from a bad receipt: the payment stays listed, so a
    // later catalogue can still grant it.
    EXPECT_EQ(shop.store->Pending().size(), 1u) << "kept for a catalogue that knows it";
    EXPECT_TRUE(env.Logged("is in no catalogue"));
}

TEST_F(PurchaseFlowTest, AGameThatDiedAfterTheGrantsSaveOnlyConfirmsThePaymentAtTheNextStart) {
    {
        Shop shop(folder, StoreSetting::Answer::Confirm);
        Settle(shop);
        Buy(shop, Small);
        ASSERT_EQ(Premium(), 2800);
    }
    // The game died after the grant's save and before the store heard the confirmation: the store still lists
    // the payment, with its signed receipt.
    const std::string transaction = env.Meta().GrantedTransactionIds.at(0);
    // Puts the payment back under the id already in GrantedTransactionIds. With a valid receipt,
    // that recorded id is what has to stop a second 2800.
    Pend(Small, transaction, Sign(Small, transaction));

    Shop next(folder, StoreSetting::Answer::Confirm);
    Settle(next);
    EXPECT_EQ(Premium(), 2800) << "nothing granted twice";
    EXPECT_EQ(env.Meta().NumPurchases, 1);
    EXPECT_TRUE(next.store->Pending().empty()) << "but the store is told at last";
}

TEST_F(PurchaseFlowTest, APaymentTheBackendRedeemedBeforeIsOnlyConfirmedWithNoSecondGrantAndNoError) {
    // Each case brings about a redeemed transaction in its own way, and the loop then runs the
    // same start and the same checks on it.
    struct Case {
        const char* what;
        // Leaves the store with a payment whose transaction the backend has redeemed already; its id.
        std::function<std::string()> prepare;
    };
    const Case cases[] = {
        {"granted here, and the game's own record of it lost (an older save came back)",
         [this] {
             Shop shop(folder, StoreSetting::Answer::Confirm);
             Settle(shop);
             Buy(shop, Small);
             const std::string transaction = env.Meta().GrantedTransactionIds.back();
             // Without the local record the controller can't recognise the payment itself, and the
             // answer has to come from the backend, which redeemed this id during Buy.
             env.Meta().GrantedTransactionIds.clear();
             Pend(Small, transaction, Sign(Small, transaction));
             return transaction;
         }},
        {"redeemed by another of the player's games",
         [this] {
             Pend(Small, "t-elsewhere", Sign(Small, "t-elsewhere"));
             // The first check of a receipt redeems it. Calling the backend directly does so
             // without a Shop, so the game state gains neither prisms nor a transaction id.
             functions.VerifyStoreReceipt(Sign(Small, "t-elsewhere"), Small, "t-elsewhere",
                                          [](auto checked, auto) { ASSERT_TRUE(checked && checked->Valid); });
             backend.Pump();
             return std::string("t-elsewhere");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string transaction = c.prepare();
        // Measured after prepare, because the first case buys a pack there and the second case
        // starts from what the first left behind. Only a change made by the next start would count
        // as a second grant.
        const int premium = Premium();
        const int purchases = env.Meta().NumPurchases;

        Shop next(folder, StoreSetting::Answer::Confirm);
        Settle(next);
        EXPECT_EQ(Premium(), premium) << "nothing granted twice";
        EXPECT_EQ(env.Meta().NumPurchases, purchases);
        EXPECT_TRUE(env.Ui.PurchaseErrors.empty());
        EXPECT_TRUE(next.store->Pending().empty()) << "the store is told it is done";
        // With the id recorded again, a further report of this payment can be recognised from the
        // game's own save.
        EXPECT_EQ(env.Meta().GrantedTransactionIds.back(), transaction) << "and the game remembers it as granted";
    }
}

TEST_F(PurchaseFlowTest, AForgedOrAlteredReceiptGrantsNothing) {
    const std::string genuine = Sign(Small, "tgood");
    std::string altered = genuine;
    altered.replace(altered.find(".1.small"), 8, ".1.huge_");
    std::string badMac = genuine;
    // Changes the last character whatever it was: a 0 becomes 1, and anything else becomes 0.
    badMac.back() = badMac.back() == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string productId;
        std::string transactionId;
        std::string receipt;
    };
    const Case cases[] = {
        {"made up", Small, "tfake", "r1|someone|" + Small + "|tfake|00"},
        {"a signed receipt with another product", std::string(IapShopConfig::PackageId) + ".1.huge", "tgood", altered},
        {"a changed signature", Small, "tgood", badMac},
        {"another payment's receipt", Medium, "tother", genuine},
    };
    // The cases share one game state that must remain untouched, so a grant in one of them would
    // also fail the checks of those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted before the Shop is made, so that its first set-up already reports the payment.
        Pend(c.productId, c.transactionId, c.receipt);
        Shop shop(folder, StoreSetting::Answer::Confirm);
        Settle(shop);
        EXPECT_EQ(Premium(), 0);
        EXPECT_EQ(env.Meta().NumPurchases, 0);
        EXPECT_TRUE(env.Meta().GrantedTransactionIds.empty());
        EXPECT_TRUE(shop.store->Pending().empty()) << "a payment that can never be good is dropped";
    }
}

// The remote configuration as a test sets it: one text per key.
class ConfigWith final : public Service::RemoteConfigController {
public:
    // Holding nullopt plays a configuration without the key, which differs from a key whose text
    // can't be read.
    std::optional<std::string> ShopConfig;
    void Initialize() override {}
    // Number settings stay at whatever the caller passes as fallback, so the catalogue text is the
    // one thing this configuration changes.
    int64_t GetLong(std::string_view, int64_t fallback) const override { return fallback; }
    std::optional<std::string> GetString(std::string_view key) const override {
        return key == "shop_config" ? ShopConfig : std::nullopt;
    }
};

TEST_F(PurchaseFlowTest, AnUnreadableRemoteCatalogueFallsBackToTheBuiltInOne) {
    ConfigWith remote;
    env.Install(Service::RemoteConfigController::Instance, &remote);
    struct Case {
        const char* what;
        std::optional<std::string> text;
        std::size_t products;
    };
    // The first three cases expect the 10 products of the built-in catalogue. The valid catalogue
    // has to come last, because its text stays set for the purchase after the loop.
    const Case cases[] = {
        {"no key", std::nullopt, 10},
        {"broken JSON", "{broken", 10},
        {"a wrong member type", R"({"IapProducts":{"a":1}})", 10},
        {"a catalogue of its own",
         R"({"IapProducts":[{"ProductId":"com.velmora.game.1.small","RewardModels":[{"RewardType":1,"NumValue":9}]}]})",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remote.ShopConfig = c.text;
        // The catalogue is asked for again after each change of text, without a Shop, so the
        // result has to follow the current configuration.
        EXPECT_EQ(IapControllerImpl::CurrentCatalogue().IapProducts.size(), c.products);
    }
    // A remote catalogue's rewards are what a payment grants.
    Shop shop(folder, StoreSetting::Answer::Confirm);
    Settle(shop);
    // Buy still hands over the product from the built-in catalogue, where this pack is worth 2800.
    // A result of 9, the NumValue in the remote text, shows that the grant looks the product up in
    // the current catalogue.
    Buy(shop, Small);
    EXPECT_EQ(Premium(), 9);
}

} // namespace
