/*
 * Turns counters kept in the running game and its save into achievement levels and reports each
 * rise to the game services. Bus events and the direct purchase and skill calls are the triggers;
 * some are evaluated at once, others after a delay through After. They all end in
 * ProcessAchievements, which compares the level computed by the table row with the stored or
 * in-flight one and sends the difference. The answer, not the sending, writes the new level into
 * the save's record. Initialize has to run on a loaded MetaState first, because without that
 * record nothing is sent.
 */
#include "Service/Achievements/AchievementsControllerImpl.h"

#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/Events/EventStatusController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Run.h"
#include "Game/SocialController.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Tween/Tweens.h"

#include <algorithm>
#include <array>

namespace Service::Achievements {

namespace {

using T = AchievementType;

// Integer division drops the started step and the result stops at 10, the MaxLevel of the rows
// that use it: with a step of 15, a value of 47 gives 3 and 400 gives 10, not 26.
int Tiers(int64_t value, int64_t step) {
    return static_cast<int>(std::min<int64_t>(value / step, 10));
}
int Flag(bool condition) {
    return condition ? 1 : 0;
}

// The pointer is borrowed from Instance and owns nothing, so callers fetch it anew for each use
// instead of keeping it across a delay or a pending report.
Game::Persistence::MetaState* Meta() {
    return Game::Persistence::MetaState::Instance.get();
}

// Null when either the MetaState or its statistics are missing, so callers need a single check.
Game::Persistence::Statistics::MetaStatistics* Statistics() {
    Game::Persistence::MetaState* meta = Meta();
    return meta != nullptr ? meta->MetaStatistics.get() : nullptr;
}

// The video boosts running at once; the ads-free bundle runs all five.
int64_t ActiveBoostCount() {
    const Game::BoostController& boosts = Game::BoostController::Current();
    if (boosts.IsBoostTypeActive(Game::BoostType::AdsFreeBoosts5d)) {
        return 5;
    }
    int64_t count = 0;
    // The bundle's own type is not in this list, so the sum ends at 5 at most, which is exactly
    // the Goal of the AllBoostsActive row.
    for (const Game::BoostType type :
         {Game::BoostType::AutoCollect, Game::BoostType::SpeedUp, Game::BoostType::DamageTimesTwo,
          Game::BoostType::MoneyTimesTwo, Game::BoostType::ProlongOfflineTime}) {
        count += boosts.IsBoostTypeActive(type) ? 1 : 0;
    }
    return count;
}

// The views point at the string literals of the table rows, so they stay valid after the vector is
// gone. Initialize hands them to the save's record, which makes a row's Name a storage key:
// renaming one would detach it from the level already stored.
std::vector<std::string_view> Names() {
    std::vector<std::string_view> names;
    for (const AchievementConfig& config : AchievementsControllerImpl::Table()) {
        names.push_back(config.Name);
    }
    return names;
}

} // namespace

// Two rows step past what their rule can reach: "reach level 1200" and "ten repeats of an event" are a single
// condition each, so they are one step on the console, not ten, or they could never be completed.
const std::vector<AchievementConfig>& AchievementsControllerImpl::Table() {
    // Built on the first call and never changed, so the pointers Find returns stay valid. In
    // one-step rows the rule and Goal state the same threshold twice and must change together: for
    // ClearLevelsTotal4 a value of 249999 gives 0 and 250000 gives 1, matching its Goal. In tiered
    // rows MaxLevel must equal the cap inside the rule. TestingReachLevel has no row.
    static const std::vector<AchievementConfig> table = {
        {T::ReachLevel1, "ReachLevel1", "velmora_reach_level_1", 10, [](int64_t v) { return Tiers(v, 15); }},
        {T::ReachLevel2, "ReachLevel2", "velmora_reach_level_2", 10, [](int64_t v) { return Tiers(v, 40); }},
        {T::ReachLevel3, "ReachLevel3", "velmora_reach_level_3", 10, [](int64_t v) { return Tiers(v, 80); }},
        {T::ReachLevel4, "ReachLevel4", "velmora_reach_level_4", 1, [](int64_t v) { return Flag(v >= 1200); }, 1200},
        {T::ClearLevelsTotal1, "ClearLevelsTotal1", "velmora_clear_levels_1", 10,
         [](int64_t v) { return Tiers(v, 100); }},
        {T::ClearLevelsTotal2, "ClearLevelsTotal2", "velmora_clear_levels_2", 10,
         [](int64_t v) { return Tiers(v, 1000); }},
        {T::ClearLevelsTotal3, "ClearLevelsTotal3", "velmora_clear_levels_3", 10,
         [](int64_t v) { return Tiers(v, 5000); }},
        {T::ClearLevelsTotal4, "ClearLevelsTotal4", "velmora_clear_levels_4", 1,
         [](int64_t v) { return Flag(v > 249999); }, 250000},
        {T::ClearThreeEvents, "ClearThreeEvents", "velmora_clear_three_events", 3,
         [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, 3)); }},
        {T::PurchaseUpgrades1, "PurchaseUpgrades1", "velmora_upgrades_1", 10, [](int64_t v) { return Tiers(v, 100); }},
        {T::PurchaseUpgrades2, "PurchaseUpgrades2", "velmora_upgrades_2", 10, [](int64_t v) { return Tiers(v, 5000); }},
        {T::PurchaseUpgrades3, "PurchaseUpgrades3", "velmora_upgrades_3", 1, [](int64_t v) { return Flag(v > 249999); },
         250000},
        {T::AnyIapPurchase1, "AnyIapPurchase1", "velmora_purchase_1", 1, [](int64_t v) { return Flag(v > 0); }, 1},
        {T::AnyIapPurchase2, "AnyIapPurchase2", "velmora_purchase_2", 1, [](int64_t v) { return Flag(v > 4); }, 5},
        {T::WatchAds1, "WatchAds1", "velmora_watch_ads_1", 1, [](int64_t v) { return Flag(v > 9); }, 10},
        {T::WatchAds2, "WatchAds2", "velmora_watch_ads_2", 1, [](int64_t v) { return Flag(v >= 100); }, 100},
        {T::AllBoostsActive, "AllBoostsActive", "velmora_all_boosts", 1, [](int64_t v) { return Flag(v > 4); }, 5},
        {T::PurchaseLevelUps1, "PurchaseLevelUps1", "velmora_level_ups_1", 10, [](int64_t v) { return Tiers(v, 100); }},
        {T::PurchaseLevelUps2, "PurchaseLevelUps2", "velmora_level_ups_2", 10,
         [](int64_t v) { return Tiers(v, 1000); }},
        {T::PurchaseLevelUps3, "PurchaseLevelUps3", "velmora_level_ups_3", 1,
         [](int64_t v) { return Flag(v > 249999); }, 250000},
        {T::PickSkills1, "PickSkills1", "velmora_pick_skills_1", 10, [](int64_t v) { return Tiers(v, 10); }},
        {T::PickSkills2, "PickSkills2", "velmora_pick_skills_2", 10, [](int64_t v) { return Tiers(v, 50); }},
        {T::PickSkills3, "PickSkills3", "velmora_pick_skills_3", 1, [](int64_t v) { return Flag(v > 4999); }, 5000},
        {T::NumEventRepetitions, "NumEventRepetitions", "velmora_event_repetitions", 1,
         [](int64_t v) { return Flag(v > 9); }, 10},
        {T::NumRestarts, "NumRestarts", "velmora_restarts", 1, [](int64_t v) { return Flag(v > 9); }, 10},
    };
    return table;
}

