/*
 * Describes the shop as three lists, slots, offers and products, and converts them to and from
 * JSON. The built-in catalogue is put together once in code; Parse reads one from text and gives
 * up at the first part it cannot use. An offer names its slot and product only by id, and FindSlot
 * and FindProduct resolve those ids. Nothing here checks that an id leads anywhere, so an id has
 * to be changed in both places and a caller has to expect null.
 */
#include "Service/InAppPurchases/IapShopConfig.h"

#include "Game/Format.h"
#include "Game/RewardModelJson.h"
#include "Library/Loca.h"
#include "Platform/Json/JsonMembers.h"
#include "Platform/Json/JsonValue.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Service::InAppPurchases {

namespace {

using Size = IapShopSlot::IapShopSlotSize;
using Game::RewardType;
using Platform::JsonMembers::ReadText;

// "safe" becomes the package id followed by ".1.safe". The whole id is also part of the terms that
// Title and Description look up, so a changed suffix needs new texts too.
std::string Product(std::string_view suffix) {
    return std::string(IapShopConfig::PackageId) + ".1." + std::string(suffix);
}

// The value of -1 stays for rewards given without an amount, here UnlockSafe and AdsFreeBoosts5d.
// The random range and RequiresAd keep the defaults of RewardModel.
Game::RewardModel Model(RewardType type, double value = -1.0, std::string text = {}, bool flag = false) {
    Game::RewardModel model;
    model.RewardType = type;
    model.NumValue = value;
    model.StringValue = std::move(text);
    model.BoolValue = flag;
    return model;
}

IapShopConfig BuildDefault() {
    IapShopConfig config;
    // A slot can serve several offers: the three headers share "headline" and the six prism packs
    // share "mid3".
    config.Slots = {
        {"headline", Size::Headline}, {"dailyAd", Size::DailyAdOffer}, {"dailyPremium", Size::DailyPremiumOffer},
        {"top0", Size::Starter},      {"top1", Size::PiggyBank},       {"top2", Size::AdsFreeBoosts},
        {"mid3", Size::SmallOffer}};
    const auto offer = [](std::optional<std::string> product, std::string slot, std::optional<std::string> image) {
        return IapOffer{std::move(product), std::move(slot), std::move(image)};
    };
    // The list is grouped, with each header right before the offers it heads. Headers and the two
    // daily offers have no product id, as the store sells nothing for them.
    config.Offers = {
        offer(std::nullopt, "headline", "Shop/HeaderDaily"),
        offer(std::nullopt, "dailyAd", std::nullopt),
        offer(std::nullopt, "dailyPremium", std::nullopt),
        offer(std::nullopt, "headline", "Shop/HeaderSpecials"),
        offer(Product("starter"), "top0", "IapIconStarter"),
        offer(Product("safe"), "top1", "IapIconSafe"),
        offer(Product("adsfreeboosts"), "top2", "IapIconAdsFreeBoosts"),
        offer(std::nullopt, "headline", "Shop/HeaderPrismPacks"),
        offer(Product("extrasmall"), "mid3", "IapIconXS"),
        offer(Product("small"), "mid3", "IapIconS"),
        offer(Product("medium"), "mid3", "IapIconM"),
        offer(Product("large"), "mid3", "IapIconL"),
        offer(Product("extralarge"), "mid3", "IapIconXL"),
        offer(Product("huge"), "mid3", "IapIconHuge"),
    };
    // Has no offer of its own in the list above, yet SetUpStore registers it with the store like
    // the others, because it goes by the products and not by the offers.
    config.IapProducts.push_back(
        {std::string(IapShopConfig::TestProductId), std::nullopt, {Model(RewardType::Premium, 100)}});
    // Each entry becomes a reward of its own when granted, so the five SkillFragment entries are
    // five rewards (15 + 10 + 8 + 7 + 5 = 45 in all) and not one of 45. Only the last of them
    // carries the flag.
    config.IapProducts.push_back(
        {Product("starter"),
         std::nullopt,
         {Model(RewardType::Premium, 15000), Model(RewardType::PremiumPerkTicket, 10),
          Model(RewardType::BoostItem, 3, "ItemGhostSpark"), Model(RewardType::BoostItem, 3, "ItemSparkDrill"),
          Model(RewardType::BoostItem, 3, "ItemSparkSpawner"), Model(RewardType::SkillFragment, 15),
          Model(RewardType::SkillFragment, 10), Model(RewardType::SkillFragment, 8),
          Model(RewardType::SkillFragment, 7), Model(RewardType::SkillFragment, 5, {}, true),
          Model(RewardType::RandomSkillFragment, 5)}});
    config.IapProducts.push_back(
        {Product("safe"), std::nullopt, {Model(RewardType::UnlockSafe), Model(RewardType::PremiumPerkTicket, 5)}});
    config.IapProducts.push_back({Product("adsfreeboosts"),
                                  std::nullopt,
                                  {Model(RewardType::AdsFreeBoosts5d), Model(RewardType::PremiumPerkTicket, 5)}});
    // The first number is the premium amount, the second the perk tickets that come with it.
    const std::initializer_list<std::pair<const char*, std::pair<int, int>>> packs{
        {"extrasmall", {500, 0}}, {"small", {2800, 3}},        {"medium", {7500, 7}},
        {"large", {22000, 14}},   {"extralarge", {58000, 21}}, {"huge", {150000, 50}}};
    for (const auto& [suffix, amounts] : packs) {
        // The packs are the only products with a description override, made from the amount, so
        // text and reward cannot drift apart.
        IapProduct pack{
            Product(suffix), Game::Format::PremiumWithIcon(amounts.first), {Model(RewardType::Premium, amounts.first)}};
        // A pack with zero tickets gets no ticket reward at all: "extrasmall" holds just its 500
        // premium, "small" holds 2800 premium and 3 tickets.
        if (amounts.second > 0) {
            pack.RewardModels.push_back(Model(RewardType::PremiumPerkTicket, amounts.second));
        }
        config.IapProducts.push_back(std::move(pack));
    }
    return config;
}

// An absent text is written as null, so the member is there in either case.
Platform::JsonValue TextOrNull(const std::optional<std::string>& text) {
    return text.has_value() ? Platform::JsonValue::FromString(*text) : Platform::JsonValue();
}

// The reward type is written as its number, which makes the order of the enum part of the format:
// a type inserted in the middle would change what existing catalogues mean. An empty StringValue
// is written as null.
Platform::JsonValue RewardModelJson(const Game::RewardModel& model) {
    Platform::JsonValue object = Platform::JsonValue::MakeObject();
    object.AddMember("RewardType", Platform::JsonValue::FromInt(static_cast<int>(model.RewardType)));
    object.AddMember("NumValue", Platform::JsonValue::FromDouble(model.NumValue));
    object.AddMember("RandomNumValueMin", Platform::JsonValue::FromDouble(model.RandomNumValueMin));
    object.AddMember("RandomNumValueMax", Platform::JsonValue::FromDouble(model.RandomNumValueMax));
    object.AddMember("StringValue", model.StringValue.empty() ? Platform::JsonValue()
                                                              : Platform::JsonValue::FromString(model.StringValue));
    object.AddMember("BoolValue", Platform::JsonValue::FromBool(model.BoolValue));
    object.AddMember("RequiresAd", Platform::JsonValue::FromBool(model.RequiresAd));
    return object;
}

// A missing or null member gives null and leaves bad alone, so it counts as an empty list; a value
// of another kind sets bad. The flag is never cleared here, which lets one flag collect the result
// of several calls. The returned list belongs to the object and lives no longer than it.
const std::vector<Platform::JsonValue>* ArrayMember(const Platform::JsonValue& object, std::string_view name,
                                                    bool& bad) {
    const Platform::JsonValue* value = object.Find(name);
    if (value == nullptr || value->IsNull()) {
        return nullptr;
    }
    if (!value->IsArray()) {
        bad = true;
        return nullptr;
    }
    return &value->Items();
}

} // namespace

