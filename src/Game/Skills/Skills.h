#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"

#include <array>
#include <optional>
#include <vector>

namespace Game::Skills {

// The skill state of one run: picked skills per merge level, pending picks and rerolls. A pending pick is named by
// its merge level and threshold, which no other pick of the run shares.
class Skills {
public:
    static constexpr int NumMergeLevels = 6;

    std::array<std::vector<ActiveSkill>, NumMergeLevels> ActiveSkills;
    std::vector<AvailableSkillPick> AvailableSkillPicks;
    // Per merge level the highest level-up threshold already turned into a pick.
    std::array<int, NumMergeLevels> ProcessedUpgradeLevels{};
    int NumRerolls = 0;

    static Skills GetInitialBallSkills();
    void Reset();

    bool HasAvailablePick(int ballMergeLevel) const;
    // The pending pick of the merge level with the lowest threshold (the earlier one on a tie); null without one.
    const AvailableSkillPick* GetNextAvailableSkillPick(int ballMergeLevel) const;
    // The pending pick of that merge level and threshold; null when it is not pending (picked, or another run's).
    const AvailableSkillPick* FindPick(int ballMergeLevel, int ballUpgradeLevel) const;

    // Stores the picked skill for the pick's merge level and removes the pick, counting it in the running game's
    // and the account's statistics. A pick that is not pending here (picked already, or another run's) is refused
    // and nothing changes. Raises no hub event: the screen that picked announces ActiveSkillsUpdated.
    bool PickSkill(const AvailableSkillPick& availableSkillPick, const ActiveSkill& pickedSkill);

    // The RandomPick convenience mode: one of the pick's offers chosen at random is picked and announced with
    // ActiveSkillsUpdated; none when the pick offers nothing or is not pending.
    std::optional<ActiveSkill> PickRandomSkill(const AvailableSkillPick& availableSkillPick);

    // Premium price of the next reroll: 1, 2, 3 ... per run, at most Balancing.RerollPremiumCostsMax.
    int GetNextRerollCosts(int ballMergeLevel) const;
    // Pays the next reroll and moves the pending pick to its next seed, so it draws new offers. False, and nothing
    // paid or moved, when the pick is not pending or the premium does not reach.
    bool Reroll(const AvailableSkillPick& availableSkillPick);

private:
    AvailableSkillPick* FindPendingPick(int ballMergeLevel, int ballUpgradeLevel);
};

} // namespace Game::Skills
