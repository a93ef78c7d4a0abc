#include "Game/OfflineController.h"

#include "EventBus.h"
#include "Game/ActiveBoost.h"
#include "Game/Balancing.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/ChapterController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Events/EventsController.h"
#include "Game/FieldPort.h"
#include "Game/GameState.h"
#include "Game/Loot.h"
#include "Game/Money.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/UpgradeController.h"
#include "Library/NumericCasts.h"
#include "Model/EventGameStates/EventState.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Game {

namespace {

using Model::LevelGeneration::LevelModel;
using GiftList = std::vector<std::shared_ptr<Reward>>;

// Sets the simulated clock for the lifetime of the scope; a throwing handler inside the calculation must not leave
// the game clock stuck at the simulated time.
class CalculationScope {
public:
    CalculationScope(bool& isCalculating, int64_t& timestamp, int64_t start) : _isCalculating(isCalculating) {
        timestamp = start;
        _isCalculating = true;
    }
    ~CalculationScope() { _isCalculating = false; }
    CalculationScope(const CalculationScope&) = delete;
    CalculationScope& operator=(const CalculationScope&) = delete;

private:
    bool& _isCalculating;
};

// The boost controller as the calculation drives it; without one no boost has an effect to recompute or expire.
void UpdateBoostEffects() {
    if (BoostController* boosts = BoostController::Instance) {
        boosts->UpdateBoostEffects();
    }
}

void ConsumeOfflineTimeProlongation() {
    if (BoostController* boosts = BoostController::Instance) {
        boosts->ConsumeOfflineTimeProlongation();
    }
}

// Boosts whose end second has passed at the simulated time go, and the effects are recomputed.
void CheckForExpiry() {
    if (BoostController* boosts = BoostController::Instance) {
        boosts->CheckForExpiry();
    }
}

// The run's boosts followed by the account-wide ones, as copies: the expiry during the integration removes entries
// from the saved lists.
std::vector<ActiveBoost> AllActiveBoosts(const GameState& gameState) {
    std::vector<ActiveBoost> boosts = gameState.ActiveBoosts;
    if (const auto& metaState = Persistence::MetaState::Instance) {
        boosts.insert(boosts.end(), metaState->ActiveGlobalBoosts.begin(), metaState->ActiveGlobalBoosts.end());
    }
    return boosts;
}

// The offline cap without the prolongation: base, upgrades and chapters, with neutral holders standing in for
// missing ones (the formula gives -1 then, which would cut every absence to nothing).
int64_t UnprolongedCapSeconds() {
    return Balancing::Instance().OfflineGainsCapInSeconds + UpgradeController::Current().OfflineGainsDurationSeconds +
           ChapterController::Current().OfflineTimeSeconds;
}

// The device second at which the event run's play-through ends, or none when that cannot be known. The event's end
// is kept on the server clock; the run's last activity and the calculation's "now" are device time.
std::optional<int64_t> EventEndOnDeviceClock(const GameState& gameState, int64_t deviceMinusServer) {
    Events::EventsController* events = Events::EventsController::Instance;
    const Model::EventGameStates::EventState* eventState = gameState.EventState();
    if (events == nullptr || eventState == nullptr) {
        Platform::Log::Warning("Offline progress of event run " + gameState.EventId.value_or(std::string()) +
                               " without its event state: earning is not cut at the event's end");
        return std::nullopt;
    }
    const std::optional<int64_t> serverEnd = events->GetEndTimestamp(*eventState);
    if (!serverEnd.has_value()) {
        return std::nullopt;
    }
    return *serverEnd + deviceMinusServer;
}

// Whether the gift obstacle of the current level still stands. Only a level built with a gift records itself as
// the last gift level, and a rebuild of that level puts the gift on the same obstacle.
bool IsCurrentLevelGiftStanding(const GameState& gameState) {
    if (gameState.LastGiftObstacleLevel != gameState.CurrentLevel) {
        return false;
    }
    try {
        const LevelModel model =
            LevelModel::GetData(Library::WrappingAdd(gameState.MainSeed, gameState.SeedAddAscension),
                                gameState.CurrentLevel, Collectibles::LevelThemeController::Current().GetLevelTheme());
        for (const auto& [site, obstacle] : gameState.CurrentLevelState.Sites) {
            if (site >= 0 && static_cast<size_t>(site) < model.ObstacleModels.size() && obstacle.Hitpoints >= 0.0 &&
                model.ObstacleModels[static_cast<size_t>(site)].IsGift) {
                return true;
            }
        }
    } catch (const std::exception& exception) {
        Platform::Log::Error("Offline progress: looking up the gift obstacle of level " +
                             std::to_string(gameState.CurrentLevel) + " failed");
        Platform::Log::Exception(exception);
    }
    return false;
}

void DrawGiftReward(GiftList& gifts) {
    if (const RewardModel* model = Loot::GiftObstacleLootTable().GetReward(Platform::SharedRandom::Value())) {
        gifts.push_back(Reward::FromRewardModel(*model, false));
    }
}

double NumericValue(const RewardValue& value) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, double>) {
                return static_cast<double>(v);
            } else {
                return 0.0;
            }
        },
        value);
}

