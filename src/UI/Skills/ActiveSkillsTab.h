#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/BallMergeLevelToggleBar.h"
#include "UI/Skills/SkillUnlockProgressUiView.h"
#include "UI/Skills/TotalSkillEffectsView.h"

#include <optional>
#include <vector>

namespace Platform {
class GameObject;
}
namespace UI {
class PaginatedHelpView;
}

namespace UI::Skills {

class SkillUiView;
class UnlockedSkillAnimationUiView;

// The active-skills tab of the skills popup, for one merge level of the running game: its selector, the progress to
// the next pick, a card per picked skill type and rarity, and the summed effects.
class ActiveSkillsTab final : public Platform::Component {
public:
    static constexpr int ActiveSkillsPerRow = 4;
    static constexpr float CardSize = 150.0f;
    static constexpr float RowHeight = 170.0f;

    // One card: picked skills of one type and rarity.
    struct SkillGroup {
        Game::Skills::SkillType SkillType = Game::Skills::SkillType::None;
        Game::Skills::SkillRarity SkillRarity = Game::Skills::SkillRarity::Common;
        int Amount = 0;
        bool operator==(const SkillGroup&) const = default;
    };
    // Groups by (type, rarity) in the order each pair first comes, then sorted by type, keeping that order within
    // a type.
    static std::vector<SkillGroup> GroupActiveSkills(const std::vector<Game::Skills::ActiveSkill>& activeSkills);
    // Where the card at index count goes: cards pair up in rows of two, even counts in the first (odd-template)
    // row of a pair, odd counts in the second; each row holds at most four.
    struct CardPlace {
        int PairIndex = 0;
        bool InEvenRow = false;
        int Slot = 0;
        bool operator==(const CardPlace&) const = default;
    };
    static CardPlace PlaceOf(int count);

    // The tab of the open skills popup; null while none is open.
    static ActiveSkillsTab* Current();

    static ActiveSkillsTab& Create(Platform::GameObject& parent);

    void SetBallMergeLevel(int ballMergeLevel);
    void UpdateContent();
    void UpdateActiveSkills();
    void OnToggleCallback(int ballMergeLevel);
    void OnActiveSkillsUpdated(int ballLevel, int upgradeLevel);
    // A skill was just picked while this popup is open: its icon flies to its card (or under the header), and the
    // rebuilt card of the skill flashes.
    void HandOverUnlockedSkillView(const Game::Skills::AvailableSkillPick& availableSkillPick,
                                   const Game::Skills::ActiveSkill& activeSkill,
                                   UnlockedSkillAnimationUiView& unlockedSkillAnimationUiView);

    int BallMergeLevel() const { return _ballMergeLevel; }
    BallMergeLevelToggleBar* ToggleBar() const { return _ballMergeLevelToggleBar.Get(); }
    SkillUnlockProgressUiView* UnlockProgress() const { return _skillUnlockProgress.Get(); }
    TotalSkillEffectsView* TotalEffects() const { return _totalSkillEffectsView.Get(); }
    Platform::Ui::Label* TotalEffectsHeader() const { return _totalSkillEffectsHeader.Get(); }
    Platform::Ui::Label* ActiveSkillsHeader() const { return _activeSkillsHeader.Get(); }
    const std::vector<Platform::Ref<Platform::GameObject>>& Rows() const { return _activeSkillsRows; }
    const std::vector<Platform::Ref<SkillUiView>>& Cards() const { return _activeSkillUiViews; }
    // How many times the cards were built.
    int BuildCount() const { return _buildCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Platform::GameObject& MakeRow(bool even);

    Platform::Ref<Platform::Ui::Label> _ballToggleHeaderText;
    Platform::Ref<Platform::Ui::Label> _unlockProgressHeader;
    Platform::Ref<Platform::Ui::Label> _activeSkillsHeader;
    Platform::Ref<Platform::Ui::Label> _totalSkillEffectsHeader;
    Platform::Ref<BallMergeLevelToggleBar> _ballMergeLevelToggleBar;
    Platform::Ref<PaginatedHelpView> _paginatedHelpView;
    Platform::Ref<Platform::GameObject> _contentParent;
    Platform::Ref<Platform::GameObject> _verticalLayoutSpacer;
    Platform::Ref<SkillUnlockProgressUiView> _skillUnlockProgress;
    Platform::Ref<TotalSkillEffectsView> _totalSkillEffectsView;
    std::vector<Platform::Ref<Platform::GameObject>> _activeSkillsRows;
    std::vector<Platform::Ref<SkillUiView>> _activeSkillUiViews;
    int _ballMergeLevel = 0;
    std::optional<Game::Skills::ActiveSkill> _unlockedSkill;
    bool _isContentUpdatedAtLeastOnce = false;
    int _buildCount = 0;
};

} // namespace UI::Skills
