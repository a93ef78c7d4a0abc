/*
 * Holds the level numbers bought of one upgrade in an unsorted list and answers by linear search.
 * PurchaseUpgrade refuses a number already present, while the constructors take their numbers as
 * given, without that check.
 */
#include "Game/UpgradeLevels.h"

#include "Platform/Log/Log.h"

#include <algorithm>
#include <utility>

namespace Game {

UpgradeLevels::UpgradeLevels(std::vector<int> purchased) : _purchasedUpgrades(std::move(purchased)) {}

UpgradeLevels::UpgradeLevels(int purchasedUpgradeLevel) : _purchasedUpgrades{purchasedUpgradeLevel} {}

int UpgradeLevels::NumberOfPurchasedUpgradeLevels() const {
    return static_cast<int>(_purchasedUpgrades.size());
}

// Finds the lowest gap, not the end of the list: 0, 1 and 3 bought give 2, nothing bought gives 0.
// Stopping at the count is enough, as n numbers can fill at most 0 to n - 1.
int UpgradeLevels::FirstUnpurchasedLevel() const {
    int level = 0;
    while (level < NumberOfPurchasedUpgradeLevels() && HasPurchasedUpgradeLevel(level)) {
        ++level;
    }
    return level;
}

bool UpgradeLevels::HasPurchasedUpgradeLevel(int level) const {
    return std::find(_purchasedUpgrades.begin(), _purchasedUpgrades.end(), level) != _purchasedUpgrades.end();
}

bool UpgradeLevels::PurchaseUpgrade(int level) {
    if (HasPurchasedUpgradeLevel(level)) {
        Platform::Log::Warning("already purchased upgrade level " + std::to_string(level) + "! not saving again!");
        return false;
    }
    _purchasedUpgrades.push_back(level);
    return true;
}

std::string UpgradeLevels::ToString() const {
    std::string text = "PurchasedUpgrades=";
    for (std::size_t i = 0; i < _purchasedUpgrades.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += std::to_string(_purchasedUpgrades[i]);
    }
    return text;
}

} // namespace Game
