/*
 * Builds a full-screen waiting screen once, hidden, and switches it on and off for its callers.
 * Show puts in the texts and the particle state before it raises the object and activates it, so
 * nothing from the previous use is seen.
 */
#include "UI/LoadingSpinnerPopup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/ScreenLayer.h"
#include "UI/UiBuild.h"

namespace UI {

LoadingSpinnerPopup& LoadingSpinnerPopup::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "LoadingSpinner").GetGameObject();
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.75f});
    auto& spinner = object.AddComponent<LoadingSpinnerPopup>();
    Platform::GameObject& title = UiBuild::Rect(object, "Title", {900.0f, 100.0f}, {0.0f, 120.0f}).GetGameObject();
    spinner._titleText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 64.0f, {1, 1, 1, 1}));
    Platform::GameObject& body = UiBuild::Rect(object, "Body", {900.0f, 160.0f}, {0.0f, -20.0f}).GetGameObject();
    spinner._bodyText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(body, "", 40.0f, {1, 1, 1, 0.9f}));
    Platform::GameObject& particles =
        UiBuild::Rect(object, "Particles", {10.0f, 10.0f}, {0.0f, -200.0f}).GetGameObject();
    auto& system = particles.AddComponent<Platform::Ui::UiParticleSystem>();
    system.rate = 30.0f;
    // The system is set playing once, here; afterwards Show only switches its object on or off.
    system.Play();
    spinner._particleParent = Platform::Ref<Platform::GameObject>(particles);
    object.SetActive(false);
    return spinner;
}

void LoadingSpinnerPopup::Show(std::string_view title, std::string_view body, bool showParticles) {
    if (_titleText) {
        _titleText->SetText(title);
    }
    SetBody(body);
    if (_particleParent) {
        _particleParent->SetActive(showParticles);
    }
    ScreenLayerMark::BringToFront(GetGameObject());
    GetGameObject().SetActive(true);
}

// Can be called while the popup is up to report progress. It changes the text alone and never
// shows a hidden popup.
void LoadingSpinnerPopup::SetBody(std::string_view body) {
    if (_bodyText) {
        _bodyText->SetText(body);
    }
}

// The texts stay in the labels until the next Show replaces them.
void LoadingSpinnerPopup::Hide() {
    GetGameObject().SetActive(false);
}

} // namespace UI
