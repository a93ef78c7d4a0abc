#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Game {

class GameState;
class Reward;
struct OfflineGains;

// Offline progress: what a run earned while the app was closed or paused, integrated piece by piece between the
// moments its boosts ran out, and the level its damage reached. While the calculation runs, the game clock reads
// the moment the calculation has reached, so boost expiries and everything else it triggers see simulated time.
class OfflineController {
public:
    virtual ~OfflineController() = default;

    // The controller the game and the clock use; null until the app installs one.
    static OfflineController* Instance;

    // True only while Calculate integrates.
    virtual bool IsCalculating() const { return _isCalculating; }
    // The simulated device time (unix seconds) the integration has reached.
    virtual int64_t CurrentCalculationTimestamp() const { return _currentCalculationTimestamp; }

    // The gains of gameState's absence up to nowTimestamp (device unix seconds), after starting the level they
    // reached with the left-over damage applied; null when nothing is due: never active, a clock before the last
    // activity, too short an absence, or an event run that had already ended when it was last active.
    virtual std::shared_ptr<OfflineGains> Calculate(GameState& gameState, int64_t nowTimestamp);
    // Books the gains into gameState: statistics, money, damage, the event's counters and the gift rewards (to the
    // front of the uncollected rewards with doRaiseEvents, else granted at once). Empties the gains' gift list.
    virtual void Apply(const std::shared_ptr<GameState>& gameState, const std::shared_ptr<OfflineGains>& gains,
                       bool doRaiseEvents);

    // Money booked into one game state by one showing of the gains, which a watched video books once more.
    struct Booking {
        std::weak_ptr<GameState> Owner;
        double Money = 0.0;
    };
    // Books the gains into the running game state (Apply, with events) the moment they are shown; none without a
    // running state, which is logged.
    std::optional<Booking> BookIntoRunningState(const std::shared_ptr<OfflineGains>& gains);
    // Books the money of each booking once more into the state it went to (a watched video doubles the gains); only
    // the running state announces its money. A state that is gone gets nothing.
    void BookDoubling(const std::vector<Booking>& bookings);

protected:
    // Starts the level the offline damage reached, with that damage applied; the field adds the rewards of gift
    // obstacles the damage destroys to giftRewards.
    virtual void StartLevel(int level, std::vector<std::shared_ptr<Reward>>& giftRewards, double offlineDamage,
                            bool hasSwitchedLevels);

private:
    bool _isCalculating = false;
    int64_t _currentCalculationTimestamp = 0;
};

} // namespace Game
