#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
} // namespace Platform::Ui

namespace UI {
class UIController;
}
namespace UI::BottomMenu {
class CheatsPanel;
}

namespace UI::Options {

class AudioSettingsView;
class CloudSyncView;
class LanguageOverlay;
class MorePopupCyclingOptionsView;
class MorePopupMiscView;
class MorePopupSimpleOverlay;
class NumberFormatOverlay;
class SettingView;

// The options ("More") popup, opened from the HUD's options button: a scrolling list of rows built in code (sharing
// and language, the gameplay, notification, convenience-control, visual and energy switches, the number format, help
// boxes, help, changelog, feedback, credits and privacy), the volume sliders and the cloud-save block, and three
// overlays (a long text, the language picker, the number-format picker). A new popup is made on every open and
// destroyed when it closes; the back key closes the whole popup.
class MorePopupV2 final : public Platform::Component, public IBackButtonStackObject {
public:
    // Makes a new popup under the controller's popup layer (an open one is closed first) and shows it; null when the
    // controller has no popup layer.
    static MorePopupV2* Open(UIController& ui);
    static void HideMorePopup();
    static MorePopupV2* Current();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    void ShowLanguageOverlay();
    void ShowNumberFormatOverlay();
    void ShowChangelog();
    // The changelog alone, as the news of an update: its back button closes the whole popup, and closed is called
    // once the popup is gone.
    void ShowChangelogAlone(std::function<void()> closed);
    void ShowHelp();
    void ShowAbout();
    void HideOverlay();
#if defined(VELMORA_DEV_TOOLS)
    // The developer cheats over the rows (a developer build's own row opens it).
    void ShowCheats();
    BottomMenu::CheatsPanel* Cheats() const;
#endif

    Platform::Ui::Label* Title() const {
        return _title.Get();
    }
    Platform::Ui::Button* CloseButton() const {
        return _closeButton.Get();
    }
    CloudSyncView* CloudSync() const;
    SettingView* Setting(std::string_view settingsKey) const;
    const std::vector<std::string>& RowNames() const {
        return _rowNames;
    }
    LanguageOverlay* Languages() const;
    NumberFormatOverlay* NumberFormats() const;
    MorePopupSimpleOverlay* TextOverlay() const;

    // The eight help boxes show again.
    static void ResetHintPanels();

protected:
    void OnDestroy() override;

private:
    static MorePopupV2& Build(Platform::GameObject& parent);
    void BuildRows();

    void AddHeader(std::string_view labelTerm);
    SettingView& AddSettingView(std::string_view settingsKey, std::string_view labelTerm,
                                std::function<void(bool)> callback, std::function<bool()> settingCheckOverride = {},
                                std::function<bool()> unlockCallback = {}, std::string lockedDescriptionTerm = {});
    MorePopupMiscView& AddMiscView(std::string name, std::string_view labelTerm, std::string_view buttonLabelTerm,
                                   std::function<void()> callback, std::string_view secondButtonLabelTerm = {},
                                   std::function<void()> secondCallback = {});
    void Share();
    void OpenPrivacyOptions();
    // The notification heading and its three switches; the master switch asks for the permission when turned on.
    void AddNotificationRows();
    void AllNotificationsCallback(bool isOn);

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _footerText;
    Platform::Ref<Platform::GameObject> _viewsParent;
    Platform::Ref<MorePopupSimpleOverlay> _overlay;
    Platform::Ref<LanguageOverlay> _languageOverlay;
    Platform::Ref<NumberFormatOverlay> _numberFormatOverlay;
    Platform::Ref<CloudSyncView> _cloudSyncView;
#if defined(VELMORA_DEV_TOOLS)
    Platform::Ref<BottomMenu::CheatsPanel> _cheatsPanel;
#endif
    Platform::Ref<AudioSettingsView> _audioSettingsView;
    std::vector<Platform::Ref<SettingView>> _settingViews;
    Platform::Ref<SettingView> _notificationSettingViewReminders;
    Platform::Ref<SettingView> _notificationSettingViewBoosts;
    std::vector<std::string> _rowNames;
    uint64_t _closeListener = 0;
    std::function<void()> _closed;
};

} // namespace UI::Options
