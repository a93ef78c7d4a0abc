/*
 * Reads the old one-record save and the old cloud pair from JSON and turns either into a Progress
 * root. A plain save passes through LegacyGameState::FromJson, LegacyGameState::Migrate and
 * Progress::FromLegacyGameState; nothing here makes the middle call, so the caller has to make it
 * in that order. A cloud pair is read by LegacyPlayer::FromJson and LegacyGameProgress::FromJson
 * and joined by Progress::FromLegacyCloud, which parses the game text held in Data itself. Both
 * ways end in ToGameState and ToMetaState, which divide the one record between run and account and
 * sort its single upgrade map by HalfOf.
 */
#include "Game/Persistence/LegacyGameState.h"

#include "AppInfo.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveJsonDocument.h"
#include "Game/UpgradeModel.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Game::Persistence {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
    // On a text shorter than the mark, substr yields just what is there, so the comparison fails
    // and the text comes back whole; an empty text is fine too. The result is a view into the
    // caller's bytes and lives no longer than they do.
    return text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? text.substr(ByteOrderMark.size()) : text;
}

// Callers add in 64 bits and narrow here, so a gift on a nearly full balance stops at the limit
// instead of wrapping: 2147483600 + 100 gives 2147483647.
int SaturatedInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Which half of the current state an old upgrade key belongs to: an enhancement id as it stands, or a run upgrade
// named by the key or by its leading letters (the key form with the old level number behind the id).
enum class UpgradeHalf { None, Enhancement, Run };

UpgradeHalf HalfOf(std::string_view key) {
    // The whole key is tried first, so an id that itself ends in digits is found before anything
    // is cut off. Only this exact match can yield Enhancement.
    if (const UpgradeModel* model = UpgradeModel::GetUpgradeModel(key); model != nullptr) {
        return model->IsPremiumUpgrade() ? UpgradeHalf::Enhancement : UpgradeHalf::Run;
    }
    std::size_t letters = 0;
    while (letters < key.size() &&
           ((key[letters] >= 'a' && key[letters] <= 'z') || (key[letters] >= 'A' && key[letters] <= 'Z'))) {
        ++letters;
    }
    // The digits must reach to the end of the key: "abc12" splits after 3 letters, while "abc1x",
    // "12" and "abc" do not qualify. The test letters < key.size() is needed because all_of is
    // true for an empty range and would let "abc" through.
    const bool digitsFollow = letters > 0 && letters < key.size() &&
                              std::all_of(key.begin() + static_cast<std::ptrdiff_t>(letters), key.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsFollow) {
        return UpgradeHalf::None;
    }
    const UpgradeModel* model = UpgradeModel::GetUpgradeModel(key.substr(0, letters));
    // A premium model found by the letters alone counts as None, since enhancements are accepted
    // only under their exact id.
    return model != nullptr && !model->IsPremiumUpgrade() ? UpgradeHalf::Run : UpgradeHalf::None;
}

// Keeps a time that could not be read apart from a stored 0, which a plain int64_t member could
// not do.
std::optional<int64_t> ReadOptionalLong(const SaveJsonDocument& d, std::string_view name) {
    int64_t value = 0;
    if (d.Read(SaveJsonDocument::Root(), name, value)) {
        return value;
    }
    return std::nullopt;
}

} // namespace