// Without a translation the term itself is the title, for example "ShopProduct/" + id + ".title".
std::string IapProduct::Title() const {
    const std::string term = "ShopProduct/" + ProductId + ".title";
    return Library::Loca::Get(term).value_or(term);
}

std::string IapProduct::Description() const {
    // An override that is set wins even when its text is empty; only an absent one leads to the
    // translation.
    if (DescriptionOverride.has_value()) {
        return *DescriptionOverride;
    }
    const std::string term = "ShopProduct/" + ProductId + ".desc";
    return Library::Loca::Get(term).value_or(term);
}

// Rewards are compared in order, so the same rewards listed differently make unequal products. The
// fields are named one by one: a field added to RewardModel has to be added here and in
// RewardModelJson. Equal sizes are established first, which keeps the index valid for both lists.
bool IapProduct::operator==(const IapProduct& other) const {
    if (ProductId != other.ProductId || DescriptionOverride != other.DescriptionOverride ||
        RewardModels.size() != other.RewardModels.size()) {
        return false;
    }
    for (std::size_t i = 0; i < RewardModels.size(); ++i) {
        const Game::RewardModel& a = RewardModels[i];
        const Game::RewardModel& b = other.RewardModels[i];
        if (a.RewardType != b.RewardType || a.NumValue != b.NumValue || a.RandomNumValueMin != b.RandomNumValueMin ||
            a.RandomNumValueMax != b.RandomNumValueMax || a.StringValue != b.StringValue ||
            a.BoolValue != b.BoolValue || a.RequiresAd != b.RequiresAd) {
            return false;
        }
    }
    return true;
}

