/*
 * Reads the boost-item sales from JSON text and answers which phase a sale is in and what it
 * charges for a boost type. Parse is all or nothing: one malformed sale or entry refuses the whole
 * text, so a configuration it returns has an id and three times in each sale.
 */
#include "Service/Sales/BoostItemSale.h"

#include "Platform/Json/JsonValue.h"

#include <algorithm>

namespace Service::Sales {

namespace {

// A missing member and one that gives no whole number both end as nullopt, which Parse refuses
// alike.
std::optional<int64_t> Timestamp(const Platform::JsonValue& object, std::string_view name) {
    const Platform::JsonValue* value = object.Find(name);
    return value != nullptr ? value->AsInt64() : std::nullopt;
}

// By number (as the game writes enumerations) or by name.
std::optional<Game::BoostType> BoostTypeOf(const Platform::JsonValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->IsString()) {
        return Game::ParseBoostType(*value->AsString());
    }
    const std::optional<int32_t> number = value->AsInt32();
    if (!number || *number < 0) {
        return std::nullopt;
    }
    const auto type = static_cast<Game::BoostType>(*number);
    // The cast accepts numbers that have no enumerator, so the number counts only if its name
    // parses back to the same type. A new boost type must therefore be known to both ToString and
    // ParseBoostType.
    return Game::ParseBoostType(Game::ToString(type)) == type ? std::optional<Game::BoostType>(type) : std::nullopt;
}

} // namespace

// Each phase includes its first second and excludes its last bound. With times 100, 200 and 300, a
// sale is Scheduled at 99, Announcement at 100, Active from 200 to 299 and Ended at 300.
BoostItemSaleStatus BoostItemSale::GetStatus(int64_t now) const {
    if (now < AnnouncementTimestamp) {
        return BoostItemSaleStatus::Scheduled;
    }
    if (now < StartTimestamp) {
        return BoostItemSaleStatus::Announcement;
    }
    return now < EndTimestamp ? BoostItemSaleStatus::Active : BoostItemSaleStatus::Ended;
}

// The first entry wins when a type is listed twice. The pointer leads into Entries, so it is valid
// only while the sale lives and that list is unchanged.
const BoostItemSaleEntry* BoostItemSale::EntryOf(Game::BoostType type) const {
    const auto found = std::find_if(Entries.begin(), Entries.end(),
                                    [type](const BoostItemSaleEntry& entry) { return entry.BoostType == type; });
    return found != Entries.end() ? &*found : nullptr;
}

std::optional<BoostItemSalesConfig> BoostItemSalesConfig::Parse(std::string_view text, std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<BoostItemSalesConfig> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::ParseStrict(text);
    if (!root || !root->IsObject()) {
        return fail("not a JSON object");
    }
    BoostItemSalesConfig config;
    const Platform::JsonValue* sales = root->Find("Sales");
    // No sales is a valid, empty configuration, not an error.
    if (sales == nullptr || sales->IsNull()) {
        return config;
    }
    if (!sales->IsArray()) {
        return fail("Sales is not a list");
    }
    for (const Platform::JsonValue& item : sales->Items()) {
        if (!item.IsObject()) {
            return fail("a sale is not an object");
        }
        BoostItemSale sale;
        const Platform::JsonValue* id = item.Find("Id");
        const Platform::JsonValue* saleText = item.Find("Text");
        const std::optional<int64_t> announce = Timestamp(item, "AnnouncementTimestamp");
        const std::optional<int64_t> start = Timestamp(item, "StartTimestamp");
        const std::optional<int64_t> end = Timestamp(item, "EndTimestamp");
        if (id == nullptr || !id->IsString() || !announce || !start || !end) {
            return fail("a sale lacks its id or times");
        }
        sale.Id = *id->AsString();
        sale.AnnouncementTimestamp = *announce;
        sale.StartTimestamp = *start;
        sale.EndTimestamp = *end;
        // The text is optional: a missing one, or one that is no string, leaves it empty without
        // refusing the sale.
        if (saleText != nullptr && saleText->IsString()) {
            sale.Text = *saleText->AsString();
        }
        // Entries that are missing or no list give a sale without entries, whereas a bad entry
        // inside a list refuses everything.
        if (const Platform::JsonValue* entries = item.Find("Entries"); entries != nullptr && entries->IsArray()) {
            for (const Platform::JsonValue& entry : entries->Items()) {
                const std::optional<Game::BoostType> type =
                    entry.IsObject() ? BoostTypeOf(entry.Find("BoostType")) : std::nullopt;
                const Platform::JsonValue* cost = entry.IsObject() ? entry.Find("SaleCost") : nullptr;
                const std::optional<int32_t> price = cost != nullptr ? cost->AsInt32() : std::nullopt;
                // A price of 0 is accepted, -1 is not. An entry that is no object also ends here,
                // since its type and cost were left empty above.
                if (!type || !price || *price < 0) {
                    return fail("an entry of sale " + sale.Id + " is not a boost type and price");
                }
                sale.Entries.push_back({*type, *price});
            }
        }
        config.Sales.push_back(std::move(sale));
    }
    return config;
}

} // namespace Service::Sales
