/*
 * Shows a live preview of a field with a draggable dot for each of its points, in builds with the
 * developer tools. Open builds the popup, its preview and the editing controller that owns the
 * list of markers. Each Update adds dots for new markers, and each dot copies its marker's
 * position into the picture, while a drag goes the other way and moves the marker. Closing runs
 * through Hide, and OnDestroy releases the listeners, the preview and the reference to the open
 * popup.
 */
#include "UI/DevTools/FieldEditorPopup.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Game/FieldEditing/FieldEditingController.h"
#include "Game/FieldEditing/FieldVector.h"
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

namespace UI::DevTools {

namespace {

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::ColorF MarkerBlue{0.25f, 0.45f, 1.0f, 0.9f};
constexpr float MarkerSide = 44.0f;

// Holds the one open popup for Current and Open. As a static inside a function it is built on
// first use, so it doesn't depend on the start-up order of other files.
Platform::Ref<FieldEditorPopup>& OpenPopup() {
    static Platform::Ref<FieldEditorPopup> popup;
    return popup;
}

} // namespace

std::vector<Platform::Vec2> FieldEditorPopup::InitialVectors() {
    return {{-1.6f, -1.5f}, {0.2f, -1.9f}, {1.7f, -1.2f}, {-0.6f, -0.4f}, {1.1f, 0.1f},
            {-1.9f, 0.6f},  {0.3f, 0.9f},  {1.8f, 1.4f},  {-1.0f, 1.8f},  {0.6f, 2.1f}};
}

// Scales from the centre: a field x of ViewHalfSize becomes FieldSide / 2, the picture's edge, and
// 0 stays 0. ToField is the exact inverse, so a change to one needs the same change to the other,
// or dots would jump while dragged.
Platform::Vec2 FieldEditorPopup::ToPicture(Platform::Vec2 field) {
    const float scale = FieldSide / 2.0f / Game::FieldPreviewCamera::ViewHalfSize;
    return {field.x * scale, field.y * scale};
}

Platform::Vec2 FieldEditorPopup::ToField(Platform::Vec2 picture) {
    const float scale = Game::FieldPreviewCamera::ViewHalfSize / (FieldSide / 2.0f);
    return {picture.x * scale, picture.y * scale};
}

FieldEditorPopup* FieldEditorPopup::Current() {
    return OpenPopup().Get();
}

// Opens at most one editor: a second call gives back the popup already there. Returns null when
// there is no parent or preview, and tests this before any UI is built, so a failed call leaves no
// half-made popup.
FieldEditorPopup* FieldEditorPopup::Open(UIController& ui) {
    if (FieldEditorPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    Game::FieldPreviewController* preview = parent != nullptr ? ui.MakeFieldPreview() : nullptr;
    if (preview == nullptr) {
        Platform::Log::Info("UI: field editor without a preview field");
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "FieldEditor").GetGameObject();
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.75f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1600.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    auto& popup = root.AddComponent<FieldEditorPopup>();
    UiBuild::AddLabel(UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 730.0f}).GetGameObject(), "Field Editor",
                      56.0f, White);
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddTextButton(
        panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 730.0f}, "X", {0.7f, 0.25f, 0.25f, 1.0f}));
    Platform::GameObject& field = UiBuild::Rect(panel, "Field", {FieldSide, FieldSide}, {0.0f, 90.0f}).GetGameObject();
    auto& image = field.AddComponent<Platform::Ui::RawImage>();
    image.color = {0.055f, 0.063f, 0.094f, 1.0f};
    image.raycastTarget = false;
    popup._field = Platform::Ref<Platform::GameObject>(field);
    popup._fieldImage = Platform::Ref<Platform::Ui::RawImage>(image);
    popup._addButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddTextButton(
        panel, "AddVector", {420.0f, 110.0f}, {0.0f, -560.0f}, "Add point (V)", {0.3f, 0.4f, 0.7f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Rect(panel, "Hint", {900.0f, 70.0f}, {0.0f, -680.0f}).GetGameObject(),
                      "Drag a dot to move its point", 32.0f, White);

    // The preview is initialised and its camera tied to the image before its object is activated.
    // The editor is created last, on a preview that is ready.
    preview->Initialize(true);
    Game::FieldPreviewCamera::Of(*preview).Initialize(image);
    preview->GetGameObject().SetActive(true);
    popup._preview = Platform::Ref<Game::FieldPreviewController>(*preview);
    popup._editor = Platform::Ref<Game::FieldEditing::FieldEditingController>(
        Game::FieldEditing::FieldEditingController::Create(*preview, InitialVectors()));
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    popup._addListener = popup._addButton->onClick.AddListener([&popup] {
        if (auto* editor = popup._editor.Get()) {
            editor->AddVector();
        }
    });
    OpenPopup() = Platform::Ref<FieldEditorPopup>(popup);
    // Matched by OnPopupClose in Hide, which tells the controller before the popup is destroyed.
    ui.PushToBackButtonStack(popup);
    return &popup;
}