// Parses the text once for the members that only this record has, and hands the same text to the
// two ProgressJson readers for the rest. Any failure returns nullopt, so a half-read record never
// gets out. It does not raise the version; the result still carries the stored one.
std::optional<LegacyGameState> LegacyGameState::FromJson(std::string_view text, std::string* error) {
    text = WithoutByteOrderMark(text);
    const std::optional<SaveJsonDocument> document = SaveJsonDocument::Parse(text, error);
    if (!document || !document->IsObject(SaveJsonDocument::Root())) {
        // A reason already in the string, such as one from the parser, is more exact and is kept;
        // the general text goes in only when the string is empty, as for valid JSON that is an
        // array.
        if (error != nullptr && error->empty()) {
            *error = "the text is not a JSON object";
        }
        return std::nullopt;
    }
    // The members it shares with the run and account states read as those records read them.
    const std::shared_ptr<GameState> run = ProgressJson::ReadGameState(text);
    const std::shared_ptr<MetaState> account = ProgressJson::ReadMetaState(text);
    if (run == nullptr || account == nullptr) {
        if (error != nullptr) {
            *error = "the text is not a legacy game state";
        }
        return std::nullopt;
    }
    const SaveJsonDocument& d = *document;
    const SaveJsonDocument::Index root = SaveJsonDocument::Root();
    // The version chooses the steps of the ladder: one that is no whole number is damage, never version 0.
    if (int version = 0;
        d.Find(root, "SavegameVersion") != SaveJsonDocument::None && !d.Read(root, "SavegameVersion", version)) {
        if (error != nullptr) {
            *error = "its SavegameVersion is no whole number";
        }
        return std::nullopt;
    }
    LegacyGameState gs;
    d.Read(root, "UserId", gs.UserId);
    gs.NumAscensions = run->NumAscensions;
    gs.Money = run->Money;
    gs.Premium = account->Premium;
    gs.UncollectedMoney = run->UncollectedMoney;
    gs.CurrentLevel = run->CurrentLevel;
    gs.MaxLevelReached = run->MaxLevelReached;
    gs.RewardedChapters = account->RewardedChapters;
    gs.CurrentLevelState = run->CurrentLevelState;
    // Without an array in the text the list stays empty, whatever the run reader holds in its own;
    // ToGameState then pads it with zeros.
    if (d.IsArray(d.Find(root, "BallUpgrades"))) {
        gs.BallUpgrades = run->BallUpgrades;
    }
    gs.Balls = run->Balls;
    gs.MergeBalls = run->MergeBalls;
    gs.UnlockedMergeLevels = run->UnlockedMergeLevels;
    gs.CurrentSafeLevel = account->CurrentSafeLevel;
    gs.PlayerActions = account->PlayerActions;
    gs.PlayerActionsPayedOut = account->PlayerActionsPayedOut;
    gs.PlayerActionsBonus = account->PlayerActionsBonus;
    gs.Upgrades = run->Upgrades;
    gs.ActiveBoosts = run->ActiveBoosts;
    gs.BoostItems = account->BoostItems;
    gs.MainSeed = run->MainSeed;
    gs.SeedAddAscension = run->SeedAddAscension;
    gs.StartTimestamp = run->StartTimestamp;
    gs.LastActiveTimestamp = run->LastActiveTimestamp;
    gs.TotalDamageDealt = run->TotalDamageDealt;
    d.Read(root, "CollectedSoulballs", gs.CollectedSoulballs);
    gs.LastRandomFind = run->LastRandomFind;
    gs.LastGhostSpark = run->LastGhostSpark;
    gs.LastRandomAdOffer = run->LastRandomAdOffer;
    gs.FTUESteps = run->FTUESteps;
    d.Read(root, "SavegameVersion", gs.SavegameVersion);
    gs.LastGiftObstacleLevel = run->LastGiftObstacleLevel;
    gs.IsAutoMerge = run->IsAutoMerge;
    gs.UnlockedLevelThemes = account->UnlockedLevelThemes;
    gs.ActiveLevelThemes = account->ActiveLevelThemes;
    gs.CurrentLevelThemeModel = run->CurrentLevelThemeModel;
    gs.LevelThemeChangedLevel = run->LevelThemeChangedLevel;
    gs.UncollectedRewards = run->UncollectedRewards;
    gs.LastServerTimestampDiff = account->LastServerTimestampDiff;
    return gs;
}

