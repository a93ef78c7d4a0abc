/*
 * Turns reward models into displayable rewards and grants them to the running game and account
 * state. FromRewardModel fixes the value, the parameters and the texts when the reward is built,
 * with random amounts drawn from one generator that Initialize reseeds. TitleText and
 * DescriptionText later put the stored terms and texts together. Apply needs both
 * GameState::Instance and MetaState::Instance; it changes them, raises events on the EventBus and
 * takes the reward off the list of uncollected rewards. A random skill fragment needs two calls of
 * Apply: the first turns it into a named one, the second grants it.
 */
#include "Game/Reward.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/BoostGrants.h"
#include "Game/BoostModel.h"
#include "Game/Calculate.h"
#include "Game/ChapterRewards.h"
#include "Game/FieldPort.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PlayerProgressController.h"
#include "Game/RewardModel.h"
#include "Game/RewardWeightedEntry.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillModel.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/NumericCasts.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SeededRandom.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Game {

namespace {

using Skills::SkillType;

// The generator of random reward values; clock-seeded until Initialize reseeds it from the save.
Platform::SeededRandom& Random() {
    // Built at the first draw or reseed and kept until exit; the cast keeps only the low 32 bits
    // of the clock count.
    static Platform::SeededRandom random(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return random;
}

// Assigns over the shared generator, so later amounts and skill draws all continue from the new
// seed.
void Reseed(uint32_t seed) {
    Random() = Platform::SeededRandom(seed);
}

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

// A term without a translation gives an empty string, not the term itself, so a missing entry
// shows up as blank text.
std::string Translate(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

// The bold tag goes around the coloured text, so the colour markup stays nested inside it.
std::string Highlighted(const std::string& text, bool bold) {
    const std::string coloured = Library::ColorExtensions::Highlight(text);
    return bold ? "<b>" + coloured + "</b>" : coloured;
}

// A double drawn between the bounds.
double RangeDouble(double min, double max) {
    return min + Random().NextDouble() * (max - min);
}

// The fragment amount of a model without a fixed count: [min, min + max - 1], the reward system's
// long-standing integer range (bounds 2, 3 give 2 to 4).
int RangeFragments(int min, int max) {
    // A max of 0 or below gives min without a draw, which also leaves the generator's sequence
    // where it was.
    return max > 0 ? min + Random().NextInt(max) : min;
}

// An empty, bool or string value counts as 0, unlike NumValueAsInt, which gives 1 for them. A cash
// reward without a value therefore adds nothing.
double AsDouble(const RewardValue& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* i = std::get_if<int32_t>(&value)) {
        return *i;
    }
    if (const auto* l = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*l);
    }
    return 0.0;
}

// Null when the value holds something other than a string. The pointer leads into the value
// itself, so it must not be used after that value is reassigned.
const std::string* AsString(const RewardValue& value) {
    return std::get_if<std::string>(&value);
}

std::string ValueText(const RewardValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char buffer[32];
            // 17 significant digits are enough to read the same double back. The longest result,
            // with sign, point and an exponent such as e-308, takes 24 characters and fits the
            // buffer.
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            return buffer;
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

// A loot skill for a fragment reward: from the drop tables once they exist, else uniform over the types.
SkillType DrawSkillType(bool forceNewSkill) {
    // The drop tables draw from the same generator, so their results follow the seed set by
    // Initialize too.
    if (Skills::SkillDrops::Instance != nullptr) {
        return Skills::SkillDrops::Instance->GetRandomLootDropSkillType(Random(), forceNewSkill, 0);
    }
    // Both ends can be drawn, hence the + 1: a first of 1 and a last of 4 would call NextInt(4)
    // and give 1 to 4. This relies on the enum having no gaps between the two, so a skill type
    // added outside them is not drawn here.
    constexpr int first = static_cast<int>(SkillType::DamageIncrease);
    constexpr int last = static_cast<int>(SkillType::CriticalChance);
    return static_cast<SkillType>(first + Random().NextInt(last - first + 1));
}

// Premium counts stay inside int however many rewards add up.
int AddSaturating(int total, int amount) {
    // The sum is taken in 64 bits because overflowing an int is undefined. A total of 2147483647
    // plus 1 stays at 2147483647.
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Only gains count towards the earned totals. The total is unsigned, so a negative amount cast to
// it would add a huge number.
void AddPremiumEarned(uint64_t& total, int amount) {
    if (amount > 0) {
        total += static_cast<uint64_t>(amount);
    }
}

// Without a controller the warning is the only effect; the caller is not told and carries on.
void ActivateBoost(BoostType type) {
    if (BoostGrants::Instance == nullptr) {
        Platform::Log::Warning("No boost controller: boost " + std::string(ToString(type)) + " not started");
        return;
    }
    BoostGrants::Instance->ActivateBoost(type);
}

void AddBoostItem(BoostType type, int amount) {
    if (BoostGrants::Instance == nullptr) {
        Platform::Log::Warning("No boost controller: boost item " + std::string(ToString(type)) + " not added");
        return;
    }
    BoostGrants::Instance->AddBoostItem(type, amount);
}

// Unlocks a theme id into the list; false when it was owned already.
bool UnlockTheme(std::vector<std::string>& unlocked, const std::string& id) {
    // Keeps each id in the list once. Apply uses the result to raise a theme event only when
    // something was really unlocked.
    if (std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end()) {
        return false;
    }
    unlocked.push_back(id);
    return true;
}

} // namespace

// Built on the first call and then handed out to every caller. It is one shared object, so a
// change made through one pointer shows everywhere.
const std::shared_ptr<Reward>& Reward::Locked() {
    static const std::shared_ptr<Reward> locked = [] {
        auto reward = std::make_shared<Reward>();
        reward->RewardType = Game::RewardType::Locked;
        return reward;
    }();
    return locked;
}

// The same seed gives the same sequence of draws. Rewards built before this call took their
// amounts from the clock-seeded generator and keep them.
void Reward::Initialize(int64_t seed) {
    Reseed(static_cast<uint32_t>(Library::LowBits32(seed)));
}

// Copies the type and flags, then fills the value, parameters and texts by type. Random amounts
// are drawn here, so what the view shows is fixed before the reward is applied. A type that
// reaches the default case keeps an empty Value, which NumValueAsInt reads as 1, and takes its
// texts from the terms built from its type name.
std::shared_ptr<Reward> Reward::FromRewardModel(const RewardModel& model, bool isIapReward) {
    auto reward = std::make_shared<Reward>();
    Reward& r = *reward;
    r.RewardType = model.RewardType;
    r.RequiresAd = model.RequiresAd;
    r.IsIapReward = isIapReward;
    r.IsBeingDisplayed = false;
    // Saturates because casting an out-of-range double to int is undefined. Cash, soulballs and
    // chapter rewards read the model's double instead.
    const int truncated = Library::SaturatingCast<int>(model.NumValue);

    switch (model.RewardType) {
    case Game::RewardType::Cash: {
        double value = model.NumValue;
        // Written as a negation so that NaN lands here as well as zero and negative numbers; all
        // of them mean that the amount is drawn.
        if (!(value > 0.0)) {
            // The draw counts seconds of offline damage, since it is multiplied by
            // OfflineDamagePerSecond below.
            double random = RangeDouble(model.RandomNumValueMin, model.RandomNumValueMax);
            const double progress = PlayerProgressController::Instance().CalculateProgressIndicator();
            // A progress below 1 enlarges the reward, as each division by it raises the amount.
            // Level 400 passes the bands 250 and 350, so divisions is 4; with a progress of 0.5
            // the draw grows 16 times. A level equal to a band does not pass it, and the most
            // possible is 10 divisions.
            if (progress < 1.0) {
                const int level = GameState::Instance != nullptr ? GameState::Instance->CurrentLevel : 1;
                int divisions = 2;
                for (const int band : {250, 350, 450, 500, 700, 900, 1100, 1300}) {
                    divisions += level > band ? 1 : 0;
                }
                for (int i = 0; i < divisions; ++i) {
                    random /= progress;
                }
            }
            // A lagging player at a high level can be owed more than a double holds.
            value = Money::ClampCredit(random * Calculate::OfflineDamagePerSecond());
        }
        r.Value = value;
        r.DescOverrideTerm = "Reward/GenericDescription";
        r.DescRep = Highlighted(Game::Format::LongMoneyWithIcon(value), true);
        break;
    }
    case Game::RewardType::Premium:
        // The explicit int32_t settles which alternative the variant holds, and with it the branch
        // NumValueAsInt and ValueText take.
        r.Value = int32_t{truncated};
        if (isIapReward) {
            r.TitleOverrideTerm = "Reward/IapTitle";
        }
        r.DescOverrideTerm = "Reward/GenericDescription";
        r.DescRep = Highlighted(Game::Format::PremiumWithIcon(truncated), true);
        break;
    case Game::RewardType::SuddenDeathOverride:
        r.DescRep =
            Game::Format::Time(static_cast<float>(Balancing::Instance().BoostSuddenDeathOverrideDurationSeconds));
        break;
    case Game::RewardType::LevelTheme:
    case Game::RewardType::SparkTheme:
    case Game::RewardType::TrailTheme: {
        // Apply reads the theme id from ParameterOne; the translated name below is only for
        // display.
        r.ParameterOne = model.StringValue;
        const char* prefix = model.RewardType == Game::RewardType::LevelTheme   ? "Theme/Level/Title/"
                             : model.RewardType == Game::RewardType::SparkTheme ? "Theme/Spark/Title/"
                                                                                : "Theme/Trail/Title/";
        r.DescRep = Translate(prefix + model.StringValue);
        break;
    }
    case Game::RewardType::UnlockSafe: {
        // This amount is for display. Apply works the payout out again from the account state at
        // that moment, so the two differ if that state has changed in between.
        const int value = Persistence::MetaState::Instance != nullptr
                              ? Calculate::CurrentSafeReward(*Persistence::MetaState::Instance)
                              : 0;
        r.Value = int32_t{value};
        r.TitleOverrideTerm = "Reward/IapTitle";
        r.DescRep = Highlighted(Game::Format::PremiumWithIcon(value), false);
        break;
    }
    case Game::RewardType::PlayerActionsBonus:
        r.Value = int32_t{truncated};
        r.DescRep = Game::Format::SafePremiumWithIcon(truncated);
        break;
    case Game::RewardType::BoostItem: {
        r.Value = int32_t{truncated};
        r.ParameterOne = model.StringValue;
        const auto type = ParseBoostType(model.StringValue);
        const BoostModel* boost = type.has_value() ? BoostModel::Find(*type) : nullptr;
        if (boost != nullptr) {
            const std::string title = boost->Title();
            // Several items use a term with both the amount and the boost's title filled in. A
            // single one keeps the type's normal title term, where TitleText puts the boost's
            // title in place of {REP}.
            if (truncated > 1) {
                std::string text = Translate("Reward/BoostItemMultipleTitle");
                text = ReplaceAll(std::move(text), "{AMOUNT}", std::to_string(truncated));
                r.TitleOverrideText = ReplaceAll(std::move(text), "{REP}", title);
            } else {
                r.TitleRep = title;
            }
            // The model's description, whose duration is filled in.
            r.DescOverrideText = boost->Description();
        } else if (type.has_value()) {
            Platform::Log::Warning("Can't fully prepare Reward from RewardModel: Unknown boostType=" +
                                   model.StringValue);
        }
        break;
    }
    case Game::RewardType::ChapterReward:
        r.Value = model.NumValue;
        r.ParameterOne = model.StringValue;
        // Without the chapter controller both override texts stay empty, and the title and
        // description come from the type's terms.
        if (ChapterRewards::Instance != nullptr) {
            r.TitleOverrideText = ChapterRewards::Instance->GetTitle(model.StringValue, model.NumValue);
            r.DescOverrideText = ChapterRewards::Instance->GetDescription(model.StringValue, model.NumValue);
        }
        break;
    case Game::RewardType::SoulballsBonus:
        r.Value = int64_t{Library::SaturatingCast<int64_t>(model.NumValue)};
        r.DescOverrideTerm = "Reward/GenericDescription";
        r.DescRep = Highlighted(Game::Format::Soulballs(std::trunc(model.NumValue)), true);
        break;
    case Game::RewardType::AdsFreeBoosts5d: {
        // The duration in seconds, or 0 without account state. Apply starts the boost by type and
        // does not read this value.
        const int seconds = Persistence::MetaState::Instance != nullptr
                                ? Calculate::CurrentAdsFreeBoostDuration(*Persistence::MetaState::Instance,
                                                                         Game::RewardType::AdsFreeBoosts5d)
                                : 0;
        r.Value = int32_t{seconds};
        r.TitleOverrideTerm = "Reward/IapTitle";
        r.DescRep = Game::Format::VagueTime(static_cast<float>(seconds));
        break;
    }
    case Game::RewardType::PremiumPerkTicket:
        r.Value = model.NumValue;
        r.TitleOverrideText = Game::Format::PremiumPerkTicketWithIcon(truncated);
        break;
    case Game::RewardType::SkillFragment:
    case Game::RewardType::RandomSkillFragment: {
        // Only a negative count asks for a draw. A count of 0 stays 0, unlike Cash, where 0 means
        // a drawn amount.
        const int amount = model.NumValue < 0.0 ? RangeFragments(Library::SaturatingCast<int>(model.RandomNumValueMin),
                                                                 Library::SaturatingCast<int>(model.RandomNumValueMax))
                                                : truncated;
        r.Value = int32_t{amount};
        if (model.RewardType == Game::RewardType::RandomSkillFragment) {
            // Holds the wish for a new skill until Apply draws the skill and overwrites this
            // parameter with its name.
            r.ParameterOne = model.BoolValue;
            std::string text =
                ReplaceAll(Translate("Reward/RandomSkillFragmentOverrideDesc"), "{REP}", std::to_string(amount));
            if (model.BoolValue) {
                text += Translate("Reward/RandomSkillFragmentOverrideDescAddNew");
            }
            r.DescOverrideText = text;
            break;
        }
        // A named skill stays as named, also one this build does not know: granting it then fails with the
        // logged reason instead of handing out some other skill.
        const std::string name = model.StringValue.empty()
                                     ? std::string(Skills::ToString(DrawSkillType(model.BoolValue)))
                                     : model.StringValue;
        r.ParameterOne = name;
        // A finished text, so it goes where finished texts go: looked up as a term it would come out empty.
        const std::optional<SkillType> known = Skills::ParseSkillType(name);
        // Must follow the assignment of Value, since the count in the text is read back from it.
        // The fallback to None affects the text only; ParameterOne keeps the unknown name.
        r.TitleOverrideText =
            Skills::SkillModel::GetFragmentsDescription(known.value_or(SkillType::None), r.NumValueAsInt());
        r.DescOverrideTerm = "Skills/SkillLongDesc" + name;
        break;
    }
    default:
        break;
    }
    return reward;
}

// Only type, number and string are taken over. The other model fields, including the random
// bounds, keep their RewardModel defaults.
std::shared_ptr<Reward> Reward::FromPerkEntry(const RewardWeightedEntry& entry) {
    RewardModel model;
    model.RewardType = entry.RewardType;
    model.NumValue = entry.NumValue;
    model.StringValue = entry.StringValue;
    return FromRewardModel(model, false);
}

// Grants by type and raises events only after the state has changed, so listeners read the new
// values. A case that fails leaves the switch with break, not return, so that the clean-up of the
// pending list at the end still runs.
void Reward::Apply() {
    const auto gameState = GameState::Instance;
    const auto metaState = Persistence::MetaState::Instance;
    // Leaves before _isApplied is set and before the pending list is touched, so the reward can
    // still be granted later.
    if (gameState == nullptr || metaState == nullptr) {
        Platform::Log::Error("Reward::Apply without a running game state: " + ToString());
        return;
    }
    if (_isApplied) {
        Platform::Log::Warning("Reward is already applied, how did that happen? " +
                               std::string(Game::ToString(RewardType)));
    }
    _isApplied = true;
    GameState& gs = *gameState;
    Persistence::MetaState& ms = *metaState;
    // The first apply of a random fragment reward only draws its skill; it stays pending until granted.
    bool granted = true;

    switch (RewardType) {
    case Game::RewardType::Cash: {
        // Clamped on its own first, because the statistics add this value as well; the new balance
        // is clamped again, as two valid amounts can add up to too much.
        const double value = Money::ClampCredit(AsDouble(Value));
        gs.Money = Money::ClampCredit(gs.Money + value);
        if (gs.GameStatistics != nullptr) {
            gs.GameStatistics->TotalMoneyEarned = Money::ClampCredit(gs.GameStatistics->TotalMoneyEarned + value);
        }
        if (ms.MetaStatistics != nullptr) {
            Persistence::Statistics::MetaStatistics::AddWholePart(ms.MetaStatistics->TotalMoneyEarned, value);
        }
        EventBus::MoneyChanged(gs.Money, false);
        break;
    }
    case Game::RewardType::Premium: {
        // The balance takes a negative amount too, while the earned totals below skip it.
        const int n = NumValueAsInt();
        ms.Premium = AddSaturating(ms.Premium, n);
        if (ms.MetaStatistics != nullptr) {
            AddPremiumEarned(ms.MetaStatistics->TotalPremiumEarned, n);
        }
        if (gs.GameStatistics != nullptr) {
            AddPremiumEarned(gs.GameStatistics->TotalPremiumEarned, n);
        }
        EventBus::MetaStateChanged(ms);
        break;
    }
    case Game::RewardType::TwoHoursDamageAndMoneyBoost:
        ActivateBoost(BoostType::AdOfferDamageTimesTwo);
        ActivateBoost(BoostType::AdOfferMoneyTimesTwo);
        break;
    case Game::RewardType::SuddenDeathOverride:
        ActivateBoost(BoostType::SuddenDeathOverride);
        // Runs after the boost has been started, so that the check can already take it into
        // account.
        if (FieldPort::Instance != nullptr) {
            FieldPort::Instance->CheckForSuddenDeath();
        }
        break;
    case Game::RewardType::LevelTheme:
    case Game::RewardType::SparkTheme:
    case Game::RewardType::TrailTheme: {
        const std::string* id = AsString(ParameterOne);
        if (id == nullptr) {
            Platform::Log::Error("unknown reward?! " + ToString());
            break;
        }
        if (RewardType == Game::RewardType::LevelTheme) {
            // A newly unlocked level theme also becomes active at once; spark and trail themes are
            // only unlocked. A theme already owned changes nothing and raises no event.
            if (UnlockTheme(ms.UnlockedLevelThemes, *id)) {
                ms.ActiveLevelThemes.push_back(*id);
                EventBus::LevelThemesChanged();
            }
        } else if (RewardType == Game::RewardType::SparkTheme) {
            if (UnlockTheme(ms.UnlockedSparkThemes, *id)) {
                EventBus::SparkThemeCollectionChanged();
            }
        } else if (UnlockTheme(ms.UnlockedTrailThemes, *id)) {
            EventBus::TrailThemeCollectionChanged();
        }
        break;
    }
    case Game::RewardType::UnlockSafe: {
        // Must come before the lines below, which change the same account state the payout is
        // calculated from.
        const int n = Calculate::CurrentSafeReward(ms);
        ms.PlayerActionsPayedOut = ms.PlayerActions;
        ms.PlayerActionsBonus = 0;
        ms.CurrentSafeLevel += 1;
        ms.Premium = AddSaturating(ms.Premium, n);
        if (ms.MetaStatistics != nullptr) {
            AddPremiumEarned(ms.MetaStatistics->TotalPremiumEarned, n);
        }
        EventBus::GameStateChanged(gs);
        EventBus::MetaStateChanged(ms);
        break;
    }
    case Game::RewardType::PlayerActionsBonus:
        ms.PlayerActionsBonus = AddSaturating(ms.PlayerActionsBonus, NumValueAsInt());
        EventBus::GameStateChanged(gs);
        EventBus::PlayerActionsChanged();
        break;
    case Game::RewardType::BoostItem: {
        const std::string* name = AsString(ParameterOne);
        const auto type = name != nullptr ? ParseBoostType(*name) : std::nullopt;
        if (!type.has_value()) {
            Platform::Log::Error("Cannot parse reward, this will fail horribly");
            break;
        }
        // The type is tested first because std::get throws when the variant holds something else.
        // An empty ParameterTwo therefore means an item is added.
        const bool startNow = std::holds_alternative<bool>(ParameterTwo) && std::get<bool>(ParameterTwo);
        if (startNow) {
            ActivateBoost(*type);
        } else {
            // Adds at least one item, even when the stored amount is 0 or negative. Starting the
            // boost at once ignores the amount.
            AddBoostItem(*type, std::max(1, NumValueAsInt()));
        }
        break;
    }
    case Game::RewardType::ChapterReward:
        if (ChapterRewards::Instance != nullptr) {
            ChapterRewards::Instance->AddChapterReward(*this, true);
        } else {
            Platform::Log::Warning("No chapter controller: chapter reward not booked");
        }
        // Stands outside the controller check, so auto merge is switched on even when the chapter
        // reward itself could not be booked.
        if (const std::string* kind = AsString(ParameterOne); kind != nullptr && *kind == "UnlockAutoMerge") {
            gs.IsAutoMerge = true;
        }
        break;
    case Game::RewardType::SoulballsBonus:
        gs.SoulballsBonus += NumValueAsInt();
        EventBus::GameStateChanged(gs);
        break;
    case Game::RewardType::AdsFreeBoosts5d:
        ActivateBoost(BoostType::AdsFreeBoosts5d);
        // The item counts are fixed here and do not depend on Value.
        AddBoostItem(BoostType::ItemGhostSpark, 3);
        AddBoostItem(BoostType::ItemFrenzySpurt, 3);
        EventBus::GameStateChanged(gs);
        EventBus::MetaStateChanged(ms);
        break;
    case Game::RewardType::PremiumPerkTicket:
        // The daily perks are created on first need, so a ticket can be granted before there are
        // any.
        if (ms.DailyPerks == nullptr) {
            ms.DailyPerks = std::make_shared<Persistence::DailyPerks>();
        }
        ms.DailyPerks->NumPremiumPerkTickets =
            AddSaturating(ms.DailyPerks->NumPremiumPerkTickets, std::max(1, NumValueAsInt()));
        EventBus::DailyPerksUpdated();
        break;
    case Game::RewardType::SkillFragment: {
        const std::string* name = AsString(ParameterOne);
        const auto type = name != nullptr ? Skills::ParseSkillType(*name) : std::nullopt;
        // Also reached when ParameterOne is empty or not a string. The reward then grants nothing
        // but still leaves the pending list.
        if (!type.has_value()) {
            Platform::Log::Error("Not a valid skillType! reward.ParameterOne=" + ValueText(ParameterOne));
            break;
        }
        if (ms.SkillCollection == nullptr) {
            ms.SkillCollection = std::make_shared<Skills::SkillCollection>();
        }
        ms.SkillCollection->AddSkillFragments(*type, NumValueAsInt());
        break;
    }
    case Game::RewardType::RandomSkillFragment: {
        // The wish and the amount are read before the lines below overwrite ParameterOne and
        // Value.
        const bool forceNew = std::holds_alternative<bool>(ParameterOne) && std::get<bool>(ParameterOne);
        const int amount = NumValueAsInt();
        const SkillType type = DrawSkillType(forceNew);
        // From here on the object is an ordinary SkillFragment reward, so the next Apply takes
        // that case and adds the fragments. Views sharing this object see the drawn skill in
        // between.
        RewardType = Game::RewardType::SkillFragment;
        ParameterOne = std::string(Skills::ToString(type));
        Value = int32_t{amount};
        TitleOverrideText = Skills::SkillModel::GetFragmentsDescription(type, amount);
        // A single blank, because an empty text would make DescriptionText look up a term instead.
        DescOverrideText = " ";
        // Cleared so that the second, granting call does not count as a repeated one.
        _isApplied = false;
        granted = false;
        break;
    }
    case Game::RewardType::UnlockNimbraControls:
        // An existing entry is left alone, so a higher level is not set back to 1. The event is
        // raised in both cases.
        if (!ms.Enhancements.contains("pNCU")) {
            ms.Enhancements["pNCU"] = 1;
        }
        EventBus::UpgradesChanged("pNCU");
        break;
    // Grants nothing here; the reward only leaves the pending list.
    case Game::RewardType::StarterBundleViaAdminTool:
        break;
    default:
        Platform::Log::Error("unknown reward?! " + ToString());
        break;
    }

    // Granted (or failed for good): the reward leaves the pending list on every path, so a purchase reward
    // for an owned theme is not offered again forever, and a pending reward is kept until it is granted.
    if (granted) {
        auto& pending = gs.UncollectedRewards;
        // Compares by address, not content, since two pending rewards may hold the same values and
        // only this one was granted.
        const auto found = std::find_if(pending.begin(), pending.end(),
                                        [this](const std::shared_ptr<Reward>& entry) { return entry.get() == this; });
        if (found != pending.end()) {
            // This may release the last owner of this very object, so no member may be used after
            // it. Keep it the last step of Apply.
            pending.erase(found);
        }
    }
}

// A finished text wins, then the override term, then a term built from the type name, such as
// "Reward/" + name + "Title". TitleRep is filled in only for the two term cases; when it is empty,
// a {REP} in the translation stays as it is.
std::string Reward::TitleText() const {
    if (!TitleOverrideText.empty()) {
        return TitleOverrideText;
    }
    std::string text = Translate(
        !TitleOverrideTerm.empty() ? TitleOverrideTerm : "Reward/" + std::string(Game::ToString(RewardType)) + "Title");
    return TitleRep.empty() ? text : ReplaceAll(std::move(text), "{REP}", TitleRep);
}

// Follows the same order as TitleText, with the term ending in "Desc".
std::string Reward::DescriptionText() const {
    if (!DescOverrideText.empty()) {
        return DescOverrideText;
    }
    std::string text = Translate(
        !DescOverrideTerm.empty() ? DescOverrideTerm : "Reward/" + std::string(Game::ToString(RewardType)) + "Desc");
    return DescRep.empty() ? text : ReplaceAll(std::move(text), "{REP}", DescRep);
}

// Examples: a 64-bit 4294967301 gives 5, as only its low 32 bits count; a double of 2.5 gives 2
// and 3.5 gives 4. The 1 for an empty value lets a reward without a number count as a single one.
int Reward::NumValueAsInt() const {
    if (const auto* i = std::get_if<int32_t>(&Value)) {
        return *i;
    }
    if (const auto* l = std::get_if<int64_t>(&Value)) {
        return Library::LowBits32(*l);
    }
    if (const auto* d = std::get_if<double>(&Value)) {
        return Library::RoundHalfToEven<int>(*d);
    }
    return 1;
}

// True only until the first Apply, which changes the type to SkillFragment. A caller that wants
// the fragments granted must then call Apply again.
bool Reward::NeedsDoubleApplicationForRandomization() const {
    return RewardType == Game::RewardType::RandomSkillFragment;
}

// Used in Apply's error messages. It resolves the title and description as well, so the text
// depends on the loaded translations; IsDailyReward and the applied state are not included.
std::string Reward::ToString() const {
    return "RewardType: " + std::string(Game::ToString(RewardType)) + ", Value: " + ValueText(Value) +
           ", ParameterOne: " + ValueText(ParameterOne) + ", ParameterTwo: " + ValueText(ParameterTwo) +
           ", TitleText: " + TitleText() + ", DescriptionText: " + DescriptionText() +
           ", RequiresAd: " + BoolText(RequiresAd) + ", IsIapReward: " + BoolText(IsIapReward) +
           ", IsBeingDisplayed: " + BoolText(IsBeingDisplayed);
}

} // namespace Game
