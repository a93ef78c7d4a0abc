#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "UI/IBackButtonStackObject.h"

#include <functional>
#include <string>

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

namespace UI::Ads {

// The stand-in ad network's rewarded "video": a full-screen panel counting down the video's seconds, with a close
// button. Closed after the countdown the video counts as watched; closed before, it is skipped and pays nothing.
// The back key does not close it.
class AdVideoView final : public Platform::Component, public IBackButtonStackObject {
public:
    // Shows the video over every popup; closed(watched) runs once when it is closed. Null without a popup layer.
    static AdVideoView* Show(UIController& ui, const std::string& placement, int seconds,
                             std::function<void(bool watched)> closed);
    static AdVideoView* Shown();

    bool IsBlockingForAnimation() override { return true; }
    void Hide() override;
    // The close button: ends the video, watched when the countdown has run out.
    void Close();

    int SecondsLeft() const { return _secondsLeft; }
    Platform::Ui::Label* CountdownText() const { return _countdown.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }

private:
    Platform::Routine Countdown();
    void ShowSecondsLeft();

    Platform::Ref<UIController> _ui;
    Platform::Ref<Platform::Ui::Label> _countdown;
    Platform::Ref<Platform::Ui::Label> _closeText;
    Platform::Ref<Platform::Ui::Button> _closeButton;
    std::function<void(bool)> _closed;
    int _secondsLeft = 0;
    bool _done = false;
};

} // namespace UI::Ads
