#pragma once

#include "Game/WorldPoint.h"

#include <functional>
#include <memory>
#include <string>

namespace Game {
class Reward;
}
namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
} // namespace Game::Persistence::Statistics
namespace Model::EventGameStates {
class EventState;
}

namespace UI {

// The popup manager and HUD operations that the game rules and flow call. The UI issue provides the
// real controller; until then Instance is DefaultUIController. Null means no main scene: nothing is shown.
class UIController {
public:
    virtual ~UIController() = default;

    static UIController* Instance;

    // Puts the bottom menu on its sparks tab.
    virtual void SetTabBalls() = 0;
    // Does nothing while a reset ceremony is shown.
    virtual void ShowResetCeremony(int numAscensions,
                                   const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                                   const Game::Persistence::Statistics::MetaStatistics& metaStatistics) = 0;
    // Flies a locked icon from the world point to the screen's middle; a tap on the resulting floater
    // (while no reward ceremony is open) runs doneCallback and opens the ceremony that applies the reward.
    virtual void ShowGiftObstacleReward(Game::WorldPoint position, std::shared_ptr<Game::Reward> reward,
                                        std::function<void()> doneCallback) = 0;
    // Shows the reward ceremony, which applies the reward; callback runs when it closes.
    virtual void ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                                    const std::string& iapProductId) = 0;
    virtual void ShowBanderole(const std::string& term, const std::string& subterm) = 0;
    virtual void ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) = 0;
    virtual void ShowNotEnoughPrismsPopup() = 0;
    virtual void ShowEventDetailsPopup(Model::EventGameStates::EventState* eventState) = 0;
    virtual void HideEventsPopup() = 0;
    virtual void HideEventDetailsPopup() = 0;
    virtual void ShowBoostItems() = 0;
    virtual void ShowChangelog() = 0;
    virtual void ShowCollectionLevelThemes() = 0;
    virtual void ShowCollectionSparkThemes() = 0;
    virtual void ShowCollectionTrailThemes() = 0;
    virtual void ShowIapShop() = 0;
    virtual void ShowPermanentUpgrades() = 0;
    virtual void ShowSoulballsPopup() = 0;
    // Ends the held speed-up and forgets pressed touch points.
    virtual void OnSuspend() = 0;
};

} // namespace UI
