/*
 * Converts the game's save records to JSON text and back. Writing runs through the overload set
 * `Value`, where each record opens an object, names its members through `Member` and recurses
 * until a scalar reaches the writer. Reading parses the text into a document and walks it by
 * index; a reader builds a record with its constructor and then overwrites what the text supplies,
 * so a missing member keeps its constructed value. The two halves are tied together by nothing but
 * the member names spelled out in both, so a new or renamed member has to be changed in its writer
 * and its reader. `Write` and `Read` handle a whole save with checks on its root, while the
 * `ToText` overloads and the other `Read...` methods handle one part of it. Nothing is kept
 * between calls.
 */
#include "Game/Persistence/ProgressJson.h"

#include "Game/GameState.h"
#include "Game/LevelState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SaveJsonDocument.h"
#include "Game/Persistence/SaveJsonWriter.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/Skills.h"
#include "Game/UpgradeLevels.h"
#include "Game/UpgradeType.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <type_traits>
#include <utility>

namespace Game::Persistence {
namespace {

using Document = SaveJsonDocument;
using Index = SaveJsonDocument::Index;
using Writer = SaveJsonWriter;

// ---- Writing: one function per record, members in declaration order. ----

// Every writer overload is declared first: the templates below find them by ordinary lookup.
void Value(Writer& w, bool value);
// A new record type needs a line in this list as well as a definition. Argument-dependent lookup
// would not help for scalars, which have no associated namespace, or for standard containers of
// them, which bring in only `std`.
void Value(Writer& w, int32_t value);
void Value(Writer& w, int64_t value);
void Value(Writer& w, uint64_t value);
void Value(Writer& w, double value);
void Value(Writer& w, float value);
void Value(Writer& w, const std::string& value);
void Value(Writer& w, const Statistics::MetaStatistics::BigInt& value);
void Value(Writer& w, const std::optional<std::string>& value);
void Value(Writer& w, const std::map<std::string, int>& map);
void Value(Writer& w, const RewardValue& value);
void Value(Writer& w, const ActiveBoost& boost);
void Value(Writer& w, const BoostItem& item);
void Value(Writer& w, const Skills::ActiveSkill& skill);
void Value(Writer& w, const Skills::AvailableSkillPick& pick);
void Value(Writer& w, const Skills::SkillCollectionItem& item);
void Value(Writer& w, const Skills::Skills& skills);
void Value(Writer& w, const Skills::SkillCollection& collection);
void Value(Writer& w, const UpgradeLevels& levels);
void Value(Writer& w, const LevelState& level);
void Value(Writer& w, const Reward& reward);
void Value(Writer& w, const Statistics::GameStatistics& s);
void Value(Writer& w, const Statistics::MetaStatistics& s);
void Value(Writer& w, const Statistics::EventStatistics& s);
void Value(Writer& w, const AchievementProgress& achievements);
void Value(Writer& w, const BoostItemSaleNotificationStatus& status);
void Value(Writer& w, const DailyPerks& d);
void Value(Writer& w, const GameState& gs);
void Value(Writer& w, const MetaState& ms);
void Value(Writer& w, const Model::EventGameStates::EventState& es);
void Value(Writer& w, const Progress& p);
// The constraint keeps this template to enums. For an unscoped enum it is also an exact match, so
// it is chosen over a promotion to one of the integer overloads.
template <typename E>
requires std::is_enum_v<E>
void Value(Writer& w, E value);
// These wrappers call `Value` on what they hold, so they nest freely: a vector of shared pointers
// goes through the vector template, then the pointer template, then the record's own overload.
template <typename T> void Value(Writer& w, const std::vector<T>& values);
template <typename T> void Value(Writer& w, const std::shared_ptr<T>& record);
template <typename T> void Value(Writer& w, const std::optional<T>& value);

template <typename E>
requires std::is_enum_v<E>
void Value(Writer& w, E value) {
    // An enum is saved as its number, not its name: an enumerator with the value 3 is written as
    // 3. Changing the values of an enum whose saves exist therefore changes what those saves mean.
    w.Int(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}
// A string literal passed to `Value` would land here, because a pointer converts to bool by a
// standard conversion, which beats the conversion to `std::string`. Pass a `std::string` when text
// is meant.
void Value(Writer& w, bool value) {
    w.Bool(value);
}
// The integer overloads cover exactly these widths. A `uint32_t` argument converts equally well to
// several of them, so the call would be ambiguous and fail to compile until an overload is added
// or the value is cast.
void Value(Writer& w, int32_t value) {
    w.Int(value);
}
void Value(Writer& w, int64_t value) {
    w.Int(value);
}
void Value(Writer& w, uint64_t value) {
    w.UInt(value);
}
void Value(Writer& w, double value) {
    w.Double(value);
}
// Kept apart from double so that the writer receives the float itself. Widened first, 0.1f would
// become roughly 0.10000000149 and could be written with digits that the float never carried.
void Value(Writer& w, float value) {
    w.Float(value);
}
void Value(Writer& w, const std::string& value) {
    w.String(value);
}
void Value(Writer& w, const Statistics::MetaStatistics::BigInt& value) {
    w.Big(value);
}
// As a non-template this is preferred over the optional template below for the same argument. Both
// express an empty optional as null, which `ReadOptionalString` turns back into an empty one.
void Value(Writer& w, const std::optional<std::string>& value) {
    if (value) {
        w.String(*value);
    } else {
        w.Null();
    }
}
// Elements are written in order and none is dropped. An empty vector gives an empty array, which
// `ReadList` and `ReadRecords` read back as an empty list, unlike a missing member, which leaves
// the target alone.
template <typename T> void Value(Writer& w, const std::vector<T>& values) {
    w.StartArray();
    for (const T& value : values) {
        Value(w, value);
    }
    w.EndArray();
}
// A null pointer becomes null instead of being left out. The difference matters on reading:
// `ReadRecord` clears its target on null but keeps the constructor's record when the member is
// missing.
template <typename T> void Value(Writer& w, const std::shared_ptr<T>& record) {
    if (record != nullptr) {
        Value(w, *record);
    } else {
        w.Null();
    }
}
// `std::map` iterates in key order, so equal maps are written with their entries in the same order
// however they were filled.
void Value(Writer& w, const std::map<std::string, int>& map) {
    w.StartObject();
    for (const auto& [key, value] : map) {
        w.Key(key).Int(value);
    }
    w.EndObject();
}
template <typename T> void Value(Writer& w, const std::optional<T>& value) {
    if (value) {
        Value(w, *value);
    } else {
        w.Null();
    }
}
// Only the value is written, with no tag for the alternative held, so `ReadRewardValue` has to
// work out the type from the JSON kind and, for numbers, from the way the text is spelled.
void Value(Writer& w, const RewardValue& value) {
    std::visit(
        [&w](const auto& alternative) {
            // The empty alternative has no overload of its own, so it is split off at compile time
            // and written as null. `ReadRewardValue` maps null back to it.
            if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, std::monostate>) {
                w.Null();
            } else {
                Value(w, alternative);
            }
        },
        value);
}

// Writes the key and then exactly one value, the pairing that a JSON object needs. The type of the
// field picks the overload, so changing a field's type in a record can change its JSON form
// without any edit here.
template <typename T> void Member(Writer& w, std::string_view name, const T& value) {
    w.Key(name);
    Value(w, value);
}

void Value(Writer& w, const ActiveBoost& boost) {
    w.StartObject();
    Member(w, "Type", boost.Type);
    Member(w, "EndsAtTimestamp", boost.EndsAtTimestamp);
    w.EndObject();
}

void Value(Writer& w, const BoostItem& item) {
    w.StartObject();
    Member(w, "Type", item.Type);
    Member(w, "Amount", item.Amount);
    w.EndObject();
}

void Value(Writer& w, const Skills::ActiveSkill& skill) {
    w.StartObject();
    Member(w, "SkillType", skill.SkillType);
    Member(w, "SkillRarity", skill.SkillRarity);
    w.EndObject();
}

void Value(Writer& w, const Skills::AvailableSkillPick& pick) {
    w.StartObject();
    Member(w, "BallMergeLevel", pick.BallMergeLevel);
    Member(w, "BallUpgradeLevel", pick.BallUpgradeLevel);
    Member(w, "Seed", pick.Seed);
    w.EndObject();
}

void Value(Writer& w, const Skills::SkillCollectionItem& item) {
    w.StartObject();
    Member(w, "SkillType", item.SkillType);
    Member(w, "UnlockedRarity", item.UnlockedRarity);
    Member(w, "Amount", item.Amount);
    w.EndObject();
}

// The two arrays are looped over by hand. In `ActiveSkills` the position of an inner list is its
// meaning: a level without skills is still written, as an empty array, so that the lists after it
// keep their index when `ReadSkills` counts through them.
void Value(Writer& w, const Skills::Skills& skills) {
    w.StartObject();
    w.Key("ActiveSkills").StartArray();
    for (const auto& list : skills.ActiveSkills) {
        Value(w, list);
    }
    w.EndArray();
    Member(w, "AvailableSkillPicks", skills.AvailableSkillPicks);
    w.Key("ProcessedUpgradeLevels").StartArray();
    for (const int level : skills.ProcessedUpgradeLevels) {
        w.Int(level);
    }
    w.EndArray();
    Member(w, "NumRerolls", skills.NumRerolls);
    w.EndObject();
}

void Value(Writer& w, const Skills::SkillCollection& collection) {
    w.StartObject();
    Member(w, "Items", collection.Items);
    w.EndObject();
}

// Of the three members only "pu" is read back. The other two come from accessors of the same
// object, and `ReadUpgradeLevels` ignores them, so editing them in a save has no effect.
void Value(Writer& w, const UpgradeLevels& levels) {
    w.StartObject();
    Member(w, "pu", levels.PurchasedLevels());
    Member(w, "NumberOfPurchasedUpgradeLevels", levels.NumberOfPurchasedUpgradeLevels());
    Member(w, "FirstUnpurchasedLevel", levels.FirstUnpurchasedLevel());
    w.EndObject();
}

void Value(Writer& w, const LevelState& level) {
    w.StartObject();
    Member(w, "TotalHitpoints", level.TotalHitpoints);
    w.Key("Sites").StartObject();
    // JSON keys are strings, so the site index is turned into decimal text. `to_chars` adds no
    // terminating zero, which is why the view takes its length from the returned end: index 12
    // ends two characters in and gives the key "12". A 32-bit integer needs at most 11 characters,
    // as in -2147483648, so it fits the 16 here and the error code is not looked at.
    for (const auto& [index, site] : level.Sites) {
        std::array<char, 16> key{};
        const char* end = std::to_chars(key.data(), key.data() + key.size(), index).ptr;
        w.Key(std::string_view(key.data(), static_cast<std::size_t>(end - key.data())));
        w.StartObject();
        Member(w, "Hitpoints", site.Hitpoints);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
}

// The override texts, terms and flags are stored state. The last two members are computed by
// methods of the reward when it is written.
void Value(Writer& w, const Reward& reward) {
    w.StartObject();
    Member(w, "RewardType", reward.RewardType);
    Member(w, "Value", reward.Value);
    Member(w, "ParameterOne", reward.ParameterOne);
    Member(w, "ParameterTwo", reward.ParameterTwo);
    Member(w, "TitleOverrideTerm", reward.TitleOverrideTerm);
    Member(w, "TitleOverrideText", reward.TitleOverrideText);
    Member(w, "TitleRep", reward.TitleRep);
    Member(w, "DescOverrideTerm", reward.DescOverrideTerm);
    Member(w, "DescOverrideText", reward.DescOverrideText);
    Member(w, "DescRep", reward.DescRep);
    Member(w, "RequiresAd", reward.RequiresAd);
    Member(w, "IsIapReward", reward.IsIapReward);
    Member(w, "IsDailyReward", reward.IsDailyReward);
    // Written in the language in use, never read back.
    Member(w, "TitleText", reward.TitleText());
    Member(w, "DescriptionText", reward.DescriptionText());
    w.EndObject();
}

void Value(Writer& w, const Statistics::GameStatistics& s) {
    w.StartObject();
    Member(w, "LastRestartTimestamp", s.LastRestartTimestamp);
    Member(w, "TotalDamageDealt", s.TotalDamageDealt);
    Member(w, "TotalMoneyEarned", s.TotalMoneyEarned);
    Member(w, "TotalPremiumEarned", s.TotalPremiumEarned);
    Member(w, "TotalNumBallCollisions", s.TotalNumBallCollisions);
    Member(w, "OfflineDamageDealt", s.OfflineDamageDealt);
    Member(w, "OfflineMoneyEarned", s.OfflineMoneyEarned);
    Member(w, "OfflineNumBallCollisions", s.OfflineNumBallCollisions);
    Member(w, "OfflineLevelsProgressed", s.OfflineLevelsProgressed);
    Member(w, "NumBallsPurchased", s.NumBallsPurchased);
    Member(w, "NumBallLevelUps", s.NumBallLevelUps);
    Member(w, "NumSkillsPicked", s.NumSkillsPicked);
    Member(w, "NumUpgradesPurchased", s.NumUpgradesPurchased);
    Member(w, "SpeedUpButtonHeldDownSeconds", s.SpeedUpButtonHeldDownSeconds);
    Member(w, "SpecialSparksStarted", s.SpecialSparksStarted);
    Member(w, "BoostsActivated", s.BoostsActivated);
    w.EndObject();
}

void Value(Writer& w, const Statistics::MetaStatistics& s) {
    w.StartObject();
    Member(w, "RegisterTimestamp", s.RegisterTimestamp);
    Member(w, "TotalDamageDealt", s.TotalDamageDealt);
    Member(w, "TotalMoneyEarned", s.TotalMoneyEarned);
    Member(w, "TotalPremiumEarned", s.TotalPremiumEarned);
    Member(w, "TotalNumBallCollisions", s.TotalNumBallCollisions);
    Member(w, "NumRestarts", s.NumRestarts);
    Member(w, "TotalLevelsCleared", s.TotalLevelsCleared);
    Member(w, "HighestLevelEverReached", s.HighestLevelEverReached);
    Member(w, "NumBallsPurchased", s.NumBallsPurchased);
    Member(w, "NumBallLevelUps", s.NumBallLevelUps);
    Member(w, "NumSkillsPicked", s.NumSkillsPicked);
    Member(w, "NumUpgradesPurchased", s.NumUpgradesPurchased);
    Member(w, "NumEnhancementsPurchased", s.NumEnhancementsPurchased);
    Member(w, "SpeedUpButtonHeldDownSeconds", s.SpeedUpButtonHeldDownSeconds);
    Member(w, "SpecialSparksStarted", s.SpecialSparksStarted);
    Member(w, "BoostsActivated", s.BoostsActivated);
    Member(w, "NumEventStarts", s.NumEventStarts);
    w.EndObject();
}

void Value(Writer& w, const Statistics::EventStatistics& s) {
    w.StartObject();
    Member(w, "TotalDamageDealt", s.TotalDamageDealt);
    Member(w, "NumHits", s.NumHits);
    w.EndObject();
}

void Value(Writer& w, const AchievementProgress& achievements) {
    w.StartObject();
    Member(w, "Levels", achievements.Levels);
    w.EndObject();
}

void Value(Writer& w, const BoostItemSaleNotificationStatus& status) {
    w.StartObject();
    Member(w, "Announced", status.Announced);
    w.EndObject();
}

void Value(Writer& w, const DailyPerks& d) {
    w.StartObject();
    Member(w, "UnlockedDailyPerks", d.UnlockedDailyPerks);
    Member(w, "HasNewDailyPerk", d.HasNewDailyPerk);
    Member(w, "HasNewPremiumPerk", d.HasNewPremiumPerk);
    Member(w, "HasNewDailyAdOffer", d.HasNewDailyAdOffer);
    Member(w, "HasNewDailyPremiumOffer", d.HasNewDailyPremiumOffer);
    Member(w, "UnlockedPremiumPerks", d.UnlockedPremiumPerks);
    Member(w, "NumPremiumPerkTickets", d.NumPremiumPerkTickets);
    Member(w, "UtcOffsetSeconds", d.UtcOffsetSeconds);
    Member(w, "NumberedDay", d.NumberedDay);
    w.EndObject();
}

void Value(Writer& w, const GameState& gs) {
    w.StartObject();
    Member(w, "LegacyUserId", gs.LegacyUserId);
    Member(w, "NumAscensions", gs.NumAscensions);
    Member(w, "Money", gs.Money);
    Member(w, "UncollectedMoney", gs.UncollectedMoney);
    Member(w, "CurrentLevel", gs.CurrentLevel);
    Member(w, "MaxLevelReached", gs.MaxLevelReached);
    Member(w, "CurrentLevelState", gs.CurrentLevelState);
    Member(w, "BallUpgrades", gs.BallUpgrades);
    Member(w, "Skills", gs.Skills);
    Member(w, "Balls", gs.Balls);
    Member(w, "MergeBalls", gs.MergeBalls);
    Member(w, "CurrentBalls", gs.CurrentBalls);
    Member(w, "UnlockedMergeLevels", gs.UnlockedMergeLevels);
    Member(w, "Upgrades", gs.Upgrades);
    // Keyed by the name of the upgrade type, not its number, unlike the enums written through
    // `Value`. The names from `ToString` have to be ones that `ParseUpgradeType` accepts, since
    // the reader drops an entry whose name it cannot parse.
    w.Key("UpgradesV2").StartObject();
    for (const auto& [type, levels] : gs.UpgradesV2) {
        Member(w, Game::ToString(type), levels);
    }
    w.EndObject();
    Member(w, "ActiveBoosts", gs.ActiveBoosts);
    Member(w, "MainSeed", gs.MainSeed);
    Member(w, "SeedAddAscension", gs.SeedAddAscension);
    Member(w, "StartTimestamp", gs.StartTimestamp);
    Member(w, "LastActiveTimestamp", gs.LastActiveTimestamp);
    Member(w, "TotalDamageDealt", gs.TotalDamageDealt);
    Member(w, "CollectedSoulballs", gs.CollectedSoulballs);
    Member(w, "SoulballsBonus", gs.SoulballsBonus);
    Member(w, "LastRandomFind", gs.LastRandomFind);
    Member(w, "LastGhostSpark", gs.LastGhostSpark);
    Member(w, "LastRandomAdOffer", gs.LastRandomAdOffer);
    Member(w, "LastCalculatedOfflineDurationSeconds", gs.LastCalculatedOfflineDurationSeconds);
    Member(w, "FTUESteps", gs.FTUESteps);
    Member(w, "LastGiftObstacleLevel", gs.LastGiftObstacleLevel);
    Member(w, "IsAutoMerge", gs.IsAutoMerge);
    Member(w, "CurrentLevelThemeModel", gs.CurrentLevelThemeModel);
    Member(w, "LevelThemeChangedLevel", gs.LevelThemeChangedLevel);
    Member(w, "UncollectedRewards", gs.UncollectedRewards);
    Member(w, "HasUnlockedSkills", gs.HasUnlockedSkills);
    Member(w, "GameStatistics", gs.GameStatistics);
    Member(w, "ComfortLevelUpMode", gs.ComfortLevelUpMode);
    Member(w, "ComfortSkillPickMode", gs.ComfortSkillPickMode);
    Member(w, "EventId", gs.EventId);
    w.EndObject();
}

void Value(Writer& w, const MetaState& ms) {
    w.StartObject();
    Member(w, "Premium", ms.Premium);
    Member(w, "HasPurchasedStarterBundle", ms.HasPurchasedStarterBundle);
    Member(w, "CurrentSafeLevel", ms.CurrentSafeLevel);
    Member(w, "CurrentAdsFreeBoostsLevel", ms.CurrentAdsFreeBoostsLevel);
    Member(w, "PlayerActions", ms.PlayerActions);
    Member(w, "PlayerActionsPayedOut", ms.PlayerActionsPayedOut);
    Member(w, "PlayerActionsBonus", ms.PlayerActionsBonus);
    Member(w, "Enhancements", ms.Enhancements);
    Member(w, "BoostItems", ms.BoostItems);
    Member(w, "LastServerTimestampDiff", ms.LastServerTimestampDiff);
    Member(w, "RewardedChapters", ms.RewardedChapters);
    Member(w, "UnlockedLevelThemes", ms.UnlockedLevelThemes);
    Member(w, "ActiveLevelThemes", ms.ActiveLevelThemes);
    Member(w, "UnlockedSparkThemes", ms.UnlockedSparkThemes);
    Member(w, "ActiveSparkTheme", ms.ActiveSparkTheme);
    Member(w, "UnlockedTrailThemes", ms.UnlockedTrailThemes);
    Member(w, "ActiveTrailTheme", ms.ActiveTrailTheme);
    Member(w, "ActiveGlobalBoosts", ms.ActiveGlobalBoosts);
    Member(w, "BoostItemSaleNotificationStatus", ms.BoostItemSaleNotificationStatus);
    Member(w, "DailyPerks", ms.DailyPerks);
    Member(w, "SkillCollection", ms.SkillCollection);
    Member(w, "NumPurchases", ms.NumPurchases);
    Member(w, "NumAdsWatched", ms.NumAdsWatched);
    Member(w, "AdOffersDenied", ms.AdOffersDenied);
    Member(w, "GrantedTransactionIds", ms.GrantedTransactionIds);
    Member(w, "MetaStatistics", ms.MetaStatistics);
    Member(w, "Achievements", ms.Achievements);
    Member(w, "ConsumedAdminMessageIds", ms.ConsumedAdminMessageIds);
    w.EndObject();
}

// "GameStatistics" here holds the event's own statistics record, a different type from the member
// of the same name inside a game state. Overload resolution picks the right writer; the reader has
// to name the matching function itself.
void Value(Writer& w, const Model::EventGameStates::EventState& es) {
    w.StartObject();
    Member(w, "Status", es.Status);
    Member(w, "GameState", es.GameState);
    Member(w, "NumRepeats", es.NumRepeats);
    Member(w, "MaxLevelReached", es.MaxLevelReached);
    Member(w, "StartTimestamp", es.StartTimestamp);
    Member(w, "DurationBonusSeconds", es.DurationBonusSeconds);
    Member(w, "RewardedMilestones", es.RewardedMilestones);
    Member(w, "ConfigId", es.ConfigId);
    Member(w, "GameStatistics", es.GameStatistics);
    Member(w, "ActiveRandomizedBoostEffectType", es.ActiveRandomizedBoostEffectType);
    w.EndObject();
}

void Value(Writer& w, const Progress& p) {
    w.StartObject();
    Member(w, "CloudUserId", p.CloudUserId);
    Member(w, "LegacyUserId", p.LegacyUserId);
    Member(w, "StartTimestamp", p.StartTimestamp);
    Member(w, "SavegameVersion", p.SavegameVersion);
    Member(w, "ClientVersion", p.ClientVersion);
    Member(w, "LastSessionStartTimestamp", p.LastSessionStartTimestamp);
    Member(w, "LastClientSyncTimestamp", p.LastClientSyncTimestamp);
    Member(w, "Platform", p.Platform);
    Member(w, "DefaultGameState", p.DefaultGameState);
    Member(w, "MetaState", p.MetaState);
    Member(w, "EventStates", p.EventStates);
    // Left out altogether when empty, whereas the other optional members are written as null. A
    // save without a count therefore has no "SaveCount" key at all.
    if (p.SaveCount.has_value()) {
        Member(w, "SaveCount", *p.SaveCount);
    }
    w.EndObject();
}

// Uses a fresh writer for each call and hands over its finished text at the end. The record is the
// root value, so the JSON root is an object for a record and an array for a list.
template <typename T> std::string TextOf(const T& record) {
    Writer w;
    Value(w, record);
    return w.Take();
}

// ---- Reading: from the constructor's values, member by member. ----

// A string member; null clears an optional one, other kinds leave it.
void ReadOptionalString(const Document& d, Index object, std::string_view name, std::optional<std::string>& target) {
    const Index member = d.Find(object, name);
    if (member == Document::None) {
        return;
    }
    // Null is told apart from a missing member: null empties the optional even if the constructor
    // filled it, while a missing member returned above without touching it.
    if (d.IsNull(member)) {
        target.reset();
    } else if (d.KindOf(member) == Document::Kind::String) {
        // The text is copied into the record, which outlives the document: the document is a local
        // of the function that parsed the text.
        target = std::string(d.Text(member));
    }
}

// An array whose every element converts; otherwise the target is left.
template <typename T> bool ReadList(const Document& d, Index object, std::string_view name, std::vector<T>& target) {
    // The result of `Find` goes straight into the kind check here and in the other readers, so
    // that check also covers a missing member, for which `Find` gives `None`.
    const Index array = d.Find(object, name);
    if (!d.IsArray(array)) {
        return false;
    }
    // Values collect in a local list and replace the target only after the last one converted. If
    // the second of three elements fails, the first is discarded with it and the target still
    // holds what it had. An empty array counts as success and empties the target. The result tells
    // callers whether the target was replaced.
    std::vector<T> values;
    for (Index item = d.FirstChild(array); item != Document::None; item = d.NextChild(array, item)) {
        T value{};
        if (!d.Get(item, value)) {
            return false;
        }
        values.push_back(std::move(value));
    }
    target = std::move(values);
    return true;
}

// An array of records: every element that is an object is read; others are skipped.
template <typename T, typename ReadElement>
void ReadRecords(const Document& d, Index object, std::string_view name, std::vector<T>& target, ReadElement read) {
    const Index array = d.Find(object, name);
    if (!d.IsArray(array)) {
        return;
    }
    // More lenient than `ReadList`: with an object, a number and another object in the array, the
    // result is the two records, moved together. Use it where positions carry no meaning; lists
    // that do need their positions are read with null entries instead.
    std::vector<T> values;
    for (Index item = d.FirstChild(array); item != Document::None; item = d.NextChild(array, item)) {
        if (d.IsObject(item)) {
            values.push_back(read(d, item));
        }
    }
    target = std::move(values);
}

// A record member: missing keeps the constructor's value, null or anything but an object clears it.
template <typename T, typename ReadFunction>
void ReadRecord(const Document& d, Index object, std::string_view name, std::shared_ptr<T>& target, ReadFunction read) {
    const Index member = d.Find(object, name);
    // Three outcomes: no member keeps the target, an object replaces it, and anything else sets it
    // to null. `ProgressJson::Read` relies on the third to notice a save whose game state or meta
    // state is null or of the wrong kind.
    if (member != Document::None) {
        target = d.IsObject(member) ? read(d, member) : nullptr;
    }
}

// Entries whose value is no int are skipped.
std::map<std::string, int> ReadStringIntMap(const Document& d, Index object) {
    std::map<std::string, int> map;
    for (Index entry = d.FirstChild(object); entry != Document::None; entry = d.NextChild(object, entry)) {
        int32_t value = 0;
        if (d.Get(entry, value)) {
            // Assignment through the index operator means that of two entries with the same key
            // the later one wins. The caller replaces its whole map with the result, so keys that
            // the constructor had set do not survive unless the save has them too.
            map[std::string(d.Key(entry))] = value;
        }
    }
    return map;
}

// A whole number reads back as a 64-bit integer, a fraction or exponent as a double, a string as a string.
RewardValue ReadRewardValue(const Document& d, Index node) {
    switch (d.KindOf(node)) {
    case Document::Kind::Bool: {
        bool value = false;
        // The kind has already been checked by the switch, so the result of the conversion is not
        // examined; the initial false is just the starting value.
        d.Get(node, value);
        return value;
    }
    case Document::Kind::String:
        return std::string(d.Text(node));
    case Document::Kind::Number: {
        // Both number types look alike to the document, so the spelling decides: 12 becomes the
        // integer 12, while 12.0 and 1e3 become the doubles 12.0 and 1000.0. A value that was a
        // double comes back as a double only if its text carries a point or an exponent.
        if (d.Text(node).find_first_of(".eE") == std::string_view::npos) {
            int64_t whole = 0;
            if (d.Get(node, whole)) {
                return whole;
            }
        }
        // Also reached by a number spelled as whole that does not convert to 64 bits, for instance
        // one with 25 digits. It then continues as a double, which gives up exactness.
        double value = 0.0;
        d.Get(node, value);
        return value;
    }
    default:
        // Null, arrays and objects all end up as the empty alternative.
        return std::monostate{};
    }
}

// Like the other element readers, it starts from a constructed record and ignores whether each
// single read succeeded, so an element with missing members still yields an entry. `ReadRecords`
// calls it only for objects.
ActiveBoost ReadActiveBoost(const Document& d, Index o) {
    ActiveBoost boost;
    d.Read(o, "Type", boost.Type);
    d.Read(o, "EndsAtTimestamp", boost.EndsAtTimestamp);
    return boost;
}

BoostItem ReadBoostItem(const Document& d, Index o) {
    BoostItem item;
    d.Read(o, "Type", item.Type);
    d.Read(o, "Amount", item.Amount);
    return item;
}

Skills::ActiveSkill ReadActiveSkill(const Document& d, Index o) {
    Skills::ActiveSkill skill;
    d.Read(o, "SkillType", skill.SkillType);
    d.Read(o, "SkillRarity", skill.SkillRarity);
    return skill;
}

Skills::AvailableSkillPick ReadAvailableSkillPick(const Document& d, Index o) {
    Skills::AvailableSkillPick pick;
    d.Read(o, "BallMergeLevel", pick.BallMergeLevel);
    d.Read(o, "BallUpgradeLevel", pick.BallUpgradeLevel);
    d.Read(o, "Seed", pick.Seed);
    return pick;
}

Skills::SkillCollectionItem ReadSkillCollectionItem(const Document& d, Index o) {
    Skills::SkillCollectionItem item;
    d.Read(o, "SkillType", item.SkillType);
    d.Read(o, "UnlockedRarity", item.UnlockedRarity);
    d.Read(o, "Amount", item.Amount);
    return item;
}

void ReadSkills(const Document& d, Index o, Skills::Skills& skills) {
    if (const Index active = d.Find(o, "ActiveSkills"); d.IsArray(active)) {
        // The outer container keeps its size and only its lists are emptied, and only when the
        // save has an array to replace them. Levels beyond the end of a shorter saved array are
        // thus left empty and do not keep skills from the constructor.
        for (auto& list : skills.ActiveSkills) {
            list.clear();
        }
        std::size_t level = 0;
        // The level advances once per element of the outer array, also for an empty one, which
        // keeps saved positions and slots aligned. The size test ends the loop when the save has
        // more levels than there are slots; the surplus is ignored.
        for (Index item = d.FirstChild(active); item != Document::None && level < skills.ActiveSkills.size();
             item = d.NextChild(active, item), ++level) {
            for (Index skill = d.FirstChild(item); skill != Document::None; skill = d.NextChild(item, skill)) {
                if (d.IsObject(skill)) {
                    skills.ActiveSkills[level].push_back(ReadActiveSkill(d, skill));
                }
            }
        }
    }
    ReadRecords(d, o, "AvailableSkillPicks", skills.AvailableSkillPicks, ReadAvailableSkillPick);
    // The target has a fixed size that `ReadList` cannot fill, so the numbers go through a vector
    // first. If one fails to convert, the branch is not taken and the target stays as it was.
    std::vector<int> processed;
    if (ReadList(d, o, "ProcessedUpgradeLevels", processed)) {
        // Zeroing first covers a short list and the minimum covers a long one. With 5 slots, 3
        // saved numbers fill the first three and leave two zeros, while 7 saved numbers give their
        // first five.
        skills.ProcessedUpgradeLevels.fill(0);
        std::copy_n(processed.begin(), std::min(processed.size(), skills.ProcessedUpgradeLevels.size()),
                    skills.ProcessedUpgradeLevels.begin());
    }
    d.Read(o, "NumRerolls", skills.NumRerolls);
}

// Fills a level state that the caller owns, so a missing "TotalHitpoints" or "Sites" leaves what
// is already there. The sites are cleared only once an object is known to replace them, and a
// saved set of sites replaces the old one completely.
void ReadLevelStateInto(const Document& d, Index o, LevelState& level) {
    d.Read(o, "TotalHitpoints", level.TotalHitpoints);
    const Index sites = d.Find(o, "Sites");
    if (!d.IsObject(sites)) {
        return;
    }
    level.Sites.clear();
    for (Index site = d.FirstChild(sites); site != Document::None; site = d.NextChild(sites, site)) {
        const std::string_view key = d.Key(site);
        int index = 0;
        // The whole key has to be a number. "12" is accepted, "12a" is refused because parsing
        // stops before the end, and an empty key, a leading space or plus sign, or a value too
        // large for an int is refused through the error code.
        const auto [end, failure] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (failure != std::errc() || end != key.data() + key.size()) {
            Platform::Log::Warning("Skipped the saved obstacle site \"" + std::string(key) + "\": not a site index");
            continue;
        }
        // The site gets an entry even if its value is no object; it then holds the state's
        // constructed hitpoints. Two keys for the same number, such as "7" and "07", address one
        // entry and the later one overwrites the earlier.
        ObstacleState state;
        if (d.IsObject(site)) {
            d.Read(site, "Hitpoints", state.Hitpoints);
        }
        level.Sites[index] = state;
    }
}

// As the record's one constructor makes it: a list holding level 0, replaced by "pu" when present.
UpgradeLevels ReadUpgradeLevels(const Document& d, Index o) {
    // The braces make a list with the single element 0, not an empty list. It is what an entry
    // gets when its value is no object or its "pu" is missing or does not convert.
    std::vector<int> purchased{0};
    if (d.IsObject(o)) {
        ReadList(d, o, "pu", purchased);
    }
    return UpgradeLevels(std::move(purchased));
}

std::shared_ptr<Reward> ReadRewardAt(const Document& d, Index o) {
    auto reward = std::make_shared<Reward>();
    d.Read(o, "RewardType", reward->RewardType);
    // Pairs each name with the address of its field so that the three variant members share one
    // lookup. The first pair spells out the type, and the braces after it take theirs from it. The
    // pointers aim into the reward made above, which stays alive throughout the loop.
    for (const auto& [name, target] : {std::pair<std::string_view, RewardValue*>{"Value", &reward->Value},
                                       {"ParameterOne", &reward->ParameterOne},
                                       {"ParameterTwo", &reward->ParameterTwo}}) {
        // A present null overwrites the constructed value with the empty alternative, while an
        // absent member leaves that value in place.
        if (const Index member = d.Find(o, name); member != Document::None) {
            *target = ReadRewardValue(d, member);
        }
    }
    d.Read(o, "TitleOverrideTerm", reward->TitleOverrideTerm);
    d.Read(o, "TitleOverrideText", reward->TitleOverrideText);
    d.Read(o, "TitleRep", reward->TitleRep);
    d.Read(o, "DescOverrideTerm", reward->DescOverrideTerm);
    d.Read(o, "DescOverrideText", reward->DescOverrideText);
    d.Read(o, "DescRep", reward->DescRep);
    d.Read(o, "RequiresAd", reward->RequiresAd);
    d.Read(o, "IsIapReward", reward->IsIapReward);
    d.Read(o, "IsDailyReward", reward->IsDailyReward);
    return reward;
}

std::shared_ptr<Statistics::GameStatistics> ReadGameStatisticsAt(const Document& d, Index o) {
    // The constructor's restartTimestamp matches no member and gets 0; the member itself is read below.
    auto s = std::make_shared<Statistics::GameStatistics>(0);
    d.Read(o, "LastRestartTimestamp", s->LastRestartTimestamp);
    d.Read(o, "TotalDamageDealt", s->TotalDamageDealt);
    d.Read(o, "TotalMoneyEarned", s->TotalMoneyEarned);
    d.Read(o, "TotalPremiumEarned", s->TotalPremiumEarned);
    d.Read(o, "TotalNumBallCollisions", s->TotalNumBallCollisions);
    d.Read(o, "OfflineDamageDealt", s->OfflineDamageDealt);
    d.Read(o, "OfflineMoneyEarned", s->OfflineMoneyEarned);
    d.Read(o, "OfflineNumBallCollisions", s->OfflineNumBallCollisions);
    d.Read(o, "OfflineLevelsProgressed", s->OfflineLevelsProgressed);
    d.Read(o, "NumBallsPurchased", s->NumBallsPurchased);
    d.Read(o, "NumBallLevelUps", s->NumBallLevelUps);
    d.Read(o, "NumSkillsPicked", s->NumSkillsPicked);
    d.Read(o, "NumUpgradesPurchased", s->NumUpgradesPurchased);
    d.Read(o, "SpeedUpButtonHeldDownSeconds", s->SpeedUpButtonHeldDownSeconds);
    d.Read(o, "SpecialSparksStarted", s->SpecialSparksStarted);
    d.Read(o, "BoostsActivated", s->BoostsActivated);
    return s;
}

std::shared_ptr<Statistics::MetaStatistics> ReadMetaStatisticsAt(const Document& d, Index o) {
    // Made through its constructor, which takes "RegisterTimestamp" (0 when missing).
    int64_t registerTimestamp = 0;
    // Has to come before the record is made, since the value is an argument of the constructor.
    // The remaining members are then read into the finished object as usual.
    d.Read(o, "RegisterTimestamp", registerTimestamp);
    auto s = std::make_shared<Statistics::MetaStatistics>(registerTimestamp);
    d.Read(o, "TotalDamageDealt", s->TotalDamageDealt);
    d.Read(o, "TotalMoneyEarned", s->TotalMoneyEarned);
    d.Read(o, "TotalPremiumEarned", s->TotalPremiumEarned);
    d.Read(o, "TotalNumBallCollisions", s->TotalNumBallCollisions);
    d.Read(o, "NumRestarts", s->NumRestarts);
    d.Read(o, "TotalLevelsCleared", s->TotalLevelsCleared);
    d.Read(o, "HighestLevelEverReached", s->HighestLevelEverReached);
    d.Read(o, "NumBallsPurchased", s->NumBallsPurchased);
    d.Read(o, "NumBallLevelUps", s->NumBallLevelUps);
    d.Read(o, "NumSkillsPicked", s->NumSkillsPicked);
    d.Read(o, "NumUpgradesPurchased", s->NumUpgradesPurchased);
    d.Read(o, "NumEnhancementsPurchased", s->NumEnhancementsPurchased);
    d.Read(o, "SpeedUpButtonHeldDownSeconds", s->SpeedUpButtonHeldDownSeconds);
    d.Read(o, "SpecialSparksStarted", s->SpecialSparksStarted);
    d.Read(o, "BoostsActivated", s->BoostsActivated);
    d.Read(o, "NumEventStarts", s->NumEventStarts);
    return s;
}

std::shared_ptr<Statistics::EventStatistics> ReadEventStatisticsAt(const Document& d, Index o) {
    auto s = std::make_shared<Statistics::EventStatistics>();
    d.Read(o, "TotalDamageDealt", s->TotalDamageDealt);
    d.Read(o, "NumHits", s->NumHits);
    return s;
}

std::shared_ptr<AchievementProgress> ReadAchievementProgressAt(const Document& d, Index o) {
    auto achievements = std::make_shared<AchievementProgress>();
    // A "Levels" object replaces the whole map; with any other kind, or none, the constructed map
    // stays.
    if (const Index levels = d.Find(o, "Levels"); d.IsObject(levels)) {
        achievements->Levels = ReadStringIntMap(d, levels);
    }
    return achievements;
}

std::shared_ptr<BoostItemSaleNotificationStatus> ReadSaleStatusAt(const Document& d, Index o) {
    auto status = std::make_shared<BoostItemSaleNotificationStatus>();
    // The result is ignored on purpose of the default: when the list is missing or does not
    // convert, the constructed one remains.
    ReadList(d, o, "Announced", status->Announced);
    return status;
}

std::shared_ptr<DailyPerks> ReadDailyPerksAt(const Document& d, Index o) {
    auto p = std::make_shared<DailyPerks>();
    d.Read(o, "UnlockedDailyPerks", p->UnlockedDailyPerks);
    d.Read(o, "HasNewDailyPerk", p->HasNewDailyPerk);
    d.Read(o, "HasNewPremiumPerk", p->HasNewPremiumPerk);
    d.Read(o, "HasNewDailyAdOffer", p->HasNewDailyAdOffer);
    d.Read(o, "HasNewDailyPremiumOffer", p->HasNewDailyPremiumOffer);
    d.Read(o, "UnlockedPremiumPerks", p->UnlockedPremiumPerks);
    d.Read(o, "NumPremiumPerkTickets", p->NumPremiumPerkTickets);
    d.Read(o, "UtcOffsetSeconds", p->UtcOffsetSeconds);
    d.Read(o, "NumberedDay", p->NumberedDay);
    return p;
}

std::shared_ptr<Skills::SkillCollection> ReadSkillCollectionAt(const Document& d, Index o) {
    auto collection = std::make_shared<Skills::SkillCollection>();
    ReadRecords(d, o, "Items", collection->Items, ReadSkillCollectionItem);
    return collection;
}

// Saved lists shorter than the per-merge-level accessors expect are padded, never indexed past their end.
void PadToLength(std::vector<int>& list, std::size_t length) {
    // Only ever lengthens: a list of 3 brought to length 5 gains two zeros, and one of 8 stays at
    // 8, so callers may still meet more entries than the given length.
    if (list.size() < length) {
        list.resize(length, 0);
    }
}

// Serves the default game state, the game state inside an event and the standalone text alike, so
// a change here affects all three. It returns a record for any object, even an empty one, and
// leaves it to the caller to judge whether that is enough.
std::shared_ptr<GameState> ReadGameStateAt(const Document& d, Index o) {
    auto gs = std::make_shared<GameState>();
    d.Read(o, "LegacyUserId", gs->LegacyUserId);
    d.Read(o, "NumAscensions", gs->NumAscensions);
    d.Read(o, "Money", gs->Money);
    d.Read(o, "UncollectedMoney", gs->UncollectedMoney);
    d.Read(o, "CurrentLevel", gs->CurrentLevel);
    d.Read(o, "MaxLevelReached", gs->MaxLevelReached);
    if (const Index level = d.Find(o, "CurrentLevelState"); d.IsObject(level)) {
        ReadLevelStateInto(d, level, gs->CurrentLevelState);
    }
    ReadList(d, o, "BallUpgrades", gs->BallUpgrades);
    if (const Index skills = d.Find(o, "Skills"); d.IsObject(skills)) {
        ReadSkills(d, skills, gs->Skills);
    }
    d.Read(o, "Balls", gs->Balls);
    // The field is an optional list with three cases: null empties it, a list that converts
    // replaces it, and anything else leaves it. `ReadList` needs a plain vector, hence the local
    // one, and it looks the member up again by name.
    if (const Index merge = d.Find(o, "MergeBalls"); merge != Document::None) {
        if (d.IsNull(merge)) {
            gs->MergeBalls.reset();
        } else if (std::vector<int> list; ReadList(d, o, "MergeBalls", list)) {
            gs->MergeBalls = std::move(list);
        }
    }
    ReadList(d, o, "CurrentBalls", gs->CurrentBalls);
    ReadList(d, o, "UnlockedMergeLevels", gs->UnlockedMergeLevels);
    // The same null rule as for "MergeBalls", but the map reader skips single entries that do not
    // convert, so an object replaces the map even if some or all of its entries are dropped.
    if (const Index upgrades = d.Find(o, "Upgrades"); upgrades != Document::None) {
        if (d.IsNull(upgrades)) {
            gs->Upgrades.reset();
        } else if (d.IsObject(upgrades)) {
            gs->Upgrades = ReadStringIntMap(d, upgrades);
        }
    }
    if (const Index upgrades = d.Find(o, "UpgradesV2"); d.IsObject(upgrades)) {
        // Cleared once, before the loop, so the saved set replaces the constructed one even when
        // the object is empty.
        gs->UpgradesV2.clear();
        for (Index entry = d.FirstChild(upgrades); entry != Document::None; entry = d.NextChild(upgrades, entry)) {
            const std::optional<UpgradeType> type = ParseUpgradeType(d.Key(entry));
            // An unknown name costs that one entry and not the whole load. Since the entry never
            // reaches the record, the next text written from it no longer contains that upgrade.
            if (!type) {
                Platform::Log::Warning("Skipped the saved upgrade \"" + std::string(d.Key(entry)) +
                                       "\": no such upgrade type");
                continue;
            }
            // The type may already be present if two keys parse to the same one; the later entry
            // then replaces the earlier. An entry whose value is no object still counts, with the
            // list holding just 0.
            gs->UpgradesV2.insert_or_assign(*type, ReadUpgradeLevels(d, entry));
        }
    }
    ReadRecords(d, o, "ActiveBoosts", gs->ActiveBoosts, ReadActiveBoost);
    d.Read(o, "MainSeed", gs->MainSeed);
    d.Read(o, "SeedAddAscension", gs->SeedAddAscension);
    d.Read(o, "StartTimestamp", gs->StartTimestamp);
    d.Read(o, "LastActiveTimestamp", gs->LastActiveTimestamp);
    d.Read(o, "TotalDamageDealt", gs->TotalDamageDealt);
    d.Read(o, "CollectedSoulballs", gs->CollectedSoulballs);
    d.Read(o, "SoulballsBonus", gs->SoulballsBonus);
    d.Read(o, "LastRandomFind", gs->LastRandomFind);
    d.Read(o, "LastGhostSpark", gs->LastGhostSpark);
    d.Read(o, "LastRandomAdOffer", gs->LastRandomAdOffer);
    d.Read(o, "LastCalculatedOfflineDurationSeconds", gs->LastCalculatedOfflineDurationSeconds);
    d.Read(o, "FTUESteps", gs->FTUESteps);
    d.Read(o, "LastGiftObstacleLevel", gs->LastGiftObstacleLevel);
    d.Read(o, "IsAutoMerge", gs->IsAutoMerge);
    d.Read(o, "CurrentLevelThemeModel", gs->CurrentLevelThemeModel);
    d.Read(o, "LevelThemeChangedLevel", gs->LevelThemeChangedLevel);
    if (const Index rewards = d.Find(o, "UncollectedRewards"); d.IsArray(rewards)) {
        gs->UncollectedRewards.clear();
        for (Index item = d.FirstChild(rewards); item != Document::None; item = d.NextChild(rewards, item)) {
            // An element that is no object becomes a null entry, so the rewards after it keep
            // their positions and the list keeps its length. Code that walks this list has to
            // expect null. `ReadRecords` would have dropped such an element.
            gs->UncollectedRewards.push_back(d.IsObject(item) ? ReadRewardAt(d, item) : nullptr);
        }
    }
    d.Read(o, "HasUnlockedSkills", gs->HasUnlockedSkills);
    ReadRecord(d, o, "GameStatistics", gs->GameStatistics, ReadGameStatisticsAt);
    d.Read(o, "ComfortLevelUpMode", gs->ComfortLevelUpMode);
    d.Read(o, "ComfortSkillPickMode", gs->ComfortSkillPickMode);
    ReadOptionalString(d, o, "EventId", gs->EventId);
    // Has to follow the reads of both lists: `ReadList` replaces a vector together with its
    // length, so padding done earlier would be lost. Running it unconditionally also covers lists
    // that kept their constructed value.
    PadToLength(gs->BallUpgrades, GameState::NumBallUpgradeSlots);
    PadToLength(gs->CurrentBalls, GameState::NumMergeLevels);
    return gs;
}

// Follows the same pattern as the game state: plain members through `Read`, lists of scalars all
// or nothing, lists of records element by element, and nested records through `ReadRecord`, which
// can leave any of those pointers null.
std::shared_ptr<MetaState> ReadMetaStateAt(const Document& d, Index o) {
    auto ms = std::make_shared<MetaState>();
    d.Read(o, "Premium", ms->Premium);
    d.Read(o, "HasPurchasedStarterBundle", ms->HasPurchasedStarterBundle);
    d.Read(o, "CurrentSafeLevel", ms->CurrentSafeLevel);
    d.Read(o, "CurrentAdsFreeBoostsLevel", ms->CurrentAdsFreeBoostsLevel);
    d.Read(o, "PlayerActions", ms->PlayerActions);
    d.Read(o, "PlayerActionsPayedOut", ms->PlayerActionsPayedOut);
    d.Read(o, "PlayerActionsBonus", ms->PlayerActionsBonus);
    if (const Index enhancements = d.Find(o, "Enhancements"); d.IsObject(enhancements)) {
        ms->Enhancements = ReadStringIntMap(d, enhancements);
    }
    ReadRecords(d, o, "BoostItems", ms->BoostItems, ReadBoostItem);
    d.Read(o, "LastServerTimestampDiff", ms->LastServerTimestampDiff);
    ReadList(d, o, "RewardedChapters", ms->RewardedChapters);
    ReadList(d, o, "UnlockedLevelThemes", ms->UnlockedLevelThemes);
    ReadList(d, o, "ActiveLevelThemes", ms->ActiveLevelThemes);
    ReadList(d, o, "UnlockedSparkThemes", ms->UnlockedSparkThemes);
    d.Read(o, "ActiveSparkTheme", ms->ActiveSparkTheme);
    ReadList(d, o, "UnlockedTrailThemes", ms->UnlockedTrailThemes);
    d.Read(o, "ActiveTrailTheme", ms->ActiveTrailTheme);
    ReadRecords(d, o, "ActiveGlobalBoosts", ms->ActiveGlobalBoosts, ReadActiveBoost);
    ReadRecord(d, o, "BoostItemSaleNotificationStatus", ms->BoostItemSaleNotificationStatus, ReadSaleStatusAt);
    ReadRecord(d, o, "DailyPerks", ms->DailyPerks, ReadDailyPerksAt);
    ReadRecord(d, o, "SkillCollection", ms->SkillCollection, ReadSkillCollectionAt);
    d.Read(o, "NumPurchases", ms->NumPurchases);
    d.Read(o, "NumAdsWatched", ms->NumAdsWatched);
    d.Read(o, "AdOffersDenied", ms->AdOffersDenied);
    ReadList(d, o, "GrantedTransactionIds", ms->GrantedTransactionIds);
    ReadRecord(d, o, "MetaStatistics", ms->MetaStatistics, ReadMetaStatisticsAt);
    ReadRecord(d, o, "Achievements", ms->Achievements, ReadAchievementProgressAt);
    ReadList(d, o, "ConsumedAdminMessageIds", ms->ConsumedAdminMessageIds);
    return ms;
}

std::shared_ptr<Model::EventGameStates::EventState> ReadEventStateAt(const Document& d, Index o) {
    auto es = std::make_shared<Model::EventGameStates::EventState>();
    d.Read(o, "Status", es->Status);
    // The game state of an event may be null after this, and the event is kept regardless. Only
    // the save's default game state is required to exist, and that check sits in
    // `ProgressJson::Read`.
    ReadRecord(d, o, "GameState", es->GameState, ReadGameStateAt);
    d.Read(o, "NumRepeats", es->NumRepeats);
    d.Read(o, "MaxLevelReached", es->MaxLevelReached);
    d.Read(o, "StartTimestamp", es->StartTimestamp);
    d.Read(o, "DurationBonusSeconds", es->DurationBonusSeconds);
    ReadList(d, o, "RewardedMilestones", es->RewardedMilestones);
    d.Read(o, "ConfigId", es->ConfigId);
    // Needs the reader for event statistics although the key matches the one inside a game state;
    // the pointer type of the field would not accept the other reader's result.
    ReadRecord(d, o, "GameStatistics", es->GameStatistics, ReadEventStatisticsAt);
    d.Read(o, "ActiveRandomizedBoostEffectType", es->ActiveRandomizedBoostEffectType);
    return es;
}

// Null elements stay null entries.
Progress::EventStateList ReadEventStatesAt(const Document& d, Index array) {
    Progress::EventStateList list;
    for (Index item = d.FirstChild(array); item != Document::None; item = d.NextChild(array, item)) {
        // Anything else that is no object is turned into null as well. On writing, the pointer
        // template puts null back in the same place, so the number of entries survives a round
        // trip.
        list.push_back(d.IsObject(item) ? ReadEventStateAt(d, item) : nullptr);
    }
    return list;
}

// Does no checking of its own: it returns a record for any object and may leave the default game
// state or the meta state null. `ProgressJson::Read` does its version check before this call and
// its null checks after it.
std::shared_ptr<Progress> ReadProgressAt(const Document& d, Index o) {
    auto p = std::make_shared<Progress>();
    ReadOptionalString(d, o, "CloudUserId", p->CloudUserId);
    ReadOptionalString(d, o, "LegacyUserId", p->LegacyUserId);
    d.Read(o, "StartTimestamp", p->StartTimestamp);
    d.Read(o, "SavegameVersion", p->SavegameVersion);
    ReadOptionalString(d, o, "ClientVersion", p->ClientVersion);
    d.Read(o, "LastSessionStartTimestamp", p->LastSessionStartTimestamp);
    d.Read(o, "LastClientSyncTimestamp", p->LastClientSyncTimestamp);
    ReadOptionalString(d, o, "Platform", p->Platform);
    ReadRecord(d, o, "DefaultGameState", p->DefaultGameState, ReadGameStateAt);
    ReadRecord(d, o, "MetaState", p->MetaState, ReadMetaStateAt);
    if (const Index events = d.Find(o, "EventStates"); d.IsArray(events)) {
        p->EventStates = ReadEventStatesAt(d, events);
    }
    // The target is an optional, so the number is read into a local and assigned only if the read
    // succeeded; otherwise the field stays as constructed.
    if (int64_t count = 0; d.Read(o, "SaveCount", count)) {
        p->SaveCount = count;
    }
    return p;
}

// The record of a text whose root is an object; null otherwise.
template <typename ReadFunction> auto ReadObjectText(std::string_view text, ReadFunction read) {
    // No error text is requested, so callers get the same null for text that does not parse and
    // for a root of the wrong kind.
    std::optional<Document> document = Document::Parse(text);
    using Result = decltype(read(*document, Document::Root()));
    // The parse result is tested before it is dereferenced. The empty `Result()` gives both
    // branches one type, which for the shared pointers used here is null.
    return document && document->IsObject(Document::Root()) ? read(*document, Document::Root()) : Result();
}

} // namespace

std::string ProgressJson::Write(const Progress& progress) {
    return TextOf(progress);
}

// Loads a whole save, or returns null with a reason. The checks build on one another: the text
// parses, the root is an object, the version is usable, and then the record is read and its two
// required parts are tested. On success the error string is left untouched, so callers should go
// by the returned pointer.
std::shared_ptr<Progress> ProgressJson::Read(std::string_view text, std::string* error) {
    std::string parseError;
    std::optional<Document> document = Document::Parse(text, &parseError);
    // Takes the reason, stores it if the caller passed a string to receive it, and returns the
    // null result, so that each failing check can report and leave in one statement.
    const auto fail = [error](std::string reason) -> std::shared_ptr<Progress> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    if (!document) {
        return fail("not JSON: " + parseError);
    }
    if (!document->IsObject(Document::Root())) {
        return fail("not a save root: the JSON is no object");
    }
    // The version chooses the steps that raise the save: one that is no whole number is damage, never version 0
    // (which a save without the member is).
    if (const Index version = document->Find(Document::Root(), "SavegameVersion"); version != Document::None) {
        // The number is used only as a test here and is read again with the other members. The
        // check must come first because `ReadProgressAt` ignores a failed read of the version and
        // would go on with the constructed value.
        if (int number = 0; !document->Get(version, number)) {
            return fail("not a save root: its SavegameVersion is no whole number");
        }
    }
    std::shared_ptr<Progress> progress = ReadProgressAt(*document, Document::Root());
    // The text can cause this by holding null or a non-object under either name, which
    // `ReadRecord` turns into a null pointer. If both are absent, the message names only
    // "DefaultGameState".
    if (progress->DefaultGameState == nullptr || progress->MetaState == nullptr) {
        return fail(std::string("not a save root: no ") +
                    (progress->DefaultGameState == nullptr ? "DefaultGameState" : "MetaState"));
    }
    return progress;
}

// Produces the same text that this record has inside a full save, since both go through the same
// overload; `ReadGameState` is its counterpart.
std::string ProgressJson::ToText(const GameState& gameState) {
    return TextOf(gameState);
}

std::string ProgressJson::ToText(const MetaState& metaState) {
    return TextOf(metaState);
}

std::string ProgressJson::ToText(const Model::EventGameStates::EventState& eventState) {
    return TextOf(eventState);
}

// The root of this text is an array, so it has to be read with `ReadEventStates`; the readers for
// single records refuse it.
std::string ProgressJson::ToText(const Progress::EventStateList& eventStates) {
    return TextOf(eventStates);
}

std::string ProgressJson::ToText(const Reward& reward) {
    return TextOf(reward);
}

std::string ProgressJson::ToText(const LevelState& levelState) {
    return TextOf(levelState);
}

// Gives null if the text is not a JSON object. Its ball lists are padded as in a full load,
// because the padding is part of `ReadGameStateAt`, but none of the root checks of `Read` apply.
std::shared_ptr<GameState> ProgressJson::ReadGameState(std::string_view text) {
    return ReadObjectText(text, ReadGameStateAt);
}

std::shared_ptr<MetaState> ProgressJson::ReadMetaState(std::string_view text) {
    return ReadObjectText(text, ReadMetaStateAt);
}

std::shared_ptr<Model::EventGameStates::EventState> ProgressJson::ReadEventState(std::string_view text) {
    return ReadObjectText(text, ReadEventStateAt);
}

// The generated title and description in the text are ignored, so the reward read back works them
// out anew from its other members.
std::shared_ptr<Reward> ProgressJson::ReadReward(std::string_view text) {
    return ReadObjectText(text, ReadRewardAt);
}

// The optional separates failure from emptiness: text that is no array gives nothing, while an
// empty array gives an empty list. `ReadObjectText` cannot serve here because it insists on an
// object as the root.
std::optional<Progress::EventStateList> ProgressJson::ReadEventStates(std::string_view text) {
    std::optional<Document> document = Document::Parse(text);
    if (!document || !document->IsArray(Document::Root())) {
        return std::nullopt;
    }
    return ReadEventStatesAt(*document, Document::Root());
}

// Returned by value, so failure needs the optional instead of a null pointer. An empty object is
// no failure and yields a level state as constructed.
std::optional<LevelState> ProgressJson::ReadLevelState(std::string_view text) {
    std::optional<Document> document = Document::Parse(text);
    if (!document || !document->IsObject(Document::Root())) {
        return std::nullopt;
    }
    LevelState level;
    ReadLevelStateInto(*document, Document::Root(), level);
    return level;
}

} // namespace Game::Persistence
