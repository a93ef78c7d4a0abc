#pragma once

#include "UI/UIController.h"

namespace UI {

// Stands in for the popup manager until the UI exists: logs what would be shown, and its reward ceremony
// grants the reward at once, so rewards still reach the state in a headless game.
class DefaultUIController final : public UIController {
public:
    void SetTabBalls() override;
    void ShowResetCeremony(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                           const Game::Persistence::Statistics::MetaStatistics& metaStatistics) override;
    void ShowGiftObstacleReward(Game::WorldPoint position, std::shared_ptr<Game::Reward> reward,
                                std::function<void()> doneCallback) override;
    void ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                            const std::string& iapProductId) override;
    void ShowBanderole(const std::string& term, const std::string& subterm) override;
    void ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) override;
    void ShowNotEnoughPrismsPopup() override;
    void ShowEventDetailsPopup(Model::EventGameStates::EventState* eventState) override;
    void HideEventsPopup() override {}
    void HideEventDetailsPopup() override {}
    void ShowBoostItems() override;
    void ShowChangelog() override;
    void ShowCollectionLevelThemes() override;
    void ShowCollectionSparkThemes() override;
    void ShowCollectionTrailThemes() override;
    void ShowIapShop() override;
    void ShowPermanentUpgrades() override;
    void ShowSoulballsPopup() override;
    void OnSuspend() override {}
};

} // namespace UI
