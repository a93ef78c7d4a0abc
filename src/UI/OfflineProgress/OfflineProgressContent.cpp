/*
 * Turns an offline result into finished screen texts and flags without changing the gains. From
 * collects the subtitle lines in a vector and joins them, then fills the gift text, the boost rows
 * and the ads-free text. The texts come from localisation terms whose placeholders are replaced by
 * numbers, durations or names. The money is left to the caller.
 */
#include "UI/OfflineProgress/OfflineProgressContent.h"

#include "Game/Format.h"
#include "Library/Loca.h"
#include "Library/NumericCasts.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventMilestone.h"

#include <algorithm>

namespace UI::OfflineProgress {

namespace {

// Taking the address with auto works as long as ReplaceAll has a single overload; calls through
// the pointer must pass all arguments, since default ones do not apply.
constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

// A term without a text becomes an empty string, so its line stays blank.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

std::string Duration(int64_t seconds) {
    return Game::Format::Time(static_cast<float>(seconds));
}

// Null stands for the home game and has no milestones, so the hit and damage lines are left out
// there.
bool HasMilestone(const Model::EventGameStates::EventConfiguration* configuration,
                  Model::EventGameStates::EventMilestoneType type) {
    if (configuration == nullptr) {
        return false;
    }
    return std::any_of(
        configuration->Milestones.begin(), configuration->Milestones.end(),
        [type](const Model::EventGameStates::EventMilestone& milestone) { return milestone.Type == type; });
}

} // namespace

OfflineProgressContent
OfflineProgressContent::From(const Game::OfflineGains& gains,
                             const Model::EventGameStates::EventConfiguration* eventConfiguration,
                             int64_t adsFreeRemainingSeconds) {
    using Model::EventGameStates::EventMilestoneType;
    OfflineProgressContent content;

    // Part of the absence did not count. With 36000 seconds away and 7200 active, the levels line
    // names 7200 and the last subtitle line the lost 28800.
    const bool limited = gains.ActiveAwaySeconds < gains.TotalAwaySeconds;
    std::vector<std::string> lines{
        ReplaceAll(Term("OfflineProgress/AwayFor"), "{DURATION}", Duration(gains.TotalAwaySeconds))};
    const std::string levels = std::to_string(gains.LevelsProgressed);
    const double levelCount = gains.LevelsProgressed;
    // The limited line appears even with zero levels, as it also tells the counted time; the
    // unlimited one needs at least one level.
    if (limited) {
        lines.push_back(ReplaceAll(
            ReplaceAll(Term(Library::Loca::CountedTerm(levelCount, "OfflineProgress/LevelsProgressLimitedOne",
                                                       "OfflineProgress/LevelsProgressLimited")),
                       "{NUMBER}", levels),
            "{DURATION}", Duration(gains.ActiveAwaySeconds)));
    } else if (gains.LevelsProgressed > 0) {
        lines.push_back(ReplaceAll(Term(Library::Loca::CountedTerm(levelCount, "OfflineProgress/LevelsProgressOne",
                                                                   "OfflineProgress/LevelsProgress")),
                                   "{NUMBER}", levels));
    }
    if (HasMilestone(eventConfiguration, EventMilestoneType::NumHits)) {
        // Converted once, so the choice between singular and plural and the printed number rest on
        // the same value.
        const auto hits = Library::SaturatingCast<uint64_t>(gains.NumHits);
        lines.push_back(
            ReplaceAll(Term(Library::Loca::CountedTerm(static_cast<double>(hits), "OfflineProgress/NumCollisionsOne",
                                                       "OfflineProgress/NumCollisions")),
                       "{NUMBER}", std::to_string(hits)));
    }
    if (HasMilestone(eventConfiguration, EventMilestoneType::TotalDamageDealt)) {
        lines.push_back(
            ReplaceAll(Term("OfflineProgress/DamageDealt"), "{AMOUNT}", Game::Format::Damage(gains.Damage, false)));
    }
    if (limited) {
        lines.push_back(ReplaceAll(Term("OfflineProgress/LostByLimit"), "{DURATION}",
                                   Duration(gains.TotalAwaySeconds - gains.ActiveAwaySeconds)));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        content.Subtitle += (i == 0 ? "" : "\n") + lines[i];
    }

    // No gifts leave the text empty. One gift has a term of its own; three put 3 into the plural
    // term.
    const std::size_t gifts = gains.GiftRewards.size();
    if (gifts == 1) {
        content.GiftRewardsText = Term("OfflineProgress/OneMysteryItem");
    } else if (gifts > 1) {
        content.GiftRewardsText = ReplaceAll(Term("OfflineProgress/MysteryItems"), "{AMOUNT}", std::to_string(gifts));
    }

    // Taken before the kept prolongation is appended: with no boost expired and the prolongation
    // kept, the flag is false while BoostRows holds one entry.
    content.ShowBoosts = !gains.ExpiredBoosts.empty();
    content.BoostRows = gains.ExpiredBoosts;
    if (gains.HasKeptOfflineBoostProlongation) {
        content.BoostRows.push_back(
            {Game::BoostType::ProlongOfflineTime, Game::OfflineGains::BoostExpiration::StillActive});
    }

    content.IsAdsFree = gains.WasAdsFreeBundleActive;
    if (content.IsAdsFree) {
        const std::string upgrade = Term("Upgrade/PermanentOfflineGainsPercentageTitle");
        // A remaining time below zero is shown as zero.
        content.AdsFreeText = ReplaceAll(Term("Boosts/Desc/AdsFreeBoosts5d"), "{DURATION}",
                                         Duration(std::max<int64_t>(0, adsFreeRemainingSeconds))) +
                              "\n" + upgrade + " (" + Term("Main/ButtonDouble") + ")";
    }
    return content;
}

std::string OfflineProgressContent::WelcomeMessage(std::string_view welcomeText, const std::string* eventName) {
    if (eventName == nullptr) {
        return std::string(welcomeText);
    }
    // The welcome text goes in last, so a placeholder inside it is not searched for the event
    // name.
    return ReplaceAll(ReplaceAll(Term("OfflineProgress/WelcomeBackToEvent"), "{EVENT_NAME}", *eventName),
                      "{RANDOM_TEXT}", welcomeText);
}

} // namespace UI::OfflineProgress
