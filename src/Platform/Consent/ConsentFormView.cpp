/*
 * Builds the consent form in code under a given parent and passes the player's choice on to the
 * ConsentPlatform. Show creates the objects and ties the two buttons to OnGrant and OnRefuse,
 * which both end in Answer. Answer reports the first press only and does not itself remove the
 * form.
 */
#include "Platform/Consent/ConsentFormView.h"

#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"

#include <string>
#include <utility>

namespace Platform {

namespace {

// The form's text in the loaded language, or the English text while no table has the term.
std::string FormText(std::string_view term, std::string_view english) {
    const std::string* text = Localization::Get(term);
    return text != nullptr ? *text : std::string(english);
}

Ui::RectTransform& Rect(GameObject& parent, std::string name, Vec2 size, Vec2 position) {
    Ui::RectTransform& rect = Ui::UiObjects::CreateRect(parent, std::move(name));
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

// The text starts out white, which suits the coloured buttons; callers that need another colour
// set it on the returned label.
Ui::Label& AddLabel(GameObject& object, const std::string& text, float fontSize) {
    auto& label = object.AddComponent<Ui::Label>();
    label.SetMode(Text::TextMode::Plain);
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.color = {1.0f, 1.0f, 1.0f, 1.0f};
    label.horizontalAlignment = Ui::HorizontalAlignment::Center;
    label.verticalAlignment = Ui::VerticalAlignment::Middle;
    label.wrap = true;
    // The label lies over its button's image, so it must let presses through to it.
    label.raycastTarget = false;
    return label;
}

// The image gives the button its colour and serves as its target graphic, with the label as a
// child stretched over it. The button is returned so that the caller can attach the listener.
Ui::Button& AddButton(GameObject& panel, std::string name, Vec2 position, ColorF look, const std::string& text) {
    GameObject& object = Rect(panel, std::move(name), {760.0f, 150.0f}, position).GetGameObject();
    auto& image = object.AddComponent<Ui::Image>();
    image.color = look;
    auto& button = object.AddComponent<Ui::Button>();
    button.targetGraphic = Ref<Ui::Graphic>(image);
    Ui::RectTransform& label = Ui::UiObjects::CreateRect(object, "Text");
    label.StretchToParent();
    AddLabel(label.GetGameObject(), text, 48.0f);
    return button;
}

} // namespace

// The platform is kept as a plain pointer and not owned, so it must outlive the form.
ConsentFormView& ConsentFormView::Show(GameObject& parent, ConsentPlatform& platform) {
    Ui::RectTransform& root = Ui::UiObjects::CreateRect(parent, std::string(ObjectName));
    root.StretchToParent();
    GameObject& form = root.GetGameObject();
    // The shade takes every press, so nothing behind the form can be used while it is up.
    auto& shade = form.AddComponent<Ui::Image>();
    shade.color = {0.0f, 0.0f, 0.0f, 0.75f};
    auto& view = form.AddComponent<ConsentFormView>();
    // The component is created without a platform and gets it here; until then Answer would ignore
    // a press because of its null check.
    view._platform = &platform;

    GameObject& panel = Rect(form, "Panel", {920.0f, 1100.0f}, {}).GetGameObject();
    panel.AddComponent<Ui::Image>().color = {0.95f, 0.95f, 0.97f, 1.0f};
    // The title and body override AddLabel's white, which would hardly show on the nearly white
    // panel.
    AddLabel(Rect(panel, "Title", {820.0f, 140.0f}, {0.0f, 430.0f}).GetGameObject(),
             FormText("ConsentForm/Title", "Your privacy choices"), 60.0f)
        .color = {0.1f, 0.1f, 0.15f, 1.0f};
    AddLabel(Rect(panel, "Body", {820.0f, 480.0f}, {0.0f, 110.0f}).GetGameObject(),
             FormText("ConsentForm/Body",
                      "We would like to use data from your device to measure how the game is played "
                      "and to show ads that suit you. You decide whether we may."),
             40.0f)
        .color = {0.15f, 0.15f, 0.2f, 1.0f};
    // The listener holds a reference to the view, a component of the form object that the button
    // also hangs under.
    AddButton(panel, "Grant", {0.0f, -260.0f}, {0.15f, 0.45f, 0.85f, 1.0f}, FormText("ConsentForm/Grant", "Consent"))
        .onClick.AddListener([&view] { view.OnGrant(); });
    // The button centres are 180 apart and each button is 150 high, which leaves a gap of 30.
    AddButton(panel, "Refuse", {0.0f, -440.0f}, {0.35f, 0.38f, 0.45f, 1.0f},
              FormText("ConsentForm/Refuse", "Do not consent"))
        .onClick.AddListener([&view] { view.OnRefuse(); });
    return view;
}

void ConsentFormView::OnGrant() {
    Answer(true);
}

void ConsentFormView::OnRefuse() {
    Answer(false);
}

void ConsentFormView::Answer(bool granted) {
    // A second press in the same frame, before the form is gone, answers nothing more.
    if (_answered || _platform == nullptr) {
        return;
    }
    // Set before calling out, so a call that leads back here during OnFormAnswered is ignored. No
    // member is touched after that call returns.
    _answered = true;
    _platform->OnFormAnswered(granted);
}

} // namespace Platform