// Reads the live state without sending or storing anything. A missing game state, MetaState or
// statistics object yields 0 rather than an error, so it can be called before a save is loaded.
int64_t AchievementsControllerImpl::Counter(AchievementType type) {
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    const Game::Persistence::MetaState* meta = Meta();
    const auto* statistics = Statistics();
    switch (type) {
    case T::ReachLevel1:
    case T::ReachLevel2:
    case T::ReachLevel3:
    case T::ReachLevel4:
        return state != nullptr ? state->MaxLevelReached : 0;
    case T::ClearLevelsTotal1:
    case T::ClearLevelsTotal2:
    case T::ClearLevelsTotal3:
    case T::ClearLevelsTotal4:
        // A level that is reached is not yet cleared, hence the minus one: a stored total of 240
        // and a highest level of 61 give 300, which is level 3 of ClearLevelsTotal1.
        // OnLevelStartedDelayed computes the same sum, and the two must stay alike or the shown
        // progress would differ from what is reported.
        return statistics != nullptr && state != nullptr ? statistics->TotalLevelsCleared + state->MaxLevelReached - 1
                                                         : 0;
    case T::PurchaseUpgrades1:
    case T::PurchaseUpgrades2:
    case T::PurchaseUpgrades3:
        return statistics != nullptr ? statistics->NumUpgradesPurchased : 0;
    case T::AnyIapPurchase1:
    case T::AnyIapPurchase2:
        return meta != nullptr ? meta->NumPurchases : 0;
    case T::WatchAds1:
    case T::WatchAds2:
        return meta != nullptr ? meta->NumAdsWatched : 0;
    case T::AllBoostsActive:
        return ActiveBoostCount();
    case T::PurchaseLevelUps1:
    case T::PurchaseLevelUps2:
    case T::PurchaseLevelUps3:
        return statistics != nullptr ? statistics->NumBallLevelUps : 0;
    case T::PickSkills1:
    case T::PickSkills2:
    case T::PickSkills3:
        return statistics != nullptr ? statistics->NumSkillsPicked : 0;
    case T::NumEventRepetitions: {
        int64_t mostRepeats = 0;
        if (const Game::Persistence::Progress* root = Game::Run::Root().get()) {
            for (const auto& event : root->EventStates) {
                if (event != nullptr) {
                    mostRepeats = std::max<int64_t>(mostRepeats, event->NumRepeats);
                }
            }
        }
        return mostRepeats;
    }
    case T::NumRestarts:
        return statistics != nullptr ? statistics->NumRestarts : 0;
    case T::TestingReachLevel:
    case T::ClearThreeEvents:
        break;
    }
    return 0;
}

