#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/Balls/TabBalls.h"
#include "UI/HighlightButton.h"
#include "UI/Vault/TabVault.h"

#include <functional>
#include <vector>

namespace Game::Skills {
struct ActiveSkill;
struct AvailableSkillPick;
} // namespace Game::Skills
namespace UI::Skills {
class UnlockedSkillAnimationUiView;
}

namespace UI::Main {

// The menu at the bottom of the main screen with its four tabs (sparks, upgrades, boosts, vault). It sets the tab
// labels, leads the player to the vault's chapters, skills and collections tiles with pulses, and marks the
// boosts tab while a boost-item sale runs. The tabs themselves are switched by their toggle group.
class BottomPanelView final : public Platform::Component {
public:
    static constexpr int SparksIndex = 0;
    static constexpr int UpgradesIndex = 1;
    static constexpr int BoostsIndex = 2;
    static constexpr int VaultIndex = 3;

    // The one bottom menu, set at creation.
    static BottomPanelView* Instance;

    // Builds the view under parent (the bottom area of the canvas) and returns it.
    static BottomPanelView& Create(Platform::GameObject& parent);

    // Whether the chapters and the level themes still want the player's attention. The game's chapter and
    // level-theme controllers keep no such flag yet, so both answer false until they do.
    struct HighlightSources {
        std::function<bool()> chaptersHighlighting;
        std::function<bool()> levelThemesHighlighting;
    };
    void SetHighlightSources(HighlightSources sources);

    void UpdateTabTexts();
    void HighlightPathToChapters();
    void HighlightPathToSkills();
    void StopHighlightingPathToSkills();
    void HighlightPathToLevelThemes();
    void HighlightPathToBoostItems();
    void StopHighlightingPathToBoostItems();
    // A skill was picked while no skills popup is open: its icon flies to the spark row of its merge level (or to the
    // sparks tab's label while another tab shows), then ActiveSkillsUpdated announces it.
    void HandOverUnlockedSkillView(const Game::Skills::AvailableSkillPick& availableSkillPick,
                                   const Game::Skills::ActiveSkill& activeSkill,
                                   Skills::UnlockedSkillAnimationUiView& unlockedSkillAnimationUiView);

    bool IsHighlightingChapters() const { return IsRoutineRunning(_chaptersRoutine); }
    bool IsHighlightingSkills() const { return IsRoutineRunning(_skillsRoutine); }
    bool IsHighlightingCollection() const { return IsRoutineRunning(_collectionRoutine); }

    // The tab toggles, sparks first, for the UI controller.
    std::vector<Platform::Ui::Toggle*> TabToggles() const;
    Platform::Ui::Toggle* TabToggle(int index) const;
    Platform::Ui::Label* TabLabel(int index) const;
    // Landing points of flying rewards.
    Platform::Ui::RectTransform* VaultTabRect() const;
    Platform::Ui::RectTransform* BoostsTabRect() const;
    // The content object of a tab.
    Platform::GameObject* TabContent(int index) const;
    Vault::TabVault* TabVault() const { return _tabVault.Get(); }
    Balls::TabBalls* TabBalls() const { return _tabBalls.Get(); }
    HighlightButton* VaultHighlight() const { return _vaultHighlight.Get(); }
    HighlightButton* ChaptersHighlight() const { return _chaptersButtonHighlight.Get(); }
    HighlightButton* SkillsHighlight() const { return _skillsButtonHighlight.Get(); }
    HighlightButton* CollectionsHighlight() const { return _collectionsButtonHighlight.Get(); }
    Platform::GameObject* BoostItemsSaleOverlay() const { return _boostItemsSaleOverlay.Get(); }
    // The two groups of the convenience controls, each above the menu with its tab.
    Platform::GameObject* ComfortBallsGroup() const { return _comfortBalls.Get(); }
    Platform::GameObject* ComfortUpgradesGroup() const { return _comfortUpgrades.Get(); }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using GuidanceRoutine = Platform::Routine (BottomPanelView::*)();

    Platform::Routine HighlightChapters();
    Platform::Routine HighlightSkills();
    Platform::Routine HighlightCollection();
    void StartGuidance(Platform::RoutineHandle& handle, GuidanceRoutine routine);
    // Step of every guidance cycle: the vault-tab pulse, and a request to scroll the tile into view.
    void PulseVaultTab(const Vault::VaultTile* tile, void (Vault::TabVault::*request)());
    void StopVaultPulse();
    static bool InEvent();

    Platform::Ref<Balls::TabBalls> _tabBalls;
    Platform::Ref<Platform::Ui::Label> _tabSparksText;
    Platform::Ref<Platform::Ui::Label> _tabUpgradesText;
    Platform::Ref<Platform::Ui::Label> _tabBoostsText;
    Platform::Ref<Platform::Ui::Label> _tabVaultText;
    Platform::Ref<Vault::TabVault> _tabVault;
    Platform::Ref<Platform::GameObject> _boostToggle;
    Platform::Ref<Platform::Ui::Toggle> _vaultButton;
    Platform::Ref<HighlightButton> _vaultHighlight;
    Platform::Ref<HighlightButton> _collectionsButtonHighlight;
    Platform::Ref<HighlightButton> _chaptersButtonHighlight;
    Platform::Ref<Platform::GameObject> _boostItemsSaleOverlay;
    Platform::Ref<HighlightButton> _skillsButtonHighlight;
    Platform::Ref<Platform::GameObject> _comfortBalls;
    Platform::Ref<Platform::GameObject> _comfortUpgrades;
    Platform::RoutineHandle _collectionRoutine;
    Platform::RoutineHandle _chaptersRoutine;
    Platform::RoutineHandle _skillsRoutine;
    Platform::Wait _waitForZeroPointTwoSeconds = Platform::WaitSeconds(0.2);

    std::vector<Platform::Ref<Platform::Ui::Toggle>> _toggles;
    std::vector<Platform::Ref<Platform::GameObject>> _contents;
    HighlightSources _sources;
};

} // namespace UI::Main
