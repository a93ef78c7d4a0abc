/*
 * Builds the overlays that cover the options popup: a long text, the language picker and the
 * number-format picker. Frame gives each its backdrop and back button, and the pickers share the
 * hint, rows and toggle group of ChoiceOverlay. Create leaves an overlay hidden; a picker has no
 * rows until its Initialize has run, and Show merely activates it. Turning a row on runs that
 * row's callback, which switches the language or stores the number format. Listeners are kept by
 * id and removed in OnDestroy, because some of them point back at their overlay.
 */
#include "UI/Options/MorePopupOverlays.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Library/LocaModel.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Options/MorePopupRows.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <cstdio>

namespace UI::Options {

namespace {

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
// Fully opaque, so the popup's rows do not show through an open overlay.
const Platform::ColorF Backdrop{0.09f, 0.1f, 0.15f, 1.0f};

// Makes an empty label whose text shrinks from fontSize down to 14 to fit its box, which leaves
// room for longer translations. fontSize is the upper bound and must stay above 14; the smallest
// passed here is 34.
Platform::Ui::Label& Fitted(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                            float fontSize, Platform::Ui::HorizontalAlignment alignment) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, White, alignment);
    label.wrap = true;
    label.autoSize = true;
    label.maxSize = fontSize;
    label.minSize = 14.0f;
    label.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    return label;
}

// The overlay's frame: a backdrop over the whole panel and a back button at its foot.
Platform::GameObject& Frame(Platform::GameObject& panel, std::string name, Platform::Ref<Platform::Ui::Button>& back,
                            Platform::Ref<Platform::Ui::Label>& backLabel) {
    Platform::GameObject& root = UiBuild::Stretched(panel, std::move(name)).GetGameObject();
    UiBuild::AddImage(root, Backdrop);
    Platform::GameObject& button = UiBuild::Rect(root, "BackButton", {420.0f, 100.0f}, {0.0f, -730.0f}).GetGameObject();
    // Handed back through the references because the overlay component that stores them is added
    // only after the frame exists.
    back = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(button, {0.3f, 0.45f, 0.85f, 1.0f}));
    backLabel = Platform::Ref<Platform::Ui::Label>(
        Fitted(button, "Text", {400.0f, 90.0f}, {}, 40.0f, Platform::Ui::HorizontalAlignment::Center));
    backLabel->SetText(Library::Loca::GetUpper("Main/ButtonBack"));
    return root;
}

} // namespace

// ---- Text overlay ----

MorePopupSimpleOverlay& MorePopupSimpleOverlay::Create(Platform::GameObject& panel) {
    Platform::Ref<Platform::Ui::Button> back;
    Platform::Ref<Platform::Ui::Label> backLabel;
    Platform::GameObject& root = Frame(panel, "TextOverlay", back, backLabel);
    MorePopupSimpleOverlay& overlay = root.AddComponent<MorePopupSimpleOverlay>();
    overlay._backButton = back;
    // The box is 1380 high around y = 40, so it ends at -650, above the back button's top edge at
    // -680.
    overlay._text = Platform::Ref<Platform::Ui::Label>(
        Fitted(root, "Text", {920.0f, 1380.0f}, {0.0f, 40.0f}, 40.0f, Platform::Ui::HorizontalAlignment::Left));
    // _back is read at the time of the click, so SetBack may be called after Create. The local
    // copy keeps the function alive while it runs, even if it replaces _back. A callback that is
    // set takes the place of Hide, so it has to close the overlay itself if that is wanted.
    overlay._backListener = back->onClick.AddListener([&overlay] {
        if (const std::function<void()> goBack = overlay._back) {
            goBack();
        } else {
            overlay.Hide();
        }
    });
    root.SetActive(false);
    return overlay;
}

void MorePopupSimpleOverlay::Show(const std::string& text) {
    // The text is replaced before activation, so the overlay does not come up with the previous
    // one.
    _text->SetText(text);
    GetGameObject().SetActive(true);
}

void MorePopupSimpleOverlay::Hide() {
    GetGameObject().SetActive(false);
    // Closed by its own Back: off the back-key stack too, where the events popup put it.
    if (UIController::Instance != nullptr) {
        UIController::Instance->OnPopupClose(*this);
    }
}

void MorePopupSimpleOverlay::OnDestroy() {
    // The listener holds a reference to this overlay and must not outlive it. The button may
    // already be gone at this point, hence the check.
    if (Platform::Ui::Button* back = _backButton.Get()) {
        back->onClick.RemoveListener(_backListener);
    }
}

// ---- Choice lists ----