// Null for a type without a row, such as TestingReachLevel; callers must check before using the
// result.
const AchievementConfig* AchievementsControllerImpl::Find(AchievementType type) {
    for (const AchievementConfig& config : Table()) {
        if (config.Type == type) {
            return &config;
        }
    }
    return nullptr;
}

// _alive holds a pointer to this controller and is what delayed calls and report answers watch
// through weak pointers. Each handler added here needs its matching Remove in the destructor, or
// the bus would go on calling a destroyed object. Level-up, skill and upgrade purchases are not
// subscribed to; they arrive through the interface's methods.
AchievementsControllerImpl::AchievementsControllerImpl() : _alive(std::make_shared<AchievementsControllerImpl*>(this)) {
    EventBus::OnLevelStartedDelayed.Add(this, &AchievementsControllerImpl::OnLevelStartedDelayed);
    EventBus::OnIapProcessingFinished.Add(this, &AchievementsControllerImpl::OnIapProcessingFinished);
    EventBus::OnAdEarnedReward.Add(this, &AchievementsControllerImpl::OnAdEarnedReward);
    EventBus::OnBoostsChanged.Add(this, &AchievementsControllerImpl::OnBoostsChanged);
    EventBus::OnEventStatusChanged.Add(this, &AchievementsControllerImpl::OnEventStatusChanged);
    EventBus::OnAscended.Add(this, &AchievementsControllerImpl::OnAscended);
}

