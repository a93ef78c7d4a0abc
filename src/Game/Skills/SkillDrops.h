#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"
#include "Library/WeightedRandomTable.h"

#include <array>
#include <vector>

namespace Platform {
class SeededRandom;
}

namespace Game::Skills {

class SkillCollection;

// The weighted tables skill picks and skill-fragment rewards are drawn from, rebuilt from the account's collection
// whenever it changes: which rarities picks come at, which skills each rarity offers, and which skills fragments
// drop for. The root makes it; the game controller's start builds the tables and keeps them following the
// collection.
class SkillDrops {
public:
    static constexpr int NumRarities = 5;
    // Draws of one offer before the last one is taken unchecked.
    static constexpr int MaxRedraws = 10;
    // Rounds of the loot draw after which whatever comes up is taken.
    static constexpr int MaxComboBreaker = 5;

    // The drops in effect; null while none exist (rewards then draw their skill uniformly).
    static SkillDrops* Instance;

    SkillDrops() = default;
    ~SkillDrops();
    SkillDrops(const SkillDrops&) = delete;
    SkillDrops& operator=(const SkillDrops&) = delete;

    // Once, after the account is loaded: follows every SkillCollectionUpdated from now on and builds the tables.
    void Initialize();
    // Rebuilds every table from the running account's collection: the rarities, each rarity's skills, the loot.
    void RebuildTables();
    void RebuildTables(const SkillCollection* collection);

    // The offers of one pick: amount skills, each at its rarity, from a generator seeded with seed. An offer must fit
    // the merge level, differ from the pick's other offers and, for a skill unique per merge level, be one the level
    // does not hold; after MaxRedraws failed draws the next one is taken as it comes.
    std::vector<ActiveSkill> DrawSkillPick(int amount, int seed, int ballMergeLevel);
    // The skill of a fragment reward, drawn with the caller's generator; forceNewSkill prefers one the account lacks.
    // A skill already at its maximum fragments is drawn again, externalComboBreaker counting the rounds. None once
    // no skill is left to drop for.
    SkillType GetRandomLootDropSkillType(Platform::SeededRandom& random, bool forceNewSkill, int externalComboBreaker);

    const Library::WeightedRandomTable<SkillRarity>& RarityTable() const { return _rarityTable; }
    const Library::WeightedRandomTable<SkillType>& SkillTable(SkillRarity rarity) const;
    const Library::WeightedRandomTable<SkillType>& LootTable() const { return _lootSkillTables; }

    // Logs every table at each rebuild.
    bool DebugDropTables = false;

private:
    void OnSkillCollectionUpdated(SkillType skillType, bool hasNewSkillType, bool hasNewRarity);
    // The tables are built on first use when nothing built them before.
    void EnsureBuilt();
    void LogTables() const;

    Library::WeightedRandomTable<SkillRarity> _rarityTable;
    std::array<Library::WeightedRandomTable<SkillType>, NumRarities> _skillTables;
    Library::WeightedRandomTable<SkillType> _lootSkillTables;
    bool _initialized = false;
    bool _built = false;
};

} // namespace Game::Skills