void ChoiceOverlay::Build(ChoiceOverlay& overlay, Platform::GameObject& root) {
    // Expects _backButton to be set already, since the back listener is attached to it below.
    overlay._hintTitle = Platform::Ref<Platform::Ui::Label>(
        Fitted(root, "HintTitle", {900.0f, 90.0f}, {0.0f, 720.0f}, 52.0f, Platform::Ui::HorizontalAlignment::Center));
    overlay._hintText = Platform::Ref<Platform::Ui::Label>(
        Fitted(root, "HintText", {900.0f, 120.0f}, {0.0f, 610.0f}, 38.0f, Platform::Ui::HorizontalAlignment::Center));
    Platform::GameObject& toggles = UiBuild::Rect(root, "Toggles", {920.0f, 1100.0f}, {0.0f, 0.0f}).GetGameObject();
    // One choice on at a time; turning the chosen one off does nothing.
    toggles.AddComponent<Platform::Ui::ToggleGroup>();
    // AddChoice puts its rows under this object and takes the toggle group from it, so Build has
    // to come first.
    overlay._togglesParent = Platform::Ref<Platform::GameObject>(toggles);
    overlay._backListener = overlay._backButton->onClick.AddListener([&overlay] { overlay.Hide(); });
    root.SetActive(false);
}

