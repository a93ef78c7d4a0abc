/*
 * Builds and runs the rows of the options list: on/off switches, action buttons, a cycling choice
 * and the volume sliders. The static Create functions lay out a row's widgets under the given
 * column and keep them in Refs; a following Initialize fills in texts and callbacks, while the
 * audio view needs no second call. A flipped switch is stored through SettingsController before
 * the row's callback hears of it. Volumes go into the shared audio settings while a slider moves
 * and are written out when the view is disabled or the app pauses.
 */
#include "UI/Options/MorePopupRows.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "Texts.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Colored/ColoredElementsTheme.h"
#include "UI/CycleControlComponent.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <cmath>

namespace UI::Options {

namespace {

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::ColorF RowColor{0.16f, 0.17f, 0.25f, 1.0f};
const Platform::ColorF ButtonColor{0.3f, 0.45f, 0.85f, 1.0f};
const Platform::ColorF OffKnobColor{0.78f, 0.79f, 0.84f, 1.0f};

// A label that shrinks its text to fit its box, wrapping onto a second line first.
Platform::Ui::Label& FittedLabel(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                 Platform::Vec2 position, float fontSize, Platform::Ui::HorizontalAlignment alignment) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, position).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, White, alignment);
    label.wrap = true;
    // The size is picked between minSize 16 and the given fontSize, so fontSize is an upper limit
    // and not a fixed size.
    label.autoSize = true;
    label.maxSize = fontSize;
    label.minSize = 16.0f;
    label.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    return label;
}

// Makes a button with a centred label that starts empty. The label comes back through labelOut for
// the caller to fill; labelOut may be null.
Platform::Ui::Button& TextButton(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                 Platform::Vec2 position, Platform::Ui::Label** labelOut) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, position).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, ButtonColor);
    Platform::Ui::Label& label = FittedLabel(object, "Text", {size.x - 16.0f, size.y - 8.0f}, {}, 34.0f,
                                             Platform::Ui::HorizontalAlignment::Center);
    if (labelOut != nullptr) {
        *labelOut = &label;
    }
    return button;
}

void ShowOkPopup(std::string titleTerm, std::string textTerm, bool explicitText) {
    GenericPopupV2::GenericPopupData data;
    data.Setup(std::move(titleTerm));
    if (explicitText) {
        data.AddTextExplicitly(std::move(textTerm));
    } else {
        data.AddText(std::move(textTerm));
    }
    data.AddButton("Main/ButtonOk", {}).Show();
}

} // namespace

// ---- Switch row ----

