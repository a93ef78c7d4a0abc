/*
 * Turns the running boosts into the factors and flags that gameplay reads, such as BallDamage,
 * MoneyFactor and AutoCollect. Boosts live in two lists, one in the running GameState and one in
 * the account's MetaState; UpdateBoostEffects starts from neutral values and applies both lists
 * plus the effects of a running event. Starting, expiring or consuming a boost changes a list
 * first and then calls that rebuild, so the factors are not adjusted one by one. A fixed-step hook
 * drives Update, which rebuilds after a change of run and looks for expired boosts at intervals.
 * Special sparks, sudden death and popups are reached through ports that may be null, in which
 * case those steps are skipped.
 */
#include "Game/BoostController.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/BoostModel.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Events/EventConfigController.h"
#include "Game/FieldPort.h"
#include "Game/FlowPort.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Library/NumericCasts.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/Time.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace Game {

BoostController* BoostController::Instance = nullptr;

namespace {

// The clock for boost ends, in seconds, as the model durations are added straight to it. The game
// time passed to Update only spaces the expiry checks and is never compared with an end.
int64_t Now() {
    return Service::TimeController::Instance().GetTimestamp();
}

// An end moved by seconds without leaving the 64-bit range.
int64_t MovedEnd(int64_t end, int64_t seconds) {
    // The limit is compared before adding, because a signed overflow would be undefined. With an
    // end 10 below the maximum and 60 seconds to add, end is greater than maximum - 60, so the
    // result stays at the maximum.
    if (seconds > 0 && end > std::numeric_limits<int64_t>::max() - seconds) {
        return std::numeric_limits<int64_t>::max();
    }
    if (seconds < 0 && end < std::numeric_limits<int64_t>::min() - seconds) {
        return std::numeric_limits<int64_t>::min();
    }
    return end + seconds;
}

// The special spark a special-spark item brings; None for every other type.
SpecialSparkType SparkOfItem(BoostType type) {
    switch (type) {
    case BoostType::ItemGhostSpark:
        return SpecialSparkType::Ghost;
    case BoostType::ItemSparkSpawner:
        return SpecialSparkType::Spawner;
    case BoostType::ItemSparkDrill:
        return SpecialSparkType::Drill;
    default:
        return SpecialSparkType::None;
    }
}

// A term without a translation gives an empty string, so a popup still opens, with that part of
// its text blank.
std::string Translate(const char* term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

// Tells whether a stored number may be cast to BoostEffectType. Only the two ends are compared, so
// an effect added outside this range is ignored with a warning in UpdateBoostEffects until the
// bounds are moved.
bool IsEffect(int value) {
    return value >= static_cast<int>(BoostEffectType::DamageTimesTwo) &&
           value <= static_cast<int>(BoostEffectType::BallSpeedPlus50Percent);
}

} // namespace

// Lets readers ask without a null check. The fallback never runs UpdateBoostEffects, so its
// factors and type table keep their initial values; queries that walk the boost lists still see
// the current run and account, as those lists are not held by the controller.
const BoostController& BoostController::Current() {
    static const BoostController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

// The callback given to Run captures this, so it has to be withdrawn before the object is gone.
BoostController::~BoostController() {
    if (_followsRun) {
        Run::Unfollow(this);
    }
}

void BoostController::FollowRun() {
    if (!_followsRun) {
        _followsRun = true;
        // The callback only sets a flag, and the rebuild waits for the next Update. Several run
        // changes between two steps thus cost one rebuild, and no boost events are raised from
        // inside the change itself.
        Run::Follow(this, [this] { _runChanged = true; });
    }
}

void BoostController::AttachTo(Platform::MainLoop& loop) {
    // The hook captures no controller and reads Instance at each step, so it stays valid when the
    // controller is replaced and does nothing while there is none.
    loop.AddFixedStepHook(FixedStepHookOrder, [] {
        if (Instance != nullptr) {
            Instance->Update(Platform::Time::FixedTime());
        }
    });
}

void BoostController::Update(double gameTime) {
    // While the running state's absence is not worked out yet, the boosts that ran out during it wait: the
    // calculation counts each up to its end and lets it go there.
    const bool absenceOwed = FlowPort::Instance != nullptr && FlowPort::Instance->IsOfflineProgressDue();
    // The first step applies the effects even when an absence is still owed; only the expiry check
    // is held back then. It returns early because the rebuild has just been done and the next
    // check has just been scheduled.
    if (!_routineStarted) {
        _routineStarted = true;
        if (!absenceOwed) {
            CheckForExpiry();
        }
        _nextExpiryCheck = gameTime + ExpiryIntervalSeconds;
        UpdateBoostEffects();
        return;
    }
    if (_runChanged) {
        UpdateBoostEffects();
    }
    // While an absence is owed the due time is left where it is, so an overdue check runs on the
    // first step after the absence is settled instead of waiting for another interval.
    if (gameTime >= _nextExpiryCheck && !absenceOwed) {
        CheckForExpiry();
        _nextExpiryCheck = gameTime + ExpiryIntervalSeconds;
    }
}

// Like BoostModel::Find, but an unknown type is logged as an error. A type without a name is
// logged by its number, so a value of 99 with no name appears as 99. Callers still have to handle
// null.
const BoostModel* BoostController::GetBoostModel(BoostType type) const {
    const BoostModel* model = BoostModel::Find(type);
    if (model == nullptr) {
        const std::string_view name = ToString(type);
        Platform::Log::Error("Unknown boostModel with boostType=" +
                             (name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name)));
    }
    return model;
}

// The run's boosts come first, then the account's, and lookups that stop at the first match depend
// on this order. The pointers lead into the two vectors, so they must not be kept across anything
// that adds or removes a boost.
std::vector<const ActiveBoost*> BoostController::GetAllActiveBoosts() const {
    std::vector<const ActiveBoost*> all;
    if (const auto& state = GameState::Instance) {
        for (const ActiveBoost& boost : state->ActiveBoosts) {
            all.push_back(&boost);
        }
    }
    if (const auto& meta = Persistence::MetaState::Instance) {
        for (const ActiveBoost& boost : meta->ActiveGlobalBoosts) {
            all.push_back(&boost);
        }
    }
    return all;
}

// An unknown type is logged and starts nothing. Whether a boost was prolonged is not passed on;
// callers that need it use the overload that takes a model.
void BoostController::ActivateBoost(BoostType type) {
    if (const BoostModel* model = GetBoostModel(type)) {
        ActivateBoost(*model);
    }
}

// Returns true only when a running boost of the same effect was found. False means either that a
// new entry was made or that nothing started for lack of a run or an account.
bool BoostController::ActivateBoost(const BoostModel& boostModel) {
    const auto& state = GameState::Instance;
    const auto& meta = Persistence::MetaState::Instance;
    if (state == nullptr || meta == nullptr) {
        Platform::Log::Warning("No running game: boost " + std::string(ToString(boostModel.Type)) + " not started");
        return false;
    }

    // A boost of the same effect is prolonged whatever its type: a damage item prolongs a video damage boost.
    ActiveBoost* running = nullptr;
    // The first match wins, and the run's list is searched before the account's. The pointer leads
    // into a vector, so it is used up before any entry is added below.
    auto findRunning = [&](std::vector<ActiveBoost>& boosts) {
        for (ActiveBoost& boost : boosts) {
            const BoostModel* model = BoostModel::Find(boost.Type);
            if (running == nullptr && model != nullptr && model->Effect == boostModel.Effect) {
                running = &boost;
            }
        }
    };
    findRunning(state->ActiveBoosts);
    findRunning(meta->ActiveGlobalBoosts);
    const bool prolonged = running != nullptr;
    // The duration is added to the old end, not to the present time, so no remaining time is lost:
    // with an end at 1000 and a duration of 300, the new end is 1300 even if it is now 900. The
    // entry keeps its own type and list, and a boost marked NeverEnds stays untouched.
    if (prolonged && running->EndsAtTimestamp != ActiveBoost::NeverEnds) {
        running->EndsAtTimestamp = MovedEnd(running->EndsAtTimestamp, boostModel.DurationSeconds());
    }

    // Prolonging counts as an activation too, while special-spark items are left out of both
    // statistics.
    if (SparkOfItem(boostModel.Type) == SpecialSparkType::None) {
        if (state->GameStatistics != nullptr) {
            ++state->GameStatistics->BoostsActivated;
        }
        if (meta->MetaStatistics != nullptr) {
            ++meta->MetaStatistics->BoostsActivated;
        }
    }

    if (!prolonged) {
        const int64_t now = Now();
        const SpecialSparkType spark = SparkOfItem(boostModel.Type);
        if (spark != SpecialSparkType::None) {
            AddSpecialSparkUnlessPresent(spark);
        }
        if (boostModel.Type == BoostType::ItemGhostSpark) {
            state->LastGhostSpark = now;
        }
        const ActiveBoost boost{boostModel.Type, MovedEnd(now, boostModel.DurationSeconds())};
        // Only the bundle goes to the account's list, which does not belong to a single run; every
        // other boost is kept with the running game.
        if (boostModel.Type == BoostType::AdsFreeBoosts5d) {
            meta->ActiveGlobalBoosts.push_back(boost);
        } else {
            state->ActiveBoosts.push_back(boost);
        }
    }

    // The factors are rebuilt before BoostsChanged is raised, so its handlers read values that
    // already include this boost.
    UpdateBoostEffects();
    EventBus::BoostsChanged();
    return prolonged;
}

// Spends one item of the type and starts its boost. All refusals come before the stock is touched,
// so a popup never costs an item. With no positive stock nothing happens and no popup is shown.
void BoostController::UseBoostItem(BoostType type) {
    const BoostModel* model = GetBoostModel(type);
    const auto& state = GameState::Instance;
    const auto& meta = Persistence::MetaState::Instance;
    if (model == nullptr || state == nullptr || meta == nullptr) {
        return;
    }

    if (state->IsEvent()) {
        const Model::EventGameStates::EventState* eventState = state->EventState();
        const Model::EventGameStates::EventConfiguration* config =
            eventState != nullptr && Events::EventConfigController::Instance != nullptr
                ? Events::EventConfigController::Instance->Get(eventState->ConfigId)
                : nullptr;
        if (config != nullptr && config->HasActiveBoostEffect(model->Effect) &&
            eventState->ActiveRandomizedBoostEffectType != static_cast<int>(model->Effect)) {
            ShowNotNecessaryPopup("Boosts/BoostView/PopupBodyAlreadyInEvent");
            return;
        }
    }
    // This reads the type table of the last rebuild, not the lists. The bundle already collects
    // automatically, so a separate auto-collect item would add nothing.
    if (type == BoostType::ItemAutoCollect && IsBoostTypeActive(BoostType::AdsFreeBoosts5d)) {
        ShowNotNecessaryPopup("Boosts/BoostView/PopupBodyAlreadyActiveInBundle");
        return;
    }

    // Running boost items count against the limit, except auto-collect and the bundle; one of the same effect
    // is prolonged, so it does not.
    int running = 0;
    bool sameEffectRuns = false;
    for (const ActiveBoost* boost : GetAllActiveBoosts()) {
        // Boosts that are not items neither fill a slot nor count as a running boost of the same
        // effect here.
        if (!BoostTypeExtensions::IsBoostItemType(boost->Type)) {
            continue;
        }
        const BoostModel* boostModel = BoostModel::Find(boost->Type);
        if (boostModel == nullptr) {
            continue;
        }
        if (boostModel->Effect == model->Effect) {
            sameEffectRuns = true;
            // Stopping early leaves the count incomplete, which does no harm because
            // sameEffectRuns alone allows the item.
            break;
        }
        if (boostModel->Effect != BoostEffectType::AutoCollect &&
            boostModel->Effect != BoostEffectType::AdsFreeBoosts) {
            ++running;
        }
    }
    // With a limit of 3 and three counted items running, 3 < 3 fails and a fourth effect is
    // refused, while an item whose effect is among those three passes. Auto-collect and the bundle
    // pass whatever the count, matching their exclusion from it above.
    const bool allowed = running < Balancing::Instance().MaxNumActiveBoostItems || sameEffectRuns ||
                         type == BoostType::ItemAutoCollect || type == BoostType::AdsFreeBoosts5d;
    if (!allowed) {
        ShowMaximumBoostsPopup();
        return;
    }

    // By index: the events raised below may add entries to the list.
    for (std::size_t i = 0; i < meta->BoostItems.size(); ++i) {
        if (meta->BoostItems[i].Type != type || meta->BoostItems[i].Amount <= 0) {
            continue;
        }
        // The stock is lowered and announced before the boost starts, so handlers of BoostsChanged
        // already see the reduced amount. The test above keeps this from going below zero.
        --meta->BoostItems[i].Amount;
        ++meta->PlayerActions;
        EventBus::PlayerActionsChanged();
        EventBus::BoostItemsChanged();
        ActivateBoost(*model);
    }
}

// Adds to the existing entry of the type or makes one, then raises BoostItemsChanged. A negative
// amount is accepted and can take the stock below zero, which UseBoostItem treats as empty.
void BoostController::AddBoostItem(BoostType type, int amount) {
    const auto& meta = Persistence::MetaState::Instance;
    if (meta == nullptr) {
        Platform::Log::Warning("No account: boost item " + std::string(ToString(type)) + " not added");
        return;
    }
    bool found = false;
    for (BoostItem& item : meta->BoostItems) {
        if (item.Type == type) {
            // The sum is formed in 64 bits and then clamped, as an int sum could overflow:
            // 2147483000 + 1000 is stored as 2147483647.
            item.Amount =
                static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(item.Amount) + amount,
                                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            found = true;
        }
    }
    if (!found) {
        meta->BoostItems.push_back({type, amount});
    }
    EventBus::BoostItemsChanged();
}

// Without an account or an entry for the type the answer is 0, so a caller cannot tell these cases
// from an empty stock.
int BoostController::GetBoostItemAmount(BoostType type) const {
    const auto& meta = Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return 0;
    }
    for (const BoostItem& item : meta->BoostItems) {
        if (item.Type == type) {
            return item.Amount;
        }
    }
    return 0;
}

