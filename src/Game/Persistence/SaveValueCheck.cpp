/*
 * Checks the values of a save held in memory and writes its findings to a Result. Values the game
 * cannot run with, such as levels, enum numbers, list lengths and text sizes, put a reason in
 * Unreadable and end the walk; amounts, totals and counts that are merely too low or too high are
 * changed in place and logged as repairs. One Checker per run carries the Result by reference
 * through the nested Check functions, which pass down the path of each value and return false as
 * soon as one refuses it. Repairs made before a refusal stay in the save, so Unreadable has to be
 * read before the values are used.
 */
#include "Game/Persistence/SaveValueCheck.h"

#include "Game/Balancing.h"
#include "Game/BoostEffectType.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/UpgradeModel.h"
#include "Model/EventGameStates/EventState.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <type_traits>

namespace Game::Persistence {
namespace {

using Model::EventGameStates::EventState;
using Statistics::MetaStatistics;

// Doubles as the ceiling for Amount and as the hit points at which MaxLevel stops its search, so
// changing it moves both the money limit and the highest level accepted.
constexpr double MaxAmount = Money::MaxCredit;
// Merge levels are indexes from 0, so the highest index is one below the list length. Checks of an
// index use this constant; checks of a list's size use NumMergeLevels itself.
constexpr int MaxMergeLevel = GameState::NumMergeLevels - 1;
// Chapters are numbered 1 to 20.
constexpr int NumChapters = 20;
// The real time zones lie within a day of UTC.
constexpr int MaxUtcOffsetSeconds = 24 * 60 * 60;
// Kinds of boost: an account or a run holds at most one running boost and one stock of items per kind.
constexpr std::size_t NumBoostTypes = static_cast<std::size_t>(BoostType::SpeedUp) + 1;
// Counts the skill types by taking CriticalChance as the last one and 0 as the first. A type added
// behind it needs a change here and in the Enum checks that name CriticalChance.
constexpr std::size_t NumSkillTypes = static_cast<std::size_t>(Skills::SkillType::CriticalChance) + 1;

// The stream's default format keeps six significant digits, so large amounts stay short: 1e308
// reads "1e+308" where std::to_string would print over three hundred digits.
std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// std::to_string promotes narrow integers to int, so an enum stored in a single byte appears as a
// number; a stream would print it as a character.
template <typename Int> std::string Shown(Int value) {
    return std::to_string(value);
}

// Walks one save, keeping the place of each value for the messages ("EventStates[1].GameState.CurrentLevel").
class Checker {
public:
    // Keeps a reference, so the Result has to outlive the Checker. Both Check functions declare
    // the Result first for this reason.
    explicit Checker(SaveValueCheck::Result& result) : result_(result) {}

    // ---- Values out of range make the save unreadable: each returns false and records why. ----

    bool Fail(const std::string& place, const std::string& reason) {
        // The first reason wins: a later call leaves the text alone, so the message names the
        // value that ended the walk.
        if (result_.Unreadable.empty()) {
            result_.Unreadable = place + " " + reason;
        }
        // The fixed false lets a check end with "return Fail(...)" and pass the refusal up through
        // its callers.
        return false;
    }

    // Both bounds are inclusive. Comparing as long double avoids the trap of mixed signed and
    // unsigned integers: an unsigned 4294967295 tested against 0 to 10 stays large and is refused,
    // and a negative value stays below 0 instead of wrapping round.
    template <typename Int> bool InRange(Int value, const std::string& place, int64_t low, int64_t high) {
        const auto wide = static_cast<long double>(value);
        if (wide < static_cast<long double>(low) || wide > static_cast<long double>(high)) {
            return Fail(place, "is " + Shown(value) + ", outside " + Shown(low) + " to " + Shown(high));
        }
        return true;
    }

    // The lower bound is the caller's choice: CurrentLevel starts at 1, while the other level
    // fields also accept 0. The upper bound itself is still a valid level.
    bool Level(int value, const std::string& place, int lowest) {
        return InRange(value, place, lowest, SaveValueCheck::MaxLevel());
    }

    // A unix time in seconds; -1 ("none") lies inside the range.
    bool Timestamp(int64_t value, const std::string& place) {
        return InRange(value, place, -SaveValueCheck::TimestampLimit, SaveValueCheck::TimestampLimit);
    }

    // Tests the underlying number against 0 to last, so it suits enums that count up from 0
    // without gaps, and last has to be the highest enumerator. When one is added behind it, the
    // calls have to name the new one, or saves that use it are refused.
    template <typename E> bool Enum(E value, const std::string& place, E last) {
        using Underlying = std::underlying_type_t<E>;
        return InRange(static_cast<Underlying>(value), place, 0, static_cast<int64_t>(static_cast<Underlying>(last)));
    }

    // A size equal to most passes. Callers run this before looping over the list, which also
    // bounds the work and the number of messages that an overlong list could cause.
    bool Length(std::size_t size, const std::string& place, std::size_t most) {
        if (size > most) {
            return Fail(place, "holds " + Shown(size) + " entries, more than the " + Shown(most) + " the game makes");
        }
        return true;
    }

    // The limit counts bytes, not characters: in UTF-8 an accented letter takes two or more. The
    // message gives the size without quoting the text, so it stays short however long the text is.
    bool Text(const std::string& text, const std::string& place, std::size_t most) {
        if (text.size() > most) {
            return Fail(place, "is a text of " + Shown(text.size()) + " bytes, longer than " + Shown(most));
        }
        return true;
    }

    // An absent text passes; a present one is held to the same limit as a plain string.
    bool Text(const std::optional<std::string>& text, const std::string& place, std::size_t most) {
        return !text.has_value() || Text(*text, place, most);
    }

