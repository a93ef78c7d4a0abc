/*
 * Turns what the sign-in, cloud and save services report into the lines of the cloud-save block.
 * OnEnable fills the block at once and starts Refresh, which repeats UpdateStatus after each wait.
 * UpdateStatus takes a snapshot of the services into Inputs, lets Describe turn it into texts and
 * writes those to the widgets built in Create. Describe itself asks no service, so its result
 * depends on the inputs and the loaded translations alone.
 */
#include "UI/Options/CloudSyncView.h"

#include "Game/Format.h"
#include "Game/Persistence/SavegameController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/AuthController.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "Service/TimeController.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Options {

namespace {

// A term without a translation is shown as its own key instead of an empty line.
std::string Text(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

} // namespace

CloudSyncView::Texts CloudSyncView::Describe(const Inputs& inputs) {
    Texts texts;
    // Both conditions are needed: with state Connected but answering false, a signed-in player
    // gets the signed-in text and no status image.
    const bool connected = inputs.state == Service::Cloud::CloudState::Connected && inputs.answering;
    texts.showStatusImage = connected;
    texts.status = Text("More/CloudStatusPrefix") + ": " +
                   Text(connected         ? "More/CloudStatusConnected"
                        : inputs.signedIn ? "More/CloudStatusSignedIn"
                                          : "More/CloudStatusNotSignedIn");
    // Tests the state alone, not connected: while the backend does not answer, the line still
    // tells the age of the last sync.
    if (inputs.state == Service::Cloud::CloudState::Connected) {
        // The older of the two: a sync whose writes are not reported sent yet counts from the report before it.
        const int64_t last = std::min(inputs.lastSyncTimestamp, inputs.lastPendingWriteFinishedTimestamp);
        // With now 1000, a last sync at 940 and a last report at 900, the age is 1000 - 900 = 100
        // seconds. If either stamp is 0 the minimum is 0, and a dash stands in for the time.
        const std::string time =
            last > 0 ? Game::Format::VagueTime(static_cast<float>(inputs.now - last)) : std::string("-");
        texts.lastSync = Library::StringExtensions::ReplaceAll(Text("More/CloudLastSync"), "{TIME}", time);
    } else {
        texts.lastSync = Text("More/CloudLastSyncDisconnected");
    }
    // Both values count real seconds since start-up, a different clock from now above, so the two
    // pairs must not be mixed. A save at 5 seen at 125 gives an age of 120 seconds.
    texts.lastLocalSave = Library::StringExtensions::ReplaceAll(
        Text("More/CloudLastLocalSave"), "{TIME}",
        Game::Format::VagueTime(static_cast<float>(inputs.realNow - inputs.lastLocalSaveTime)));
    return texts;
}

CloudSyncView& CloudSyncView::Create(Platform::GameObject& parent, Platform::Vec2 position) {
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    const Platform::ColorF soft{0.75f, 0.77f, 0.85f, 1.0f};
    Platform::GameObject& root = UiBuild::Rect(parent, "CloudSyncView", {900.0f, 360.0f}, position).GetGameObject();
    UiBuild::AddImage(root, {0.16f, 0.17f, 0.24f, 1.0f});
    // The text lines differ in height, size and colour only; they start empty and are filled in
    // OnEnable and UpdateStatus.
    const auto line = [&root](const char* name, float y, float size, Platform::ColorF color) -> Platform::Ui::Label& {
        Platform::GameObject& object = UiBuild::Rect(root, name, {820.0f, 70.0f}, {0.0f, y}).GetGameObject();
        return UiBuild::AddLabel(object, "", size, color, Platform::Ui::HorizontalAlignment::Left);
    };
    Platform::Ui::Label& title = line("Title", 130.0f, 44.0f, white);
    Platform::Ui::Label& status = line("Status", 45.0f, 36.0f, white);
    Platform::Ui::Label& lastSync = line("LastSync", -40.0f, 32.0f, soft);
    Platform::Ui::Label& lastLocalSave = line("LastLocalSave", -120.0f, 32.0f, soft);
    // Shares y = 45 with the status line, so the image sits at that line's right end.
    Platform::GameObject& image = UiBuild::Rect(root, "StatusImage", {56.0f, 56.0f}, {390.0f, 45.0f}).GetGameObject();
    Platform::Ui::Image& statusImage = UiBuild::AddImage(image, {0.3f, 0.85f, 0.45f, 1.0f});
    Platform::GameObject& debug =
        UiBuild::Rect(root, "ForceSyncDebugButton", {200.0f, 70.0f}, {340.0f, -130.0f}).GetGameObject();
    Platform::Ui::Button& debugButton = UiBuild::AddButton(debug, soft);
    // The references are in place before the view is first shown.
    return root.AddComponentPrepared<CloudSyncView>([&](CloudSyncView& view) {
        // OnEnable and UpdateStatus skip a widget whose reference is empty, so one left out here
        // would stay blank without any error.
        view._titleText = Platform::Ref<Platform::Ui::Label>(title);
        view._syncStatusLabel = Platform::Ref<Platform::Ui::Label>(status);
        view._lastSyncLabel = Platform::Ref<Platform::Ui::Label>(lastSync);
        view._lastLocalSaveLabel = Platform::Ref<Platform::Ui::Label>(lastLocalSave);
        view._syncStatusImage = Platform::Ref<Platform::Ui::Image>(statusImage);
        view._forceSyncDebugButton = Platform::Ref<Platform::Ui::Button>(debugButton);
    });
}

// This and the accessors below can return null, so callers have to check, as UpdateStatus does.
Platform::Ui::Label* CloudSyncView::Title() const {
    return _titleText.Get();
}

Platform::Ui::Label* CloudSyncView::StatusLabel() const {
    return _syncStatusLabel.Get();
}

Platform::Ui::Label* CloudSyncView::LastSyncLabel() const {
    return _lastSyncLabel.Get();
}

Platform::Ui::Label* CloudSyncView::LastLocalSaveLabel() const {
    return _lastLocalSaveLabel.Get();
}

Platform::Ui::Image* CloudSyncView::StatusImage() const {
    return _syncStatusImage.Get();
}

void CloudSyncView::OnEnable() {
    // The routine stops by itself when the view is hidden.
    StartRoutine(Refresh());
    // Refresh waits before its first update; without this call the block would open with empty or
    // outdated lines.
    UpdateStatus();
    if (Platform::Ui::Button* debug = _forceSyncDebugButton.Get()) {
        debug->GetGameObject().SetActive(false);
    }
    // Set on each enabling and not by Refresh, so a changed language reaches the title when the
    // block is next shown.
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("More/CloudTitle"));
    }
}

