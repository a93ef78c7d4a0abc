/*
 * Runs a countdown panel and reports whether it was closed after the count had ended. Show builds
 * the panel, registers it and starts the Countdown routine, which lowers _secondsLeft and has
 * ShowSecondsLeft rewrite both labels. The close button and Hide meet in Close, which takes the
 * result from _secondsLeft, removes the panel and then calls back.
 */
#include "UI/Ads/AdVideoView.h"

#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Ads {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

Platform::Ref<AdVideoView>& ShownView() {
    static Platform::Ref<AdVideoView> view;
    return view;
}

// A missing translation shows the term itself.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

} // namespace

AdVideoView* AdVideoView::Shown() {
    return ShownView().Get();
}

AdVideoView* AdVideoView::Show(UIController& ui, const std::string& /*placement*/, int seconds,
                               std::function<void(bool watched)> closed) {
    Platform::GameObject* videos = ui.VideosParent();
    // On this path closed is not called, so the caller has to act on the null.
    if (videos == nullptr) {
        return nullptr;
    }
    Platform::GameObject& object = UiBuild::Stretched(*videos, "AdVideo").GetGameObject();
    // The backdrop takes every press that misses the close button.
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 1.0f});
    auto& view = object.AddComponent<AdVideoView>();
    view._ui = Platform::Ref<UIController>(ui);
    view._closed = std::move(closed);
    // Zero or less becomes 0: the video then counts as watched from the start, and the routine
    // ends without waiting.
    view._secondsLeft = seconds > 0 ? seconds : 0;

    Platform::GameObject& screen = UiBuild::Rect(object, "Screen", {1000.0f, 600.0f}, {0.0f, 120.0f}).GetGameObject();
    UiBuild::AddImage(screen, {0.12f, 0.16f, 0.3f, 1.0f}).raycastTarget = false;
    Platform::Ui::Label& title =
        UiBuild::AddLabel(UiBuild::Rect(screen, "Title", {920.0f, 120.0f}, {0.0f, 180.0f}).GetGameObject(),
                          Library::Loca::GetSmallCaps("Ads/VideoTitle"), 64.0f, White);
    title.raycastTarget = false;
    // The placement is the ad network's business; the player is told what the video is for.
    Platform::Ui::Label& hint =
        UiBuild::AddLabel(UiBuild::Rect(screen, "Hint", {920.0f, 80.0f}, {0.0f, 60.0f}).GetGameObject(),
                          Term("Ads/VideoHint"), 36.0f, {0.7f, 0.75f, 0.9f, 1.0f});
    hint.raycastTarget = false;
    Platform::Ui::Label& countdown = UiBuild::AddLabel(
        UiBuild::Rect(screen, "Countdown", {920.0f, 200.0f}, {0.0f, -140.0f}).GetGameObject(), "", 96.0f, White);
    countdown.raycastTarget = false;
    view._countdown = Platform::Ref<Platform::Ui::Label>(countdown);

    Platform::GameObject& close =
        UiBuild::Rect(object, "CloseButton", {420.0f, 140.0f}, {0.0f, -600.0f}).GetGameObject();
    view._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.35f, 0.35f, 0.4f, 1.0f}));
    view._closeText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "", 44.0f, White));
    // The capture refers to the component, not to the local name, so it does not end with this
    // function.
    view._closeButton->onClick.AddListener([&view] { view.Close(); });

    // A second Show while a video is open takes over this slot, which is why Close clears it only
    // if it still holds the closing view.
    ShownView() = Platform::Ref<AdVideoView>(view);
    ui.PushToBackButtonStack(view);
    view.ShowSecondsLeft();
    view.StartRoutine(view.Countdown());
    return &view;
}

void AdVideoView::ShowSecondsLeft() {
    if (Platform::Ui::Label* countdown = _countdown.Get()) {
        std::string text = Term("Ads/VideoSecondsLeft");
        Library::StringExtensions::ReplaceAllIn(text, "{SECONDS}", std::to_string(_secondsLeft));
        countdown->SetText(_secondsLeft > 0 ? text : Term("Ads/VideoWatched"));
    }
    if (Platform::Ui::Label* closeText = _closeText.Get()) {
        closeText->SetText(Library::Loca::GetUpper(_secondsLeft > 0 ? "Ads/VideoSkip" : "Ads/VideoClose"));
    }
}

Platform::Routine AdVideoView::Countdown() {
    while (_secondsLeft > 0) {
        // Real time: the game is paused while the video shows.
        co_await Platform::WaitSecondsRealtime(1.0);
        // The count drops after each full second. From 3 the label goes through 3, 2 and 1 to the
        // watched text; closing after 2.9 seconds still finds 1 left, so the video counts as
        // skipped.
        --_secondsLeft;
        ShowSecondsLeft();
    }
}

void AdVideoView::Close() {
    if (_done) {
        return;
    }
    // Set first, so a second click or a Hide during the teardown cannot report twice.
    _done = true;
    const bool watched = _secondsLeft <= 0;
    std::function<void(bool)> closed = std::move(_closed);
    _closed = nullptr;
    if (UIController* ui = _ui.Get()) {
        ui->OnPopupClose(*this);
    }
    GetGameObject().Destroy();
    if (ShownView().Get() == this) {
        ShownView().Reset();
    }
    // Runs last, when the panel has left the stack and the slot, so a video opened by the callback
    // is not touched by this cleanup.
    if (closed) {
        closed(watched);
    }
}

void AdVideoView::Hide() {
    Close();
}

} // namespace UI::Ads
