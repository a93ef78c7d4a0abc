#pragma once

#include "Game/ActiveBoost.h"
#include "Game/BoostItem.h"
#include "Game/Persistence/AchievementProgress.h"
#include "Game/Persistence/BoostItemSaleNotificationStatus.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Skills/SkillCollection.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Persistence {

// The account-wide saved state: premium currency, enhancements, boost items, themes, skill collection,
// lifetime statistics and counters. Shared by the home game and every live event; survives ascensions.
class MetaState {
public:
    // Marks a server-time difference not measured yet.
    static constexpr int64_t NotMeasured = std::numeric_limits<int64_t>::min();

    // The running account state; replaced whole by loading and cloud restores.
    static std::shared_ptr<MetaState> Instance;

    int Premium = 0;
    bool HasPurchasedStarterBundle = false;
    int CurrentSafeLevel = 0;
    int CurrentAdsFreeBoostsLevel = 0;
    int64_t PlayerActions = 0;
    // PlayerActions when the safe was last opened; the safe fills with the actions since.
    int64_t PlayerActionsPayedOut = 0;
    int PlayerActionsBonus = 0;
    // Enhancement id -> level.
    std::map<std::string, int> Enhancements;
    std::vector<BoostItem> BoostItems;
    // Device time minus server time in seconds; a save without it reads 0, a known difference of zero.
    int64_t LastServerTimestampDiff = 0;
    std::vector<int> RewardedChapters;
    std::vector<std::string> UnlockedLevelThemes;
    std::vector<std::string> ActiveLevelThemes;
    std::vector<std::string> UnlockedSparkThemes;
    std::string ActiveSparkTheme;
    std::vector<std::string> UnlockedTrailThemes;
    std::string ActiveTrailTheme;
    // Boosts that run for the account across game states (the ads-free bundle).
    std::vector<ActiveBoost> ActiveGlobalBoosts;
    std::shared_ptr<Persistence::BoostItemSaleNotificationStatus> BoostItemSaleNotificationStatus;
    std::shared_ptr<Persistence::DailyPerks> DailyPerks;
    std::shared_ptr<Skills::SkillCollection> SkillCollection;
    int NumPurchases = 0;
    int NumAdsWatched = 0;
    int AdOffersDenied = 0;
    // The store transactions whose rewards were granted, the newest last (at most MaxGrantedTransactions): a
    // payment the store reports again is only confirmed.
    std::vector<std::string> GrantedTransactionIds;
    static constexpr std::size_t MaxGrantedTransactions = 256;
    std::shared_ptr<Statistics::MetaStatistics> MetaStatistics;
    std::shared_ptr<AchievementProgress> Achievements;
    // The operators' messages whose reward this account was given: a message that comes again (its read mark
    // never reached the backend) gives nothing more.
    std::vector<std::string> ConsumedAdminMessageIds;

    static std::shared_ptr<MetaState> GetInitialMetaState(int64_t nowTimestamp);

    // One more player action (a purchase, a watched video), announced with PlayerActionsChanged.
    void CountPlayerAction();

    bool IsLevelThemeModelActive(std::string_view levelThemeModelId) const;
    // Appends the id when it is not active yet; returns whether it appended.
    bool ActivateLevelThemeModel(std::string_view levelThemeModelId);
    // Refuses while only one level theme is active; otherwise removes the id and returns whether it was there.
    bool DeactivateLevelThemeModel(std::string_view levelThemeModelId);
};

} // namespace Game::Persistence
