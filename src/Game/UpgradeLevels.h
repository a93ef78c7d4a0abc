#pragma once

#include <string>
#include <vector>

namespace Game {

// The level numbers bought of one upgrade, in the order bought, each at most once.
// The number bought, not the highest number, is the level that takes effect.
class UpgradeLevels {
public:
    UpgradeLevels() = default;
    explicit UpgradeLevels(std::vector<int> purchased);
    // A record holding the one level bought.
    explicit UpgradeLevels(int purchasedUpgradeLevel);

    int NumberOfPurchasedUpgradeLevels() const;
    int FirstUnpurchasedLevel() const;
    bool HasPurchasedUpgradeLevel(int level) const;
    // Appends the level unless it was bought already (which is logged); returns whether it appended.
    bool PurchaseUpgrade(int level);
    const std::vector<int>& PurchasedLevels() const { return _purchasedUpgrades; }
    // "PurchasedUpgrades=0, 1, 2", for logs.
    std::string ToString() const;

private:
    std::vector<int> _purchasedUpgrades;
};

} // namespace Game