SettingView& SettingView::Create(Platform::GameObject& column, std::string_view settingsKey) {
    // The row's object bears the settings key as its name; MorePopupV2::Setting finds a row by
    // comparing that name, so it must not be changed.
    Platform::GameObject& row = UiBuild::Rect(column, std::string(settingsKey), {RowWidth, 100.0f}).GetGameObject();
    UiBuild::AddImage(row, RowColor);
    SettingView& view = row.AddComponent<SettingView>();
    // Offsets count from the row's middle, which spans -460 to 460: the label covers -440 to 160,
    // the details button 175 to 245, the toggle 285 to 435.
    view._label = Platform::Ref<Platform::Ui::Label>(
        FittedLabel(row, "Label", {600.0f, 90.0f}, {-140.0f, 0.0f}, 38.0f, Platform::Ui::HorizontalAlignment::Left));
    Platform::GameObject& details = UiBuild::Rect(row, "DetailsButton", {70.0f, 70.0f}, {210.0f, 0.0f}).GetGameObject();
    view._detailsButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(details, {0.3f, 0.3f, 0.4f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(details, "Text").GetGameObject(), "?", 40.0f, White);
    Platform::GameObject& toggleObject = UiBuild::Rect(row, "Toggle", {150.0f, 70.0f}, {360.0f, 0.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(toggleObject, {0.35f, 0.35f, 0.42f, 1.0f});
    auto& toggle = toggleObject.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(toggleObject);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::GameObject& check = UiBuild::Rect(toggleObject, "Check", {70.0f, 60.0f}, {35.0f, 0.0f}).GetGameObject();
    // The toggle's graphic is its picture for on, so the green knob follows the toggle by itself.
    // The grey knob has no such link and is switched by ShowKnob.
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(UiBuild::AddImage(check, {0.35f, 0.85f, 0.45f, 1.0f}));
    Platform::GameObject& knob = UiBuild::Rect(toggleObject, "OffKnob", {70.0f, 60.0f}, {-35.0f, 0.0f}).GetGameObject();
    // The knob lies over the toggle's left half and would otherwise take the taps meant for it.
    UiBuild::AddImage(knob, OffKnobColor).raycastTarget = false;
    view._offKnob = Platform::Ref<Platform::GameObject>(knob);
    view._toggle = Platform::Ref<Platform::Ui::Toggle>(toggle);
    // Same size and place as the toggle and added after it, so when active it lies on top and gets
    // the taps.
    Platform::GameObject& locked = UiBuild::Rect(row, "LockedButton", {150.0f, 70.0f}, {360.0f, 0.0f}).GetGameObject();
    view._lockedButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(locked, {0.2f, 0.2f, 0.25f, 0.85f}));
    locked.SetActive(false);
    return view;
}

// Meant to be called once per row: a second call would overwrite the listener ids that OnDestroy
// needs. The terms are copied into members because the popup callbacks read them at tap time, when
// the string_views may be stale.
void SettingView::Initialize(std::string_view settingsKey, std::string_view labelTextTerm,
                             std::function<void(bool)> callback, std::function<bool()> settingCheckOverride,
                             std::function<bool()> unlockCallback, std::string lockedDescriptionTerm) {
    _settingsKey = std::string(settingsKey);
    _labelTerm = std::string(labelTextTerm);
    _lockedDescriptionTerm = std::move(lockedDescriptionTerm);
    _callback = std::move(callback);
    _label->SetText(Library::Loca::Get(labelTextTerm).value_or(std::string(labelTextTerm)));
    const bool isOn =
        settingCheckOverride ? settingCheckOverride() : Game::Settings::SettingsController::IsOn(settingsKey);
    // Without notify, so that showing the present state doesn't store it again or run the
    // callback. The listener is also added further down, after this.
    _toggle->SetIsOnWithoutNotify(isOn);
    ShowKnob(isOn);
    // A row without unlockCallback is open. With one, its answer is kept in _locked, so a lock
    // that ends while the popup is open shows only when the row is built anew.
    _locked = unlockCallback && !unlockCallback();
    if (_locked) {
        _toggle->SetInteractable(false);
        _lockedButton->GetGameObject().SetActive(true);
        _lockedListener =
            _lockedButton->onClick.AddListener([this] { ShowOkPopup(_labelTerm, _lockedDescriptionTerm, false); });
    }
    _detailsListener = _detailsButton->onClick.AddListener(
        [this] { ShowOkPopup(_labelTerm, Texts::GetSettingDetailsTerm(_settingsKey), true); });
    _toggleListener = _toggle->onValueChanged.AddListener([this](bool on) { OnValueChanged(on); });
}

// Hides the toggle's object and with it both knobs, which are its children. The label, the details
// button and the stored value are untouched.
void SettingView::SetToggleHidden(bool isHidden) {
    _toggle->GetGameObject().SetActive(!isHidden);
}

void SettingView::ShowKnob(bool isOn) {
    if (Platform::GameObject* knob = _offKnob.Get()) {
        knob->SetActive(!isOn);
    }
}

// The value is stored before the callback runs, so a callback may read the setting back instead of
// using its argument; the LowFps row in MorePopupV2 ignores the argument and depends on this
// order.
void SettingView::OnValueChanged(bool isOn) {
    ShowKnob(isOn);
    Game::Settings::SettingsController::Set(_settingsKey, isOn);
    if (_callback) {
        _callback(isOn);
    }
}

// The listeners capture this, so they are taken out here. A widget may have been destroyed first,
// hence the checks.
void SettingView::OnDestroy() {
    if (Platform::Ui::Toggle* toggle = _toggle.Get()) {
        toggle->onValueChanged.RemoveListener(_toggleListener);
    }
    if (Platform::Ui::Button* locked = _lockedButton.Get()) {
        locked->onClick.RemoveListener(_lockedListener);
    }
    if (Platform::Ui::Button* details = _detailsButton.Get()) {
        details->onClick.RemoveListener(_detailsListener);
    }
}

// ---- Action row ----

MorePopupMiscView& MorePopupMiscView::Create(Platform::GameObject& column, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(column, std::move(name), {RowWidth, 110.0f}).GetGameObject();
    UiBuild::AddImage(row, RowColor);
    MorePopupMiscView& view = row.AddComponent<MorePopupMiscView>();
    view._label = Platform::Ref<Platform::Ui::Label>(
        FittedLabel(row, "Label", {470.0f, 96.0f}, {-210.0f, 0.0f}, 38.0f, Platform::Ui::HorizontalAlignment::Left));
    Platform::Ui::Label* buttonLabel = nullptr;
    view._button =
        Platform::Ref<Platform::Ui::Button>(TextButton(row, "Button", {380.0f, 86.0f}, {250.0f, 0.0f}, &buttonLabel));
    view._buttonLabel = Platform::Ref<Platform::Ui::Label>(buttonLabel);
    return view;
}

// The second button appears only with both a label term and a callback; with one of them missing
// the row keeps its single wide button. Button texts are put in upper case, the row's label is
// not.
void MorePopupMiscView::Initialize(std::string_view labelTerm, std::string_view buttonLabelTerm,
                                   std::function<void()> buttonCallback, std::string_view secondButtonLabelTerm,
                                   std::function<void()> secondButtonCallback) {
    _label->SetText(Library::Loca::Get(labelTerm).value_or(std::string(labelTerm)));
    _buttonLabel->SetText(Library::Loca::GetUpper(buttonLabelTerm));
    _listener = _button->onClick.AddListener(std::move(buttonCallback));
    if (!secondButtonLabelTerm.empty() && secondButtonCallback) {
        // Two buttons share the row's right half.
        Platform::Ui::RectTransform& first = Platform::Ui::RectTransform::Of(_button->GetGameObject());
        // The single button covers 60 to 440. The pair splits the same stretch, 60 to 246 and 254
        // to 440, with a gap of 8 between them.
        first.sizeDelta = {186.0f, 86.0f};
        first.anchoredPosition = {153.0f, 0.0f};
        Platform::Ui::Label* secondLabel = nullptr;
        Platform::Ui::Button& second =
            TextButton(GetGameObject(), "SecondButton", {186.0f, 86.0f}, {347.0f, 0.0f}, &secondLabel);
        secondLabel->SetText(Library::Loca::GetUpper(secondButtonLabelTerm));
        _secondButton = Platform::Ref<Platform::Ui::Button>(second);
        _secondListener = second.onClick.AddListener(std::move(secondButtonCallback));
    }
}

// The first call makes the picture and rearranges the row; later calls just swap the sprite, so it
// can be repeated without stacking images.
void MorePopupMiscView::SetIcon(std::shared_ptr<const Platform::Ui::Sprite> sprite) {
    if (_icon.Get() == nullptr) {
        Platform::GameObject& icon =
            UiBuild::Rect(GetGameObject(), "Icon", {76.0f, 76.0f}, {-RowWidth / 2.0f + 52.0f, 0.0f}).GetGameObject();
        Platform::Ui::Image& image = UiBuild::AddImage(icon, {1.0f, 1.0f, 1.0f, 1.0f});
        image.raycastTarget = false;
        _icon = Platform::Ref<Platform::Ui::Image>(image);
        Platform::Ui::RectTransform& label = Platform::Ui::RectTransform::Of(_label->GetGameObject());
        // Narrowed from 470 to 390 and moved right: the label now begins at -365, just past the
        // icon's edge at -370, and still ends at 25, clear of the button at 60.
        label.sizeDelta = {390.0f, 96.0f};
        label.anchoredPosition = {-170.0f, 0.0f};
    }
    _icon->sprite = std::move(sprite);
}

void MorePopupMiscView::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_listener);
    }
    if (Platform::Ui::Button* second = _secondButton.Get()) {
        second->onClick.RemoveListener(_secondListener);
    }
}

