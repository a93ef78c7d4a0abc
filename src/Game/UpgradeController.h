#pragma once

#include <string_view>
#include <vector>

namespace Game {

class UpgradeModel;
enum class UpgradeType : int;

// Turns the run's bought upgrade levels and the account's permanent enhancements into the factors that prices,
// damage, spark speeds, sudden death and offline gains read; lists the run upgrades to offer and buys them.
// Every UpgradesChanged, and every change of the run, recomputes all factors from scratch.
//
// Start-up: the app makes it and Attaches it before any view or controller subscribes to UpgradesChanged, so that
// every other handler of that event already sees the new factors. A plain value (as the formula tests make) holds
// its fields and subscribes to nothing.
class UpgradeController {
public:
    // One offered purchase of the upgrades tab.
    struct AvailableUpgrade {
        const Game::UpgradeModel* UpgradeModel = nullptr;
        // The level number to buy, counted from 0.
        int UpgradeLevel = 0;
        // The catalogue's price of that level.
        double MoneyCost = 0.0;
    };

    // Offers listed at most, overall and per run upgrade.
    static constexpr int MaxAvailableUpgrades = 10;

    // The controller in effect; null until the app installs one.
    static UpgradeController* Instance;

    // Instance, or a neutral controller while none exists.
    static const UpgradeController& Current();

    UpgradeController() = default;
    UpgradeController(const UpgradeController&) = delete;
    UpgradeController& operator=(const UpgradeController&) = delete;
    ~UpgradeController();

    // Recomputes on every UpgradesChanged and every change of the run, until the controller goes.
    void Attach();

    double BallDamage = 1.0;
    double MoneyFactor = 1.0;
    double NewBallCosts = 1.0;
    double LevelUpCosts = 1.0;
    float BallSpeedMin = 1.0f;
    float BallSpeedMax = 1.0f;
    double MoneyEarnedBonus = 1.0;
    // Sudden death may start once no more obstacles than this remain.
    int SuddenDeathObstacles = 0;
    // Added to the sudden-death start delay; zero or negative.
    float SuddenDeathDelay = 0.0f;
    // Added to the sudden-death targeting interval; zero or negative.
    float SuddenDeathTargetInterval = 0.0f;
    // Added to the offline-gains cap.
    int OfflineGainsDurationSeconds = 0;
    // Added to 1 as the share factor of offline damage.
    float OfflineGainsPercentage = 0.0f;
    // Added to the damage bonus per soul spark.
    double SoulSparksEffectBonus = 0.0;
    // Added to boost durations.
    int PermanentBoostDurationSeconds = 0;
    // Shortens the re-aim wait of sparks.
    float TimeToTargetingReduction = 0.0f;
    // Scales the merge flight.
    float MergeDurationFactor = 1.0f;
    // Scales the hold-to-repeat interval of buttons.
    float HoldButtonDelayFactor = 1.0f;
    bool NimbraControlsUnlocked = false;

    // The hub handler; whatever the id, everything is recomputed from the running game and account state.
    void OnUpgradesChanged(std::string_view upgradeModelId);
    // Resets every factor, applies the run's upgrades and the account's enhancements, then sets the class-wide
    // merge flight duration and hold-to-repeat interval from the result (back to their bases when the enhancements
    // are gone).
    void Recalculate();

    void ProcessUpgrade(UpgradeType upgradeType, int level);
    void ProcessUpgrade(std::string_view upgradeId, int level);
    // Applies one model at a level count.
    void ProcessUpgrade(const UpgradeModel& upgradeModel, int level);

    // At most 10 offers of run upgrades, cheapest first; equal prices keep catalogue and level order.
    std::vector<AvailableUpgrade> GetAvailableUpgrades();
    // The run's count of bought levels of the model's type; -1 when the run has no entry for it.
    int GetNumPurchasedUpgradeLevels(const UpgradeModel& upgradeModel) const;
    // Buys one level: an enhancement at the owned level upgradeLevel, or level upgradeLevel of a run upgrade.
    // Refused before anything is charged when that level is not for sale (bought already, at or past the maximum,
    // or an enhancement level other than the owned one). Unless skipEvents, raises UpgradesChanged then
    // PlayerActionsChanged. Returns whether it bought.
    bool Purchase(const UpgradeModel& upgradeModel, int upgradeLevel, bool skipEvents);

private:
    void Reset();

    bool _attached = false;
    // Reused work list of GetAvailableUpgrades; keeps every candidate until the next call.
    std::vector<AvailableUpgrade> _sorting;
};

} // namespace Game