// Answers from the table filled by UpdateBoostEffects, in which the bundle also marks the types it
// includes. Effects granted by an event are not in it. A negative type turns into a huge index and
// fails the bounds test.
bool BoostController::IsBoostTypeActive(BoostType type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < _activeBoostTypes.size() && _activeBoostTypes[index];
}

// Walks the lists as they are now and compares each model's own effect. Effects given by an event
// are not found here, although they do change the factors.
bool BoostController::IsBoostEffectActive(BoostEffectType effectType) const {
    for (const ActiveBoost* boost : GetAllActiveBoosts()) {
        const BoostModel* model = BoostModel::Find(boost->Type);
        if (model != nullptr && model->Effect == effectType) {
            return true;
        }
    }
    return false;
}

int BoostController::GetRemainingSecondsForBoost(BoostType type) const {
    for (const ActiveBoost* boost : GetAllActiveBoosts()) {
        if (boost->Type == type) {
            // Subtracting through MovedEnd keeps extreme ends from overflowing, and the clamp then
            // fits the result into an int. An end at 1000 with the clock at 940 gives 60. A boost
            // past its end but not yet removed gives a negative number.
            const int64_t remaining = MovedEnd(boost->EndsAtTimestamp, -Now());
            return static_cast<int>(
                std::clamp<int64_t>(remaining, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
    }
    return -1;
}

// Shifts the ends in both lists, but only while a game runs. The offline-time boost is left out,
// as it is removed by ConsumeOfflineTimeProlongation, and endless boosts keep their marker. No
// rebuild follows, because moving an end changes no factor.
void BoostController::ProlongBoostDuration(float seconds) {
    if (GameState::Instance == nullptr) {
        return;
    }
    const int64_t whole = Library::SaturatingCast<int64_t>(seconds);
    auto prolong = [whole](std::vector<ActiveBoost>& boosts) {
        for (ActiveBoost& boost : boosts) {
            if (boost.Type != BoostType::ProlongOfflineTime && boost.EndsAtTimestamp != ActiveBoost::NeverEnds) {
                boost.EndsAtTimestamp = MovedEnd(boost.EndsAtTimestamp, whole);
            }
        }
    };
    prolong(GameState::Instance->ActiveBoosts);
    if (const auto& meta = Persistence::MetaState::Instance) {
        prolong(meta->ActiveGlobalBoosts);
    }
}

void BoostController::CreditGamePause(double pauseSeconds) {
    // Both bounds are exclusive, and a pause at or above the limit is not credited at all rather
    // than cut down to it. A NaN fails both comparisons and is ignored as well.
    if (pauseSeconds > 0.0 && pauseSeconds < MaxCreditedPauseSeconds) {
        ProlongBoostDuration(static_cast<float>(pauseSeconds));
    }
}

// Only the run's list is cleared. If the bundle is running in the account's list, the rebuild sets
// OfflineTimeProlonged again, so its share of the effect outlasts this call.
void BoostController::ConsumeOfflineTimeProlongation() {
    const auto& state = GameState::Instance;
    if (state == nullptr) {
        return;
    }
    std::erase_if(state->ActiveBoosts,
                  [](const ActiveBoost& boost) { return boost.Type == BoostType::ProlongOfflineTime; });
    UpdateBoostEffects();
}

void BoostController::CheckForExpiry() {
    const auto& state = GameState::Instance;
    const auto& meta = Persistence::MetaState::Instance;
    if (state == nullptr || meta == nullptr) {
        return;
    }
    const int64_t now = Now();
    // Held before any side effect runs: a handler may replace the running state.
    const std::shared_ptr<GameState> heldState = state;
    const std::shared_ptr<Persistence::MetaState> heldMeta = meta;
    // Each list from its last entry to its first, the run's first; a removal's own consequence follows it at once.
    // A boost still runs during its end second.
    auto removeExpired = [&](std::vector<ActiveBoost>& boosts) {
        bool removed = false;
        // Going backwards, an erase shifts only entries that were already visited, so none is
        // skipped.
        for (std::size_t i = boosts.size(); i-- > 0;) {
            // With an end of 100 the boost is kept while the clock shows 100 and removed once it
            // shows 101.
            if (boosts[i].EndsAtTimestamp >= now) {
                continue;
            }
            // The type is copied because the erase destroys the entry. Erasing comes before the
            // consequences, so handlers no longer find the boost in its list.
            const BoostType type = boosts[i].Type;
            boosts.erase(boosts.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            const SpecialSparkType spark = SparkOfItem(type);
            if (spark != SpecialSparkType::None) {
                RemoveSpecialSpark(spark);
            }
            if (type == BoostType::AdsFreeBoosts5d) {
                // The bundle's level rises when a bundle runs out, not when it is started.
                ++heldMeta->CurrentAdsFreeBoostsLevel;
                EventBus::MetaStateChanged(*heldMeta);
            }
        }
        return removed;
    };
    const bool runLost = removeExpired(heldState->ActiveBoosts);
    const bool globalLost = removeExpired(heldMeta->ActiveGlobalBoosts);
    // Then once for each list that lost a boost.
    for (const bool lost : {runLost, globalLost}) {
        if (!lost) {
            continue;
        }
        // The rebuild has to come first: it clears SuddenDeathOverride if no remaining boost sets
        // it, and only then is the field asked to check again.
        UpdateBoostEffects();
        // An expired override ends the immediate sudden death.
        if (FieldPort::Instance != nullptr) {
            FieldPort::Instance->CheckForSuddenDeath();
        }
        EventBus::BoostsChanged();
    }
}

// Rebuilds from neutral values, so calling it repeatedly does not compound the factors. Boosts of
// different effects multiply: a times-two and a times-ten damage boost give 20. The side effects
// in ApplyBoostEffect, such as collecting money or raising StartBashing, do run again on every
// rebuild.
void BoostController::UpdateBoostEffects() {
    // Cleared at the start, so a run change reported by a handler during the rebuild sets it again
    // and causes another rebuild on the next step.
    _runChanged = false;
    BallDamage = 1.0;
    MoneyFactor = 1.0;
    BallSpeed = 1.0f;
    AutoCollect = false;
    AutoSpeedup = false;
    OfflineTimeProlonged = false;
    SuddenDeathOverride = false;
    const std::shared_ptr<GameState> state = GameState::Instance;
    if (state == nullptr) {
        return;
    }
    _activeBoostTypes.fill(false);

    // The types first: applying an effect raises events whose handlers may change the lists.
    std::vector<BoostType> types;
    for (const ActiveBoost* boost : GetAllActiveBoosts()) {
        types.push_back(boost->Type);
    }
    for (const BoostType type : types) {
        const auto index = static_cast<std::size_t>(type);
        if (index < _activeBoostTypes.size()) {
            _activeBoostTypes[index] = true;
        }
        // The bundle is a single list entry, so the types it stands for are marked here for
        // IsBoostTypeActive. Their effects are not applied from these marks but in the
        // AdsFreeBoosts case of ApplyBoostEffect; the two places have to be changed together.
        if (type == BoostType::AdsFreeBoosts5d) {
            for (const BoostType included : {BoostType::ProlongOfflineTime, BoostType::AutoCollect,
                                             BoostType::DamageTimesTwo, BoostType::MoneyTimesTwo, BoostType::SpeedUp}) {
                _activeBoostTypes[static_cast<std::size_t>(included)] = true;
            }
        }
        if (const BoostModel* model = GetBoostModel(type)) {
            ApplyBoostEffect(model->Effect);
        }
    }

    if (state->IsEvent()) {
        const Model::EventGameStates::EventState* eventState = state->EventState();
        if (eventState != nullptr) {
            const Model::EventGameStates::EventConfiguration* config =
                Events::EventConfigController::Instance != nullptr
                    ? Events::EventConfigController::Instance->Get(eventState->ConfigId)
                    : nullptr;
            // Event effects come on top of the player's boosts: a times-two money boost and an
            // event's times-ten give a factor of 20. They are applied without marking a type as
            // active.
            if (config != nullptr && config->ActiveBoostEffectTypes.has_value()) {
                for (const BoostEffectType effect : *config->ActiveBoostEffectTypes) {
                    ApplyBoostEffect(effect);
                }
            }
            // The randomized effect is stored as a plain number, so it is checked before the cast;
            // an unknown value is logged and leaves the factors alone.
            const int randomized = eventState->ActiveRandomizedBoostEffectType;
            if (!IsEffect(randomized)) {
                Platform::Log::Warning("Unknown randomized boost effect " + std::to_string(randomized) + " ignored");
            } else if (static_cast<BoostEffectType>(randomized) != BoostEffectType::None) {
                ApplyBoostEffect(static_cast<BoostEffectType>(randomized));
            }
        }
    }

    // Raised last, when all factors are complete. Events raised from ApplyBoostEffect come
    // earlier, while effects later in the order are still to be applied.
    EventBus::GameStateChanged(*state);
    if (const std::shared_ptr<Persistence::MetaState> meta = Persistence::MetaState::Instance) {
        EventBus::MetaStateChanged(*meta);
    }
}

// Expects a running game, which UpdateBoostEffects checks first, as the collecting cases use the
// state directly. Factors are multiplied so that effects stack, while flags are simply set.
void BoostController::ApplyBoostEffect(BoostEffectType effect) {
    const std::shared_ptr<GameState> state = GameState::Instance;
    switch (effect) {
    case BoostEffectType::DamageTimesTwo:
        BallDamage *= 2.0;
        break;
    case BoostEffectType::MoneyTimesTwo:
        MoneyFactor *= 2.0;
        break;
    case BoostEffectType::AutoCollect:
        state->Collect(true);
        AutoCollect = true;
        // The amount is read after Collect, so listeners get what is left rather than what was
        // there before.
        EventBus::UncollectedMoneyChanged(state->UncollectedMoney);
        break;
    case BoostEffectType::ProlongOfflineTime:
        OfflineTimeProlonged = true;
        break;
    case BoostEffectType::SuddenDeathOverride:
        // Set before the field is asked, so the override is already visible during its check.
        SuddenDeathOverride = true;
        if (FieldPort::Instance != nullptr) {
            FieldPort::Instance->CheckForSuddenDeath();
        }
        break;
    case BoostEffectType::DamageTimesTen:
        BallDamage *= 10.0;
        break;
    case BoostEffectType::GhostSpark:
        AddSpecialSparkUnlessPresent(SpecialSparkType::Ghost);
        break;
    case BoostEffectType::MoneyTimesTen:
        MoneyFactor *= 10.0;
        break;
    case BoostEffectType::AutoSpeedup:
        AutoSpeedup = true;
        EventBus::StartBashing();
        break;
    // Applies the whole bundle in one case, including its own doubling of damage and money.
    // Together with a separate times-two damage boost, BallDamage becomes 4.
    case BoostEffectType::AdsFreeBoosts:
        state->Collect(true);
        AutoCollect = true;
        AutoSpeedup = true;
        EventBus::UncollectedMoneyChanged(state->UncollectedMoney);
        OfflineTimeProlonged = true;
        BallDamage *= 2.0;
        MoneyFactor *= 2.0;
        EventBus::StartBashing();
        break;
    case BoostEffectType::SparkSpawner:
        AddSpecialSparkUnlessPresent(SpecialSparkType::Spawner);
        break;
    case BoostEffectType::SparkDrill:
        AddSpecialSparkUnlessPresent(SpecialSparkType::Drill);
        break;
    case BoostEffectType::BallSpeedPlus50Percent:
        BallSpeed *= 1.5f;
        break;
    case BoostEffectType::None:
        break;
    }
}

// Safe to repeat on each rebuild: a boost that lasts through many rebuilds does not bring a second
// spark of its type. Without a field the spark counts as absent, and the add that follows does
// nothing either.
void BoostController::AddSpecialSparkUnlessPresent(SpecialSparkType type) {
    if (!HasSpecialSpark(type)) {
        AddSpecialSpark(type);
    }
}

bool BoostController::HasSpecialSpark(SpecialSparkType type) const {
    return FieldPort::Instance != nullptr && FieldPort::Instance->HasSpecialSpark(type);
}

void BoostController::AddSpecialSpark(SpecialSparkType type) {
    if (FieldPort::Instance != nullptr) {
        FieldPort::Instance->AddSpecialSpark(type);
    }
}

void BoostController::RemoveSpecialSpark(SpecialSparkType type) {
    if (FieldPort::Instance != nullptr) {
        FieldPort::Instance->RemoveSpecialSpark(type);
    }
}

void BoostController::ShowNotNecessaryPopup(const char* bodyTerm) const {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    Game::GenericPopupContent popup;
    popup.Title = "Boosts/BoostView/PopupTitleNotNecessary";
    // The two body terms are translated here because they are joined into one text, whereas the
    // title is handed over as a term.
    popup.Texts.push_back(Translate(bodyTerm) + "\n\n" + Translate("Boosts/BoostView/PopupBodyNoItem"));
    popup.Buttons.push_back(Game::GenericPopupContent::GenericAcceptButton());
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

void BoostController::ShowMaximumBoostsPopup() const {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    // The text names the same balancing limit that UseBoostItem tests, so message and rule stay in
    // step when the value changes.
    std::string body =
        Library::StringExtensions::ReplaceAll(Translate("Popups/MaximumNumberOfBoostsBody"), "{AMOUNT}",
                                              std::to_string(Balancing::Instance().MaxNumActiveBoostItems));
    Game::GenericPopupContent popup;
    popup.Title = "Popups/MaximumNumberOfBoostsTitle";
    popup.Texts.push_back(std::move(body));
    popup.Buttons.push_back(Game::GenericPopupContent::GenericAcceptButton());
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

} // namespace Game
