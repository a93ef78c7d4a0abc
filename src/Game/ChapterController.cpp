/*
 * Turns the account's collected chapters into five price and offline values and runs the claim of
 * a new chapter. Rebuild derives the list of booked bonuses from the account, AddChapterReward
 * adds one to it, and Fold computes the values from that list; RecalculateChapterRewards folds and
 * also tells the listeners. A claim starts in CollectChapter, passes through Show for the visible
 * and then the hidden reward, and ends in EndCollecting. The chapter must be recorded in the
 * account before its reward is applied, because AddChapterReward checks the bonus against the
 * collected chapters.
 */
#include "Game/ChapterController.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Game {

ChapterController* ChapterController::Instance = nullptr;

namespace {

RewardModel Bonus(std::string key, double value) {
    RewardModel model;
    model.RewardType = RewardType::ChapterReward;
    model.StringValue = std::move(key);
    model.NumValue = value;
    return model;
}

RewardModel Premium(double amount) {
    RewardModel model;
    model.RewardType = RewardType::Premium;
    model.NumValue = amount;
    return model;
}

RewardModel Items(std::string boostType, double amount) {
    RewardModel model;
    model.RewardType = RewardType::BoostItem;
    model.StringValue = std::move(boostType);
    model.NumValue = amount;
    return model;
}

// Each entry holds the chapter number, the visible reward and an optional hidden one. The
// reduction values are factors that Fold multiplies, not amounts taken off: 0.1 leaves a tenth of
// the price. Chapters 2, 6 and 11 carry the same key and value, which is why AddChapterReward
// counts equal bonuses instead of looking for one.
std::vector<ChapterReward> MakeChapters() {
    const std::optional<RewardModel> none;
    return {
        {1, Bonus("UnlockAutoMerge", -1.0), none},
        {2, Bonus("OfflineTimeSeconds", 7200.0), Items("ItemDamageTimesTwo", 1.0)},
        {3, Premium(300.0), Items("ItemAutoCollect", 3.0)},
        {4, Bonus("AddBallPriceReduction", 0.01), none},
        {5, Bonus("LevelUpPriceReduction", 0.1), Items("ItemGhostSpark", 1.0)},
        {6, Bonus("OfflineTimeSeconds", 7200.0), Items("ItemAutoSpeedup", 1.0)},
        {7, Bonus("UpgradesPriceReduction", 0.5), none},
        {8, Bonus("AddBallPriceReduction", 0.01), Items("ItemAutoCollect", 3.0)},
        {9, Premium(1500.0), none},
        {10, Bonus("LevelUpPriceReduction", 0.1), Items("ItemDamageTimesTwo", 1.0)},
        {11, Bonus("OfflineTimeSeconds", 7200.0), none},
        {12, Premium(1000.0), Items("ItemGhostSpark", 3.0)},
        {13, Premium(1000.0), Items("ItemSparkDrill", 3.0)},
        {14, Premium(1000.0), Items("ItemSparkSpawner", 3.0)},
        {15, Premium(1000.0), Items("ItemGhostSpark", 3.0)},
        {16, Premium(1000.0), Items("ItemSparkDrill", 3.0)},
        {17, Premium(1000.0), Items("ItemSparkSpawner", 3.0)},
        {18, Premium(1000.0), Items("ItemGhostSpark", 3.0)},
        {19, Premium(1000.0), Items("ItemSparkDrill", 3.0)},
        {20, Premium(1000.0), Items("ItemSparkSpawner", 3.0)},
    };
}

// Keep these keys in step with MakeChapters and Fold. A key missing here skips the duplicate check
// in AddChapterReward and is booked every time it is applied.
bool IsKnownBonus(std::string_view key) {
    return key == "UnlockAutoMerge" || key == "OfflineTimeSeconds" || key == "AddBallPriceReduction" ||
           key == "LevelUpPriceReduction" || key == "UpgradesPriceReduction";
}

std::string KeyOf(const Reward& reward) {
    const std::string* key = std::get_if<std::string>(&reward.ParameterOne);
    return key != nullptr ? *key : std::string();
}

// Accepts the three number types a reward may hold. Without a number it gives -1, the value that
// the UnlockAutoMerge entry carries, so such a reward still compares equal to it.
double ValueOf(const Reward& reward) {
    if (const double* value = std::get_if<double>(&reward.Value)) {
        return *value;
    }
    if (const int64_t* value = std::get_if<int64_t>(&reward.Value)) {
        return static_cast<double>(*value);
    }
    if (const int32_t* value = std::get_if<int32_t>(&reward.Value)) {
        return *value;
    }
    return -1.0;
}

// A chapter's banner: chapter n begins at level 100 × (n − 1).
std::string ChapterBanner(int level) {
    // Whole-number division picks the chapter: level 300 gives 3, plus 1 makes chapter IV. A
    // missing translation shows the key itself.
    return "<smallcaps>" + Library::Loca::Get("Progress/ChapterViewTitle").value_or("Progress/ChapterViewTitle") + " " +
           Format::RomanNumeral(level / ChapterReward::LevelsPerChapter + 1) + "</smallcaps>";
}

} // namespace

