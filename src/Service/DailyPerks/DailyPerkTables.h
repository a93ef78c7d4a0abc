#pragma once

#include "Game/RewardWeightedEntry.h"
#include "Library/WeightedRandomTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace Service::DailyPerks {

// The four authored tables the daily-perk rotation draws from: login perks on ordinary days, on item days (day
// numbers 1 and 4 modulo 7) and on the week's item day (6 modulo 7), and the premium perks.
struct DailyPerkTables {
    using Table = Library::WeightedRandomTable<Game::RewardWeightedEntry>;

    static constexpr std::string_view ResourceName = "DailyPerks/DailyPerkTables.json";

    Table OtherDayTable;
    Table ItemDayTable;
    Table WeekItemDayTable;
    Table PremiumPerksTable;

    // The four tables of the text. An entry with an unknown reward type, a negative weight, a non-finite amount, or
    // a boost item, skill or theme name that does not exist is left out with a logged error. Nullopt, with the
    // reason in error, when the text is no table set or a table is left without an entry of positive weight.
    static std::optional<DailyPerkTables> FromJson(std::string_view text, std::string* error = nullptr);
    // The authored tables; when they cannot be used, tables of one premium reward each (after a logged error), so
    // that every draw still finds a reward.
    static DailyPerkTables Load();
    static DailyPerkTables Fallback();
};

} // namespace Service::DailyPerks
