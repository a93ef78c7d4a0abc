#pragma once

#include "Game/ActiveBoost.h"
#include "Game/BoostEffectType.h"
#include "Game/BoostGrants.h"
#include "Game/BoostType.h"
#include "Game/SpecialSparkType.h"

#include <array>
#include <vector>

namespace Platform {
class MainLoop;
}

namespace Game {

class BoostModel;

// Runs the boosts: starts and prolongs them, turns the running ones (and a live event's own effects) into the
// factors and flags that damage, money, spark speed and offline gains read, adds and removes the special sparks
// some bring, removes expired ones, credits game pauses to them and spends the account's boost items.
// The run's boosts live in GameState::ActiveBoosts, the ads-free bundle in MetaState::ActiveGlobalBoosts; the
// combined list (run first, then global) is read from those two lists at every use, so a live-event switch that
// replaces the game state leaves nothing stale behind.
//
// Start-up: the app makes the one controller and installs it as Instance and as BoostGrants::Instance; AttachTo(loop)
// then adds its fixed-step hook, whose first call checks for expiry and recomputes the effects and whose later calls
// check for expiry every 0.5 s of game time. Once it follows the run (FollowRun), a change of the run has the next
// call recompute the effects of the new state. A plain value (as the formula tests make) only holds the factor
// fields.
class BoostController : public BoostGrants {
public:
    // Game seconds between two expiry checks.
    static constexpr double ExpiryIntervalSeconds = 0.5;
    // Order of the expiry check among the main loop's fixed-step hooks.
    static constexpr int FixedStepHookOrder = 10;
    // A game pause this long or longer is not credited to running boosts.
    static constexpr double MaxCreditedPauseSeconds = 600.0;

    // The controller in effect; null until the app installs one.
    static BoostController* Instance;

    // Instance, or a controller with no boost running while none exists.
    static const BoostController& Current();
    // Adds the fixed-step hook that drives Update(Time::FixedTime()) of whatever controller is Instance.
    static void AttachTo(Platform::MainLoop& loop);

    BoostController() = default;
    BoostController(const BoostController&) = delete;
    BoostController& operator=(const BoostController&) = delete;
    ~BoostController() override;

    // A change of the run has the next Update recompute the effects from the new state, until the controller goes.
    void FollowRun();

    double BallDamage = 1.0;
    // Money of a hit goes straight to the balance.
    bool AutoCollect = false;
    // Sparks are held at speed-up.
    bool AutoSpeedup = false;
    float BallSpeed = 1.0f;
    double MoneyFactor = 1.0;
    // The prolong-offline boost runs.
    bool OfflineTimeProlonged = false;
    // Sudden death starts at once.
    bool SuddenDeathOverride = false;

    // The expiry routine, called with the game time: the first call checks for expiry and recomputes the effects,
    // later calls check whenever 0.5 s have passed since the previous check, and recompute after a change of the
    // run.
    void Update(double gameTime);

    // Starts the catalogue's boost of the type (BoostGrants); a type without an entry logs an error.
    void ActivateBoost(BoostType type) override;
    // Prolongs the first running boost with the same effect by the model's duration, else starts a new one; true
    // when it prolonged.
    bool ActivateBoost(const BoostModel& boostModel);
    // Uses one boost item of the type, unless the running event or bundle makes it unnecessary or too many boost
    // items run already (both explained in a popup).
    void UseBoostItem(BoostType type);
    void AddBoostItem(BoostType type, int amount) override;
    // Items owned of the type; 0 without an account or entry.
    int GetBoostItemAmount(BoostType type) const;
    // The type's flag from the last UpdateBoostEffects; the ads-free bundle also sets the flags of the five ad
    // boosts it includes.
    bool IsBoostTypeActive(BoostType type) const;
    // A running boost has that effect (a live event's own effects are not counted).
    bool IsBoostEffectActive(BoostEffectType effectType) const;
    // Seconds until the first running boost of the type ends, saturated at the int range; -1 when none runs.
    int GetRemainingSecondsForBoost(BoostType type) const;
    // Moves the end of every running boost by the seconds (truncated), except the prolong-offline boost and boosts
    // that never end. Effects are not recomputed and nothing is raised.
    void ProlongBoostDuration(float seconds);
    // The game-pause credit: a pause of more than 0 and less than 600 s is added to the running boosts.
    void CreditGamePause(double pauseSeconds);
    // Removes the prolong-offline boost from the run: one long absence uses it up.
    void ConsumeOfflineTimeProlongation();
    // Removes every boost whose end second has passed.
    void CheckForExpiry();
    void UpdateBoostEffects() override;
    // The combined list: the run's boosts, then the global ones.
    std::vector<const ActiveBoost*> GetAllActiveBoosts() const;
    // The catalogue entry of the type; a type without one logs "Unknown boostModel with boostType=..." and gives
    // null.
    const BoostModel* GetBoostModel(BoostType type) const;

protected:
    // The field's special sparks; virtual so that tests can watch them without a field.
    virtual bool HasSpecialSpark(SpecialSparkType type) const;
    virtual void AddSpecialSpark(SpecialSparkType type);
    virtual void RemoveSpecialSpark(SpecialSparkType type);

private:
    void ApplyBoostEffect(BoostEffectType effect);
    void AddSpecialSparkUnlessPresent(SpecialSparkType type);
    void ShowNotNecessaryPopup(const char* bodyTerm) const;
    void ShowMaximumBoostsPopup() const;

    static constexpr std::size_t NumBoostTypes = 22;
    std::array<bool, NumBoostTypes> _activeBoostTypes{};
    bool _routineStarted = false;
    bool _followsRun = false;
    // The run changed since the effects were last computed.
    bool _runChanged = false;
    double _nextExpiryCheck = 0.0;
};

} // namespace Game