// The pointer behind _alive is cleared before anything else, so a callback that already holds a
// locked copy finds null, and one that locks later gets nothing.
AchievementsControllerImpl::~AchievementsControllerImpl() {
    *_alive = nullptr;
    EventBus::OnLevelStartedDelayed.Remove(this, &AchievementsControllerImpl::OnLevelStartedDelayed);
    EventBus::OnIapProcessingFinished.Remove(this, &AchievementsControllerImpl::OnIapProcessingFinished);
    EventBus::OnAdEarnedReward.Remove(this, &AchievementsControllerImpl::OnAdEarnedReward);
    EventBus::OnBoostsChanged.Remove(this, &AchievementsControllerImpl::OnBoostsChanged);
    EventBus::OnEventStatusChanged.Remove(this, &AchievementsControllerImpl::OnEventStatusChanged);
    EventBus::OnAscended.Remove(this, &AchievementsControllerImpl::OnAscended);
}

// Has to run after the save is loaded: without a MetaState it returns and changes nothing. An
// existing record is kept and only handed the current row names. Triggers that came before the
// record existed are not queued, but the counters are running totals, so the next trigger offers
// the full level.
void AchievementsControllerImpl::Initialize() {
    Game::Persistence::MetaState* meta = Meta();
    if (meta == nullptr) {
        return;
    }
    if (meta->Achievements == nullptr) {
        meta->Achievements = std::make_shared<Game::Persistence::AchievementProgress>();
    }
    const std::vector<std::string_view> names = Names();
    meta->Achievements->EnsureTypes(names);
    // Reports of a run before a load belong to that run.
    _inFlight.clear();
}

// 0 stands for no pending report, which leaves the stored level in charge when ProcessAchievements
// takes the larger of the two.
int AchievementsControllerImpl::InFlightLevel(AchievementType type) const {
    const auto found = _inFlight.find(type);
    return found != _inFlight.end() ? found->second : 0;
}

// Takes the counter value once for a group of types that share it. Example for ReachLevel1 with a
// step of 15: value 75 gives level 5; if level 2 is stored and level 4 is in flight, the base is
// 4, one step is sent and 5 becomes the level in flight.
void AchievementsControllerImpl::ProcessAchievements(int64_t value, const std::vector<AchievementType>& types) {
    Game::Persistence::MetaState* meta = Meta();
    if (meta == nullptr || meta->Achievements == nullptr) {
        return;
    }
    for (const AchievementType type : types) {
        const AchievementConfig* config = Find(type);
        if (config == nullptr) {
            continue;
        }
        const int newLevel = config->CalculateCurrentLevel(value);
        const int reported = meta->Achievements->GetLevel(config->Name);
        const int base = std::max(reported, InFlightLevel(type));
        // A counter that has fallen gives a lower level and is skipped, so the increment sent is
        // always positive. Without a SocialController nothing is marked as in flight, which keeps
        // the steps open for a later trigger.
        if (base >= newLevel || Game::SocialController::Instance == nullptr) {
            continue;
        }
        // Must be set before the report goes out: if the answer came within the call, a mark set
        // afterwards would never be erased and would block these steps until the next Initialize.
        _inFlight[type] = newLevel;
        const std::weak_ptr<AchievementsControllerImpl*> alive = _alive;
        Game::SocialController::Instance->ReportAchievement(
            std::string(config->GameServicesId), newLevel - base, [alive, type, newLevel](bool success) {
                const std::shared_ptr<AchievementsControllerImpl*> self = alive.lock();
                if (self == nullptr || *self == nullptr) {
                    return;
                }
                AchievementsControllerImpl& controller = **self;
                // A higher report for the same type may have been sent meanwhile. If 4 is answered
                // while 5 is pending, the mark stays at 5, otherwise the next trigger would send
                // the fifth step twice.
                if (controller.InFlightLevel(type) == newLevel) {
                    controller._inFlight.erase(type);
                }
                // Both are looked up again instead of being captured, because the MetaState may
                // have been replaced or dropped while the report was under way.
                Game::Persistence::MetaState* state = Meta();
                const AchievementConfig* answered = Find(type);
                // The stored level only rises here: when the answer for 5 arrives before the one
                // for 4, the late one changes nothing. A failure stores nothing either, so the old
                // level remains the base once the mark is gone.
                if (success && state != nullptr && state->Achievements != nullptr && answered != nullptr &&
                    state->Achievements->GetLevel(answered->Name) < newLevel) {
                    state->Achievements->SetLevelReported(answered->Name, newLevel);
                }
            });
    }
}