const IapShopConfig& IapShopConfig::DefaultIapShopConfig() {
    // Built at the first call, and only once even with several threads. It is never changed
    // afterwards, so pointers into it stay good while the program runs, unlike those into a parsed
    // catalogue.
    static const IapShopConfig config = BuildDefault();
    return config;
}

// The first match wins if an id occurs twice. The pointer leads into the list and is good only
// until the list changes or the catalogue goes.
const IapProduct* IapShopConfig::FindProduct(std::string_view productId) const {
    const auto found = std::find_if(IapProducts.begin(), IapProducts.end(),
                                    [productId](const IapProduct& product) { return product.ProductId == productId; });
    return found != IapProducts.end() ? &*found : nullptr;
}

const IapShopSlot* IapShopConfig::FindSlot(std::string_view slotId) const {
    const auto found =
        std::find_if(Slots.begin(), Slots.end(), [slotId](const IapShopSlot& slot) { return slot.Id == slotId; });
    return found != Slots.end() ? &*found : nullptr;
}

// Accepts 1 to 64 characters out of ASCII letters, digits, underscore and hyphen. "mid3" passes;
// "Shop/HeaderDaily" fails on the slash, and a product id with its dots fails too. The ranges are
// spelled out, so the locale has no say in the result.
bool IapShopConfig::IsCheckedName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

Platform::JsonValue IapShopConfig::ToJson() const {
    Platform::JsonValue slots = Platform::JsonValue::MakeArray();
    for (const IapShopSlot& slot : Slots) {
        Platform::JsonValue object = Platform::JsonValue::MakeObject();
        object.AddMember("Id", Platform::JsonValue::FromString(slot.Id));
        object.AddMember("Size", Platform::JsonValue::FromInt(static_cast<int>(slot.Size)));
        slots.Append(std::move(object));
    }
    Platform::JsonValue offers = Platform::JsonValue::MakeArray();
    for (const IapOffer& offer : Offers) {
        Platform::JsonValue object = Platform::JsonValue::MakeObject();
        object.AddMember("ProductId", TextOrNull(offer.ProductId));
        object.AddMember("IapShopSlotId", Platform::JsonValue::FromString(offer.IapShopSlotId));
        object.AddMember("ImageResourceId", TextOrNull(offer.ImageResourceId));
        offers.Append(std::move(object));
    }
    Platform::JsonValue products = Platform::JsonValue::MakeArray();
    for (const IapProduct& product : IapProducts) {
        Platform::JsonValue object = Platform::JsonValue::MakeObject();
        object.AddMember("ProductId", Platform::JsonValue::FromString(product.ProductId));
        object.AddMember("DescriptionOverride", TextOrNull(product.DescriptionOverride));
        Platform::JsonValue rewards = Platform::JsonValue::MakeArray();
        for (const Game::RewardModel& model : product.RewardModels) {
            rewards.Append(RewardModelJson(model));
        }
        object.AddMember("RewardModels", std::move(rewards));
        // Title and description are written as translated at this moment, for whoever reads the
        // JSON. Parse does not read them back and they are looked up anew each time.
        object.AddMember("Title", Platform::JsonValue::FromString(product.Title()));
        object.AddMember("Description", Platform::JsonValue::FromString(product.Description()));
        products.Append(std::move(object));
    }
    Platform::JsonValue root = Platform::JsonValue::MakeObject();
    root.AddMember("Slots", std::move(slots));
    root.AddMember("Offers", std::move(offers));
    root.AddMember("IapProducts", std::move(products));
    return root;
}

