#pragma once

#include <memory>

namespace Game {

class GameState;

// What the rules ask of the game flow: the game pause that the ascension holds until its ceremony is done, and the
// start of a restored game state.
// GameController implements it and the app installs it; tests of the rules install a recording one. While Instance
// is null nothing pauses.
class FlowPort {
public:
    virtual ~FlowPort() = default;

    static FlowPort* Instance;

    // Pauses do not nest: one Unpause ends any number of Pause calls.
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    // Makes gameState the running one and saves; unless told otherwise, flags offline progress and starts it (a
    // cloud restore's last step).
    virtual void ResetToGameState(std::shared_ptr<GameState> gameState, bool dontSetLastActiveTimestamp,
                                  bool dontCheckForGameStart, bool dontCalculateOfflineProgress) = 0;
    // A rewarded video is about to show (true), so the app pause it brings is not time away; false takes the mark
    // back when the video could not be shown after all.
    virtual void SetSuspendForAd(bool suspended) = 0;
    // Writes the save at once (a purchase's grant before the store is told).
    virtual void SaveNow() = 0;
    // Offline progress is owed to the running state (at start-up, after an app pause or a switch of states) and
    // not worked out yet; the boosts that ran out meanwhile still count for it.
    virtual bool IsOfflineProgressDue() const { return false; }
};

} // namespace Game
