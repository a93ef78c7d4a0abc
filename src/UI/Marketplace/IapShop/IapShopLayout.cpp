/*
 * Turns the shop catalogue into an ordered list of blocks for the page to draw. One pass over the
 * offers finds each offer's slot, derives the card kind from the slot's size, and resolves the
 * product where the kind needs one. Headings and bundles get a block of their own, while daily
 * offers and packs are collected into rows.
 */
#include "UI/Marketplace/IapShop/IapShopLayout.h"

#include "Platform/Log/Log.h"

namespace UI::Marketplace::IapShop {

using Service::InAppPurchases::IapOffer;
using Service::InAppPurchases::IapShopConfig;
using Size = Service::InAppPurchases::IapShopSlot::IapShopSlotSize;

// The entries point into the config, so it must outlive the returned layout and stay unchanged
// meanwhile.
IapShopLayout IapShopLayout::Walk(const IapShopConfig& config, bool hasPurchasedStarterBundle) {
    IapShopLayout layout;
    // Indices of the current rows in Blocks; none at first.
    std::optional<std::size_t> dailyRow;
    // Rows are remembered by index because push_back may move the blocks in memory, which would
    // break a pointer.
    std::optional<std::size_t> packRow;
    const auto addToRow = [&layout](std::optional<std::size_t>& row, BlockType type, std::size_t capacity,
                                    Entry entry) {
        // With a pack, a heading and three more packs, the second and third pack still join the
        // row above the heading; the fourth opens a new row below it.
        if (!row.has_value() || layout.Blocks[*row].Entries.size() >= capacity) {
            layout.Blocks.push_back({type, {}});
            row = layout.Blocks.size() - 1;
        }
        layout.Blocks[*row].Entries.push_back(entry);
    };
    for (const IapOffer& offer : config.Offers) {
        const Service::InAppPurchases::IapShopSlot* slot = config.FindSlot(offer.IapShopSlotId);
        if (slot == nullptr) {
            Platform::Log::Warning("Shop: offer in the unknown slot '" + offer.IapShopSlotId + "' left out");
            continue;
        }
        Entry entry{Card::Pack, &offer, nullptr};
        // A continue here goes on to the next offer and skips the product lookup; a break leads to
        // it.
        switch (slot->Size) {
        case Size::Headline:
            entry.Kind = Card::Heading;
            layout.Blocks.push_back({BlockType::Heading, {entry}});
            continue;
        case Size::DailyAdOffer:
        case Size::DailyPremiumOffer:
            entry.Kind = slot->Size == Size::DailyAdOffer ? Card::DailyAd : Card::DailyPremium;
            addToRow(dailyRow, BlockType::DailyRow, DailyRowCapacity, entry);
            continue;
        case Size::Starter:
            if (hasPurchasedStarterBundle) {
                continue;
            }
            entry.Kind = Card::Starter;
            break;
        case Size::PiggyBank:
            entry.Kind = Card::Safe;
            break;
        case Size::AdsFreeBoosts:
            entry.Kind = Card::AdsFreeBoosts;
            break;
        case Size::SmallOffer:
            entry.Kind = Card::Pack;
            break;
        }
        // An offer without a product id is treated like one with an unknown id, so every pack or
        // single entry that gets through has both a product and an id.
        entry.Product = offer.ProductId.has_value() ? config.FindProduct(*offer.ProductId) : nullptr;
        if (entry.Product == nullptr) {
            Platform::Log::Warning("Shop: offer of the unknown product '" + offer.ProductId.value_or("") +
                                   "' left out");
            continue;
        }
        if (entry.Kind == Card::Pack) {
            addToRow(packRow, BlockType::PackRow, PackRowCapacity, entry);
        } else {
            layout.Blocks.push_back({BlockType::Single, {entry}});
        }
    }
    return layout;
}

} // namespace UI::Marketplace::IapShop
