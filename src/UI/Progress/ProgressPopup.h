#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/DailyPerks/DailyPerksTab.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/Progress/ChaptersTab.h"
#include "UI/Progress/ResetTab.h"

#include <array>
#include <cstdint>

namespace UI {
class UIController;
}

namespace UI::Progress {

// The progress popup: the long-term progression in three tabs chosen by toggles (0 restart, 1 chapters, 2 daily
// perks). A new popup is made on every open and destroyed when it closes.
class ProgressPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    static constexpr int RestartIndex = 0;
    static constexpr int ChaptersIndex = 1;
    static constexpr int DailyPerksIndex = 2;

    // Makes a new popup under the controller's popup layer (an open one is closed first) and initialises it; null
    // when the controller has no popup layer.
    static ProgressPopup* Open(UIController& ui);
    // Open, then the restart tab.
    static ProgressPopup* ShowSoulballsPopup(UIController& ui);
    // Destroys the open popup, if any.
    static void HideProgressPopup();
    // The open popup, or null.
    static ProgressPopup* Current();

    void Initialize();
    void ShowRestart();
    // The restart tab instead while a live event's game state runs.
    void ShowChapters();
    void ShowDailyPerks();
    void Show();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    void OnToggleChanged(bool isOn);

    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Footer() const { return _footerText.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }
    Platform::Ui::Toggle* TabToggle(int index) const;
    Platform::Ui::Label* TabLabel(int index) const;
    ResetTab* Restart() const { return _resetTab.Get(); }
    ChaptersTab* Chapters() const { return _chaptersTab.Get(); }
    DailyPerks::DailyPerksTab* DailyPerksPage() const { return _dailyPerksTab.Get(); }

protected:
    void OnDestroy() override;

private:
    static ProgressPopup& Build(Platform::GameObject& parent);
    // Turns one toggle on, then the two others off, as the tab operations do.
    void Select(int index);
    bool HasTab(int index) const;

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _footerText;
    std::array<Platform::Ref<Platform::Ui::Toggle>, 3> _toggles;
    std::array<Platform::Ref<Platform::GameObject>, 3> _tabs;
    Platform::Ref<Platform::Ui::Label> _restartTabLabel;
    Platform::Ref<Platform::Ui::Label> _chaptersTabLabel;
    Platform::Ref<Platform::Ui::Label> _dailyPerksTabLabel;
    Platform::Ref<ResetTab> _resetTab;
    Platform::Ref<ChaptersTab> _chaptersTab;
    Platform::Ref<DailyPerks::DailyPerksTab> _dailyPerksTab;
    uint64_t _closeListener = 0;
    std::array<uint64_t, 3> _toggleListeners{};
};

} // namespace UI::Progress