// Several gift rewards become one Cash sum, one Premium sum and every other reward unchanged, in that order.
void MergeGiftRewards(GiftList& gifts) {
    if (gifts.size() <= 1) {
        return;
    }
    double cash = 0.0;
    int64_t premium = 0;
    bool hasCash = false;
    bool hasPremium = false;
    GiftList others;
    for (const std::shared_ptr<Reward>& gift : gifts) {
        if (gift->RewardType == RewardType::Cash) {
            cash = Money::ClampCredit(cash + NumericValue(gift->Value));
            hasCash = true;
        } else if (gift->RewardType == RewardType::Premium) {
            premium += gift->NumValueAsInt();
            hasPremium = true;
        } else {
            others.push_back(gift);
        }
    }
    GiftList merged;
    if (hasCash) {
        RewardModel model;
        model.RewardType = RewardType::Cash;
        model.NumValue = cash;
        merged.push_back(Reward::FromRewardModel(model, false));
    }
    if (hasPremium) {
        RewardModel model;
        model.RewardType = RewardType::Premium;
        model.NumValue = static_cast<double>(premium);
        merged.push_back(Reward::FromRewardModel(model, false));
    }
    merged.insert(merged.end(), others.begin(), others.end());
    gifts = std::move(merged);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

} // namespace

OfflineController* OfflineController::Instance = nullptr;

