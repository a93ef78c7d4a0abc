/*
 * Reads the statistics records of the run and of the account and turns them into popup rows or one
 * ceremony sentence, leaving the records unchanged. The two Show methods fetch the global state
 * and the clock, then hand them to the popup builders, which take the records and the time as
 * arguments. For the ceremony, a line number is drawn first and ResetCeremonyLine turns it into
 * text. Both paths share the small helpers at the top, which keep zero divisors, unknown start
 * times and oversized totals from reaching the formatters.
 */
#include "UI/Statistics/StatisticsDisplayHelper.h"

#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/TimeController.h"
#include "Texts.h"
#include "UI/GenericPopupListEntryData.h"
#include "UI/LocaText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace UI::Statistics {

namespace {

using Game::Persistence::Statistics::GameStatistics;
using Game::Persistence::Statistics::MetaStatistics;
using BigInt = MetaStatistics::BigInt;

constexpr std::string_view ValuePlaceholder = "{VALUE}";
// Shown for a duration whose start was never recorded.
constexpr std::string_view UnknownValue = "-";

// A quotient whose divisor is 0 (or that is not finite) counts as a share of 0, so a row never shows the cap text.
double Quotient(double part, double whole) {
    // Written as a negated comparison so that a NaN divisor lands here too; whole <= 0.0 would let
    // it through.
    if (!(whole > 0.0)) {
        return 0.0;
    }
    // Two infinite totals give NaN and an infinite part gives infinity; both become 0 in the next
    // line.
    const double share = part / whole;
    return std::isfinite(share) ? share : 0.0;
}

// part / whole of two whole numbers of any size, exact enough for a percentage with three decimals.
double BigShare(const BigInt& part, const BigInt& whole) {
    // msb is only defined for a positive number, so this test has to come before it.
    if (whole <= 0 || part <= 0) {
        return 0.0;
    }
    // Both are cut down alike until the larger fits a double easily.
    const unsigned highestBit = boost::multiprecision::msb(whole);
    // A double holds values up to just under 2^1024. A whole with highest bit 1500 is shifted by
    // 500, and so is part, which leaves the ratio practically unchanged; up to bit 1000 nothing is
    // cut.
    const unsigned shift = highestBit > 1000U ? highestBit - 1000U : 0U;
    return Quotient((part >> shift).convert_to<double>(), (whole >> shift).convert_to<double>());
}

// A run total against a lifetime total that already holds it; a lifetime below the run (a repaired record)
// counts as the run alone.
double RunShare(double runValue, const BigInt& lifetime) {
    // The run total is a double and the lifetime total a big integer, so the run is converted
    // first. A run of 30 in a lifetime of 120 gives 0.25; with a lifetime of only 20 the divisor
    // becomes 30 and the share 1, so it never exceeds 1.
    BigInt run = 0;
    MetaStatistics::AddWholePart(run, runValue);
    return BigShare(run, std::max(run, lifetime));
}

double ToDouble(const BigInt& value) {
    // Larger totals are capped here, so the money formatter gets a finite number whatever the
    // lifetime has grown to.
    static const BigInt largest(1e308);
    return value > largest ? 1e308 : value.convert_to<double>();
}

int64_t ToInt64(uint64_t value) {
    // Without the cap, a count above the signed maximum would turn negative in the cast.
    return static_cast<int64_t>(std::min<uint64_t>(value, std::numeric_limits<int64_t>::max()));
}

std::string Count(double value) {
    return Game::Format::Damage(value, true);
}

// Seconds from start to now; none for an unknown start, 0 when the clock went back.
std::optional<float> SecondsSince(int64_t start, int64_t now) {
    // Every negative start counts as unknown, not just -1.
    if (start < 0) {
        return std::nullopt;
    }
    // A start of 1000 with now at 990 gives 0 instead of -10. The subtraction is done in whole
    // seconds and only the difference becomes a float, which keeps single seconds exact up to 2^24
    // of them, about 194 days.
    return static_cast<float>(std::max<int64_t>(0, now - start));
}

std::string Duration(int64_t start, int64_t now) {
    const std::optional<float> seconds = SecondsSince(start, now);
    return seconds.has_value() ? Game::Format::Time(*seconds) : std::string(UnknownValue);
}

std::string WhileAway() {
    return " ..." + LocaText::Get("Stats/WhileAway");
}

GenericPopupListEntryData Row(std::string_view term, std::string value) {
    return {LocaText::Get(term), std::move(value)};
}

GenericPopupV2::GenericPopupData NotYetPopup() {
    GenericPopupV2::GenericPopupData data;
    data.Setup("Popups/EventsNotUnlockedPopupTitle").AddText("Stats/NotYetPopupText").AddGenericAcceptButton();
    return data;
}

// A share of the ceremony's lines: at most three decimals, and only those the share needs ("100%", "12.5%",
// "0.125%").
std::string SharePercent(double share) {
    // Works in thousandths of a percent, rounded once, so that noise in the last bits of the share
    // adds no decimals. A share of 0.125 becomes 12500: it is no multiple of 1000, so one digit is
    // added, but it is a multiple of 100, so the loop stops at "12.5%". A share under 0.000005
    // rounds to 0 and gets no decimals.
    const double thousandths = std::nearbyint(share * 100.0 * 1000.0);
    int digits = 0;
    for (double step = 1000.0; digits < 3 && std::isfinite(thousandths) && std::fmod(thousandths, step) != 0.0;
         step /= 10.0) {
        ++digits;
    }
    return Game::Format::Percent(share, digits);
}

std::string WithValue(std::string_view term, const std::string& value) {
    return Library::StringExtensions::ReplaceAll(LocaText::Get(term), ValuePlaceholder, value);
}

int64_t Now() {
    return Service::TimeController::Instance().GetTimestamp();
}

} // namespace