// Runs the steps in ascending order on the record itself. The order is binding: each step raises
// SavegameVersion past its own bound, so a step placed after one with a higher bound would never
// run. Version 20 starts at step(20, 25), collects 25 + 50 + 50 + 50 + 100 = 275 Premium and ends
// at 29; version 29 changes nothing.
void LegacyGameState::Migrate(LegacyGameState* gs) {
    if (gs == nullptr) {
        Platform::Log::Error("Cannot migrate gameState, gs is NULL");
        return;
    }
    // Runs when the version is at or below bound, adds the gift, sets the version to bound + 1 and
    // returns true so the caller can do the step's other work. Where a bound is left out, the next
    // step covers it: versions 12 and 13 both take step(13, 100) and come out as 14.
    const auto step = [gs](int bound, int gift) {
        if (gs->SavegameVersion > bound) {
            return false;
        }
        gs->Premium = SaturatedInt(static_cast<int64_t>(gs->Premium) + gift);
        gs->SavegameVersion = bound + 1;
        return true;
    };
    if (step(10, 0)) {
        gs->LastRandomFind = -1;
        gs->LastGhostSpark = -1;
    }
    step(11, 100);
    step(13, 100);
    step(14, 50);
    step(15, 50);
    step(16, 50);
    step(17, 50);
    if (step(18, 25)) {
        gs->UnlockedLevelThemes = {"default"};
        gs->ActiveLevelThemes = {"default"};
        gs->CurrentLevelThemeModel = "default";
        gs->LevelThemeChangedLevel = 0;
        gs->UncollectedRewards.clear();
        // The next step unlocks themes by MaxLevelReached, so for records that pass through here
        // it is CurrentLevel that decides, even when the stored maximum was higher.
        gs->MaxLevelReached = gs->CurrentLevel;
    }
    if (step(19, 25)) {
        // The same value as MetaState::NotMeasured, so the difference counts as not yet measured
        // rather than as a known zero.
        gs->LastServerTimestampDiff = std::numeric_limits<int64_t>::min();
        constexpr std::array<int, 10> themeLevels{75, 150, 200, 250, 300, 350, 400, 450, 500, 1000};
        for (const int level : themeLevels) {
            const std::string id = "unlock" + std::to_string(level);
            // With MaxLevelReached 210 the record gains unlock75, unlock150 and unlock200; 250 is
            // out of reach. A theme already unlocked is skipped whole, so it is neither listed
            // twice nor switched on again if it was inactive.
            if (gs->MaxLevelReached < level || std::find(gs->UnlockedLevelThemes.begin(), gs->UnlockedLevelThemes.end(),
                                                         id) != gs->UnlockedLevelThemes.end()) {
                continue;
            }
            gs->UnlockedLevelThemes.push_back(id);
            if (std::find(gs->ActiveLevelThemes.begin(), gs->ActiveLevelThemes.end(), id) ==
                gs->ActiveLevelThemes.end()) {
                gs->ActiveLevelThemes.push_back(id);
            }
        }
    }
    step(20, 25);
    if (step(21, 0)) {
        gs->CurrentSafeLevel = 1;
    }
    // The step must stand first in the condition: the gift and the new version are due to every
    // record, and only the bonus depends on the action count. 500 actions add 500 to the bonus,
    // 499 add none.
    if (step(22, 50) && gs->PlayerActions >= 500) {
        gs->PlayerActionsBonus = SaturatedInt(static_cast<int64_t>(gs->PlayerActionsBonus) + gs->PlayerActions);
    }
    if (step(23, 50)) {
        // Items change type in place, by reference; their number and order stay the same, and
        // entries that now share a type are not merged.
        for (BoostItem& item : gs->BoostItems) {
            if (item.Type == BoostType::ItemDamageTimesTen) {
                item.Type = BoostType::ItemDamageTimesTenLong;
            } else if (item.Type == BoostType::ItemMoneyTimesTen) {
                item.Type = BoostType::ItemMoneyTimesTenLong;
            }
        }
        gs->PlayerActionsBonus = SaturatedInt(static_cast<int64_t>(gs->PlayerActionsBonus) + 500);
    }
    // A gift of 0 still matters, as it moves the version on.
    step(24, 0);
    step(25, 0);
    step(26, 50);
    step(28, 100);
}

// Builds a new account state and leaves the record untouched. Members the record has no
// counterpart for keep the defaults of MetaState.
std::shared_ptr<MetaState> LegacyGameState::ToMetaState() const {
    auto ms = std::make_shared<MetaState>();
    ms->Premium = Premium;
    ms->CurrentSafeLevel = CurrentSafeLevel;
    ms->PlayerActions = PlayerActions;
    ms->PlayerActionsPayedOut = PlayerActionsPayedOut;
    ms->PlayerActionsBonus = PlayerActionsBonus;
    ms->BoostItems = BoostItems;
    ms->LastServerTimestampDiff = LastServerTimestampDiff;
    ms->RewardedChapters = RewardedChapters;
    ms->UnlockedLevelThemes = UnlockedLevelThemes;
    ms->ActiveLevelThemes = ActiveLevelThemes;
    if (Upgrades) {
        for (const auto& [key, level] : *Upgrades) {
            // Other keys are passed over silently here; ToGameState takes the run upgrades and
            // logs the unknown ones, so a dropped key is reported once.
            if (HalfOf(key) == UpgradeHalf::Enhancement) {
                ms->Enhancements[key] = level;
            }
        }
    }
    return ms;
}

