/*
 * Builds weighted tables from the skill collection and the skill models and draws skills from
 * them. A pick for a merge level draws a rarity first and then a skill from that rarity's table; a
 * loot drop uses one table of loot-enabled skills whose fragments are not yet complete. The tables
 * are built by Initialize, or by the first draw if nothing built them before, and again on each
 * SkillCollectionUpdated. In between they are a snapshot, so a rarity unlocked without that event
 * is not drawn yet.
 */
#include "Game/Skills/SkillDrops.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Library/RandomExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SeededRandom.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Game::Skills {

// While this is null, SkillCollection::GetSkillsToPickFrom returns no offers.
SkillDrops* SkillDrops::Instance = nullptr;

namespace {

using RarityEntry = Library::WeightedRandomTableEntry<SkillRarity>;
using SkillEntry = Library::WeightedRandomTableEntry<SkillType>;

int RarityFactor(SkillRarity rarity) {
    for (const auto& [r, factor] : Balancing::Instance().SkillRarityDropWeightFactors) {
        if (r == rarity) {
            return factor;
        }
    }
    // A rarity the balancing data does not list adds no weight.
    return 0;
}

// A saved rarity brought into the five (the save check keeps it there; this keeps an index safe regardless).
int RarityIndex(SkillRarity rarity) {
    return std::clamp(static_cast<int>(rarity), 0, SkillDrops::NumRarities - 1);
}

const SkillCollection* RunningCollection() {
    // Looked up at each use rather than kept, since Run replaces MetaState::Instance when a new
    // run begins.
    const auto& meta = Persistence::MetaState::Instance;
    return meta != nullptr ? meta->SkillCollection.get() : nullptr;
}

} // namespace

SkillDrops::~SkillDrops() {
    // The handler is bound to this object, so it must be off the bus before the object is gone.
    if (_initialized) {
        EventBus::OnSkillCollectionUpdated.Remove(this, &SkillDrops::OnSkillCollectionUpdated);
    }
}

void SkillDrops::Initialize() {
    // A repeated call rebuilds the tables but does not add the handler a second time.
    if (!_initialized) {
        _initialized = true;
        EventBus::OnSkillCollectionUpdated.Add(this, &SkillDrops::OnSkillCollectionUpdated);
    }
    // Emptied first because RebuildTables leaves the table of an unreached rarity alone, which
    // would carry over skills from an earlier collection.
    for (auto& table : _skillTables) {
        table.Reset({});
    }
    RebuildTables();
}

// The arguments are not needed: the tables are rebuilt from the whole collection, whichever skill
// changed.
void SkillDrops::OnSkillCollectionUpdated(SkillType /*skillType*/, bool /*hasNewSkillType*/, bool /*hasNewRarity*/) {
    RebuildTables();
}

const Library::WeightedRandomTable<SkillType>& SkillDrops::SkillTable(SkillRarity rarity) const {
    return _skillTables[static_cast<std::size_t>(RarityIndex(rarity))];
}

void SkillDrops::RebuildTables() {
    RebuildTables(RunningCollection());
}

