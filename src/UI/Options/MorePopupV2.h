#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>

namespace Platform::Ui {
class Button;
class Label;
} // namespace Platform::Ui

namespace UI {
class UIController;
}

namespace UI::Options {

class CloudSyncView;

// The options ("More") popup, opened from the HUD's options button: for now its title, its close button and the
// cloud-save block that the popup's layout holds; its rows of settings come with the settings screens. A new popup
// is made on every open and destroyed when it closes; the back key closes it.
class MorePopupV2 final : public Platform::Component, public IBackButtonStackObject {
public:
    // Makes a new popup under the controller's popup layer (an open one is closed first) and shows it; null when the
    // controller has no popup layer.
    static MorePopupV2* Open(UIController& ui);
    static void HideMorePopup();
    static MorePopupV2* Current();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }
    CloudSyncView* CloudSync() const;

protected:
    void OnDestroy() override;

private:
    static MorePopupV2& Build(Platform::GameObject& parent);

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<CloudSyncView> _cloudSyncView;
    uint64_t _closeListener = 0;
};

} // namespace UI::Options