// The neutral controller is never initialized, so its values stay at no automatic merging, no
// extra seconds and factors of 1, and callers need no null check.
const ChapterController& ChapterController::Current() {
    static const ChapterController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

ChapterController::ChapterController() : _chapterRewards(MakeChapters()) {}

// Both registrations hold a pointer to this controller and must end with it. Ceremonies still open
// are handled by _life, which expires together with the members.
ChapterController::~ChapterController() {
    if (_subscribed) {
        EventBus::OnLevelStartedDelayed.Remove(this, &ChapterController::OnLevelStarted);
    }
    if (_following) {
        Run::Unfollow(this);
    }
}

void ChapterController::FollowRun() {
    if (_following) {
        return;
    }
    _following = true;
    Run::Follow(this, [this] { Rebuild(Persistence::MetaState::Instance.get()); });
}

void ChapterController::Initialize(const Persistence::MetaState* metaState) {
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnLevelStartedDelayed.Add(this, &ChapterController::OnLevelStarted);
    }
    // Rebuild sets the values silently; the next call folds the same list again, with the same
    // result, and sends the events.
    Rebuild(metaState);
    RecalculateChapterRewards();
}

// The pointer leads into _chapterRewards, which is filled by the constructor and not changed
// afterwards, so it holds as long as the controller does.
const ChapterReward* ChapterController::FindChapter(int chapter) const {
    const auto found = std::find_if(_chapterRewards.begin(), _chapterRewards.end(),
                                    [chapter](const ChapterReward& each) { return each.Chapter == chapter; });
    return found != _chapterRewards.end() ? &*found : nullptr;
}

// Starts from an empty list, so bonuses of a previous account do not linger; a null account leaves
// the neutral values. Only lasting bonuses are taken up, since premium currency and items are paid
// once and must not return with each rebuild.
void ChapterController::Rebuild(const Persistence::MetaState* metaState) {
    _activeChapterRewards.clear();
    if (metaState != nullptr) {
        for (const ChapterReward& chapter : _chapterRewards) {
            if (chapter.IsRewarded(metaState) && chapter.VisibleRewardModel.RewardType == RewardType::ChapterReward) {
                _activeChapterRewards.push_back(Reward::FromRewardModel(chapter.VisibleRewardModel, false));
            }
        }
    }
    Fold();
}

void ChapterController::AddChapterReward(const Reward& reward, bool recalculate) {
    if (reward.RewardType != RewardType::ChapterReward) {
        return;
    }
    const std::string key = KeyOf(reward);
    const double value = ValueOf(reward);
    if (IsKnownBonus(key)) {
        const auto same = [&](const RewardModel& model) {
            return model.RewardType == RewardType::ChapterReward && model.StringValue == key && model.NumValue == value;
        };
        const Persistence::MetaState* metaState = Persistence::MetaState::Instance.get();
        // Compares how many collected chapters carry this bonus with how often it is booked. With
        // chapters 2 and 6 collected and one 7200-second bonus booked, 1 is below 2 and the new
        // one is accepted; applying it again finds 2 of 2 and is turned away.
        const auto collected = std::count_if(_chapterRewards.begin(), _chapterRewards.end(), [&](const auto& chapter) {
            return chapter.IsRewarded(metaState) && same(chapter.VisibleRewardModel);
        });
        const auto booked =
            std::count_if(_activeChapterRewards.begin(), _activeChapterRewards.end(),
                          [&](const auto& active) { return KeyOf(*active) == key && ValueOf(*active) == value; });
        if (booked >= collected) {
            Platform::Log::Info("Chapter reward " + key + " is counted already");
            return;
        }
    }
    _activeChapterRewards.push_back(std::make_shared<Reward>(reward));
    // Without recalculation the five values stay as they were until the next fold.
    if (recalculate) {
        RecalculateChapterRewards();
    }
}

std::string ChapterController::GetTitle(std::string_view kind, double value) {
    return ChapterReward::GetTitle(kind, value);
}

std::string ChapterController::GetDescription(std::string_view kind, double value) {
    return ChapterReward::GetDescription(kind, value);
}

// Resets all five values first, so repeated calls do not pile up. Factors multiply and seconds
// add: chapters 5 and 10 give 0.1 × 0.1 = 0.01 for level-ups, and chapters 2, 6 and 11 give 21600
// seconds.
void ChapterController::Fold() {
    IsAutoMergeUnlocked = false;
    OfflineTimeSeconds = 0;
    AddBallPriceFactor = 1.0;
    LevelUpBallPriceFactor = 1.0;
    UpgradesCostFactor = 1.0;
    for (const auto& reward : _activeChapterRewards) {
        const std::string key = KeyOf(*reward);
        const double value = ValueOf(*reward);
        if (key == "UnlockAutoMerge") {
            IsAutoMergeUnlocked = true;
        } else if (key == "OfflineTimeSeconds") {
            OfflineTimeSeconds += static_cast<int64_t>(std::nearbyint(static_cast<float>(value)));
        } else if (key == "AddBallPriceReduction") {
            AddBallPriceFactor *= value;
        } else if (key == "LevelUpPriceReduction") {
            LevelUpBallPriceFactor *= value;
        } else if (key == "UpgradesPriceReduction") {
            UpgradesCostFactor *= value;
        } else {
            Platform::Log::Warning("Don't know how to interpret chapter reward " + key);
        }
    }
}