// Runs a member step later unless the controller is destroyed first; the weak pointer does not
// prolong its life. The wait ignores the time scale, so a paused or sped-up game does not alter
// it. Calls are not merged here: handlers that want one evaluation per burst keep their own
// waiting flag.
void AchievementsControllerImpl::After(float seconds, void (AchievementsControllerImpl::*step)()) {
    const std::weak_ptr<AchievementsControllerImpl*> alive = _alive;
    Platform::Tweens::DelayedCall(seconds, [alive, step] {
        if (const std::shared_ptr<AchievementsControllerImpl*> self = alive.lock();
            self != nullptr && *self != nullptr) {
            ((**self).*step)();
        }
    }).SetIgnoreTimeScale(true);
}

// Evaluates at once, without After. The reach-level types need just the game state, while the
// cleared total also needs statistics and is left out when they are missing.
void AchievementsControllerImpl::OnLevelStartedDelayed() {
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    ProcessAchievements(state->MaxLevelReached, {T::ReachLevel1, T::ReachLevel2, T::ReachLevel3, T::ReachLevel4});
    if (const auto* statistics = Statistics()) {
        ProcessAchievements(statistics->TotalLevelsCleared + state->MaxLevelReached - 1,
                            {T::ClearLevelsTotal1, T::ClearLevelsTotal2, T::ClearLevelsTotal3, T::ClearLevelsTotal4});
    }
}

// The arguments are not used: the step reads NumPurchases when the delay ends, so whatever was
// booked by then is counted. Several purchases arm several steps, and the later ones send nothing
// unless the level has risen again.
void AchievementsControllerImpl::OnIapProcessingFinished(const Platform::StoreProduct*,
                                                         const Service::InAppPurchases::IapProduct*,
                                                         const Platform::StorePurchaseEvent*) {
    After(PurchaseDelaySeconds, &AchievementsControllerImpl::ProcessPurchases);
}

void AchievementsControllerImpl::ProcessPurchases() {
    if (Game::Persistence::MetaState* meta = Meta()) {
        ProcessAchievements(meta->NumPurchases, {T::AnyIapPurchase1, T::AnyIapPurchase2});
    }
}

// Works like the purchase handler: the placement does not matter, and NumAdsWatched is read when
// the delay is over.
void AchievementsControllerImpl::OnAdEarnedReward(std::string_view) {
    After(AdDelaySeconds, &AchievementsControllerImpl::ProcessAds);
}

void AchievementsControllerImpl::ProcessAds() {
    if (Game::Persistence::MetaState* meta = Meta()) {
        ProcessAchievements(meta->NumAdsWatched, {T::WatchAds1, T::WatchAds2});
    }
}

// The first change opens the window and further ones inside it are absorbed. Five boosts started
// within five seconds lead to one evaluation, which sees them all.
void AchievementsControllerImpl::OnBoostsChanged() {
    if (_waitingForBoostsUpdate) {
        return;
    }
    _waitingForBoostsUpdate = true;
    After(BoostsDelaySeconds, &AchievementsControllerImpl::ProcessBoosts);
}

// The flag is lowered first, so a change raised while this runs opens a new window. The count is
// taken now, so a boost that ended during the wait no longer counts.
void AchievementsControllerImpl::ProcessBoosts() {
    _waitingForBoostsUpdate = false;
    ProcessAchievements(ActiveBoostCount(), {T::AllBoostsActive});
}

