#pragma once

#include <functional>

namespace Game::Persistence {

// Decides when the running state is written during play: at the latest every 60 s, and 5 s after a change worth
// keeping once that change is itself more than 5 s old, so a burst of changes costs one write. Times are real
// seconds since start, which also run while the game is paused.
class SaveIntervalController {
public:
    static constexpr double MinSaveInterval = 5.0;
    static constexpr double MaxSaveInterval = 60.0;

    // Subscribes to the six hub events that flag a change (spark added, obstacle destroyed, ascension, upgrades,
    // boost items, account state). afterSave runs after each interval save (cloud save's
    // sync, which decides itself whether an upload is due).
    explicit SaveIntervalController(std::function<void()> afterSave = {});
    ~SaveIntervalController();
    SaveIntervalController(const SaveIntervalController&) = delete;
    SaveIntervalController& operator=(const SaveIntervalController&) = delete;

    // The last action of every fixed step.
    void Update();
    // Flags a change for a caller outside the hub.
    void FlagForSave();

    // Real second of the last flagged change; -1 while none waits.
    double LastSaveActionTime() const { return _lastSaveActionTime; }

private:
    void SaveNow();

    double _lastSaveActionTime = -1.0;
    std::function<void()> _afterSave;
};

} // namespace Game::Persistence
