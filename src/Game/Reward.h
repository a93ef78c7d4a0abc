#pragma once

#include "Game/RewardType.h"
#include "Game/RewardValue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {

struct RewardModel;
struct RewardWeightedEntry;

// One granted or offered reward. Rewards wait in GameState::UncollectedRewards (shared, so a view and
// the list see the same object) until Apply grants them to the running game and account state.
class Reward {
public:
    Game::RewardType RewardType = Game::RewardType::Cash;
    RewardValue Value;
    // A string id (boost type, theme id, chapter reward kind, skill type); a bool for RandomSkillFragment.
    RewardValue ParameterOne;
    // BoostItem only: true = start the boost at once instead of adding an item.
    RewardValue ParameterTwo;
    std::string TitleOverrideTerm;
    // Finished title text; wins over every term.
    std::string TitleOverrideText;
    // Replaces "{REP}" in the title.
    std::string TitleRep;
    std::string DescOverrideTerm;
    std::string DescOverrideText;
    std::string DescRep;
    bool RequiresAd = false;
    bool IsIapReward = false;
    bool IsDailyReward = false;
    // A free gift of the game's operators: thanked as a gift, not as a purchase; not saved.
    bool IsGift = false;
    // A floater or ceremony shows it now; not saved.
    bool IsBeingDisplayed = false;

    // The shared placeholder of a reward not yet revealed.
    static const std::shared_ptr<Reward>& Locked();

    // Reseeds the generator of random reward values with the low 32 bits of seed.
    static void Initialize(int64_t seed);
    static std::shared_ptr<Reward> FromRewardModel(const RewardModel& model, bool isIapReward);
    static std::shared_ptr<Reward> FromPerkEntry(const RewardWeightedEntry& entry);

    // Grants the reward to GameState::Instance and MetaState::Instance and announces it.
    void Apply();

    std::string TitleText() const;
    std::string DescriptionText() const;
    // Null or a non-numeric value gives 1; a long keeps its low 32 bits; a double rounds half to even.
    int NumValueAsInt() const;
    bool NeedsDoubleApplicationForRandomization() const;
    bool IsApplied() const { return _isApplied; }
    std::string ToString() const;

private:
    bool _isApplied = false;
};

} // namespace Game