    // Here most limits the number of texts, while the length of each is held to MaxIdLength. In
    // Text the same parameter means bytes, so the two kinds of limit must not be swapped at the
    // call.
    bool Texts(const std::vector<std::string>& texts, const std::string& place, std::size_t most) {
        if (!Length(texts.size(), place, most)) {
            return false;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!Text(texts[i], Element(place, i), SaveValueCheck::MaxIdLength)) {
                return false;
            }
        }
        return true;
    }

    // ---- Amounts out of range are put back to the nearest sound value; each returns true. ----

    // Money, cash and hit points: the game caps them at 1e308 wherever they grow.
    bool Amount(double& value, const std::string& place) {
        // NaN is handled first because std::clamp compares with less-than, which is false for NaN,
        // and would hand it back unchanged. So -5 becomes 0, infinity becomes MaxAmount and NaN
        // becomes 0.
        const double repaired = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, MaxAmount);
        if (repaired != value || std::isnan(value)) {
            Repaired(place, Shown(value), Shown(repaired));
            value = repaired;
        }
        return true;
    }

    // A running total the game sums without a cap (damage dealt, soul sparks, statistics): it may have reached
    // infinity in play, but never lies below 0 or is not a number.
    bool Total(double& value, const std::string& place) {
        // Positive infinity passes both tests and is kept, while negative infinity is below 0 and
        // becomes 0. The NaN test is needed since NaN < 0 is false.
        if (std::isnan(value) || value < 0.0) {
            Repaired(place, Shown(value), "0");
            value = 0.0;
        }
        return true;
    }

    // A double reference cannot bind to a float, so float totals need their own overload with the
    // same rule.
    bool Total(float& value, const std::string& place) {
        if (std::isnan(value) || value < 0.0f) {
            // The cast selects the stream version of Shown. A float would match the integer
            // template exactly and be printed with six fixed decimals, turning -0.0000001 into
            // "-0.000000" in the message.
            Repaired(place, Shown(static_cast<double>(value)), "0");
            value = 0.0f;
        }
        return true;
    }

    // Clamps to 0 to most, so with a limit of 100 a count of -3 becomes 0 and 250 becomes 100. The
    // caller has to pass a most that is at least 0, as std::clamp needs its bounds in order, and
    // that fits in Int, as it is cast to that type. The assertion keeps out unsigned fields, where
    // a negative count would already have wrapped to a huge one.
    template <typename Int> bool Count(Int& value, const std::string& place, int64_t most) {
        static_assert(std::is_signed_v<Int>);
        const Int repaired = std::clamp<Int>(value, 0, static_cast<Int>(most));
        if (repaired != value) {
            Repaired(place, Shown(value), Shown(repaired));
            value = repaired;
        }
        return true;
    }

    // The order of the tests matters: msb has no answer for zero and does not take negative
    // numbers, so both are sorted out before it is called. It counts bits from 0, so
    // 2^MaxBigTotalBits is the smallest number that is too large, and the replacement, one less,
    // is the largest that passes.
    bool BigTotal(MetaStatistics::BigInt& value, const std::string& place) {
        if (value < 0) {
            Repaired(place, "a negative total", "0");
            value = 0;
        } else if (value != 0 && boost::multiprecision::msb(value) >= SaveValueCheck::MaxBigTotalBits) {
            // The message tells the number of bits instead of the value, whose digits could fill
            // pages. The + 1 turns the index of the top bit into a count: 8 has its top bit at
            // index 3 and is 4 bits long.
            Repaired(place, "a total of " + Shown(boost::multiprecision::msb(value) + 1) + " bits",
                     "2^" + Shown(SaveValueCheck::MaxBigTotalBits) + " - 1");
            value = (MetaStatistics::BigInt(1) << SaveValueCheck::MaxBigTotalBits) - 1;
        }
        return true;
    }

    // Member and Element build the path step by step: Element("EventStates", 1) gives
    // "EventStates[1]", and Member of that with "GameState" gives "EventStates[1].GameState". They
    // are static so that the check functions can call them without a Checker.
    static std::string Member(const std::string& record, std::string_view name) {
        return record + "." + std::string(name);
    }
    static std::string Element(const std::string& list, std::size_t index) {
        return list + "[" + std::to_string(index) + "]";
    }

private:
    // RepairCount counts each repair, but the list stops at MaxListedRepairs, so a save with
    // thousands of bad values yields the full count and a bounded list of texts.
    void Repaired(const std::string& place, const std::string& from, const std::string& to) {
        ++result_.RepairCount;
        if (result_.Repairs.size() < SaveValueCheck::MaxListedRepairs) {
            result_.Repairs.push_back(place + ": " + from + " -> " + to);
        }
    }

    SaveValueCheck::Result& result_;
};

using M = Checker;