std::shared_ptr<OfflineGains> OfflineController::Calculate(GameState& gameState, int64_t nowTimestamp) {
    const int64_t last = gameState.LastActiveTimestamp;
    if (last == 0 || nowTimestamp < last) {
        return nullptr;
    }
    UpdateBoostEffects();
    const int64_t away = nowTimestamp - last;
    if (away < Balancing::Instance().OfflineProgressThresholdSeconds) {
        return nullptr;
    }

    std::optional<int64_t> eventEnd;
    if (gameState.IsEvent()) {
        // Read with the clock frozen at "now", so the device-minus-server difference is exact.
        const CalculationScope scope(_isCalculating, _currentCalculationTimestamp, nowTimestamp);
        eventEnd =
            EventEndOnDeviceClock(gameState, nowTimestamp - Service::TimeController::Instance().GetServerTimestamp());
        // An event that had ended before the run was last active earned nothing while away.
        if (eventEnd.has_value() && *eventEnd <= last) {
            return nullptr;
        }
    }

    auto gains = std::make_shared<OfflineGains>();
    const int64_t unprolongedCap = UnprolongedCapSeconds();
    const BoostController& boosts = BoostController::Current();
    const bool prolonged = boosts.OfflineTimeProlonged;
    const int64_t cap = unprolongedCap + (prolonged ? Balancing::Instance().ProlongOfflineGainsSeconds : 0);
    if (prolonged) {
        if (unprolongedCap >= away || boosts.IsBoostTypeActive(BoostType::AdsFreeBoosts5d)) {
            gains->HasKeptOfflineBoostProlongation = true;
        } else {
            ConsumeOfflineTimeProlongation();
            gains->ExpiredBoosts.push_back({BoostType::ProlongOfflineTime, OfflineGains::BoostExpiration::UsedUp});
        }
    }

    int64_t end = nowTimestamp;
    int64_t active = away;
    if (cap < away) {
        end = last + cap;
        active = cap;
    }
    if (eventEnd.has_value() && *eventEnd < end) {
        end = *eventEnd;
        active = *eventEnd - last;
    }

    double damage = 0.0;
    double soul = 0.0;
    double money = 0.0;
    double hits = 0.0;
    {
        const CalculationScope scope(_isCalculating, _currentCalculationTimestamp, last);
        std::vector<int64_t> breakpoints{end};
        for (const ActiveBoost& boost : AllActiveBoosts(gameState)) {
            if (boost.Type == BoostType::ProlongOfflineTime) {
                continue;
            }
            if (boost.Type == BoostType::AdsFreeBoosts5d) {
                gains->WasAdsFreeBundleActive = true;
            }
            if (boost.EndsAtTimestamp > end) {
                gains->ExpiredBoosts.push_back({boost.Type, OfflineGains::BoostExpiration::ActiveWholeTime});
            } else {
                breakpoints.push_back(boost.EndsAtTimestamp + 1);
                // A boost that ended just before the last activity (expiry runs every half second) ran for none.
                gains->ExpiredBoosts.push_back({boost.Type, std::max<int64_t>(boost.EndsAtTimestamp - last, 0)});
            }
        }
        std::erase_if(breakpoints, [&](int64_t t) { return t < last || t > end; });
        std::sort(breakpoints.begin(), breakpoints.end());

        int64_t previous = last;
        for (const int64_t t : breakpoints) {
            _currentCalculationTimestamp = t;
            // The clock reads the simulated moment, so the remote events follow the time away.
            Service::RemoteEvents::RemoteEventController* remoteEvents =
                Service::RemoteEvents::RemoteEventController::Instance != nullptr &&
                        Service::RemoteEvents::RemoteEventController::Instance->HasConfiguredEvents()
                    ? Service::RemoteEvents::RemoteEventController::Instance
                    : nullptr;
            const int64_t server =
                remoteEvents != nullptr ? Service::TimeController::Instance().GetServerTimestamp() : 0;
            if (remoteEvents != nullptr) {
                remoteEvents->ProcessRemoteEventStarts(server);
            }
            const double dps = Calculate::OfflineDamagePerSecond();
            const auto seconds = static_cast<double>(t - previous);
            damage += dps * seconds;
            soul += Calculate::SoulSparkBonusDamagePerSecond() * seconds;
            money += Calculate::OfflineMoneyPerSecond(dps) * seconds;
            hits += Calculate::OfflineHitsPerSecond() * seconds;
            // The rates of a piece are taken at its end, before the boosts ending there go.
            CheckForExpiry();
            if (remoteEvents != nullptr) {
                remoteEvents->ProcessExpiries(server);
            }
            previous = t;
        }
    }
    // Runaway rates must not reach the level chain or the state as infinities or NaN.
    damage = Money::ClampCredit(damage);
    soul = Money::ClampCredit(soul);
    money = Money::ClampCredit(money);
    hits = Money::ClampCredit(hits);

    const int level = gameState.CurrentLevel;
    double hitpoints = gameState.CurrentLevelState.CurrentHitpoints();
    GiftList gifts;
    int reached = level;
    double remaining = hitpoints;
    if (damage > 0.0) {
        double left = damage;
        for (;;) {
            if (hitpoints >= left) {
                remaining = hitpoints - left;
                break;
            }
            // The current level decided its gift when it was built; later levels decide theirs now.
            const bool hasGift =
                reached == level ? IsCurrentLevelGiftStanding(gameState) : LevelModel::ShouldHaveGiftObstacle(reached);
            if (hasGift) {
                DrawGiftReward(gifts);
            }
            reached += 1;
            const double next = LevelModel::GetTotalHitpoints(reached);
            left -= hitpoints;
            if (left > 0.0) {
                hitpoints = next;
                continue;
            }
            remaining = next;
            break;
        }
    }

    if (reached != level) {
        StartLevel(reached, gifts, LevelModel::GetTotalHitpoints(reached) - remaining, true);
    } else {
        StartLevel(level, gifts, hitpoints - remaining, false);
    }
    MergeGiftRewards(gifts);

    gains->Money = money;
    gains->Damage = damage;
    gains->SoulSparkBonusDamage = soul;
    gains->NumHits = hits;
    gains->ActiveAwaySeconds = active;
    gains->TotalAwaySeconds = away;
    gains->LevelsProgressed = reached - level;
    gains->GiftRewards = std::move(gifts);
    return gains;
}