// ---- Choice row ----

MorePopupCyclingOptionsView& MorePopupCyclingOptionsView::Create(Platform::GameObject& column, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(column, std::move(name), {RowWidth, 110.0f}).GetGameObject();
    UiBuild::AddImage(row, RowColor);
    MorePopupCyclingOptionsView& view = row.AddComponent<MorePopupCyclingOptionsView>();
    view._label = Platform::Ref<Platform::Ui::Label>(
        FittedLabel(row, "Label", {420.0f, 96.0f}, {-235.0f, 0.0f}, 38.0f, Platform::Ui::HorizontalAlignment::Left));
    Platform::Ui::Label* arrow = nullptr;
    Platform::Ui::Button& left = TextButton(row, "Previous", {70.0f, 80.0f}, {55.0f, 0.0f}, &arrow);
    arrow->SetText("<");
    Platform::Ui::Button& right = TextButton(row, "Next", {70.0f, 80.0f}, {405.0f, 0.0f}, &arrow);
    arrow->SetText(">");
    // The option's picture at the left of its name, between the arrows.
    Platform::Ui::Image& picture =
        UiBuild::AddImage(UiBuild::Rect(row, "OptionImage", {64.0f, 64.0f}, {128.0f, 0.0f}).GetGameObject(), White);
    picture.raycastTarget = false;
    picture.GetGameObject().SetActive(false);
    view._optionImage = Platform::Ref<Platform::Ui::Image>(picture);
    view._optionLabel = Platform::Ref<Platform::Ui::Label>(
        FittedLabel(row, "Option", {190.0f, 90.0f}, {265.0f, 0.0f}, 34.0f, Platform::Ui::HorizontalAlignment::Center));
    auto& cycle = row.AddComponent<UI::CycleControlComponent>();
    cycle.Bind(left, right);
    view._cycleControl = Platform::Ref<UI::CycleControlComponent>(cycle);
    return view;
}