// Has no end of its own and relies on being stopped with the view.
Platform::Routine CloudSyncView::Refresh() {
    while (true) {
        co_await Platform::WaitSeconds(RefreshSeconds);
        UpdateStatus();
    }
}

void CloudSyncView::UpdateStatus() {
    const Service::AuthController* auth = Service::AuthController::Instance;
    const Service::Cloud::CloudControllerV2* cloud = Service::Cloud::CloudControllerV2::Instance;
    // Leaving early keeps whatever the labels showed before.
    if (auth == nullptr || cloud == nullptr) {
        return;
    }
    Inputs inputs;
    inputs.signedIn = auth->IsSignedIn();
    inputs.state = cloud->State();
    inputs.lastSyncTimestamp = cloud->LastSyncTimestamp();
    inputs.lastPendingWriteFinishedTimestamp = cloud->LastPendingWriteFinishedTimestampTimestamp();
    // Describe subtracts the sync stamps from this value, so it has to come from the same clock as
    // they do.
    inputs.now = Service::TimeController::Instance().GetTimestamp();
    inputs.answering = cloud->BackendAnswering();
    inputs.realNow = Platform::Time::RealSinceStartup();
    inputs.lastLocalSaveTime = Game::Persistence::SavegameController::LastGameStateSaveTime();
    const Texts texts = Describe(inputs);
    _isAuthenticated = inputs.signedIn;
    _isConnected = texts.showStatusImage;
    if (Platform::Ui::Image* image = _syncStatusImage.Get()) {
        image->GetGameObject().SetActive(texts.showStatusImage);
    }
    if (Platform::Ui::Label* label = _syncStatusLabel.Get()) {
        label->SetText(texts.status);
    }
    if (Platform::Ui::Label* label = _lastSyncLabel.Get()) {
        label->SetText(texts.lastSync);
    }
    if (Platform::Ui::Label* label = _lastLocalSaveLabel.Get()) {
        label->SetText(texts.lastLocalSave);
    }
}

} // namespace UI::Options
