#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Toggle.h"
#include "UI/Collections/LevelThemesTab.h"
#include "UI/Collections/StyleThemesTab.h"
#include "UI/IBackButtonStackObject.h"

#include <array>

namespace UI {
class UIController;
}

namespace UI::Collections {

class LevelThemesTab;
class StyleThemesTab;

// The gallery of cosmetic themes in three tabs chosen by toggles: level themes (queued and played in turn), spark
// themes and trail themes (one in use each). Made for every opening and destroyed when hidden.
class CollectionsPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    static CollectionsPopup* Current();
    // The open popup, or a new one under the popup layer; null without a popup layer.
    static CollectionsPopup* Open(UIController& ui);
    static void HideCollectionsPopup();

    void ShowLevelThemes();
    void ShowSparkThemes();
    void ShowTrailThemes();
    void Show();
    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    void OnToggleChanged(bool isOn);

    Platform::Ui::Toggle* TabToggle(int index) const { return _toggles[static_cast<std::size_t>(index)].Get(); }
    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Footer() const { return _footerText.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }
    LevelThemesTab* LevelThemes() const { return _levelThemesTab.Get(); }
    StyleThemesTab* SparkThemes() const { return _sparkThemesTab.Get(); }
    StyleThemesTab* TrailThemes() const { return _trailThemesTab.Get(); }

protected:
    void OnDestroy() override;

private:
    static CollectionsPopup& Build(Platform::GameObject& parent);

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _footerText;
    std::array<Platform::Ref<Platform::Ui::Toggle>, 3> _toggles;
    std::array<Platform::Ref<Platform::Ui::Label>, 3> _toggleTexts;
    Platform::Ref<LevelThemesTab> _levelThemesTab;
    Platform::Ref<StyleThemesTab> _sparkThemesTab;
    Platform::Ref<StyleThemesTab> _trailThemesTab;
    bool _pushed = false;
};

} // namespace UI::Collections
