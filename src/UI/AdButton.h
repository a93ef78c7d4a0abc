#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
} // namespace Platform::Ui

namespace UI {

// A button that plays a rewarded video for one ad placement: usable, labelled and showing its ad icon exactly while
// the ads service has a video for the placement, and asking the caller's condition before each video.
class AdButton final : public Platform::Component {
public:
    static constexpr std::string_view LoadingText = "Loading...";

    // A button of the given size under parent, with its label and ad icon.
    static AdButton& Create(Platform::GameObject& parent, Platform::Vec2 size);

    void Initialize(std::string placement, std::string buttonAvailableText, std::function<bool()> conditionCallback,
                    std::function<void()> updateCallback, std::function<void()> successCallback,
                    std::function<void(const std::string&)> failureCallback, std::function<void()> allDoneCallback);
    // False keeps the button unusable whatever the availability; true applies the current availability.
    void SetEnabledOverride(bool isEnabledOverride);
    // The hub's availability notice for one placement.
    void OnAdAvailability(std::string_view placement, bool available);

    bool Interactable() const;
    void SetInteractable(bool interactable);
    Platform::Ui::Button* GetButton() const { return _button.Get(); }
    Platform::Ui::Label* ButtonText() const { return _buttonText.Get(); }
    Platform::Ui::Image* AdIcon() const { return _image.Get(); }
    const std::string& Placement() const { return _placement; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Bind(Platform::Ui::Button& button, Platform::Ui::Label& text, Platform::Ui::Image& image);
    void ApplyCurrentAvailability();
    void Listen();
    void OnTap();
    // A press while no video is ready, or a video that could not be shown: the player is told so.
    void OnPress();
    static void TellNoVideo();

    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::Ref<Platform::Ui::Image> _image;
    bool _isEnabledOverride = true;
    std::string _placement;
    std::string _buttonAvailableText;
    std::function<bool()> _conditionCallback;
    std::function<void()> _updateStatusCallback;
    std::function<void()> _successCallback;
    std::function<void(const std::string&)> _failureCallback;
    std::function<void()> _allDoneCallback;
    uint64_t _tapListener = 0;
    uint64_t _pressListener = 0;
    bool _listening = false;
};

} // namespace UI