std::optional<IapShopConfig> IapShopConfig::Parse(std::string_view text, std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<IapShopConfig> {
        // A caller that does not want the reason may pass null.
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::ParseStrict(text, &parseError);
    if (!root) {
        return fail("not JSON: " + parseError);
    }
    if (!root->IsObject()) {
        return fail("not an object");
    }
    IapShopConfig config;
    bool bad = false;
    if (const auto* slots = ArrayMember(*root, "Slots", bad)) {
        for (const Platform::JsonValue& item : *slots) {
            IapShopSlot slot;
            const Platform::JsonValue* size = item.IsObject() ? item.Find("Size") : nullptr;
            // A slot without a size counts as size 0, whereas a size that is no 32-bit integer
            // leaves the number empty and fails below.
            const std::optional<int32_t> number = size != nullptr ? size->AsInt32() : std::optional<int32_t>(0);
            // The range is checked before the cast, so 6 is the last number accepted and 7 fails
            // the whole catalogue. A new slot size needs this limit raised as well. IsObject comes
            // first because the reads after it need an object.
            if (!item.IsObject() || !ReadText(item, "Id", slot.Id) || !number || *number < 0 || *number > 6) {
                return fail("a slot is not a slot");
            }
            slot.Size = static_cast<Size>(*number);
            config.Slots.push_back(std::move(slot));
        }
    }
    if (const auto* offers = ArrayMember(*root, "Offers", bad)) {
        for (const Platform::JsonValue& item : *offers) {
            IapOffer offer;
            if (!item.IsObject() || !ReadText(item, "ProductId", offer.ProductId) ||
                !ReadText(item, "IapShopSlotId", offer.IapShopSlotId) ||
                !ReadText(item, "ImageResourceId", offer.ImageResourceId)) {
                return fail("an offer is not an offer");
            }
            config.Offers.push_back(std::move(offer));
        }
    }
    if (const auto* products = ArrayMember(*root, "IapProducts", bad)) {
        for (const Platform::JsonValue& item : *products) {
            IapProduct product;
            if (!item.IsObject() || !ReadText(item, "ProductId", product.ProductId) ||
                !ReadText(item, "DescriptionOverride", product.DescriptionOverride)) {
                return fail("a product is not a product");
            }
            // A flag of its own for each product lets the message name the product whose rewards
            // are at fault.
            bool badRewards = false;
            if (const auto* rewards = ArrayMember(item, "RewardModels", badRewards)) {
                for (const Platform::JsonValue& reward : *rewards) {
                    std::optional<Game::RewardModel> model = Game::RewardModelFromJson(reward);
                    if (!model) {
                        // One unreadable reward fails the whole catalogue. Were it skipped, the
                        // product could be sold and grant less than it lists.
                        return fail("a reward of " + product.ProductId + " is not a reward");
                    }
                    product.RewardModels.push_back(std::move(*model));
                }
            }
            if (badRewards) {
                return fail("the rewards of " + product.ProductId + " are not a list");
            }
            config.IapProducts.push_back(std::move(product));
        }
    }
    // One check covers the three lists, and what was read so far is dropped. An object with none
    // of them is no failure: it gives an empty catalogue.
    if (bad) {
        return fail("a list member is not a list");
    }
    return config;
}

} // namespace Service::InAppPurchases