GenericPopupV2::GenericPopupData StatisticsDisplayHelper::CurrentStatsPopup(const Game::GameState& gameState,
                                                                            int64_t now) {
    // Works on a local copy; a missing record is replaced by a fresh one, so the rows below need
    // no null check.
    const GameStatistics run = gameState.GameStatistics != nullptr ? *gameState.GameStatistics : GameStatistics(-1);
    if (run.LastRestartTimestamp == -1) {
        return NotYetPopup();
    }
    // In single precision, as the level counters are counted.
    const float levelsAway = gameState.MaxLevelReached > 1 ? static_cast<float>(run.OfflineLevelsProgressed) /
                                                                 static_cast<float>(gameState.MaxLevelReached - 1)
                                                           : 0.0f;
    // The array order is the order on screen. Its element type is deduced, so each entry must be a
    // GenericPopupListEntryData. The first away row measures against the levels gained up to
    // MaxLevelReached, not the CurrentLevel above it: 4 offline levels with a highest level of 11
    // give 4 / 10, or 40%.
    const std::array rows{
        Row("Stats/CurrentLevel", std::to_string(gameState.CurrentLevel)),
        GenericPopupListEntryData(WhileAway(), Game::Format::Percent(levelsAway, 0)),
        Row("Stats/MoneyEarned", Game::Format::Money(run.TotalMoneyEarned)),
        GenericPopupListEntryData(WhileAway(),
                                  Game::Format::Percent(Quotient(run.OfflineMoneyEarned, run.TotalMoneyEarned), 2)),
        Row("Stats/Collisions", Count(static_cast<double>(run.TotalNumBallCollisions))),
        Row("Stats/SparksSpawned", Count(static_cast<double>(run.NumBallsPurchased))),
        Row("Stats/SpecialSparksSpawned", Count(run.SpecialSparksStarted)),
        Row("Stats/BoostsActivated", Count(run.BoostsActivated)),
        Row("Stats/SpeedUpHeldDown", Game::Format::Time(std::max(0.0f, run.SpeedUpButtonHeldDownSeconds))),
        Row("Stats/TimeSinceLastRestart", Duration(run.LastRestartTimestamp, now)),
        Texts::GetRandomFunStat(),
    };
    GenericPopupV2::GenericPopupData data;
    data.Setup("Stats/CurrentStatsTitle").AddText("Stats/CurrentStatsExplainer").AddListEntries(rows);
    data.AddGenericAcceptButton();
    return data;
}

GenericPopupV2::GenericPopupData StatisticsDisplayHelper::OverallStatsPopup(const Game::GameState& gameState,
                                                                            const MetaStatistics& lifetime,
                                                                            int64_t now) {
    // The current run decides, not the lifetime record: totals from earlier runs stay hidden until
    // this run has started.
    if (gameState.GameStatistics == nullptr || gameState.GameStatistics->LastRestartTimestamp == -1) {
        return NotYetPopup();
    }
    // The highest level comes from the game state, the other figures from the lifetime record. The
    // big money total and the unsigned premium count are capped before formatting.
    const std::array rows{
        Row("Stats/HighestLevel", Count(gameState.MaxLevelReached)),
        Row("Stats/LevelsCleared", Count(static_cast<double>(lifetime.TotalLevelsCleared))),
        Row("Stats/MoneyEarned", Game::Format::Money(ToDouble(lifetime.TotalMoneyEarned))),
        Row("Stats/PrismsReceived", Game::Format::PremiumWithIcon(ToInt64(lifetime.TotalPremiumEarned))),
        Row("Stats/Collisions", Count(static_cast<double>(lifetime.TotalNumBallCollisions))),
        Row("Stats/SparksSpawned", Count(static_cast<double>(lifetime.NumBallsPurchased))),
        Row("Stats/SparkLevelUps", Count(static_cast<double>(lifetime.NumBallLevelUps))),
        Row("Stats/SkillsPicked", Count(static_cast<double>(lifetime.NumSkillsPicked))),
        Row("Stats/UpgradesPurchased", Count(static_cast<double>(lifetime.NumUpgradesPurchased))),
        Row("Stats/EnhancementsPurchased", Count(static_cast<double>(lifetime.NumEnhancementsPurchased))),
        Row("Stats/TimeSinceStart", Duration(lifetime.RegisterTimestamp, now)),
        Texts::GetRandomFunStat(),
    };
    GenericPopupV2::GenericPopupData data;
    data.Setup("Stats/OverallStatsTitle").AddText("Stats/OverallStatsExplainer").AddListEntries(rows);
    // Translated here because the size tag is put in front of the finished text, which therefore
    // can't be passed as a term.
    data.AddTextExplicitly("<size=80%>" + LocaText::Get("Stats/OverallStatsUpdateHint"));
    data.AddGenericAcceptButton();
    return data;
}