// The collection may be null: the rarity table then ends up empty, and the loot table rests on the
// models alone.
void SkillDrops::RebuildTables(const SkillCollection* collection) {
    _built = true;
    const SkillModelDatabase* database = SkillModelDatabase::Instance;
    // Items the tables can draw: a skill with a model (an item of None or of a type the data lacks has nothing
    // to offer and would break every draw that reaches it).
    std::vector<std::pair<const SkillCollectionItem*, const SkillModel*>> items;
    if (collection != nullptr && database != nullptr) {
        for (const SkillCollectionItem& item : collection->Items) {
            if (const SkillModel* model = database->GetSkillModel(item.SkillType)) {
                items.emplace_back(&item, model);
            }
        }
    }

    // Rarities in the order they first receive weight.
    std::vector<RarityEntry> rarities;
    for (const auto& [item, model] : items) {
        // An item counts for its unlocked rarity and for each one below. With a drop weight of 10
        // and factors of 20 for rarity 0 and 5 for rarity 1, an item unlocked at 1 adds 50 to
        // rarity 1 and 200 to rarity 0.
        for (int r = RarityIndex(item->UnlockedRarity); r >= 0; --r) {
            const auto rarity = static_cast<SkillRarity>(r);
            const int weight = model->SkillPickDropWeight * RarityFactor(rarity);
            const auto found = std::find_if(rarities.begin(), rarities.end(),
                                            [rarity](const RarityEntry& entry) { return entry.Value == rarity; });
            if (found != rarities.end()) {
                found->Weight += weight;
            } else {
                rarities.emplace_back(weight, rarity);
            }
        }
    }
    // Not moved, unlike the lists further down, because the next loop still reads it.
    _rarityTable.Reset(rarities);

    // A rarity nobody reaches keeps its previous table; the rarity table never draws it.
    for (const RarityEntry& rarity : rarities) {
        std::vector<SkillEntry> skills;
        for (const auto& [item, model] : items) {
            // The same reach as in the weights above, so each rarity in the rarity table has at
            // least one skill to draw.
            if (RarityIndex(item->UnlockedRarity) >= static_cast<int>(rarity.Value)) {
                // The rarity factor is left out: it would be the same for each skill of this table
                // and not change their shares.
                skills.emplace_back(model->SkillPickDropWeight, item->SkillType);
            }
        }
        _skillTables[static_cast<std::size_t>(rarity.Value)].Reset(std::move(skills));
    }

    std::vector<SkillEntry> loot;
    if (database != nullptr) {
        // Goes over the models rather than the collection, so that skills not collected yet can
        // drop as well.
        for (const SkillModel& model : database->SkillModels()) {
            if (!model.IsEnabledForLootDrops) {
                continue;
            }
            const SkillCollectionItem* item =
                collection != nullptr ? collection->GetSkillCollectionItem(model.SkillType) : nullptr;
            // A skill leaves the loot once it has no further rarity to collect for.
            if (item == nullptr || !item->HasMaxFragments(model)) {
                loot.emplace_back(model.LootDropWeight, model.SkillType);
            }
        }
    }
    _lootSkillTables.Reset(std::move(loot));

    if (DebugDropTables) {
        LogTables();
    }
}

void SkillDrops::LogTables() const {
    std::string text = "Rarities:";
    for (const RarityEntry& entry : _rarityTable.Entries()) {
        text += "\n> " + SkillRarityExtensions::Name(entry.Value) + " -> " + std::to_string(entry.Weight);
    }
    Platform::Log::Info(text);
    for (const RarityEntry& rarity : _rarityTable.Entries()) {
        std::string skills = "Skillz: " + SkillRarityExtensions::Name(rarity.Value);
        for (const SkillEntry& entry : SkillTable(rarity.Value).Entries()) {
            skills += "\n> " + std::string(ToString(entry.Value)) + ": " + std::to_string(entry.Weight);
        }
        Platform::Log::Info(skills);
    }
}

void SkillDrops::EnsureBuilt() {
    if (!_built) {
        RebuildTables();
    }
}

