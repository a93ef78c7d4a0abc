#pragma once

namespace Service::Achievements {

// The game's tiered achievements; the values are those the saves key by name.
enum class AchievementType : int {
    TestingReachLevel = 0,
    ReachLevel1 = 1,
    ReachLevel2 = 2,
    ReachLevel3 = 3,
    ReachLevel4 = 4,
    ClearLevelsTotal1 = 5,
    ClearLevelsTotal2 = 6,
    ClearLevelsTotal3 = 7,
    ClearLevelsTotal4 = 8,
    ClearThreeEvents = 9,
    PurchaseUpgrades1 = 10,
    PurchaseUpgrades2 = 11,
    PurchaseUpgrades3 = 12,
    AnyIapPurchase1 = 13,
    AnyIapPurchase2 = 14,
    WatchAds1 = 15,
    WatchAds2 = 16,
    AllBoostsActive = 17,
    PurchaseLevelUps1 = 18,
    PurchaseLevelUps2 = 19,
    PurchaseLevelUps3 = 20,
    PickSkills1 = 21,
    PickSkills2 = 22,
    PickSkills3 = 23,
    NumEventRepetitions = 24,
    NumRestarts = 25,
};

} // namespace Service::Achievements
