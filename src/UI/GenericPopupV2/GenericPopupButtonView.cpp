/*
 * Builds a popup button and connects its tap to two actions. Create makes the object with an empty
 * label, and Initialize must follow to give it a text and its callbacks. A tap then runs the
 * caller's action first and the hide action second, skipping whichever is empty.
 */
#include "UI/GenericPopupV2/GenericPopupButtonView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::GenericPopupV2 {

GenericPopupButtonView& GenericPopupButtonView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "Button", {300.0f, 130.0f}).GetGameObject();
    auto& layout = object.AddComponent<Platform::Ui::LayoutElement>();
    layout.preferredHeight = 130.0f;
    // Buttons sharing a row split the spare width evenly, since each has the same flexible share.
    layout.flexibleWidth = 1.0f;
    Platform::Ui::Button& button = UiBuild::AddButton(object, {0.27f, 0.55f, 0.95f, 1.0f});
    Platform::GameObject& text = UiBuild::Stretched(object, "Label").GetGameObject();
    // Labels of two or three lines (a choice with its date) shrink to the button.
    Platform::Ui::Label& label = UiBuild::FitToBox(UiBuild::AddLabel(text, "", 44.0f, {1, 1, 1, 1}), 24.0f);
    auto& view = object.AddComponent<GenericPopupButtonView>();
    view._button = Platform::Ref<Platform::Ui::Button>(button);
    view._label = Platform::Ref<Platform::Ui::Label>(label);
    return view;
}

void GenericPopupButtonView::Initialize(std::string_view label, std::function<void()> callback,
                                        std::function<void()> hideCallback) {
    if (_label) {
        _label->SetText(label);
    }
    _callback = std::move(callback);
    _hideCallback = std::move(hideCallback);
    if (Platform::Ui::Button* button = _button.Get()) {
        // Initialize may be called again on the same view; without this, one tap would run OnTap
        // once per earlier call.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnTap(); });
    }
}

void GenericPopupButtonView::OnTap() {
    // Copies: the action may rebuild the popup, which destroys this button while its tap is still running.
    const std::function<void()> callback = _callback;
    const std::function<void()> hide = _hideCallback;
    if (callback) {
        callback();
    }
    // Only the local copies may be used from here on, because the view itself may no longer exist
    // after the action.
    if (hide) {
        hide();
    }
}

} // namespace UI::GenericPopupV2