std::vector<ActiveSkill> SkillDrops::DrawSkillPick(int amount, int seed, int ballMergeLevel) {
    EnsureBuilt();
    // A generator of its own for each call, so draws made elsewhere cannot shift the sequence of
    // this pick.
    Platform::SeededRandom random(static_cast<uint32_t>(seed));
    // Used without a game state or for a merge level outside the list, so the check for held
    // skills needs no null case.
    static const std::vector<ActiveSkill> none;
    const std::vector<ActiveSkill>* held = &none;
    const auto& state = GameState::Instance;
    if (state != nullptr && ballMergeLevel >= 0 &&
        ballMergeLevel < static_cast<int>(state->Skills.ActiveSkills.size())) {
        held = &state->Skills.ActiveSkills[static_cast<std::size_t>(ballMergeLevel)];
    }
    const auto holds = [](const std::vector<ActiveSkill>& skills, SkillType type) {
        return std::any_of(skills.begin(), skills.end(),
                           [type](const ActiveSkill& skill) { return skill.SkillType == type; });
    };

    std::vector<ActiveSkill> offers;
    for (int i = 0; i < amount; ++i) {
        ActiveSkill offer;
        // Makes at most MaxRedraws + 1 draws for an offer. The last is kept unchecked, so the loop
        // ends and the full number of offers comes back even when too few skills fit; an offer may
        // then repeat a skill.
        for (int draw = 0; draw <= MaxRedraws; ++draw) {
            // The order of the two draws is part of what a seed yields; swapping them would change
            // the offers of a pending pick.
            offer.SkillRarity = _rarityTable.DrawValue(Library::RandomExtensions::NextFloat(random));
            offer.SkillType = _skillTables[static_cast<std::size_t>(RarityIndex(offer.SkillRarity))].DrawValue(
                Library::RandomExtensions::NextFloat(random));
            if (draw == MaxRedraws) {
                break;
            }
            const SkillModel* model = SkillModelDatabase::ModelOf(offer.SkillType);
            // Skills are compared by type alone, so the same one at another rarity is a repeat
            // too. A misfit redraws the rarity as well, which gets the offer past a rarity whose
            // skills are used up.
            const bool fits = model != nullptr && model->MaxBallMergeLevel >= ballMergeLevel &&
                              !holds(offers, offer.SkillType) &&
                              !(model->IsUniquePerMergeLevel && holds(*held, offer.SkillType));
            if (fits) {
                break;
            }
        }
        offers.push_back(offer);
    }
    return offers;
}

// Draws from the loot table until a skill can still use fragments. externalComboBreaker is the
// starting count of rejected draws: above MaxComboBreaker, the first draw is returned as it is,
// even with forceNewSkill.
SkillType SkillDrops::GetRandomLootDropSkillType(Platform::SeededRandom& random, bool forceNewSkill,
                                                 int externalComboBreaker) {
    EnsureBuilt();
    const SkillCollection* collection = RunningCollection();
    const auto owns = [collection](SkillType type) { return collection != nullptr && collection->HasSkillType(type); };
    int comboBreaker = externalComboBreaker;
    for (;;) {
        SkillType type = _lootSkillTables.DrawValue(Library::RandomExtensions::NextFloat(random));
        // Ends the loop: starting from 0, the draw after MaxComboBreaker + 1 rejections is
        // accepted unchecked.
        if (comboBreaker > MaxComboBreaker) {
            return type;
        }
        if (forceNewSkill && owns(type)) {
            // Redraws come first, so that new skills still turn up according to their loot
            // weights.
            for (int i = 0; i < MaxRedraws && owns(type); ++i) {
                type = _lootSkillTables.DrawValue(Library::RandomExtensions::NextFloat(random));
            }
            if (owns(type)) {
                // When luck fails, the first type in table order without fragments is taken; if
                // all are held, the last drawn type stays.
                for (const SkillEntry& entry : _lootSkillTables.Entries()) {
                    if (!owns(entry.Value)) {
                        type = entry.Value;
                        break;
                    }
                }
            }
        }
        const SkillCollectionItem* item = collection != nullptr ? collection->GetSkillCollectionItem(type) : nullptr;
        if (item == nullptr) {
            return type;
        }
        const SkillModel* model = SkillModelDatabase::ModelOf(type);
        // The table leaves full skills out when it is built, but the amounts are read live here
        // and may have grown since.
        if (model == nullptr || !item->HasMaxFragments(*model)) {
            return type;
        }
        ++comboBreaker;
    }
}

} // namespace Game::Skills