void ChapterController::RecalculateChapterRewards() {
    Fold();
    // The local shared pointer keeps the state alive while the listeners run, even if one of them
    // replaces the current run.
    if (const std::shared_ptr<GameState> gameState = GameState::Instance) {
        EventBus::GameStateChanged(*gameState);
        EventBus::MoneyChanged(gameState->Money, true);
    }
}

void ChapterController::OnLevelStarted() {
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    const std::shared_ptr<Persistence::MetaState> metaState = Persistence::MetaState::Instance;
    if (gameState == nullptr || metaState == nullptr || gameState->IsEvent()) {
        return;
    }
    for (const ChapterReward& chapter : _chapterRewards) {
        // Goes by the highest level reached, not the current one, so a waiting chapter is still
        // pointed out while the current level is lower.
        if (!chapter.IsRewarded(metaState.get()) && chapter.UnlockLevel() <= gameState->MaxLevelReached) {
            _isHighlighting = true;
            if (PresentationPort::Instance != nullptr) {
                PresentationPort::Instance->HighlightPathToChapters();
            }
        }
    }
    EventBus::ChaptersChanged();
    const int level = gameState->CurrentLevel;
    // The lower bound excludes level 0, which the remainder test alone would let through.
    if (level >= 2 && level % ChapterReward::LevelsPerChapter == 0 && gameState->NumAscensions >= 1 &&
        PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->ShowBanderoleExplicitly(ChapterBanner(level), std::string());
    }
}

// Every check comes before the first change, so a refused claim leaves the account and the run
// untouched. An accepted one returns true once it has started; with screens its ceremonies may
// still be open then.
bool ChapterController::CollectChapter(int chapter, std::function<void()> onVisibleCollected) {
    const ChapterReward* entry = FindChapter(chapter);
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    const std::shared_ptr<Persistence::MetaState> metaState = Persistence::MetaState::Instance;
    if (entry == nullptr || gameState == nullptr || metaState == nullptr || gameState->IsEvent() || _isCollecting ||
        !entry->IsUnlocked(gameState.get()) || entry->IsRewarded(metaState.get())) {
        return false;
    }
    _isCollecting = true;
    EventBus::ChapterRewardStart();
    const std::shared_ptr<Reward> visible = Reward::FromRewardModel(entry->VisibleRewardModel, false);
    const std::shared_ptr<Reward> hidden =
        entry->HiddenRewardModel.has_value() ? Reward::FromRewardModel(*entry->HiddenRewardModel, false) : nullptr;
    // The chapter and its rewards are saved together: the rewards wait among the run's pending ones (marked as
    // shown, so no floater offers them now) until their ceremonies apply them.
    metaState->RewardedChapters.push_back(chapter);
    // The hidden entry is null for a chapter with a single reward, such as chapter 1.
    for (const auto& reward : {visible, hidden}) {
        if (reward != nullptr) {
            reward->IsBeingDisplayed = true;
            gameState->UncollectedRewards.push_back(reward);
        }
    }
    // The callback may run after the controller or the run has gone. Weak pointers let it notice
    // that without keeping either alive, and life must be checked before any member is touched.
    const std::weak_ptr<int> life = _life;
    const std::weak_ptr<GameState> keptIn = gameState;
    Show(visible, [this, life, keptIn, hidden, onVisibleCollected = std::move(onVisibleCollected)] {
        if (life.expired()) {
            return;
        }
        if (onVisibleCollected) {
            onVisibleCollected();
        }
        if (hidden == nullptr) {
            EndCollecting(false);
            return;
        }
        // The hidden reward's ceremony keeps it among the pending rewards of whichever run is playing now.
        if (const std::shared_ptr<GameState> state = keptIn.lock(); state != nullptr && state != GameState::Instance) {
            // Removes this very object, as shared pointers compare by address; otherwise the
            // reward would stay pending in the earlier run as well.
            std::erase(state->UncollectedRewards, hidden);
        }
        Show(hidden, [this, life] {
            if (!life.expired()) {
                EndCollecting(true);
            }
        });
    });
    return true;
}

// The continuation has to be called in the end, because only EndCollecting clears _isCollecting
// and until then further claims are refused. Without screens it runs inside this call, so the
// whole claim is over before CollectChapter returns.
void ChapterController::Show(const std::shared_ptr<Reward>& reward, std::function<void()> then) {
    if (PresentationPort::Instance != nullptr) {
        PresentationPort::Instance->ShowRewardCeremony(reward, std::move(then), std::string());
        return;
    }
    // No screens: the reward is granted at once and the claim goes on.
    reward->Apply();
    then();
}

void ChapterController::EndCollecting(bool hadHiddenReward) {
    // Cleared before the event, so that listeners find the claim finished and may start the next
    // one.
    _isCollecting = false;
    EventBus::ChaptersChanged();
    if (hadHiddenReward) {
        SetHighlightSatisfied();
    }
}

} // namespace Game
