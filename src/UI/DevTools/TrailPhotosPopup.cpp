/*
 * Builds the popup's widgets in code under the UI's popup parent, starts a preview field that
 * shows in its picture, and hands that preview and its camera to the tool that writes the
 * pictures. Open returns the popup that is already there, if any, so a second call builds nothing.
 * Update turns the tool's progress into the status text. Hide tells the UI controller and destroys
 * the object; OnDestroy then takes off the listener, destroys the preview and clears the shared
 * reference.
 */
#include "UI/DevTools/TrailPhotosPopup.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Game/FieldPreviewCamera.h"
#include "Game/FieldPreviewController.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RawImage.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <filesystem>
#include <string>

namespace UI::DevTools {

namespace {

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float FieldSide = 900.0f;

// Open sets this one reference, Current reads it and OnDestroy clears it.
Platform::Ref<TrailPhotosPopup>& OpenPopup() {
    static Platform::Ref<TrailPhotosPopup> popup;
    return popup;
}

} // namespace

TrailPhotosPopup* TrailPhotosPopup::Current() {
    return OpenPopup().Get();
}

TrailPhotosPopup* TrailPhotosPopup::Open(UIController& ui) {
    if (TrailPhotosPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    // The preview is made before any widget, so a missing parent or preview ends here with nothing
    // built that would have to be undone.
    Game::FieldPreviewController* preview = parent != nullptr ? ui.MakeFieldPreview() : nullptr;
    if (preview == nullptr) {
        Platform::Log::Info("UI: trail photographs without a preview field");
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "TrailPhotos").GetGameObject();
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.75f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1600.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    auto& popup = root.AddComponent<TrailPhotosPopup>();
    UiBuild::AddLabel(UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 730.0f}).GetGameObject(), "Trail Photos",
                      56.0f, White);
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 730.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    // The "X" is stretched over the whole button; with raycastTarget off it does not catch the
    // press meant for the button under it.
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, White).raycastTarget = false;
    Platform::GameObject& field = UiBuild::Rect(panel, "Field", {FieldSide, FieldSide}, {0.0f, 90.0f}).GetGameObject();
    auto& image = field.AddComponent<Platform::Ui::RawImage>();
    image.color = {0.055f, 0.063f, 0.094f, 1.0f};
    image.raycastTarget = false;
    popup._status = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "Status", {900.0f, 80.0f}, {0.0f, -560.0f}).GetGameObject(), "", 40.0f, White));

    preview->Initialize(false);
    Game::FieldPreviewCamera& camera = Game::FieldPreviewCamera::Of(*preview);
    // The camera gets its image before the preview's object is switched on.
    camera.Initialize(image);
    preview->GetGameObject().SetActive(true);
    popup._preview = Platform::Ref<Game::FieldPreviewController>(*preview);
    popup._tool = Platform::Ref<Game::FieldEditing::TrailScreenshots>(
        Game::FieldEditing::TrailScreenshots::Create(*preview, camera, std::filesystem::current_path()));
    // The lambda keeps a plain reference to the popup, so the id is stored for OnDestroy to remove
    // the listener.
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    OpenPopup() = Platform::Ref<TrailPhotosPopup>(popup);
    ui.PushToBackButtonStack(popup);
    return &popup;
}

void TrailPhotosPopup::Update() {
    Game::FieldEditing::TrailScreenshots* tool = _tool.Get();
    Platform::Ui::Label* status = _status.Get();
    if (tool == nullptr || status == nullptr) {
        return;
    }
    std::string text =
        std::to_string(tool->Written().size()) + " of " + std::to_string(tool->NumPictures()) + " pictures written";
    if (tool->IsDone()) {
        text += ": done";
    }
    // The label is set only when the text differs, not on each Update.
    if (status->Text() != text) {
        status->SetText(text);
    }
}

void TrailPhotosPopup::Hide() {
    // The controller is told while the popup still exists; destroying comes last.
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    GetGameObject().Destroy();
}

void TrailPhotosPopup::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    if (Game::FieldPreviewController* preview = _preview.Get()) {
        preview->GetGameObject().Destroy();
    }
    // Cleared only when it still names this popup, so a late destroy cannot wipe out the reference
    // to a newer one.
    if (OpenPopup().Get() == this) {
        OpenPopup().Reset();
    }
}

} // namespace UI::DevTools

#endif
