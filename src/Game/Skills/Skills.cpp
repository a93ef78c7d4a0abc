/*
 * Moves a run's skill picks from pending to active. A pick is found by merge level and threshold,
 * not by address, so callers may pass a copy. PickRandomSkill draws an offer and hands it to
 * PickSkill, which removes the pending entry, while Reroll keeps the entry and changes its seed.
 * The lookups return pointers into AvailableSkillPicks, which hold only until that list changes.
 */
#include "Game/Skills/Skills.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Skills/SkillCollection.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/Achievements/AchievementsController.h"

#include <algorithm>
#include <cstdint>

namespace Game::Skills {

Skills Skills::GetInitialBallSkills() {
    return Skills{};
}

void Skills::Reset() {
    for (auto& list : ActiveSkills) {
        list.clear();
    }
    AvailableSkillPicks.clear();
    // Back to 0 with the picks: thresholds still marked as processed would earn the next run no
    // pick.
    ProcessedUpgradeLevels.fill(0);
    NumRerolls = 0;
}

bool Skills::HasAvailablePick(int ballMergeLevel) const {
    return GetNextAvailableSkillPick(ballMergeLevel) != nullptr;
}

const AvailableSkillPick* Skills::GetNextAvailableSkillPick(int ballMergeLevel) const {
    const AvailableSkillPick* next = nullptr;
    for (const AvailableSkillPick& pick : AvailableSkillPicks) {
        if (pick.BallMergeLevel == ballMergeLevel &&
            (next == nullptr || pick.BallUpgradeLevel < next->BallUpgradeLevel)) {
            next = &pick;
        }
    }
    return next;
}

const AvailableSkillPick* Skills::FindPick(int ballMergeLevel, int ballUpgradeLevel) const {
    const auto found =
        std::find_if(AvailableSkillPicks.begin(), AvailableSkillPicks.end(), [&](const AvailableSkillPick& pick) {
            return pick.BallMergeLevel == ballMergeLevel && pick.BallUpgradeLevel == ballUpgradeLevel;
        });
    return found != AvailableSkillPicks.end() ? &*found : nullptr;
}

AvailableSkillPick* Skills::FindPendingPick(int ballMergeLevel, int ballUpgradeLevel) {
    // The cast is legal because this method is not const, so the list's elements are not const
    // either.
    return const_cast<AvailableSkillPick*>(FindPick(ballMergeLevel, ballUpgradeLevel));
}

bool Skills::PickSkill(const AvailableSkillPick& availableSkillPick, const ActiveSkill& pickedSkill) {
    const int level = availableSkillPick.BallMergeLevel;
    const AvailableSkillPick* pending = FindPick(level, availableSkillPick.BallUpgradeLevel);
    // The level is tested as well because it indexes ActiveSkills below.
    if (pending == nullptr || level < 0 || level >= NumMergeLevels) {
        Platform::Log::Warning("PickSkill: no such pending pick (merge level " + std::to_string(level) + ", level-up " +
                               std::to_string(availableSkillPick.BallUpgradeLevel) + ")");
        return false;
    }
    // The caller's reference may be to the very element erased here, which is why level was copied
    // first. Neither pending nor availableSkillPick may be read after this line.
    AvailableSkillPicks.erase(AvailableSkillPicks.begin() + (pending - AvailableSkillPicks.data()));
    ActiveSkills[static_cast<std::size_t>(level)].push_back(pickedSkill);

    const auto& state = GameState::Instance;
    // Only the running game's own Skills object counts towards the run's statistics; the account's
    // count below rises for any Skills object.
    if (state != nullptr && &state->Skills == this && state->GameStatistics != nullptr) {
        state->GameStatistics->NumSkillsPicked += 1;
    }
    const auto& meta = Persistence::MetaState::Instance;
    if (meta != nullptr && meta->MetaStatistics != nullptr) {
        meta->MetaStatistics->NumSkillsPicked += 1;
    }
    // Told last, when the counters already include this pick.
    if (Service::Achievements::AchievementsController::Instance != nullptr) {
        Service::Achievements::AchievementsController::Instance->OnNumSkillsPicked();
    }
    return true;
}

std::optional<ActiveSkill> Skills::PickRandomSkill(const AvailableSkillPick& availableSkillPick) {
    const AvailableSkillPick* pending =
        FindPick(availableSkillPick.BallMergeLevel, availableSkillPick.BallUpgradeLevel);
    const auto& meta = Persistence::MetaState::Instance;
    if (pending == nullptr || meta == nullptr || meta->SkillCollection == nullptr) {
        return std::nullopt;
    }
    // A copy, because PickSkill erases the entry and the event below still needs its levels.
    const AvailableSkillPick pick = *pending;
    const std::vector<ActiveSkill> offers = meta->SkillCollection->GetSkillsToPickFrom(&pick);
    if (offers.empty()) {
        return std::nullopt;
    }
    const ActiveSkill skill =
        offers[static_cast<std::size_t>(Platform::SharedRandom::Range(0, static_cast<int>(offers.size())))];
    if (!PickSkill(pick, skill)) {
        return std::nullopt;
    }
    // Raised here because PickSkill raises none, and after it, so listeners find the skill already
    // stored.
    EventBus::ActiveSkillsUpdated(pick.BallMergeLevel, pick.BallUpgradeLevel);
    return skill;
}

int Skills::GetNextRerollCosts(int /*ballMergeLevel*/) const {
    // The merge level plays no part: all levels share one count. With no reroll yet the price is
    // 1, after three it is 4, until the maximum holds it.
    return std::min(Balancing::Instance().RerollPremiumCostsMax, NumRerolls + 1);
}

bool Skills::Reroll(const AvailableSkillPick& availableSkillPick) {
    AvailableSkillPick* pending =
        FindPendingPick(availableSkillPick.BallMergeLevel, availableSkillPick.BallUpgradeLevel);
    if (pending == nullptr) {
        Platform::Log::Warning("No available skill pick, not sure what to re-roll? cancelling!");
        return false;
    }
    // Payment comes after the pending check, so a missing pick costs nothing, and before the seed
    // moves, so an unpaid reroll changes nothing.
    if (!Money::BuyPremium(GetNextRerollCosts(pending->BallMergeLevel), PremiumSpendType::SkillPickReroll)) {
        return false;
    }
    // The pick seed wraps like the other 32-bit seeds.
    pending->Seed = static_cast<int32_t>(static_cast<uint32_t>(pending->Seed) + 1u);
    // Raised only after the price was taken from the old count; it makes the next reroll dearer
    // for every merge level.
    NumRerolls += 1;
    return true;
}

} // namespace Game::Skills
