#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/Skills/ActiveSkillsTab.h"
#include "UI/Skills/SkillCollectionTab.h"

namespace Platform {
class GameObject;
}
namespace UI {
class UIController;
}

namespace UI::Skills {

// What the skills of the running game do, in two tabs chosen by toggles: the active skills of one merge level and
// the account's skill collection. Made when opened (an open one is reused) and destroyed when it closes; a switch
// of the running game closes it.
class SkillsPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    // The open popup, or null.
    static SkillsPopup* Current();
    // The popup (the open one, else a new one under the controller's popup layer) on the active-skills tab of a
    // merge level; null without a popup layer.
    static SkillsPopup* ShowActiveSkillsOf(UIController& ui, int ballLevel);
    static SkillsPopup* ShowCollectionOf(UIController& ui);
    static void HideSkillsPopup();

    void ShowActiveSkills(int ballLevel);
    void ShowCollection();
    void OnShow();
    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    // The tab labels with their markers (a pending pick, a rarity to unlock) and a new footer.
    void OnToggleChanged(bool isOn);

    Platform::Ui::Label* Title() const { return _popupTitleText.Get(); }
    Platform::Ui::Label* Footer() const { return _footerText.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }
    Platform::Ui::Toggle* ActiveSkillsToggle() const { return _activeSkillsToggle.Get(); }
    Platform::Ui::Toggle* CollectionToggle() const { return _skillCollectionToggle.Get(); }
    Platform::Ui::Label* ActiveSkillsToggleText() const { return _activeSkillsToggleText.Get(); }
    Platform::Ui::Label* CollectionToggleText() const { return _skillCollectionToggleText.Get(); }
    ActiveSkillsTab* ActiveSkills() const { return _activeSkillsTab.Get(); }
    SkillCollectionTab* Collection() const { return _skillCollectionTab.Get(); }

protected:
    void OnDestroy() override;

private:
    static SkillsPopup& Build(Platform::GameObject& parent);
    static SkillsPopup* Open(UIController& ui);
    void OnGameStateSwitched();

    Platform::Ref<Platform::Ui::Label> _popupTitleText;
    Platform::Ref<Platform::Ui::Label> _footerText;
    Platform::Ref<Platform::Ui::Label> _activeSkillsToggleText;
    Platform::Ref<Platform::Ui::Label> _skillCollectionToggleText;
    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Toggle> _skillCollectionToggle;
    Platform::Ref<Platform::Ui::Toggle> _activeSkillsToggle;
    Platform::Ref<ActiveSkillsTab> _activeSkillsTab;
    Platform::Ref<SkillCollectionTab> _skillCollectionTab;
    bool _pushed = false;
};

} // namespace UI::Skills
