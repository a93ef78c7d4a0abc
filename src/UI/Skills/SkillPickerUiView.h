#pragma once

#include "Game/Skills/AvailableSkillPick.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/PickableSkillUiView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Game::Persistence {
class MetaState;
}

namespace UI::Skills {

// The row of offered skills of the pick popup and the reroll control: the offers come from the pick's seed, the
// reroll costs premium and draws from the next seed.
class SkillPickerUiView final : public Platform::Component {
public:
    static SkillPickerUiView& Create(Platform::GameObject& parent);

    void Initialize(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick,
                    PickableSkillUiView::PickedCallback skillPickedCallback, std::function<void()> rerollCallback);
    void SetInteractable(bool interactable);
    // All cards fade out together, 0.5 s after the pick.
    void AnimateVanishOnSkillPicked();
    // The cards fade out one after the other; callback runs after the last.
    void AnimateRemoveOldSkillsForReroll(std::function<void()> callback);
    // The reveal has ended: the reroll button and the balance show.
    void AnimateReveal();
    void UpdateRerollButton();
    // Pays the reroll (or shows that the premium does not reach) and hands over to the reroll callback.
    void OnRerollButton();
    void OnSkillPicked(const Game::Skills::ActiveSkill& activeSkill, SkillUiView& skillUiView);
    void OnMetaStateChanged(Game::Persistence::MetaState& metaState);

    const std::vector<Platform::Ref<PickableSkillUiView>>& PickableSkillUiViews() const { return _pickableSkillViews; }
    Platform::Ui::Button* RerollButton() const { return _rerollButton.Get(); }
    Platform::Ui::Label* RerollButtonText() const { return _rerollButtonText.Get(); }
    Platform::Ui::Label* RerollAdditionalText() const { return _rerollAdditionalText.Get(); }
    int RerollCostsPremium() const { return _rerollCostsPremium; }

protected:
    void OnDestroy() override;

private:
    void SetRerollShown(bool shown);

    std::vector<Platform::Ref<PickableSkillUiView>> _pickableSkillViews;
    Platform::Ref<Platform::Ui::Button> _rerollButton;
    Platform::Ref<Platform::Ui::Label> _rerollButtonText;
    Platform::Ref<Platform::Ui::Label> _rerollAdditionalText;
    int _ballMergeLevel = 0;
    std::optional<Game::Skills::AvailableSkillPick> _availableSkillPick;
    PickableSkillUiView::PickedCallback _skillPickedCallback;
    std::function<void()> _rerollCallback;
    int _rerollCostsPremium = 0;
    bool _hasUsedRerollButton = false;
};

} // namespace UI::Skills