void MorePopupCyclingOptionsView::Initialize(std::string_view labelTerm, std::function<void(int)> callback,
                                             int numOptions, int initialOption,
                                             std::vector<std::string> optionLabelTerms,
                                             std::vector<std::string> optionSprites) {
    _label->SetText(Library::Loca::Get(labelTerm).value_or(std::string(labelTerm)));
    _optionLabelTerms = std::move(optionLabelTerms);
    _optionSprites = std::move(optionSprites);
    _callback = std::move(callback);
    _cycleControl->Setup([this](int index) { ShowOption(index); }, numOptions, initialOption);
    // Asks the control for its index, so the label matches what the arrows count from. This call
    // also runs the callback, so building the row already applies the option.
    ShowOption(_cycleControl->CurrentChoiceIndex());
}

// Label and picture are checked on their own, as the sprite list may be shorter or empty. With 3
// terms and no sprites, index 2 sets the text and hides the picture; index 3 would keep the old
// text and still reach the callback.
void MorePopupCyclingOptionsView::ShowOption(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < _optionLabelTerms.size()) {
        _optionLabel->SetText(Library::Loca::GetUpper(_optionLabelTerms[static_cast<std::size_t>(index)]));
    }
    if (Platform::Ui::Image* picture = _optionImage.Get()) {
        const bool has = index >= 0 && static_cast<std::size_t>(index) < _optionSprites.size();
        if (has) {
            picture->sprite = Sprites::Get(_optionSprites[static_cast<std::size_t>(index)]);
        }
        picture->GetGameObject().SetActive(has);
    }
    if (_callback) {
        _callback(index);
    }
}

// ---- Volume sliders ----

std::string AudioSettingsView::VolumeText(float volume) {
    // A volume of 0.456 gives 45.6 and so "46 %"; a half rounds away from zero, so 0.125 gives "13
    // %". Infinity and NaN count as 0, since llround has no usable result for them.
    const double percent = std::isfinite(volume) ? static_cast<double>(volume) * 100.0 : 0.0;
    return std::to_string(static_cast<long long>(std::llround(percent))) + " %";
}