// Takes a copy on purpose: sorting brings equal values side by side for adjacent_find, and the
// save keeps its own order. {3, 1, 3} sorts to {1, 3, 3} and fails; an empty list passes.
bool Unique(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

// NeverEnds is let through before the range test, so a boost without an end passes whatever number
// stands for it.
bool CheckBoost(Checker& c, const ActiveBoost& boost, const std::string& at) {
    return c.Enum(boost.Type, M::Member(at, "Type"), BoostType::SpeedUp) &&
           (boost.EndsAtTimestamp == ActiveBoost::NeverEnds ||
            c.Timestamp(boost.EndsAtTimestamp, M::Member(at, "EndsAtTimestamp")));
}

// Takes the list as const because nothing in a boost can be repaired: a wrong type or end time
// refuses the whole save.
bool CheckBoosts(Checker& c, const std::vector<ActiveBoost>& boosts, const std::string& at) {
    if (!c.Length(boosts.size(), at, NumBoostTypes)) {
        return false;
    }
    for (std::size_t i = 0; i < boosts.size(); ++i) {
        if (!CheckBoost(c, boosts[i], M::Element(at, i))) {
            return false;
        }
    }
    return true;
}

// Hit points are clamped, but a site index outside the layout refuses the save, as no nearest
// index would point to the right site. Indexes run from 0 to MaxSites() - 1, matching the limit on
// the number of sites.
bool CheckLevelState(Checker& c, LevelState& level, const std::string& at) {
    c.Amount(level.TotalHitpoints, M::Member(at, "TotalHitpoints"));
    const std::string sites = M::Member(at, "Sites");
    if (!c.Length(level.Sites.size(), sites, static_cast<std::size_t>(SaveValueCheck::MaxSites()))) {
        return false;
    }
    for (auto& [index, site] : level.Sites) {
        const std::string place = sites + "[" + std::to_string(index) + "]";
        if (!c.InRange(index, place + " (site index)", 0, SaveValueCheck::MaxSites() - 1)) {
            return false;
        }
        c.Amount(site.Hitpoints, M::Member(place, "Hitpoints"));
    }
    return true;
}

// Relies on SkillUnlockUpgradeLevels holding at least one entry, since back() on an empty list is
// undefined, and on its last entry being the highest. With four thresholds, each merge level may
// hold four active skills, and the open picks may number four times the count of merge levels.
bool CheckSkills(Checker& c, Skills::Skills& skills, const std::string& at) {
    // A merge level earns one pick at each level-up threshold.
    const auto& thresholds = Balancing::Instance().SkillUnlockUpgradeLevels;
    const std::size_t picksPerLevel = thresholds.size();
    const int lastThreshold = thresholds.back();
    for (std::size_t level = 0; level < skills.ActiveSkills.size(); ++level) {
        const std::string list = M::Element(M::Member(at, "ActiveSkills"), level);
        if (!c.Length(skills.ActiveSkills[level].size(), list, picksPerLevel)) {
            return false;
        }
        for (std::size_t i = 0; i < skills.ActiveSkills[level].size(); ++i) {
            const Skills::ActiveSkill& skill = skills.ActiveSkills[level][i];
            const std::string place = M::Element(list, i);
            if (!c.Enum(skill.SkillType, M::Member(place, "SkillType"), Skills::SkillType::CriticalChance) ||
                !c.Enum(skill.SkillRarity, M::Member(place, "SkillRarity"), Skills::SkillRarity::Legendary)) {
                return false;
            }
        }
    }
    const std::string picks = M::Member(at, "AvailableSkillPicks");
    if (!c.Length(skills.AvailableSkillPicks.size(), picks, picksPerLevel * skills.ActiveSkills.size())) {
        return false;
    }
    for (std::size_t i = 0; i < skills.AvailableSkillPicks.size(); ++i) {
        const Skills::AvailableSkillPick& pick = skills.AvailableSkillPicks[i];
        const std::string place = M::Element(picks, i);
        if (!c.InRange(pick.BallMergeLevel, M::Member(place, "BallMergeLevel"), 0, MaxMergeLevel) ||
            !c.InRange(pick.BallUpgradeLevel, M::Member(place, "BallUpgradeLevel"), 0, lastThreshold)) {
            return false;
        }
    }
    // Zero is allowed besides the thresholds, so a merge level that has not reached its first
    // threshold passes.
    for (std::size_t level = 0; level < skills.ProcessedUpgradeLevels.size(); ++level) {
        if (!c.InRange(skills.ProcessedUpgradeLevels[level], M::Element(M::Member(at, "ProcessedUpgradeLevels"), level),
                       0, lastThreshold)) {
            return false;
        }
    }
    // Rerolls are merely clamped, so this last step returns true and the result of the function
    // rests on the checks above.
    return c.Count(skills.NumRerolls, M::Member(at, "NumRerolls"), SaveValueCheck::MaxCount);
}

// Bought levels are indexes, so an upgrade with a MaxLevel of 3 may hold 0, 1 and 2, each once:
// {0, 2} passes, {0, 3} is out of range and {1, 1} names a level twice. Premium upgrades are
// refused here because they are kept in the Enhancements of the MetaState.
bool CheckUpgrades(Checker& c, const std::map<UpgradeType, UpgradeLevels>& upgrades, const std::string& at) {
    for (const auto& [type, levels] : upgrades) {
        const std::string place = at + "[" + std::string(ToString(type)) + "]";
        const UpgradeModel* model = UpgradeModel::GetUpgradeModel(type);
        if (model == nullptr || model->IsPremiumUpgrade()) {
            return c.Fail(place, "names no run upgrade");
        }
        const std::vector<int>& bought = levels.PurchasedLevels();
        if (!c.Length(bought.size(), M::Member(place, "pu"), static_cast<std::size_t>(model->MaxLevel))) {
            return false;
        }
        for (std::size_t i = 0; i < bought.size(); ++i) {
            if (!c.InRange(bought[i], M::Element(M::Member(place, "pu"), i), 0, model->MaxLevel - 1)) {
                return false;
            }
        }
        if (!Unique(bought)) {
            return c.Fail(M::Member(place, "pu"), "names a level twice");
        }
    }
    return true;
}

bool CheckReward(Checker& c, Reward& reward, const std::string& at) {
    // The type is checked before the values because checkValue chooses its rule by it.
    if (!c.Enum(reward.RewardType, M::Member(at, "RewardType"), RewardType::StarterBundleViaAdminTool)) {
        return false;
    }
    // Goes by the alternative the variant holds. A number is repaired if the reward is cash; for
    // other kinds it has to be finite but is not clamped, since Amount would turn the -1 that
    // means none into 0. A string is held to the id length, and any other alternative passes as it
    // is.
    const auto checkValue = [&](RewardValue& value, std::string_view name) {
        const std::string place = M::Member(at, name);
        if (auto* number = std::get_if<double>(&value)) {
            // A cash reward is money; the other kinds carry counts, durations or "-1" for none.
            if (reward.RewardType == RewardType::Cash) {
                return c.Amount(*number, place);
            }
            return std::isfinite(*number) || c.Fail(place, "is " + Shown(*number) + ", not a finite number");
        }
        if (const auto* text = std::get_if<std::string>(&value)) {
            return c.Text(*text, place, SaveValueCheck::MaxIdLength);
        }
        return true;
    };
    return checkValue(reward.Value, "Value") && checkValue(reward.ParameterOne, "ParameterOne") &&
           checkValue(reward.ParameterTwo, "ParameterTwo") &&
           c.Text(reward.TitleOverrideTerm, M::Member(at, "TitleOverrideTerm"), SaveValueCheck::MaxIdLength) &&
           c.Text(reward.TitleOverrideText, M::Member(at, "TitleOverrideText"), SaveValueCheck::MaxTextLength) &&
           c.Text(reward.TitleRep, M::Member(at, "TitleRep"), SaveValueCheck::MaxTextLength) &&
           c.Text(reward.DescOverrideTerm, M::Member(at, "DescOverrideTerm"), SaveValueCheck::MaxIdLength) &&
           c.Text(reward.DescOverrideText, M::Member(at, "DescOverrideText"), SaveValueCheck::MaxTextLength) &&
           c.Text(reward.DescRep, M::Member(at, "DescRep"), SaveValueCheck::MaxTextLength);
}

// The timestamp is the one link in this chain that can refuse; Total and Count return true after a
// repair, so the rest runs to its end. Being first, a bad timestamp stops the check before any of
// these statistics are changed.
bool CheckGameStatistics(Checker& c, Statistics::GameStatistics& s, const std::string& at) {
    const auto m = [&at](std::string_view name) { return M::Member(at, name); };
    return c.Timestamp(s.LastRestartTimestamp, m("LastRestartTimestamp")) &&
           c.Total(s.TotalDamageDealt, m("TotalDamageDealt")) && c.Total(s.TotalMoneyEarned, m("TotalMoneyEarned")) &&
           c.Total(s.OfflineDamageDealt, m("OfflineDamageDealt")) &&
           c.Total(s.OfflineMoneyEarned, m("OfflineMoneyEarned")) &&
           c.Count(s.OfflineLevelsProgressed, m("OfflineLevelsProgressed"), SaveValueCheck::MaxCount) &&
           c.Count(s.NumBallsPurchased, m("NumBallsPurchased"), SaveValueCheck::MaxLongCount) &&
           c.Count(s.NumBallLevelUps, m("NumBallLevelUps"), SaveValueCheck::MaxCount) &&
           c.Count(s.NumSkillsPicked, m("NumSkillsPicked"), SaveValueCheck::MaxCount) &&
           c.Count(s.NumUpgradesPurchased, m("NumUpgradesPurchased"), SaveValueCheck::MaxCount) &&
           c.Total(s.SpeedUpButtonHeldDownSeconds, m("SpeedUpButtonHeldDownSeconds")) &&
           c.Count(s.SpecialSparksStarted, m("SpecialSparksStarted"), SaveValueCheck::MaxCount) &&
           c.Count(s.BoostsActivated, m("BoostsActivated"), SaveValueCheck::MaxCount);
}

// Follows the same pattern as CheckGameStatistics, with the lifetime damage and money held as big
// integers and so bounded by bit length. HighestLevelEverReached is a statistic and is therefore
// clamped to MaxLevel(), whereas the levels a run is played at refuse the save when out of range.
bool CheckMetaStatistics(Checker& c, MetaStatistics& s, const std::string& at) {
    const auto m = [&at](std::string_view name) { return M::Member(at, name); };
    constexpr int64_t most = SaveValueCheck::MaxLongCount;
    return c.Timestamp(s.RegisterTimestamp, m("RegisterTimestamp")) &&
           c.BigTotal(s.TotalDamageDealt, m("TotalDamageDealt")) &&
           c.BigTotal(s.TotalMoneyEarned, m("TotalMoneyEarned")) && c.Count(s.NumRestarts, m("NumRestarts"), most) &&
           c.Count(s.TotalLevelsCleared, m("TotalLevelsCleared"), most) &&
           c.Count(s.HighestLevelEverReached, m("HighestLevelEverReached"), SaveValueCheck::MaxLevel()) &&
           c.Count(s.NumBallsPurchased, m("NumBallsPurchased"), most) &&
           c.Count(s.NumBallLevelUps, m("NumBallLevelUps"), most) &&
           c.Count(s.NumSkillsPicked, m("NumSkillsPicked"), most) &&
           c.Count(s.NumUpgradesPurchased, m("NumUpgradesPurchased"), most) &&
           c.Count(s.NumEnhancementsPurchased, m("NumEnhancementsPurchased"), most) &&
           c.Total(s.SpeedUpButtonHeldDownSeconds, m("SpeedUpButtonHeldDownSeconds")) &&
           c.Count(s.SpecialSparksStarted, m("SpecialSparksStarted"), SaveValueCheck::MaxCount) &&
           c.Count(s.BoostsActivated, m("BoostsActivated"), SaveValueCheck::MaxCount) &&
           c.Count(s.NumEventStarts, m("NumEventStarts"), SaveValueCheck::MaxCount);
}

// Serves the default run and the run inside an event alike; at is the path that tells them apart
// in messages. Calls such as Count and Amount stand in the conditions just for their repairs,
// since they return true; Level, Text, Length and the nested checks decide whether the walk goes
// on.
bool CheckGameState(Checker& c, GameState& gs, const std::string& at) {
    const auto m = [&at](std::string_view name) { return M::Member(at, name); };
    constexpr int64_t most = SaveValueCheck::MaxCount;
    if (!c.Text(gs.LegacyUserId, m("LegacyUserId"), SaveValueCheck::MaxIdLength) ||
        !c.Count(gs.NumAscensions, m("NumAscensions"), most) || !c.Amount(gs.Money, m("Money")) ||
        !c.Amount(gs.UncollectedMoney, m("UncollectedMoney")) || !c.Level(gs.CurrentLevel, m("CurrentLevel"), 1) ||
        !c.Level(gs.MaxLevelReached, m("MaxLevelReached"), 0) ||
        !CheckLevelState(c, gs.CurrentLevelState, m("CurrentLevelState"))) {
        return false;
    }
    // Loading pads both lists to their length; a longer one is not from this game.
    if (!c.Length(gs.BallUpgrades.size(), m("BallUpgrades"), GameState::NumBallUpgradeSlots)) {
        return false;
    }
    // Upgrade levels above the last skill threshold are lowered to it, the same bound CheckSkills
    // uses for BallUpgradeLevel and ProcessedUpgradeLevels.
    const int lastThreshold = Balancing::Instance().SkillUnlockUpgradeLevels.back();
    for (std::size_t i = 0; i < gs.BallUpgrades.size(); ++i) {
        c.Count(gs.BallUpgrades[i], M::Element(m("BallUpgrades"), i), lastThreshold);
    }
    if (!CheckSkills(c, gs.Skills, m("Skills")) || !c.Count(gs.Balls, m("Balls"), most)) {
        return false;
    }
    // An absent MergeBalls passes. Its entries are limited by MaxCount alone, unlike those of
    // CurrentBalls below, which are held to BallsPerMerge.
    if (gs.MergeBalls.has_value()) {
        if (!c.Length(gs.MergeBalls->size(), m("MergeBalls"), GameState::NumMergeLevels)) {
            return false;
        }
        for (std::size_t i = 0; i < gs.MergeBalls->size(); ++i) {
            c.Count((*gs.MergeBalls)[i], M::Element(m("MergeBalls"), i), most);
        }
    }
    if (!c.Length(gs.CurrentBalls.size(), m("CurrentBalls"), GameState::NumMergeLevels)) {
        return false;
    }
    // Sparks of one merge level merge at BallsPerMerge, and neither buying nor merging adds one beyond it.
    const int sparksPerLevel = Balancing::Instance().BallsPerMerge;
    // If BallsPerMerge were 3, a stored 5 would become 3 and a stored 3 would stay, as the limit
    // itself is allowed.
    for (std::size_t i = 0; i < gs.CurrentBalls.size(); ++i) {
        c.Count(gs.CurrentBalls[i], M::Element(m("CurrentBalls"), i), sparksPerLevel);
    }
    const std::string unlocked = m("UnlockedMergeLevels");
    if (!c.Length(gs.UnlockedMergeLevels.size(), unlocked, GameState::NumMergeLevels)) {
        return false;
    }
    for (std::size_t i = 0; i < gs.UnlockedMergeLevels.size(); ++i) {
        if (!c.InRange(gs.UnlockedMergeLevels[i], M::Element(unlocked, i), 0, MaxMergeLevel)) {
            return false;
        }
    }
    // The length limit alone would let {0, 2, 2} through, so repeats are looked for separately.
    if (!Unique(gs.UnlockedMergeLevels)) {
        return c.Fail(unlocked, "names a merge level twice");
    }
    // This also refuses an empty list, which passes the length, range and uniqueness tests above.
    if (std::find(gs.UnlockedMergeLevels.begin(), gs.UnlockedMergeLevels.end(), 0) == gs.UnlockedMergeLevels.end()) {
        return c.Fail(unlocked, "lacks merge level 0, which every run has");
    }
    // Limits the number of entries and the length of the keys; the levels are left as they are.
    if (gs.Upgrades.has_value()) {
        if (!c.Length(gs.Upgrades->size(), m("Upgrades"), SaveValueCheck::MaxIdList)) {
            return false;
        }
        for (const auto& [key, level] : *gs.Upgrades) {
            if (!c.Text(key, m("Upgrades") + " key", SaveValueCheck::MaxIdLength)) {
                return false;
            }
        }
    }
    // The offline duration may be as low as -1, so -1 passes and -2 refuses the save. The length
    // of UncollectedRewards is the last link because the loop after it relies on that bound.
    if (!CheckUpgrades(c, gs.UpgradesV2, m("UpgradesV2")) || !CheckBoosts(c, gs.ActiveBoosts, m("ActiveBoosts")) ||
        !c.Level(gs.SeedAddAscension, m("SeedAddAscension"), 0) ||
        !c.Timestamp(gs.StartTimestamp, m("StartTimestamp")) ||
        !c.Timestamp(gs.LastActiveTimestamp, m("LastActiveTimestamp")) ||
        !c.Total(gs.TotalDamageDealt, m("TotalDamageDealt")) ||
        !c.Total(gs.CollectedSoulballs, m("CollectedSoulballs")) || !c.Total(gs.SoulballsBonus, m("SoulballsBonus")) ||
        !c.Timestamp(gs.LastRandomFind, m("LastRandomFind")) || !c.Timestamp(gs.LastGhostSpark, m("LastGhostSpark")) ||
        !c.Timestamp(gs.LastRandomAdOffer, m("LastRandomAdOffer")) ||
        !c.InRange(gs.LastCalculatedOfflineDurationSeconds, m("LastCalculatedOfflineDurationSeconds"), -1,
                   SaveValueCheck::TimestampLimit) ||
        !c.Level(gs.LastGiftObstacleLevel, m("LastGiftObstacleLevel"), 0) ||
        !c.Text(gs.CurrentLevelThemeModel, m("CurrentLevelThemeModel"), SaveValueCheck::MaxIdLength) ||
        !c.Level(gs.LevelThemeChangedLevel, m("LevelThemeChangedLevel"), 0) ||
        !c.Length(gs.UncollectedRewards.size(), m("UncollectedRewards"), SaveValueCheck::MaxPendingRewards)) {
        return false;
    }
    // Null entries are skipped but still counted, so the index in a message is the position in the
    // stored list.
    for (std::size_t i = 0; i < gs.UncollectedRewards.size(); ++i) {
        if (gs.UncollectedRewards[i] != nullptr &&
            !CheckReward(c, *gs.UncollectedRewards[i], M::Element(m("UncollectedRewards"), i))) {
            return false;
        }
    }
    return (gs.GameStatistics == nullptr || CheckGameStatistics(c, *gs.GameStatistics, m("GameStatistics"))) &&
           c.Enum(gs.ComfortLevelUpMode, m("ComfortLevelUpMode"), Comforts::ComfortLevelUpMode::Maximum) &&
           c.Enum(gs.ComfortSkillPickMode, m("ComfortSkillPickMode"), Comforts::ComfortSkillPickMode::RandomPick) &&
           c.Text(gs.EventId, m("EventId"), SaveValueCheck::MaxIdLength);
}

// Takes the map by reference so that levels can be clamped in place; the ids are keys and cannot
// be changed, so an overlong one refuses the save.
bool CheckEnhancements(Checker& c, std::map<std::string, int>& enhancements, const std::string& at) {
    if (!c.Length(enhancements.size(), at, SaveValueCheck::MaxIdList)) {
        return false;
    }
    for (auto& [id, level] : enhancements) {
        // The path is built before the id's length is known to be acceptable, so the id is cut to
        // keep the string short.
        const std::string place = at + "[" + id.substr(0, SaveValueCheck::MaxIdLength) + "]";
        if (!c.Text(id, at + " key", SaveValueCheck::MaxIdLength)) {
            return false;
        }
        // Ids this build does not know do nothing; the known ones count from 1 to their highest level.
        const UpgradeModel* model = UpgradeModel::GetUpgradeModel(id);
        // Enhancements store a plain level, so 0 and MaxLevel itself both pass, unlike the bought
        // indexes in CheckUpgrades that end at MaxLevel - 1. Unknown ids and ids of run upgrades
        // go to the other branch, where a wrong level is clamped instead of refused.
        if (model != nullptr && model->IsPremiumUpgrade()) {
            if (!c.InRange(level, place, 0, model->MaxLevel)) {
                return false;
            }
        } else {
            c.Count(level, place, SaveValueCheck::MaxCount);
        }
    }
    return true;
}

bool CheckMetaState(Checker& c, MetaState& ms, const std::string& at) {
    const auto m = [&at](std::string_view name) { return M::Member(at, name); };
    constexpr int64_t most = SaveValueCheck::MaxCount;
    c.Count(ms.Premium, m("Premium"), most);
    c.Count(ms.CurrentSafeLevel, m("CurrentSafeLevel"), most);
    c.Count(ms.CurrentAdsFreeBoostsLevel, m("CurrentAdsFreeBoostsLevel"), most);
    // Has to come before the check of PlayerActionsPayedOut, which uses the repaired value as its
    // upper limit. With PlayerActions at -3 and 10 paid out, the first becomes 0 and then the
    // second does too; in the reverse order std::clamp would get an upper bound below its lower
    // one.
    c.Count(ms.PlayerActions, m("PlayerActions"), SaveValueCheck::MaxLongCount);
    // The actions paid out are the count of actions when the safe was opened last.
    c.Count(ms.PlayerActionsPayedOut, m("PlayerActionsPayedOut"), ms.PlayerActions);
    c.Count(ms.PlayerActionsBonus, m("PlayerActionsBonus"), most);
    if (!CheckEnhancements(c, ms.Enhancements, m("Enhancements")) ||
        !c.Length(ms.BoostItems.size(), m("BoostItems"), NumBoostTypes)) {
        return false;
    }
    for (std::size_t i = 0; i < ms.BoostItems.size(); ++i) {
        const std::string place = M::Element(m("BoostItems"), i);
        if (!c.Enum(ms.BoostItems[i].Type, M::Member(place, "Type"), BoostType::SpeedUp)) {
            return false;
        }
        c.Count(ms.BoostItems[i].Amount, M::Member(place, "Amount"), most);
    }
    // NotMeasured is accepted ahead of the range test, in the same way as NeverEnds for boosts.
    // The difference may be negative, since the range of Timestamp reaches equally far below 0.
    if (ms.LastServerTimestampDiff != MetaState::NotMeasured &&
        !c.Timestamp(ms.LastServerTimestampDiff, m("LastServerTimestampDiff"))) {
        return false;
    }
    if (!c.Length(ms.RewardedChapters.size(), m("RewardedChapters"), NumChapters)) {
        return false;
    }
    // Chapters count from 1, so both ends of the range are valid, unlike the zero-based indexes
    // elsewhere.
    for (std::size_t i = 0; i < ms.RewardedChapters.size(); ++i) {
        if (!c.InRange(ms.RewardedChapters[i], M::Element(m("RewardedChapters"), i), 1, NumChapters)) {
            return false;
        }
    }
    // A list over its limit refuses the save instead of being cut, so no granted transaction or
    // unlocked theme is dropped silently.
    if (!c.Texts(ms.GrantedTransactionIds, m("GrantedTransactionIds"), MetaState::MaxGrantedTransactions) ||
        !c.Texts(ms.UnlockedLevelThemes, m("UnlockedLevelThemes"), SaveValueCheck::MaxIdList) ||
        !c.Texts(ms.ActiveLevelThemes, m("ActiveLevelThemes"), SaveValueCheck::MaxIdList) ||
        !c.Texts(ms.UnlockedSparkThemes, m("UnlockedSparkThemes"), SaveValueCheck::MaxIdList) ||
        !c.Text(ms.ActiveSparkTheme, m("ActiveSparkTheme"), SaveValueCheck::MaxIdLength) ||
        !c.Texts(ms.UnlockedTrailThemes, m("UnlockedTrailThemes"), SaveValueCheck::MaxIdList) ||
        !c.Text(ms.ActiveTrailTheme, m("ActiveTrailTheme"), SaveValueCheck::MaxIdLength) ||
        !c.Texts(ms.ConsumedAdminMessageIds, m("ConsumedAdminMessageIds"), SaveValueCheck::MaxIdList) ||
        !CheckBoosts(c, ms.ActiveGlobalBoosts, m("ActiveGlobalBoosts"))) {
        return false;
    }
    if (ms.BoostItemSaleNotificationStatus != nullptr &&
        !c.Texts(ms.BoostItemSaleNotificationStatus->Announced,
                 M::Member(m("BoostItemSaleNotificationStatus"), "Announced"), SaveValueCheck::MaxAnnouncedSales)) {
        return false;
    }
    // The const covers the pointer and not what it points to, so Count can still repair the perks
    // through it. Without daily perks the block is skipped.
    if (const auto& perks = ms.DailyPerks) {
        const std::string place = m("DailyPerks");
        c.Count(perks->UnlockedDailyPerks, M::Member(place, "UnlockedDailyPerks"), most);
        c.Count(perks->UnlockedPremiumPerks, M::Member(place, "UnlockedPremiumPerks"), most);
        c.Count(perks->NumPremiumPerkTickets, M::Member(place, "NumPremiumPerkTickets"), most);
        // MaxUtcOffsetSeconds is also the length of a day, 86400 seconds, so dividing
        // TimestampLimit by it gives the highest day number that the accepted timestamps can
        // reach. For the offset, 86400 passes and 86401 does not.
        if (!c.InRange(perks->UtcOffsetSeconds, M::Member(place, "UtcOffsetSeconds"), -MaxUtcOffsetSeconds,
                       MaxUtcOffsetSeconds) ||
            !c.InRange(perks->NumberedDay, M::Member(place, "NumberedDay"), 0,
                       SaveValueCheck::TimestampLimit / MaxUtcOffsetSeconds)) {
            return false;
        }
    }
    // The collection may hold at most as many items as there are skill types. A wrong type or
    // rarity refuses the save; an amount is clamped.
    if (const auto& collection = ms.SkillCollection) {
        const std::string items = M::Member(m("SkillCollection"), "Items");
        if (!c.Length(collection->Items.size(), items, NumSkillTypes)) {
            return false;
        }
        for (std::size_t i = 0; i < collection->Items.size(); ++i) {
            Skills::SkillCollectionItem& item = collection->Items[i];
            const std::string place = M::Element(items, i);
            if (!c.Enum(item.SkillType, M::Member(place, "SkillType"), Skills::SkillType::CriticalChance) ||
                !c.Enum(item.UnlockedRarity, M::Member(place, "UnlockedRarity"), Skills::SkillRarity::Legendary)) {
                return false;
            }
            c.Count(item.Amount, M::Member(place, "Amount"), most);
        }
    }
    c.Count(ms.NumPurchases, m("NumPurchases"), most);
    c.Count(ms.NumAdsWatched, m("NumAdsWatched"), most);
    c.Count(ms.AdOffersDenied, m("AdOffersDenied"), most);
    if (ms.MetaStatistics != nullptr && !CheckMetaStatistics(c, *ms.MetaStatistics, m("MetaStatistics"))) {
        return false;
    }
    // The pointer is tested before the optional inside it, so missing achievements and
    // achievements without levels both pass.
    if (ms.Achievements != nullptr && ms.Achievements->Levels.has_value()) {
        const std::string levels = M::Member(m("Achievements"), "Levels");
        if (!c.Length(ms.Achievements->Levels->size(), levels, SaveValueCheck::MaxIdList)) {
            return false;
        }
        for (auto& [type, level] : *ms.Achievements->Levels) {
            if (!c.Text(type, levels + " key", SaveValueCheck::MaxIdLength)) {
                return false;
            }
            // The key has passed its length check by now, so it can go into the path uncut, unlike
            // the id in CheckEnhancements.
            c.Count(level, levels + "[" + type + "]", most);
        }
    }
    return true;
}

// NumRepeats is refused when out of range, though most other counts are repaired.
// DurationBonusSeconds shares the range of the timestamps, so a negative bonus passes as well.
bool CheckEventState(Checker& c, EventState& es, const std::string& at) {
    const auto m = [&at](std::string_view name) { return M::Member(at, name); };
    if (!c.Enum(es.Status, m("Status"), Events::EventStatus::Cleared) ||
        (es.GameState != nullptr && !CheckGameState(c, *es.GameState, m("GameState"))) ||
        !c.InRange(es.NumRepeats, m("NumRepeats"), 0, SaveValueCheck::MaxCount) ||
        !c.Level(es.MaxLevelReached, m("MaxLevelReached"), 0) || !c.Timestamp(es.StartTimestamp, m("StartTimestamp")) ||
        !c.Timestamp(es.DurationBonusSeconds, m("DurationBonusSeconds")) ||
        !c.Length(es.RewardedMilestones.size(), m("RewardedMilestones"), SaveValueCheck::MaxMilestones)) {
        return false;
    }
    // Milestones are indexes from 0, so the highest one allowed is one below the limit on the
    // length of the list.
    for (std::size_t i = 0; i < es.RewardedMilestones.size(); ++i) {
        if (!c.InRange(es.RewardedMilestones[i], M::Element(m("RewardedMilestones"), i), 0,
                       SaveValueCheck::MaxMilestones - 1)) {
            return false;
        }
    }
    // A bad damage total is set to 0 and does not stop the check, so the result of Total is not
    // looked at.
    if (es.GameStatistics != nullptr) {
        c.Total(es.GameStatistics->TotalDamageDealt, M::Member(m("GameStatistics"), "TotalDamageDealt"));
    }
    // BallSpeedPlus50Percent is taken as the highest effect; one added behind it would need this
    // bound moved.
    return c.Text(es.ConfigId, m("ConfigId"), SaveValueCheck::MaxIdLength) &&
           c.InRange(es.ActiveRandomizedBoostEffectType, m("ActiveRandomizedBoostEffectType"), 0,
                     static_cast<int>(BoostEffectType::BallSpeedPlus50Percent));
}

// Null entries pass and stay in the list, so positions in messages match the stored order.
bool CheckEventStates(Checker& c, Progress::EventStateList& eventStates, const std::string& at) {
    if (!c.Length(eventStates.size(), at, SaveValueCheck::MaxEventStates)) {
        return false;
    }
    for (std::size_t i = 0; i < eventStates.size(); ++i) {
        if (eventStates[i] != nullptr && !CheckEventState(c, *eventStates[i], M::Element(at, i))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The search runs once, on the first call, and the static keeps its answer for the rest of the
// process; initialisation of a local static is thread-safe. A later change to the hit point
// formula's inputs would not be noticed.
int SaveValueCheck::MaxLevel() {
    static const int maxLevel = [] {
        // Levels grow in hit points without end until they reach the cap; searching beyond a million is moot.
        constexpr int SearchLimit = 1'000'000;
        for (int level = 1; level < SearchLimit; ++level) {
            // The level that first reaches the cap is itself returned and so still playable: if
            // level 6 were the first to reach it, 6 would pass and 7 would not. If none does, the
            // limit of the search serves as the highest level.
            if (Model::LevelGeneration::LevelModel::GetTotalHitpoints(level) >= MaxAmount) {
                return level;
            }
        }
        return SearchLimit;
    }();
    return maxLevel;
}

// Integer division does the rounding down, doubling covers the factor of 1.5 with room to spare,
// and 256 is left for blockers. For a MaxLevel of 1005 that is 2 * (100 + 7) + 256 = 470, against
// 160.5 obstacles by the factor alone.
int SaveValueCheck::MaxSites() {
    // A layout has at most floor(level / 10) + 7 obstacles times its theme's factor (at most 1.5), plus blockers.
    static const int maxSites = 2 * (MaxLevel() / 10 + 7) + 256;
    return maxSites;
}

// Changes progress in place while checking it. The chain stops at the first refusal, so values
// after that point are neither checked nor repaired; game and meta states that are null pass.
SaveValueCheck::Result SaveValueCheck::Check(Progress& progress) {
    Result result;
    Checker c(result);
    const bool checked =
        c.Text(progress.CloudUserId, "CloudUserId", MaxIdLength) &&
        c.Text(progress.LegacyUserId, "LegacyUserId", MaxIdLength) &&
        c.Timestamp(progress.StartTimestamp, "StartTimestamp") &&
        c.Text(progress.ClientVersion, "ClientVersion", MaxIdLength) &&
        c.Timestamp(progress.LastSessionStartTimestamp, "LastSessionStartTimestamp") &&
        c.Timestamp(progress.LastClientSyncTimestamp, "LastClientSyncTimestamp") &&
        c.Text(progress.Platform, "Platform", MaxIdLength) &&
        (progress.DefaultGameState == nullptr || CheckGameState(c, *progress.DefaultGameState, "DefaultGameState")) &&
        (progress.MetaState == nullptr || CheckMetaState(c, *progress.MetaState, "MetaState")) &&
        CheckEventStates(c, progress.EventStates, "EventStates");
    // Looked at after the rest has passed. An absent count is fine, 0 is allowed, and a negative
    // one is refused instead of being set to 0. Fail records the reason in result, so its return
    // value is not needed.
    if (checked && progress.SaveCount.has_value() && *progress.SaveCount < 0) {
        c.Fail("SaveCount", "is " + Shown(*progress.SaveCount) + ", below 0");
    }
    return result;
}

// Does the same for the three parts when they are at hand separately, with paths that start with
// "Serialized" so that messages show which form was checked. The fields that belong to Progress
// itself, such as the user ids and SaveCount, are not part of it.
SaveValueCheck::Result SaveValueCheck::Check(GameState& gameState, MetaState& metaState,
                                             Progress::EventStateList& eventStates) {
    Result result;
    Checker c(result);
    (void)(CheckGameState(c, gameState, "SerializedDefaultGameState") &&
           CheckMetaState(c, metaState, "SerializedMetaState") &&
           CheckEventStates(c, eventStates, "SerializedEventStates"));
    // The bool of the chain is dropped because a refusal has already left its reason in
    // Unreadable.
    return result;
}

} // namespace Game::Persistence