std::string StatisticsDisplayHelper::ResetCeremonyLine(int k, const GameStatistics& run, const MetaStatistics& lifetime,
                                                       int64_t now) {
    // The case numbers must match the range drawn in GetRandomStatsTextForResetCeremony. The
    // premium line has to keep the highest number, since runs without premium are kept from it by
    // a shorter range; a new line goes before it, and both constants move up.
    switch (k) {
    case 0:
        return WithValue("Stats/Reset/DamagePercentageOfTotal",
                         SharePercent(RunShare(run.TotalDamageDealt, lifetime.TotalDamageDealt)));
    case 1:
        return WithValue("Stats/Reset/MoneyPercentageOfTotal",
                         SharePercent(RunShare(run.TotalMoneyEarned, lifetime.TotalMoneyEarned)));
    case 2:
        return WithValue(
            Library::Loca::CountedTerm(run.NumSkillsPicked, "Stats/Reset/SkillsPickedOne", "Stats/Reset/SkillsPicked"),
            std::to_string(run.NumSkillsPicked));
    case 3: {
        // An unknown start yields an empty line rather than the "-" of the popups, which would
        // make no sense inside a sentence.
        const std::optional<float> seconds = SecondsSince(run.LastRestartTimestamp, now);
        return seconds.has_value() ? WithValue("Stats/Reset/Duration", Game::Format::Time(*seconds)) : std::string();
    }
    case 4:
        // Compares within the run, unlike the first two lines; a run without damage reads as 0%.
        return WithValue("Stats/Reset/OfflineDamagePercentage",
                         SharePercent(Quotient(run.OfflineDamageDealt, run.TotalDamageDealt)));
    case 5:
        return WithValue(Library::Loca::CountedTerm(run.OfflineLevelsProgressed,
                                                    "Stats/Reset/OfflineLevelsProgressedOne",
                                                    "Stats/Reset/OfflineLevelsProgressed"),
                         Count(run.OfflineLevelsProgressed));
    case ResetLinePremium:
        return WithValue("Stats/Reset/PremiumReceived", Game::Format::PremiumWithIcon(ToInt64(run.TotalPremiumEarned)));
    default:
        return {};
    }
}

std::string StatisticsDisplayHelper::GetRandomStatsTextForResetCeremony(int numRestarts, const GameStatistics& run,
                                                                        const MetaStatistics& lifetime) {
    // Drawn before the check, so the shared generator moves on alike whatever numRestarts is.
    const int k = Platform::SharedRandom::Range(0, run.TotalPremiumEarned > 0 ? NumResetLines : ResetLinePremium);
    if (numRestarts == 0) {
        return {};
    }
    return ResetCeremonyLine(k, run, lifetime, Now());
}

void StatisticsDisplayHelper::ShowCurrentStatsPopup() {
    if (const auto& gameState = Game::GameState::Instance) {
        CurrentStatsPopup(*gameState, Now()).Show();
    }
}

void StatisticsDisplayHelper::ShowOverallStatsPopup() {
    const auto& gameState = Game::GameState::Instance;
    if (gameState == nullptr) {
        return;
    }
    const auto& metaState = Game::Persistence::MetaState::Instance;
    // A named local, because the reference below may bind to it and must stay valid until the
    // popup is built. Without an account record the popup still opens, filled from this one.
    const MetaStatistics none(-1);
    const MetaStatistics& lifetime =
        metaState != nullptr && metaState->MetaStatistics != nullptr ? *metaState->MetaStatistics : none;
    OverallStatsPopup(*gameState, lifetime, Now()).Show();
}

} // namespace UI::Statistics
