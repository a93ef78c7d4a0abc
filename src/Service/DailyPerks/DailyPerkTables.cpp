/*
 * Builds the four weighted reward tables that daily perks are drawn from, reading them from a JSON
 * resource. Loading reads the text, parses it and fills the tables one after another, checking
 * entries on the way. Errors work at two levels: a bad entry is logged and left out, while a
 * missing table or one without positive weight rejects the whole set. In that case loading
 * switches to a fixed set of premium rewards, so its caller gets filled tables either way.
 */
#include "Service/DailyPerks/DailyPerkTables.h"

#include "Game/BoostType.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Collectibles/ThemeNames.h"
#include "Game/RewardType.h"
#include "Game/Skills/SkillType.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Service::DailyPerks {

namespace {

using Entry = Library::WeightedRandomTableEntry<Game::RewardWeightedEntry>;

// Why the entry cannot be a perk, or empty when it can.
std::string Check(const Game::RewardWeightedEntry& value) {
    // Only types whose text value names something are checked; the default accepts the rest
    // without looking at their text or amount.
    switch (value.RewardType) {
    case Game::RewardType::BoostItem: {
        const auto type = Game::ParseBoostType(value.StringValue);
        return type && Game::BoostTypeExtensions::IsBoostItemType(*type) ? "" : "unknown boost item";
    }
    case Game::RewardType::SkillFragment: {
        const auto skill = Game::Skills::ParseSkillType(value.StringValue);
        // An empty name is allowed for a skill fragment, but the name of the None skill is refused
        // although it parses.
        return value.StringValue.empty() || (skill && *skill != Game::Skills::SkillType::None) ? "" : "unknown skill";
    }
    case Game::RewardType::LevelTheme:
    case Game::RewardType::SparkTheme:
    case Game::RewardType::TrailTheme:
        return Game::Collectibles::ThemeNames::IsResourceName(value.StringValue) ? "" : "bad theme id";
    case Game::RewardType::Locked:
        return "a locked reward is no perk";
    default:
        return "";
    }
}

// Returns the usable entries of one list, or nothing with error set. The index in the log messages
// is the position in the JSON list, so it still matches the source after earlier entries were left
// out.
std::optional<std::vector<Entry>> ReadTable(const Platform::JsonValue* list, std::string_view name,
                                            std::string& error) {
    if (list == nullptr || !list->IsArray()) {
        error = "daily-perk table " + std::string(name) + " is missing";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    int64_t total = 0;
    for (std::size_t i = 0; i < list->Items().size(); ++i) {
        const Platform::JsonValue& item = list->Items()[i];
        const std::string where = "daily-perk table " + std::string(name) + " entry " + std::to_string(i);
        const Platform::JsonValue* weight = item.Find("weight");
        const Platform::JsonValue* value = item.Find("value");
        const std::optional<int64_t> w = weight != nullptr ? weight->AsInt64() : std::nullopt;
        // The bounds make the later cast to int lossless. Zero is allowed: such an entry is kept
        // but adds nothing to the total.
        if (!w || *w < 0 || *w > 1'000'000 || value == nullptr || !value->IsObject()) {
            Platform::Log::Error(where + " needs a weight from 0 to 1000000 and a value; left out");
            continue;
        }
        const Platform::JsonValue* typeName = value->Find("rewardType");
        const auto type = typeName != nullptr && typeName->AsString() != nullptr
                              ? Game::ParseRewardType(*typeName->AsString())
                              : std::nullopt;
        const Platform::JsonValue* numValue = value->Find("numValue");
        // A missing numValue counts as 0, whereas one that is present but no number leaves the
        // amount empty and drops the entry.
        const std::optional<double> amount = numValue != nullptr ? numValue->AsDouble() : 0.0;
        // The amount is compared with the float range before the narrowing below, since converting
        // a double outside that range is undefined.
        if (!type || !amount || !std::isfinite(*amount) || std::fabs(*amount) > std::numeric_limits<float>::max()) {
            Platform::Log::Error(where + " needs a known rewardType and a finite numValue; left out");
            continue;
        }
        Game::RewardWeightedEntry perk;
        perk.RewardType = *type;
        perk.NumValue = static_cast<float>(*amount);
        // A stringValue that is absent or not a string leaves the text empty, and the check that
        // follows decides whether the type can do without it.
        if (const Platform::JsonValue* text = value->Find("stringValue"); text != nullptr && text->AsString()) {
            perk.StringValue = *text->AsString();
        }
        if (const std::string reason = Check(perk); !reason.empty()) {
            Platform::Log::Error(where + ": " + reason + "; left out");
            continue;
        }
        // Weights are added only after all checks, so dropped entries do not count. Weights 0, 5
        // and -1 leave two entries and a total of 5; a list with only zero weights totals 0 and
        // fails below, as nothing in it could be drawn.
        total += *w;
        entries.emplace_back(static_cast<int>(*w), std::move(perk));
    }
    if (total <= 0) {
        error = "daily-perk table " + std::string(name) + " has no entry of positive weight";
        return std::nullopt;
    }
    return entries;
}

// With a single entry of weight 1, a draw has only this reward to pick.
DailyPerkTables::Table Single(Game::RewardType type, float amount) {
    Game::RewardWeightedEntry perk;
    perk.RewardType = type;
    perk.NumValue = amount;
    return DailyPerkTables::Table({Entry(1, perk)});
}

} // namespace

// All or nothing: the first table that fails ends the reading, and the tables filled so far are
// dropped with the local object. The error pointer may be null and is written only on failure.
std::optional<DailyPerkTables> DailyPerkTables::FromJson(std::string_view text, std::string* error) {
    std::string reason;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::Parse(text, &reason);
    if (!root || !root->IsObject()) {
        if (error != nullptr) {
            *error = "daily-perk tables are no JSON object: " + reason;
        }
        return std::nullopt;
    }
    DailyPerkTables tables;
    // Pairs a JSON member name with the table it fills. The pointers refer to the local object, so
    // the loop has to finish before that object is returned.
    const std::pair<const char*, Table*> members[] = {
        {"otherDayTable", &tables.OtherDayTable},
        {"itemDayTable", &tables.ItemDayTable},
        {"weekItemDayTable", &tables.WeekItemDayTable},
        {"premiumPerksTable", &tables.PremiumPerksTable},
    };
    for (const auto& [name, table] : members) {
        std::optional<std::vector<Entry>> entries = ReadTable(root->Find(name), name, reason);
        if (!entries) {
            if (error != nullptr) {
                *error = reason;
            }
            return std::nullopt;
        }
        table->Reset(std::move(*entries));
    }
    return tables;
}

DailyPerkTables DailyPerkTables::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourceName);
    // Set beforehand for the case where the resource has no text; if parsing is reached and fails,
    // FromJson replaces it with its own reason.
    std::string error = "daily-perk tables " + std::string(ResourceName) + " could not be read";
    std::optional<DailyPerkTables> tables = text ? FromJson(*text, &error) : std::nullopt;
    if (!tables) {
        Platform::Log::Error(error + "; every perk outside the fixed ones is premium currency");
        return Fallback();
    }
    return std::move(*tables);
}

// Fills the same four tables without reading anything, so it cannot fail on bad data.
DailyPerkTables DailyPerkTables::Fallback() {
    DailyPerkTables tables;
    tables.OtherDayTable = Single(Game::RewardType::Premium, 10.0f);
    tables.ItemDayTable = Single(Game::RewardType::Premium, 10.0f);
    tables.WeekItemDayTable = Single(Game::RewardType::Premium, 20.0f);
    tables.PremiumPerksTable = Single(Game::RewardType::Premium, 100.0f);
    return tables;
}

} // namespace Service::DailyPerks