void AchievementsControllerImpl::OnEventStatusChanged(std::string_view, Game::Events::EventStatus) {
    if (_waitingForEventsUpdate) {
        return;
    }
    _waitingForEventsUpdate = true;
    After(EventsDelaySeconds, &AchievementsControllerImpl::ProcessEvents);
}

void AchievementsControllerImpl::ProcessEvents() {
    // Cleared after the group, so changes raised while it is processed arm no second evaluation.
    struct Clear {
        bool& flag;
        // The destructor also covers the early return for a missing root. If the flag stayed set
        // there, OnEventStatusChanged would return at its first check from then on and events
        // would no longer be evaluated.
        ~Clear() { flag = false; }
    } clear{_waitingForEventsUpdate};
    int64_t mostRepeats = 0;
    const Game::Persistence::Progress* root = Game::Run::Root().get();
    if (root == nullptr) {
        return;
    }
    for (const auto& event : root->EventStates) {
        if (event != nullptr) {
            // The highest single count matters, not the sum: two events repeated 4 and 9 times
            // give 9, one short of the goal of 10. Counter works out the same maximum for the
            // list.
            mostRepeats = std::max<int64_t>(mostRepeats, event->NumRepeats);
        }
    }
    // An event counts once all its milestones were awarded; one that merely ended does not.
    const int64_t finished = Game::Events::EventStatusController::Instance != nullptr
                                 ? Game::Events::EventStatusController::Instance->GetNumberOfFinishedEvents()
                                 : 0;
    ProcessAchievements(finished, {T::ClearThreeEvents});
    ProcessAchievements(mostRepeats, {T::NumEventRepetitions});
}

// The level before the ascension is not needed; the step reads the restart total after the delay.
void AchievementsControllerImpl::OnAscended(int) {
    After(AscendedDelaySeconds, &AchievementsControllerImpl::ProcessRestarts);
}

void AchievementsControllerImpl::ProcessRestarts() {
    if (const auto* statistics = Statistics()) {
        ProcessAchievements(statistics->NumRestarts, {T::NumRestarts});
    }
}

// Unlike the boost and event steps, this one keeps the count from the moment the window opens.
// Upgrades bought inside the window are part of the count the next window starts with.
void AchievementsControllerImpl::OnNumUpgradesPurchased() {
    if (_waitingForUpgradesUpdate) {
        return;
    }
    _waitingForUpgradesUpdate = true;
    const auto* statistics = Statistics();
    _upgradesValueAtArming = statistics != nullptr ? statistics->NumUpgradesPurchased : 0;
    After(UpgradesDelaySeconds, &AchievementsControllerImpl::ProcessUpgrades);
}

// Uses the stored value and not the statistics, so it works even if those are gone by now. A
// stored 0 gives level 0 in each row and sends nothing.
void AchievementsControllerImpl::ProcessUpgrades() {
    _waitingForUpgradesUpdate = false;
    ProcessAchievements(_upgradesValueAtArming, {T::PurchaseUpgrades1, T::PurchaseUpgrades2, T::PurchaseUpgrades3});
}

// Sent without a window, since repeated calls are cheap: as long as no level rises,
// ProcessAchievements sends nothing.
void AchievementsControllerImpl::OnNumLevelUpsPurchased() {
    if (const auto* statistics = Statistics()) {
        ProcessAchievements(statistics->NumBallLevelUps,
                            {T::PurchaseLevelUps1, T::PurchaseLevelUps2, T::PurchaseLevelUps3});
    }
}

// One count feeds three scales: 50 picked skills give level 5 of PickSkills1, level 1 of
// PickSkills2 and still 0 of PickSkills3.
void AchievementsControllerImpl::OnNumSkillsPicked() {
    if (const auto* statistics = Statistics()) {
        ProcessAchievements(statistics->NumSkillsPicked, {T::PickSkills1, T::PickSkills2, T::PickSkills3});
    }
}

} // namespace Service::Achievements