// Builds the run half in a new object. Together with ToMetaState it has to cover every member of
// the record that should survive, so a member added to LegacyGameState needs a line in one of the
// two.
std::shared_ptr<GameState> LegacyGameState::ToGameState() const {
    auto gs = std::make_shared<GameState>();
    gs->LegacyUserId = UserId;
    gs->NumAscensions = NumAscensions;
    gs->Money = Money;
    gs->UncollectedMoney = UncollectedMoney;
    gs->CurrentLevel = CurrentLevel;
    gs->MaxLevelReached = MaxLevelReached;
    gs->CurrentLevelState = CurrentLevelState;
    gs->BallUpgrades = BallUpgrades;
    // Pads with zeros up to the fixed slot count but never shortens: the maximum with the present
    // size keeps surplus entries.
    gs->BallUpgrades.resize(std::max<std::size_t>(gs->BallUpgrades.size(), GameState::NumBallUpgradeSlots), 0);
    gs->Balls = Balls;
    gs->MergeBalls = MergeBalls;
    gs->UnlockedMergeLevels = UnlockedMergeLevels;
    // Set even when the record has no upgrades, so the run gets an empty map rather than none.
    gs->Upgrades = std::map<std::string, int>();
    if (Upgrades) {
        for (const auto& [key, level] : *Upgrades) {
            const UpgradeHalf half = HalfOf(key);
            // The key is stored as it stands, so an old form such as "abc12" keeps its digits in
            // the new map.
            if (half == UpgradeHalf::Run) {
                (*gs->Upgrades)[key] = level;
            } else if (half == UpgradeHalf::None) {
                Platform::Log::Warning("Dropped the legacy upgrade entry \"" + key + "\": no upgrade of that id");
            }
        }
    }
    gs->ActiveBoosts = ActiveBoosts;
    gs->MainSeed = MainSeed;
    gs->SeedAddAscension = SeedAddAscension;
    gs->StartTimestamp = StartTimestamp;
    gs->LastActiveTimestamp = LastActiveTimestamp;
    gs->TotalDamageDealt = TotalDamageDealt;
    // A double holds whole numbers exactly up to 2^53; a larger count may be rounded.
    gs->CollectedSoulballs = static_cast<double>(CollectedSoulballs);
    gs->LastRandomFind = LastRandomFind;
    gs->LastGhostSpark = LastGhostSpark;
    gs->LastRandomAdOffer = LastRandomAdOffer;
    gs->FTUESteps = FTUESteps;
    gs->LastGiftObstacleLevel = LastGiftObstacleLevel;
    gs->IsAutoMerge = IsAutoMerge;
    gs->CurrentLevelThemeModel = CurrentLevelThemeModel;
    gs->LevelThemeChangedLevel = LevelThemeChangedLevel;
    // Copies the pointers only, so the record and the new run share the same Reward objects.
    gs->UncollectedRewards = UncollectedRewards;
    gs->GameStatistics = std::make_shared<Statistics::GameStatistics>(-1);
    return gs;
}

// Only a text that is no JSON object is refused. The results of the single reads are not checked,
// so a missing member does not cost the whole record.
std::optional<LegacyPlayer> LegacyPlayer::FromJson(std::string_view text) {
    const std::optional<SaveJsonDocument> d = SaveJsonDocument::Parse(WithoutByteOrderMark(text));
    if (!d || !d->IsObject(SaveJsonDocument::Root())) {
        return std::nullopt;
    }
    const SaveJsonDocument::Index root = SaveJsonDocument::Root();
    LegacyPlayer player;
    d->Read(root, "CloudUserId", player.CloudUserId);
    d->Read(root, "LegacyUserId", player.LegacyUserId);
    d->Read(root, "StartTimestamp", player.StartTimestamp);
    player.StartServerTimestamp = ReadOptionalLong(*d, "StartServerTimestamp");
    d->Read(root, "ClientVersion", player.ClientVersion);
    d->Read(root, "LastSessionStartTimestamp", player.LastSessionStartTimestamp);
    d->Read(root, "Platform", player.Platform);
    d->Read(root, "PlatformVersion", player.PlatformVersion);
    return player;
}

