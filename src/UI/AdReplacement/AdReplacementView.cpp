/*
 * Builds and runs the thank-you screen in two steps: Create makes the objects and registers the
 * view as the shown one, then Show stores the callback, joins the back button stack, fills the
 * texts and starts the animation. A press leads to Hide, which runs the callback and takes the
 * screen down. The one shown view is held in ShownView, which Create checks and Hide clears.
 */
#include "UI/AdReplacement/AdReplacementView.h"

#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Texts.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/ResetCeremony/ResetAnimViewSunrise.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::AdReplacement {

namespace {

Platform::Ref<AdReplacementView>& ShownView() {
    static Platform::Ref<AdReplacementView> view;
    return view;
}

Platform::Ui::Label& Text(Platform::GameObject& parent, std::string name, Platform::Vec2 size, float y,
                          float fontSize) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, {0.0f, y}).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, {1.0f, 1.0f, 1.0f, 1.0f});
    label.raycastTarget = false;
    label.wrap = true;
    return label;
}

} // namespace

// The theme's own alpha is dropped: {0.2, 0.4, 0.5, 0.3} gives {0.18, 0.36, 0.45, 1}.
Platform::ColorF AdReplacementView::BackgroundColor(Platform::ColorF themeBackground) {
    return {themeBackground.r * 0.9f, themeBackground.g * 0.9f, themeBackground.b * 0.9f, 1.0f};
}

AdReplacementView* AdReplacementView::Shown() {
    return ShownView().Get();
}

AdReplacementView* AdReplacementView::Create(UIController& ui) {
    Platform::GameObject* videos = ui.VideosParent();
    if (videos == nullptr || Shown() != nullptr) {
        return nullptr;
    }
    Platform::GameObject& object = UiBuild::Stretched(*videos, "AdReplacement").GetGameObject();
    object.SetAsLastSibling();
    // The screen's own image takes every press.
    Platform::Ui::Image& background = UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 1.0f});
    auto& view = object.AddComponent<AdReplacementView>();
    view._ui = Platform::Ref<UIController>(ui);
    view._background = Platform::Ref<Platform::Ui::Image>(background);
    // Made before the texts so that they lie over the animation.
    Platform::GameObject& animations = UiBuild::Stretched(object, "Animation").GetGameObject();
    view._animation =
        Platform::Ref<ResetCeremony::ResetCeremonyAnimation>(ResetCeremony::ResetAnimViewSunrise::Create(animations));
    view._titleText = Platform::Ref<Platform::Ui::Label>(Text(object, "TitleText", {960.0f, 200.0f}, 420.0f, 84.0f));
    view._bodyText = Platform::Ref<Platform::Ui::Label>(Text(object, "BodyText", {900.0f, 420.0f}, 40.0f, 46.0f));
    view._ctaText = Platform::Ref<Platform::Ui::Label>(Text(object, "CtaText", {900.0f, 120.0f}, -560.0f, 56.0f));
    ShownView() = Platform::Ref<AdReplacementView>(view);
    // Start reads _background, so it has to come after the fields are set. Calling it here
    // replaces the black with the theme's colour before Create returns.
    view.Start();
    return &view;
}

void AdReplacementView::Start() {
    // Without a theme controller the dark theme's background is used.
    const auto* themes = Colored::ColoredElementsController::Instance;
    const Platform::ColorF theme =
        themes != nullptr ? themes->CurrentTheme().Background() : Colored::ColoredElementsTheme::Dark().Background();
    if (Platform::Ui::Image* background = _background.Get()) {
        background->color = BackgroundColor(theme);
    }
}

void AdReplacementView::Show(std::function<void()> doneCallback) {
    _doneCallback = std::move(doneCallback);
    if (UIController* ui = _ui.Get()) {
        // On the stack, so the back key meets this blocking screen and not the popup beneath it.
        ui->PushToBackButtonStack(*this);
    }
    _titleText->SetText(Library::Loca::GetSmallCaps(Texts::GetRandomAdThanksTitleScriptTerm()));
    // A missing translation shows the key itself.
    _bodyText->SetText(Library::Loca::Get("Main/AdReplacementExplainer").value_or("Main/AdReplacementExplainer"));
    _ctaText->SetText(Library::Loca::GetSmallCaps("Main/TapToContinue"));
    if (ResetCeremony::ResetCeremonyAnimation* animation = _animation.Get()) {
        animation->Play();
    }
}

void AdReplacementView::OnPointerDown(const Platform::Ui::PointerData& /*data*/) {
    Hide();
}

void AdReplacementView::Hide() {
    if (_closed) {
        return;
    }
    // Set before the callback runs, so a Hide from inside it returns at once.
    _closed = true;
    if (ResetCeremony::ResetCeremonyAnimation* animation = _animation.Get()) {
        animation->Stop();
    }
    // A moved-from std::function is left in an unspecified state, so the field is cleared
    // explicitly. The callback runs while this view is still registered as shown, so a Create
    // called from it returns null.
    std::function<void()> done = std::move(_doneCallback);
    _doneCallback = nullptr;
    if (done) {
        done();
    }
    if (UIController* ui = _ui.Get()) {
        ui->OnPopupClose(*this);
    }
    GetGameObject().Destroy();
    if (ShownView().Get() == this) {
        ShownView().Reset();
    }
}

} // namespace UI::AdReplacement
