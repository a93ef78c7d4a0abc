#pragma once

#include "Service/InAppPurchases/IapShopConfig.h"

#include <string>
#include <vector>

namespace UI::Marketplace::IapShop {

// How the shop page lays a catalogue out, top to bottom: headings, rows of cards and single cards, each in the
// order it is first needed. The daily row holds two cards, the pack row three; a row that is not full keeps
// taking cards of its kind, also after a heading that follows it. Offers are resolved against the catalogue laid
// out: one without a slot, or selling a product that catalogue lacks, is left out (logged).
struct IapShopLayout {
    static constexpr std::size_t DailyRowCapacity = 2;
    static constexpr std::size_t PackRowCapacity = 3;

    enum class Card { Heading, DailyAd, DailyPremium, Starter, Safe, AdsFreeBoosts, Pack };
    struct Entry {
        Card Kind = Card::Heading;
        const Service::InAppPurchases::IapOffer* Offer = nullptr;
        // Null for headings and the daily offers.
        const Service::InAppPurchases::IapProduct* Product = nullptr;
    };
    enum class BlockType { Heading, DailyRow, PackRow, Single };
    struct Block {
        BlockType Type = BlockType::Single;
        std::vector<Entry> Entries;
    };

    std::vector<Block> Blocks;

    static IapShopLayout Walk(const Service::InAppPurchases::IapShopConfig& config, bool hasPurchasedStarterBundle);
};

} // namespace UI::Marketplace::IapShop