std::string LegacyPlayer::ToString() const {
    return "[Player CloudUserId=" + CloudUserId + ", LegacyUserId=" + LegacyUserId +
           ", StartTimestamp=" + std::to_string(StartTimestamp) +
           ", StartServerTimestamp=" + (StartServerTimestamp ? std::to_string(*StartServerTimestamp) : std::string()) +
           "ClientVersion=" + ClientVersion +
           ", LastSessionStartTimestamp=" + std::to_string(LastSessionStartTimestamp) + "]";
}

// As with the player record, single members may be missing. Data is taken over as plain text and
// not looked into; damage in it shows only when FromLegacyCloud parses it.
std::optional<LegacyGameProgress> LegacyGameProgress::FromJson(std::string_view text) {
    const std::optional<SaveJsonDocument> d = SaveJsonDocument::Parse(WithoutByteOrderMark(text));
    if (!d || !d->IsObject(SaveJsonDocument::Root())) {
        return std::nullopt;
    }
    const SaveJsonDocument::Index root = SaveJsonDocument::Root();
    LegacyGameProgress progress;
    d->Read(root, "Type", progress.Type);
    d->Read(root, "CloudUserId", progress.CloudUserId);
    d->Read(root, "LegacyUserId", progress.LegacyUserId);
    progress.LastSyncTimestamp = ReadOptionalLong(*d, "LastSyncTimestamp");
    d->Read(root, "LastClientSyncTimestamp", progress.LastClientSyncTimestamp);
    d->Read(root, "Data", progress.Data);
    return progress;
}

// Gives the length of Data instead of its content, which is a whole save and would swamp a log
// line.
std::string LegacyGameProgress::ToString() const {
    return "[GameProgress CloudUserId=" + CloudUserId + ", LegacyUserId=" + LegacyUserId +
           ", LastSyncTimestamp=" + (LastSyncTimestamp ? std::to_string(*LastSyncTimestamp) : std::string()) +
           ", LastClientSyncTimestamp=" + std::to_string(LastClientSyncTimestamp) +
           ", Type=" + std::to_string(static_cast<int>(Type)) + ", Data (length):" + std::to_string(Data.size()) + "]";
}

std::shared_ptr<Progress> Progress::FromLegacyGameState(const LegacyGameState& legacy) {
    auto progress = std::make_shared<Progress>();
    // Inside Progress the bare name MetaState means the data member, so the type needs its
    // namespace.
    std::shared_ptr<Persistence::MetaState> metaState = legacy.ToMetaState();
    std::shared_ptr<GameState> gameState = legacy.ToGameState();
    // The event list is empty because the old record knows no live events. The header members
    // below are assigned after Fill, so the record's own version and start time are what remains.
    progress->Fill(gameState, metaState, {}, Service::TimeController::Instance().GetTimestamp());
    progress->SavegameVersion = legacy.SavegameVersion;
    progress->StartTimestamp = legacy.StartTimestamp;
    progress->ClientVersion = std::string(AppInfo::VersionString);
    progress->Platform = std::string(PlatformName);
    return progress;
}

// Takes the ids and header from the player record and only the sync time and Data from the
// progress record. Returns null, with the reason in error, when Data is no legacy game state. Fill
// is not used, so LastClientSyncTimestamp stays the time stored in the cloud instead of becoming
// the present one.
std::shared_ptr<Progress> Progress::FromLegacyCloud(const LegacyPlayer& player, const LegacyGameProgress& gameProgress,
                                                    std::string* error) {
    const std::optional<LegacyGameState> legacy = LegacyGameState::FromJson(gameProgress.Data, error);
    if (!legacy) {
        return nullptr;
    }
    auto progress = std::make_shared<Progress>();
    progress->CloudUserId = player.CloudUserId;
    progress->LegacyUserId = player.LegacyUserId;
    progress->StartTimestamp = player.StartTimestamp;
    progress->ClientVersion = player.ClientVersion;
    progress->LastSessionStartTimestamp = player.LastSessionStartTimestamp;
    progress->Platform = player.Platform;
    progress->LastClientSyncTimestamp = gameProgress.LastClientSyncTimestamp;
    progress->DefaultGameState = legacy->ToGameState();
    progress->MetaState = legacy->ToMetaState();
    // The stored version goes over unraised, so the current ladder starts from it.
    progress->SavegameVersion = legacy->SavegameVersion;
    return progress;
}

} // namespace Game::Persistence