namespace {

// The view on show, whose volumes an app pause keeps.
AudioSettingsView*& Shown() {
    // Set by OnEnable and cleared by OnDisable, so it is null while no audio view is enabled.
    static AudioSettingsView* view = nullptr;
    return view;
}

} // namespace

AudioSettingsView& AudioSettingsView::Create(Platform::GameObject& column) {
    Platform::GameObject& root = UiBuild::Rect(column, "AudioSettingsView", {RowWidth, 300.0f}).GetGameObject();
    UiBuild::AddImage(root, RowColor);
    // The parts first, so that Awake finds them.
    root.SetActive(false);
    // Awake and OnEnable wait while the root is inactive. OnEnable uses the sliders and value
    // labels without a check, so on an active root it would meet empty Refs.
    AudioSettingsView& view = root.AddComponent<AudioSettingsView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        FittedLabel(root, "Title", {860.0f, 70.0f}, {0.0f, 105.0f}, 44.0f, Platform::Ui::HorizontalAlignment::Left));
    // Builds one line of label, slider and value at height y and hands the widgets back through
    // the Refs.
    const auto slider = [&root](std::string name, float y, Platform::Ref<Platform::Ui::Label>& label,
                                Platform::Ref<Platform::Ui::Slider>& target,
                                Platform::Ref<Platform::Ui::Image>& fillImage,
                                Platform::Ref<Platform::Ui::Label>& value) {
        label = Platform::Ref<Platform::Ui::Label>(FittedLabel(root, name + "Label", {250.0f, 80.0f}, {-320.0f, y},
                                                               36.0f, Platform::Ui::HorizontalAlignment::Left));
        Platform::GameObject& object =
            UiBuild::Rect(root, name + "Slider", {440.0f, 50.0f}, {40.0f, y}).GetGameObject();
        Platform::Ui::Image& back = UiBuild::AddImage(object, {0.3f, 0.3f, 0.38f, 1.0f});
        auto& widget = object.AddComponent<Platform::Ui::Slider>();
        AudioButtonConfig::AddTo(object);
        widget.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
        Platform::Ui::RectTransform& fill = UiBuild::Stretched(object, "Fill");
        fillImage = Platform::Ref<Platform::Ui::Image>(UiBuild::AddImage(fill.GetGameObject(), ButtonColor));
        widget.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
        widget.SetRange(0.0f, 1.0f);
        target = Platform::Ref<Platform::Ui::Slider>(widget);
        value = Platform::Ref<Platform::Ui::Label>(FittedLabel(root, name + "Value", {150.0f, 80.0f}, {370.0f, y},
                                                               36.0f, Platform::Ui::HorizontalAlignment::Right));
    };
    slider("Music", 10.0f, view._musicSliderLabel, view._musicSlider, view._musicSliderFillImage,
           view._musicVolumeButtonText);
    slider("Effects", -90.0f, view._effectsSliderLabel, view._effectsSlider, view._effectsSliderFillImage,
           view._effectsVolumeButtonText);
    // The view hears of changes only after Awake, so the present language and theme are applied by
    // hand here. Without a theme controller the fills keep ButtonColor.
    view.OnLanguageChanged();
    if (Colored::ColoredElementsController* themes = Colored::ColoredElementsController::Instance) {
        view.OnUiThemeChanged(themes->CurrentTheme());
    }
    root.SetActive(true);
    return view;
}

void AudioSettingsView::Awake() {
    // Registered for the view's whole life and not just while shown, so a language or theme change
    // reaches it while hidden too.
    EventBus::OnLanguageChanged.Add(this, &AudioSettingsView::OnLanguageChanged);
    EventBus::OnUiThemeChanged.Add(this, &AudioSettingsView::OnUiThemeChanged);
}

void AudioSettingsView::OnDestroy() {
    EventBus::OnLanguageChanged.Remove(this, &AudioSettingsView::OnLanguageChanged);
    EventBus::OnUiThemeChanged.Remove(this, &AudioSettingsView::OnUiThemeChanged);
}

