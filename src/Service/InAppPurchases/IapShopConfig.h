#pragma once

#include "AppInfo.h"
#include "Game/RewardModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class JsonValue;
}

namespace Service::InAppPurchases {

// One place of the shop page, named by the offers shown there.
struct IapShopSlot {
    enum class IapShopSlotSize : int {
        SmallOffer = 0,
        PiggyBank = 1,
        AdsFreeBoosts = 2,
        Starter = 3,
        DailyAdOffer = 4,
        DailyPremiumOffer = 5,
        Headline = 6,
    };

    std::string Id;
    IapShopSlotSize Size = IapShopSlotSize::SmallOffer;

    bool operator==(const IapShopSlot&) const = default;
};

// An offer on the shop page: the store product it sells (none for headings and the daily offers) in a slot, with
// its icon's name (a heading's text term instead).
struct IapOffer {
    std::optional<std::string> ProductId;
    std::string IapShopSlotId;
    std::optional<std::string> ImageResourceId;

    bool operator==(const IapOffer&) const = default;
};

// A store product and the rewards one purchase of it grants, in order.
struct IapProduct {
    std::string ProductId;
    // A ready-made description; the product's description term otherwise.
    std::optional<std::string> DescriptionOverride;
    std::vector<Game::RewardModel> RewardModels;

    // "ShopProduct/<id>.title" translated.
    std::string Title() const;
    std::string Description() const;

    bool operator==(const IapProduct& other) const;
};

// The shop catalogue: the page's slots and offers in page order and the store products with their rewards. The
// game's own is built in; the remote configuration may replace it ("shop_config").
struct IapShopConfig {
    // Product ids are the app's package id, ".1." and a suffix (the test product: ".test").
    static constexpr std::string_view PackageId = VELMORA_PACKAGE_NAME;
    static constexpr std::string_view StarterBundleProductId = VELMORA_PACKAGE_NAME ".1.starter";
    static constexpr std::string_view TestProductId = VELMORA_PACKAGE_NAME ".test";

    std::vector<IapShopSlot> Slots;
    std::vector<IapOffer> Offers;
    std::vector<IapProduct> IapProducts;

    // The built-in catalogue, built on first use (after the number formats are set up).
    static const IapShopConfig& DefaultIapShopConfig();

    // The first product or slot with the id; null when none has it.
    const IapProduct* FindProduct(std::string_view productId) const;
    const IapShopSlot* FindSlot(std::string_view slotId) const;

    Platform::JsonValue ToJson() const;
    // The catalogue of a "shop_config" text; none, with the reason, when the text is not one.
    static std::optional<IapShopConfig> Parse(std::string_view text, std::string* error);
    // An icon name from outside data is used only when it is a plain name.
    static bool IsCheckedName(std::string_view name);

    bool operator==(const IapShopConfig&) const = default;
};

} // namespace Service::InAppPurchases