void OfflineController::StartLevel(int level, std::vector<std::shared_ptr<Reward>>& giftRewards, double offlineDamage,
                                   bool hasSwitchedLevels) {
    FieldPort* field = FieldPort::Instance;
    if (field == nullptr) {
        Platform::Log::Warning("Offline progress without a field: level " + std::to_string(level) +
                               " was reached but not started");
        return;
    }
    field->StartLevel(level, &giftRewards, offlineDamage, hasSwitchedLevels, false);
}

std::optional<OfflineController::Booking>
OfflineController::BookIntoRunningState(const std::shared_ptr<OfflineGains>& gains) {
    const std::shared_ptr<GameState> owner = GameState::Instance;
    if (owner == nullptr || gains == nullptr) {
        Platform::Log::Error("Offline gains shown without a running game state: not booked");
        return std::nullopt;
    }
    Apply(owner, gains, true);
    return Booking{owner, gains->Money};
}

void OfflineController::BookDoubling(const std::vector<Booking>& bookings) {
    for (const Booking& booking : bookings) {
        const std::shared_ptr<GameState> owner = booking.Owner.lock();
        if (owner == nullptr) {
            Platform::Log::Warning("Offline doubling: the game state it was earned in is gone");
            continue;
        }
        auto extra = std::make_shared<OfflineGains>();
        extra->Money = booking.Money;
        // Only the running state announces its money; another state's money would show on the HUD.
        Apply(owner, extra, owner == GameState::Instance);
    }
}

void OfflineController::Apply(const std::shared_ptr<GameState>& gameState, const std::shared_ptr<OfflineGains>& gains,
                              bool doRaiseEvents) {
    if (gameState == nullptr) {
        Platform::Log::Error("OfflineController::Apply -> gs is null, this can't work");
        return;
    }
    if (gains == nullptr) {
        Platform::Log::Error("OfflineController::Apply -> gains is null, why?");
        return;
    }
    GameState& state = *gameState;
    if (state.GameStatistics == nullptr) {
        Platform::Log::Warning("OfflineController::Apply -> gameStatistics is null, why?");
        state.GameStatistics = std::make_shared<Persistence::Statistics::GameStatistics>(-1);
    }
    state.GameStatistics->ProcessOfflineGains(*gains);
    state.Money = Money::ClampCredit(state.Money + gains->Money);
    state.TotalDamageDealt += gains->Damage + gains->SoulSparkBonusDamage;
    if (state.IsEvent()) {
        const Model::EventGameStates::EventState* eventState = state.EventState();
        if (eventState != nullptr && eventState->GameStatistics != nullptr) {
            auto& statistics = *eventState->GameStatistics;
            statistics.NumHits = SaturatingAdd(statistics.NumHits, Library::SaturatingCast<uint64_t>(gains->NumHits));
            statistics.TotalDamageDealt += gains->Damage;
        }
    }
    if (doRaiseEvents) {
        // Each gift waits in front of the rewards before it: the last one found comes first.
        state.UncollectedRewards.insert(state.UncollectedRewards.begin(), gains->GiftRewards.rbegin(),
                                        gains->GiftRewards.rend());
    } else {
        for (const std::shared_ptr<Reward>& gift : gains->GiftRewards) {
            gift->Apply();
        }
    }
    if (!gains->GiftRewards.empty() && doRaiseEvents) {
        EventBus::UncollectedRewardsChanged();
    }
    gains->GiftRewards.clear();
    if (doRaiseEvents) {
        EventBus::GameStateChanged(state);
        EventBus::MoneyChanged(state.Money, true);
    }
}

} // namespace Game