Platform::Ui::Toggle& ChoiceOverlay::AddChoice(std::string name, const std::string& label, const std::string& sample,
                                               const std::string& toggleText, bool isOn,
                                               std::function<void()> onTurnedOn) {
    Platform::GameObject& parent = *_togglesParent.Get();
    // Rows are stacked by the number of toggles so far: the first is at 480, the second at 330,
    // the fourth at 30. With a height of 130 and a step of 150, 20 units stay free between them.
    const float y = 480.0f - 150.0f * static_cast<float>(_toggles.size());
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {920.0f, 130.0f}, {0.0f, y}).GetGameObject();
    UiBuild::AddImage(row, {0.16f, 0.17f, 0.25f, 1.0f});
    Fitted(row, "Label", {380.0f, 110.0f}, {-250.0f, 0.0f}, 42.0f, Platform::Ui::HorizontalAlignment::Left)
        .SetText(label);
    // The language picker passes no sample, and its rows then get no sample label at all.
    if (!sample.empty()) {
        Fitted(row, "Sample", {260.0f, 110.0f}, {70.0f, 0.0f}, 34.0f, Platform::Ui::HorizontalAlignment::Center)
            .SetText(sample);
    }
    Platform::GameObject& toggleObject = UiBuild::Rect(row, "Toggle", {240.0f, 100.0f}, {320.0f, 0.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(toggleObject, {0.3f, 0.3f, 0.38f, 1.0f});
    auto& toggle = toggleObject.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(toggleObject);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::GameObject& check = UiBuild::Stretched(toggleObject, "Check").GetGameObject();
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(UiBuild::AddImage(check, {0.3f, 0.7f, 0.4f, 1.0f}));
    Fitted(toggleObject, "Text", {220.0f, 90.0f}, {}, 36.0f, Platform::Ui::HorizontalAlignment::Center)
        .SetText(toggleText);
    // The starting state is set silently and the listener is added last, so building the list does
    // not run a choice's callback. Otherwise opening the language picker could already trigger a
    // language switch.
    toggle.SetIsOnWithoutNotify(isOn);
    toggle.SetGroup(parent.GetComponent<Platform::Ui::ToggleGroup>());
    // Choosing one row turns the previous one off, which also arrives here; only the row that went
    // on may act.
    const uint64_t listener = toggle.onValueChanged.AddListener([callback = std::move(onTurnedOn)](bool on) {
        if (on && callback) {
            callback();
        }
    });
    // The listener id is needed for removal in OnDestroy, and the list's length places the next
    // row, so entries must not be dropped while rows are still being added.
    _toggles.emplace_back(Platform::Ref<Platform::Ui::Toggle>(toggle), listener);
    return toggle;
}

// Looks for the name given to AddChoice, which belongs to the row, the parent of the toggle's own
// object. Destroyed toggles are passed over, the first match wins, and null means there is none.
Platform::Ui::Toggle* ChoiceOverlay::ToggleOf(std::string_view name) const {
    for (const auto& [toggle, listener] : _toggles) {
        if (Platform::Ui::Toggle* alive = toggle.Get();
            alive != nullptr && alive->GetGameObject().Parent()->Name() == name) {
            return alive;
        }
    }
    return nullptr;
}

void ChoiceOverlay::SetHint(const std::string& title, const std::string& body) {
    _hintTitle->SetText(title);
    _hintText->SetText(body);
}

void ChoiceOverlay::Show() {
    GetGameObject().SetActive(true);
}

// Rows and their toggles survive hiding, so the next Show brings back the same list. Unlike the
// text overlay, this one does not report its closing to the UIController.
void ChoiceOverlay::Hide() {
    GetGameObject().SetActive(false);
}

void ChoiceOverlay::OnDestroy() {
    // The language rows' callbacks hold a pointer to their overlay, so they are detached before it
    // goes away.
    for (const auto& [toggle, listener] : _toggles) {
        if (Platform::Ui::Toggle* alive = toggle.Get()) {
            alive->onValueChanged.RemoveListener(listener);
        }
    }
    if (Platform::Ui::Button* back = _backButton.Get()) {
        back->onClick.RemoveListener(_backListener);
    }
}

// ---- Language picker ----

LanguageOverlay& LanguageOverlay::Create(Platform::GameObject& panel) {
    Platform::Ref<Platform::Ui::Button> back;
    Platform::Ref<Platform::Ui::Label> backLabel;
    Platform::GameObject& root = Frame(panel, "LanguageOverlay", back, backLabel);
    LanguageOverlay& overlay = root.AddComponent<LanguageOverlay>();
    // Has to precede Build, which attaches the back listener through this reference.
    overlay._backButton = back;
    overlay._backLabel = backLabel;
    Build(overlay, root);
    return overlay;
}

void LanguageOverlay::Initialize(std::function<void()> hideCallback) {
    // A second call would append all the languages again below the first set. It is ignored
    // entirely, including the callback it brings.
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    _hideCallback = std::move(hideCallback);
    SetHint(Library::Loca::GetSmallCaps("More/LanguagePickerHintTitle"),
            Library::Loca::Get("More/LanguagePickerHintBody").value_or(""));
    const std::string& current = Platform::Localization::CurrentLanguage();
    for (const auto& [code, value] : Library::LocaModel::Languages()) {
        // A value holds the language's name and its button word, split at the first comma:
        // "Name,Use" gives "Name" and "Use". Without a comma the whole value serves as both.
        const std::size_t comma = value.find(',');
        const std::string name(value.substr(0, comma));
        const std::string word(comma == std::string_view::npos ? value : value.substr(comma + 1));
        // The callback owns a copy of the code, since it runs long after this loop has ended.
        AddChoice("lang-" + std::string(code), name, {}, Platform::Localization::ToUpper(word), code == current,
                  [this, language = std::string(code)] { OnLanguageToggled(language); });
    }
}

void LanguageOverlay::OnLanguageToggled(const std::string& langCode) {
    // If the switch is refused, nothing is announced and the popup stays as it is.
    if (!Platform::Localization::SwitchLanguage(langCode)) {
        return;
    }
    // The numbers' names in the new language are ready before any view that shows one hears of the switch.
    Game::Format::InitializePowers();
    EventBus::LanguageChanged();
    // Called through a copy, so the function stays alive even if closing the popup destroys this
    // overlay. No member is read after this point.
    if (std::function<void()> hide = _hideCallback) {
        hide();
    }
    // Reopening comes after the hide callback. Without a UIController the language is switched all
    // the same.
    if (UIController* ui = UIController::Instance) {
        ui->ShowMorePopupWithLanguageOverlay();
    }
}

// ---- Number-format picker ----

NumberFormatOverlay& NumberFormatOverlay::Create(Platform::GameObject& panel) {
    Platform::Ref<Platform::Ui::Button> back;
    Platform::Ref<Platform::Ui::Label> backLabel;
    Platform::GameObject& root = Frame(panel, "NumberFormatOverlay", back, backLabel);
    NumberFormatOverlay& overlay = root.AddComponent<NumberFormatOverlay>();
    overlay._backButton = back;
    overlay._backLabel = backLabel;
    Build(overlay, root);
    return overlay;
}

// Writes one amount, 131.342 times 10 to the 15th, the way the given format would. Names other
// than the three tested, the default among them, end in the last line and give "131.342Q".
std::string NumberFormatOverlay::Sample(std::string_view numberFormat) {
    constexpr double example = 131.342;
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", example);
    if (numberFormat == Game::Settings::SettingsController::NumberFormatScientific) {
        // 131.342 x 10^15 equals 1.31342 x 10^17, hence the literal in front. It is not computed,
        // so a change to example has to be repeated there by hand; only the second half comes from
        // the game's formatter.
        return "1.313x10<sup>17</sup> -- " + Game::Format::Money(example * 1e15);
    }
    if (numberFormat == Game::Settings::SettingsController::NumberFormatCalculator) {
        return std::string(number) + "<size=80%><b>E</b></size>15";
    }
    if (numberFormat == Game::Settings::SettingsController::NumberFormatIdleGame) {
        return std::string(number) + "aa";
    }
    return std::string(number) + "Q";
}

void NumberFormatOverlay::Initialize() {
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    SetHint(Library::Loca::GetSmallCaps("More/NumberFormatPickerTitle"),
            Library::Loca::Get("More/NumberFormatPickerBody").value_or(""));
    // Read once, when the rows are made. A stored value that matches none of the formats leaves
    // every row off.
    const std::string current = Game::Settings::SettingsController::GetNumberFormat();
    for (const std::string_view format : {Game::Settings::SettingsController::NumberFormatDefault,
                                          Game::Settings::SettingsController::NumberFormatScientific,
                                          Game::Settings::SettingsController::NumberFormatCalculator,
                                          Game::Settings::SettingsController::NumberFormatIdleGame}) {
        const std::string term = "Num/Format_" + std::string(format);
        // The row carries the bare format name, which is what ToggleOf expects, without a prefix
        // like the one on language rows. Choosing a format stores it and leaves the picker open.
        AddChoice(std::string(format), Library::Loca::Get(term).value_or(term), Sample(format),
                  Library::Loca::GetUpper("Main/ButtonUse"), format == current,
                  [value = std::string(format)] { Game::Settings::SettingsController::SetNumberFormat(value); });
    }
}

} // namespace UI::Options
