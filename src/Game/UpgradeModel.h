#pragma once

#include "Game/UpgradeCategory.h"
#include "Game/UpgradeType.h"
#include "Platform/Math/ColorF.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// One entry of the code-built upgrade catalogue: the 14 run upgrades bought with money level by level, and the 14
// permanent enhancements bought with premium currency. Holds the save id, the price rule, the numbers the effect
// code reads, the icons and the texts; the effects themselves are UpgradeController's.
class UpgradeModel {
public:
    // The enhancement that unlocks the convenience controls.
    static constexpr std::string_view UnlockNimbraControlsUpgradeId = "pNCU";
    // Black with alpha 1: no colour override.
    static constexpr Platform::ColorF NoColorOverride{0.0f, 0.0f, 0.0f, 1.0f};

    // A text part that depends on the level (counted from 0 for run upgrades).
    using LevelText = std::function<std::string(int level)>;

    std::string Id;
    Game::UpgradeType UpgradeType = Game::UpgradeType::BallDamage;
    Game::UpgradeCategory UpgradeCategory = Game::UpgradeCategory::None;
    // Shown in the marketplace only to players who own it, and never sold.
    bool IsHiddenIfUntouched = false;
    // Run upgrade levels are 0 to MaxLevel - 1; enhancement levels are counted 1 to MaxLevel.
    int MaxLevel = 0;
    std::string Sprite;
    std::string SpriteBackground = "circle";
    Platform::ColorF SpriteColorOverride = NoColorOverride;
    // Shown as an info button in the marketplace when set.
    std::function<void()> InfoButtonCallback;
    // The per-level factor the effect code multiplies by; only some run upgrades have one.
    std::function<int(int level)> FactorFunc;
    // The effect of one enhancement level.
    float EffectPerLevel = 0.0f;

    // The money price of a level of a run upgrade, before live-event and chapter factors; 0 for enhancements.
    double Cost(int level) const;
    // The small-caps title term with "{REP}" replaced for the level.
    std::string Title(int level) const;
    std::string Description(int level) const;
    // Premium price of enhancement level n (1 for the first purchase).
    int GetPremiumCostForLevel(int level) const;
    bool IsPremiumUpgrade() const { return _premiumCostBase != 0 || _premiumCostAdd != 0; }

    // The 14 run upgrades and the 14 enhancements, each in catalogue order.
    static const std::vector<const UpgradeModel*>& Models();
    static const std::vector<const UpgradeModel*>& PermanentModels();
    // The entry with that id or type, run upgrade or enhancement; null when unknown.
    static const UpgradeModel* GetUpgradeModel(std::string_view id);
    static const UpgradeModel* GetUpgradeModel(Game::UpgradeType upgradeType);

    // Level conversions of old saves, whose damage, level-up-price and money upgrades counted every level of the
    // special upgrades as well.
    static int UpgradeLevelLegacyToNew(Game::UpgradeType upgradeType, int legacyLevel);
    static int UpgradeLevelNewToLegacy(Game::UpgradeType upgradeType, int newLevel);

private:
    friend struct UpgradeCatalogue;

    double _cost = 0.0;
    std::function<double(int level)> _costFunc;
    int _premiumCostBase = 0;
    int _premiumCostAdd = 0;
    std::string _titleOverrideTerm;
    LevelText _titleOverrideTermFunc;
    std::string _titleRep;
    LevelText _titleRepFunc;
    std::string _descOverrideTerm;
    LevelText _descOverrideTermFunc;
    std::string _descRep;
    LevelText _descRepFunc;
};

} // namespace Game