void AudioSettingsView::OnLanguageChanged() {
    // The title stands for the other two labels, made with it in Create. A missing term leaves a
    // slider label empty, where the other rows show the term.
    if (_titleText) {
        _titleText->SetText(Library::Loca::GetSmallCaps("More/AudioSettingsTitle"));
        _musicSliderLabel->SetText(Library::Loca::Get("More/AudioSettingsMusicVol").value_or(""));
        _effectsSliderLabel->SetText(Library::Loca::Get("More/AudioSettingsEffectsVol").value_or(""));
    }
}

void AudioSettingsView::OnUiThemeChanged(const Colored::ColoredElementsTheme& theme) {
    const Platform::ColorF button = theme.Button();
    // The fill is the button colour at 80 % in each channel, alpha included: {0.5, 0.5, 1, 1}
    // becomes {0.4, 0.4, 0.8, 0.8}.
    const Platform::ColorF fill{button.r * 0.8f, button.g * 0.8f, button.b * 0.8f, button.a * 0.8f};
    for (Platform::Ui::Image* image : {_musicSliderFillImage.Get(), _effectsSliderFillImage.Get()}) {
        if (image != nullptr) {
            image->color = fill;
        }
    }
}

void AudioSettingsView::OnEnable() {
    // Read afresh at each showing. The values are set without notify and before the listeners are
    // added, so opening the view doesn't count as a change.
    const Game::Audio::AudioSettings& settings = Game::Audio::AudioSettingsController::Instance().Settings();
    _musicSlider->SetValueWithoutNotify(settings.MusicVolume);
    _effectsSlider->SetValueWithoutNotify(settings.SfxVolume);
    _musicVolumeButtonText->SetText(VolumeText(settings.MusicVolume));
    _effectsVolumeButtonText->SetText(VolumeText(settings.SfxVolume));
    _musicListener = _musicSlider->onValueChanged.AddListener([this](float value) { OnMusicChanged(value); });
    _effectsListener = _effectsSlider->onValueChanged.AddListener([this](float value) { OnEffectsChanged(value); });
    Shown() = this;
}

void AudioSettingsView::OnApplicationPause() {
    // The sliders change just the settings in memory, so with no view on show there is nothing
    // from here to save.
    if (Shown() != nullptr) {
        Game::Audio::AudioSettingsController::Instance().SaveSettings();
    }
}

void AudioSettingsView::OnDisable() {
    // Another view may have taken the slot in its own OnEnable; clearing it then would cut that
    // view off from the save at a pause.
    if (Shown() == this) {
        Shown() = nullptr;
    }
    if (Platform::Ui::Slider* music = _musicSlider.Get()) {
        music->onValueChanged.RemoveListener(_musicListener);
    }
    if (Platform::Ui::Slider* effects = _effectsSlider.Get()) {
        effects->onValueChanged.RemoveListener(_effectsListener);
    }
    Game::Audio::AudioSettingsController::Instance().SaveSettings();
}

namespace {

// ApplyVolumes takes no value, so the new volume must already be in the settings when this is
// called. Without an audio controller the change is simply kept in the settings.
void ApplyToMixer() {
    if (auto* audio = Game::Audio::AudioController::Instance) {
        audio->ApplyVolumes();
    }
}

} // namespace

// Runs while the slider is being dragged, so it changes the settings in memory, the text and the
// mixer, and leaves saving to OnDisable and OnApplicationPause.
void AudioSettingsView::OnMusicChanged(float value) {
    Game::Audio::AudioSettingsController::Instance().Settings().MusicVolume = value;
    _musicVolumeButtonText->SetText(VolumeText(value));
    ApplyToMixer();
}

void AudioSettingsView::OnEffectsChanged(float value) {
    Game::Audio::AudioSettingsController::Instance().Settings().SfxVolume = value;
    _effectsVolumeButtonText->SetText(VolumeText(value));
    ApplyToMixer();
}

} // namespace UI::Options
