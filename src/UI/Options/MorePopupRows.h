#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
class Slider;
struct Sprite;
class Toggle;
} // namespace Platform::Ui

namespace UI {
class CycleControlComponent;
}
namespace UI::Colored {
class ColoredElementsTheme;
}

namespace UI::Options {

// The width of every row of the options list.
inline constexpr float RowWidth = 920.0f;

// One on/off row: a setting stored as a preference integer, its label, a details button and, while locked, a
// button over the toggle that explains the lock.
class SettingView final : public Platform::Component {
public:
    static SettingView& Create(Platform::GameObject& column, std::string_view settingsKey);

    // settingCheckOverride gives the shown value instead of the stored one; with unlockCallback answering false the
    // row is locked and a tap on it opens a popup with lockedDescriptionTerm. The lock is judged here, once.
    void Initialize(std::string_view settingsKey, std::string_view labelTextTerm, std::function<void(bool)> callback,
                    std::function<bool()> settingCheckOverride = {}, std::function<bool()> unlockCallback = {},
                    std::string lockedDescriptionTerm = {});
    void SetToggleHidden(bool isHidden);
    void OnValueChanged(bool isOn);

    Platform::Ui::Toggle* Toggle() const { return _toggle.Get(); }
    bool IsLocked() const { return _locked; }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _label;
    void ShowKnob(bool isOn);

    Platform::Ref<Platform::Ui::Toggle> _toggle;
    // The switch's knob at the left while it is off (the green one at the right shows it on).
    Platform::Ref<Platform::GameObject> _offKnob;
    Platform::Ref<Platform::Ui::Button> _lockedButton;
    Platform::Ref<Platform::Ui::Button> _detailsButton;
    std::string _settingsKey;
    std::string _labelTerm;
    std::string _lockedDescriptionTerm;
    std::function<void(bool)> _callback;
    bool _locked = false;
    uint64_t _toggleListener = 0;
    uint64_t _lockedListener = 0;
    uint64_t _detailsListener = 0;
};

// One action row: a label and one or two buttons.
class MorePopupMiscView final : public Platform::Component {
public:
    static MorePopupMiscView& Create(Platform::GameObject& column, std::string name);

    void Initialize(std::string_view labelTerm, std::string_view buttonLabelTerm, std::function<void()> buttonCallback,
                    std::string_view secondButtonLabelTerm = {}, std::function<void()> secondButtonCallback = {});

    // The row's picture at its left, the label moved right of it.
    void SetIcon(std::shared_ptr<const Platform::Ui::Sprite> sprite);

    Platform::Ui::Button* Button() const { return _button.Get(); }
    Platform::Ui::Button* SecondButton() const { return _secondButton.Get(); }
    Platform::Ui::Image* Icon() const { return _icon.Get(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _label;
    Platform::Ref<Platform::Ui::Image> _icon;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonLabel;
    Platform::Ref<Platform::Ui::Button> _secondButton;
    uint64_t _listener = 0;
    uint64_t _secondListener = 0;
};

// One multiple-choice row: a label, and the chosen option between a left and a right button.
class MorePopupCyclingOptionsView final : public Platform::Component {
public:
    static MorePopupCyclingOptionsView& Create(Platform::GameObject& column, std::string name);

    // Shows initialOption and hands it to the callback at once, and every later choice too.
    void Initialize(std::string_view labelTerm, std::function<void(int)> callback, int numOptions, int initialOption,
                    std::vector<std::string> optionLabelTerms, std::vector<std::string> optionSprites = {});
    // The picture of the option on show (hidden for an option without one).
    Platform::Ui::Image* OptionImage() const { return _optionImage.Get(); }

private:
    void ShowOption(int index);

    Platform::Ref<Platform::Ui::Label> _label;
    Platform::Ref<UI::CycleControlComponent> _cycleControl;
    Platform::Ref<Platform::Ui::Label> _optionLabel;
    Platform::Ref<Platform::Ui::Image> _optionImage;
    std::vector<std::string> _optionLabelTerms;
    std::vector<std::string> _optionSprites;
    std::function<void(int)> _callback;
};

// The music and effects volume sliders.
class AudioSettingsView final : public Platform::Component {
public:
    static AudioSettingsView& Create(Platform::GameObject& column);

    Platform::Ui::Slider* MusicSlider() const { return _musicSlider.Get(); }
    Platform::Ui::Slider* EffectsSlider() const { return _effectsSlider.Get(); }
    // "{0:P0}": the percentage without decimals, a blank, the sign.
    static std::string VolumeText(float volume);
    // At an app pause the volumes being set are kept, as at the view's close.
    static void OnApplicationPause();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged();
    void OnUiThemeChanged(const UI::Colored::ColoredElementsTheme& theme);
    void OnMusicChanged(float value);
    void OnEffectsChanged(float value);

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _musicSliderLabel;
    Platform::Ref<Platform::Ui::Label> _effectsSliderLabel;
    Platform::Ref<Platform::Ui::Slider> _musicSlider;
    Platform::Ref<Platform::Ui::Image> _musicSliderFillImage;
    Platform::Ref<Platform::Ui::Image> _effectsSliderFillImage;
    Platform::Ref<Platform::Ui::Label> _musicVolumeButtonText;
    Platform::Ref<Platform::Ui::Slider> _effectsSlider;
    Platform::Ref<Platform::Ui::Label> _effectsVolumeButtonText;
    uint64_t _musicListener = 0;
    uint64_t _effectsListener = 0;
};

} // namespace UI::Options
