#pragma once

#include "EventBus.h"
#include "Service/Achievements/AchievementType.h"
#include "Service/Achievements/AchievementsController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Service::Achievements {

// One achievement as the game-services console knows it: its id there, its number of steps and the rule that
// turns a lifetime counter into a level.
struct AchievementConfig {
    AchievementType Type = AchievementType::TestingReachLevel;
    std::string_view Name;
    std::string_view GameServicesId;
    int MaxLevel = 1;
    int (*CalculateCurrentLevel)(int64_t value) = nullptr;
    // A one-step achievement's condition as a count: the counter value that reaches it. The list shows the counter
    // against it ("5 / 10"), as the console's one step would say nothing until the end. 0 for tiered rows.
    int64_t Goal = 0;
};

// The game's achievements: lifetime counters turned into levels, and each level rise sent to the game services
// once, as an increment of the steps above the level last reported. A report still unanswered counts as
// reported for the next triggers, so a burst of level starts never sends the same steps twice; a failed report
// offers its steps again at the next trigger. Bursts of boost, event and upgrade changes are evaluated once per
// window.
class AchievementsControllerImpl final : public AchievementsController {
public:
    AchievementsControllerImpl();
    ~AchievementsControllerImpl() override;

    static const std::vector<AchievementConfig>& Table();
    static const AchievementConfig* Find(AchievementType type);
    // The counter the type's level is worked out from, as it stands now.
    static int64_t Counter(AchievementType type);

    void Initialize() override;
    void OnNumLevelUpsPurchased() override;
    void OnNumSkillsPicked() override;
    void OnNumUpgradesPurchased() override;

    // Offers the level of value for each type: the steps above the reported (or in-flight) level are sent.
    void ProcessAchievements(int64_t value, const std::vector<AchievementType>& types);
    // The level a report is waiting for; none while nothing is in flight.
    int InFlightLevel(AchievementType type) const;

    // Public for the hub.
    void OnLevelStartedDelayed();
    void OnBoostsChanged();
    void OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus status);
    void OnAscended(int levelBefore);
    void OnAdEarnedReward(std::string_view placement);
    void OnIapProcessingFinished(const Platform::StoreProduct* product,
                                 const Service::InAppPurchases::IapProduct* iapProduct,
                                 const Platform::StorePurchaseEvent* purchaseEvent);

    static constexpr float PurchaseDelaySeconds = 10.0f;
    static constexpr float AdDelaySeconds = 10.0f;
    static constexpr float BoostsDelaySeconds = 5.0f;
    static constexpr float EventsDelaySeconds = 5.0f;
    static constexpr float AscendedDelaySeconds = 5.0f;
    static constexpr float UpgradesDelaySeconds = 2.0f;

private:
    void After(float seconds, void (AchievementsControllerImpl::*step)());
    void ProcessPurchases();
    void ProcessAds();
    void ProcessBoosts();
    void ProcessEvents();
    void ProcessRestarts();
    void ProcessUpgrades();

    std::map<AchievementType, int> _inFlight;
    bool _waitingForEventsUpdate = false;
    bool _waitingForUpgradesUpdate = false;
    bool _waitingForBoostsUpdate = false;
    int64_t _upgradesValueAtArming = 0;
    // Delayed calls and report answers reach the controller only while this lives.
    std::shared_ptr<AchievementsControllerImpl*> _alive;
};

} // namespace Service::Achievements
