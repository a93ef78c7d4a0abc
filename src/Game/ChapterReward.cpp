/*
 * Answers whether a chapter is shown, unlocked or already paid out, and supplies the texts and
 * icon of lasting bonuses. The three state checks read only the account or run passed in and take
 * a null pointer as "no". The static text functions build a localisation term from the bonus key,
 * translate it and, for the timed and price bonuses, put the value in place of {REP}.
 */
#include "Game/ChapterReward.h"

#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Game {

namespace {

// A term without a translation comes back as itself, so a missing text shows up as its key rather
// than as an empty string.
std::string Translate(const std::string& term) {
    return Library::Loca::Get(term).value_or(term);
}

// For these keys the value is a price factor, which GetDescription turns into a reduction.
bool IsPriceKey(std::string_view key) {
    return key == "AddBallPriceReduction" || key == "LevelUpPriceReduction" || key == "UpgradesPriceReduction";
}

} // namespace

bool ChapterReward::IsRewarded(const Persistence::MetaState* metaState) const {
    if (metaState == nullptr) {
        return false;
    }
    const auto& rewarded = metaState->RewardedChapters;
    return std::find(rewarded.begin(), rewarded.end(), Chapter) != rewarded.end();
}

bool ChapterReward::IsUnlocked(const GameState* gameState) const {
    return gameState != nullptr && gameState->MaxLevelReached >= UnlockLevel();
}

// Chapter 3 unlocks at level 300, so it is shown from 300 - 100 = 200; chapter 1 is shown from
// level 0.
bool ChapterReward::IsVisible(const GameState* gameState) const {
    return gameState != nullptr && gameState->MaxLevelReached >= UnlockLevel() - LevelsPerChapter;
}

std::string ChapterReward::GetTitle(std::string_view key, double /*value*/) {
    return Translate("Reward/Chapter" + std::string(key) + "Title");
}

std::string ChapterReward::GetDescription(std::string_view key, double value) {
    std::string text = Translate("Reward/Chapter" + std::string(key) + "Desc");
    if (key == "OfflineTimeSeconds") {
        return Library::StringExtensions::ReplaceAll(std::move(text), "{REP}", Format::Time(static_cast<float>(value)));
    }
    // A factor of 0.8 gives a reduction of 0.2, and that share is what gets formatted.
    if (IsPriceKey(key)) {
        // The factor is shown as the share it takes off, in the precision the catalogue's factors are kept in.
        const float reduction = 1.0f - static_cast<float>(value);
        return Library::StringExtensions::ReplaceAll(std::move(text), "{REP}", Format::Percent(reduction, 0));
    }
    return text;
}

std::optional<std::string> ChapterReward::GetSpriteName(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> names{{
        {"UnlockAutoMerge", "action_merge"},
        {"OfflineTimeSeconds", "zzz"},
        {"AddBallPriceReduction", "add_price"},
        {"LevelUpPriceReduction", "levelup_price"},
        {"UpgradesPriceReduction", "action_levelup"},
    }};
    for (const auto& [each, sprite] : names) {
        if (each == key) {
            return std::string(sprite);
        }
    }
    return std::nullopt;
}

} // namespace Game