// Called every frame, but builds views only for markers past the count so far: with 10 views and
// 11 markers it adds just Marker10. This relies on new markers being appended to the list. A null
// entry is counted too and gets no view.
void FieldEditorPopup::AddMarkerViews() {
    Game::FieldEditing::FieldEditingController* editor = _editor.Get();
    Platform::GameObject* field = _field.Get();
    if (editor == nullptr || field == nullptr) {
        return;
    }
    const std::vector<Game::FieldEditing::FieldVector*> markers = editor->Markers();
    for (; _markerViews < markers.size(); ++_markerViews) {
        if (markers[_markerViews] == nullptr) {
            continue;
        }
        Platform::GameObject& dot =
            UiBuild::Rect(*field, "Marker" + std::to_string(_markerViews), {MarkerSide, MarkerSide}).GetGameObject();
        UiBuild::AddImage(dot, MarkerBlue);
        dot.AddComponent<FieldVectorView>().Bind(*markers[_markerViews]);
    }
}

void FieldEditorPopup::Update() {
    AddMarkerViews();
}

void FieldEditorPopup::Hide() {
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    GetGameObject().Destroy();
}

// The buttons, the preview and the reference are released here and not in Hide, so this also
// happens when the popup is destroyed some other way. Each is tested first, as it may already be
// gone.
void FieldEditorPopup::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    if (Platform::Ui::Button* add = _addButton.Get()) {
        add->onClick.RemoveListener(_addListener);
    }
    if (Game::FieldPreviewController* preview = _preview.Get()) {
        preview->GetGameObject().Destroy();
    }
    // Clears the reference only if it still points to this popup, so a newer one keeps its entry.
    if (OpenPopup().Get() == this) {
        OpenPopup().Reset();
    }
}

// The marker is the source of the position, so moves made elsewhere show up too. If the marker is
// gone, the dot stays where it is.
void FieldVectorView::Update() {
    if (Game::FieldEditing::FieldVector* marker = _marker.Get()) {
        const Platform::Vec3 at = marker->Position();
        Platform::Ui::RectTransform::Of(GetGameObject()).SetLocalPosition(FieldEditorPopup::ToPicture({at.x, at.y}));
    }
}

// Moves the dot at once and then the marker, with the new place converted to field units and z set
// to 0. The next Update places the dot by the marker's own position, so the marker has the last
// word.
void FieldVectorView::OnDrag(const Platform::Ui::PointerData& data) {
    Game::FieldEditing::FieldVector* marker = _marker.Get();
    if (marker == nullptr) {
        return;
    }
    Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(GetGameObject());
    const Platform::Vec2 moved = rect.LocalPosition() + data.delta;
    rect.SetLocalPosition(moved);
    const Platform::Vec2 field = FieldEditorPopup::ToField(moved);
    marker->MoveTo({field.x, field.y, 0.0f});
}

} // namespace UI::DevTools

#endif
