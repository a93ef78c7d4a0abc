#include "UI/Options/MorePopupV2.h"

#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Options/CloudSyncView.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Options {

namespace {

Platform::Ref<MorePopupV2>& OpenPopup() {
    static Platform::Ref<MorePopupV2> popup;
    return popup;
}

} // namespace

MorePopupV2* MorePopupV2::Current() {
    return OpenPopup().Get();
}

MorePopupV2* MorePopupV2::Open(UIController& ui) {
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: options popup shown nowhere (no popup layer)");
        return nullptr;
    }
    if (MorePopupV2* open = Current()) {
        open->Hide();
    }
    MorePopupV2& popup = Build(*parent);
    OpenPopup() = Platform::Ref<MorePopupV2>(popup);
    ui.PushToBackButtonStack(popup);
    return &popup;
}

void MorePopupV2::HideMorePopup() {
    if (MorePopupV2* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenPopup().Reset();
}

MorePopupV2& MorePopupV2::Build(Platform::GameObject& parent) {
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    // First among the popups, as the options open under whatever else is queued.
    Platform::GameObject& root = UiBuild::Stretched(parent, "MorePopup").GetGameObject();
    root.SetSiblingIndex(0);
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    MorePopupV2& popup = root.AddComponent<MorePopupV2>();
    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}).GetGameObject();
    popup._title = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 56.0f, white));
    popup._title->SetText(Library::Loca::GetSmallCaps("More/PopupTitle"));
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, white);
    Platform::GameObject& views = UiBuild::Rect(panel, "Views", {960.0f, 1400.0f}, {0.0f, -60.0f}).GetGameObject();
    CloudSyncView& cloud = CloudSyncView::Create(views, {0.0f, 480.0f});
    popup._cloudSyncView = Platform::Ref<CloudSyncView>(cloud);
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    return popup;
}

CloudSyncView* MorePopupV2::CloudSync() const {
    return _cloudSyncView.Get();
}

void MorePopupV2::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
}

void MorePopupV2::Hide() {
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    if (Current() == this) {
        HideMorePopup();
    } else {
        GetGameObject().Destroy();
    }
}

} // namespace UI::Options
