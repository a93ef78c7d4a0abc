/*
 * Builds an ad button and keeps it in step with the ads service. Create makes the parts;
 * Initialize supplies the placement and callbacks, and until then OnEnable does nothing.
 * Availability comes as EventBus notices while the component is enabled, or is read from the
 * service by ApplyCurrentAvailability, and both paths end in OnAdAvailability. A tap goes to
 * OnTap, which may start the video, and a press on an unusable button goes to OnPress, which may
 * explain why nothing plays.
 */
#include "UI/AdButton.h"

#include "EventBus.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/TimeController.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <utility>

namespace UI {

namespace {

// A missing ads service has no video for any placement.
bool HasVideo(std::string_view placement) {
    Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance;
    return ads != nullptr && ads->HasRewardedVideoForPlacement(placement);
}

} // namespace

AdButton& AdButton::Create(Platform::GameObject& parent, Platform::Vec2 size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "AdButton", size).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, {0.2f, 0.65f, 0.35f, 1.0f});
    // The video icon at the left, the text in the room right of it, shrinking to fit (a countdown and a word on two
    // lines on a boost row).
    const float iconSize = std::min(size.y * 0.6f, 64.0f);
    const float margin = std::min(size.y * 0.15f, 16.0f);
    Platform::GameObject& icon =
        UiBuild::Rect(object, "AdIcon", {iconSize, iconSize}, {-size.x / 2 + margin + iconSize / 2, 0.0f})
            .GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(icon, {1.0f, 1.0f, 1.0f, 1.0f});
    image.sprite = Sprites::Get("video");
    image.raycastTarget = false;
    // For a size of 400 by 100 the icon is 60 wide and the margin 15. The text then starts 82.5
    // from the left edge, is 302.5 wide and is centred at 33.75, so it ends 15 short of the right
    // edge.
    const float textLeft = margin + iconSize + margin / 2;
    const float textWidth = std::max(size.x - textLeft - margin, 1.0f);
    Platform::GameObject& text =
        UiBuild::Rect(object, "Text", {textWidth, size.y - 8.0f}, {-size.x / 2 + textLeft + textWidth / 2, 0.0f})
            .GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(text, LoadingText, 40.0f, {1, 1, 1, 1});
    label.autoSize = true;
    label.minSize = 14.0f;
    label.maxSize = 40.0f;
    auto& adButton = object.AddComponent<AdButton>();
    adButton.Bind(button, label, image);
    return adButton;
}

void AdButton::Bind(Platform::Ui::Button& button, Platform::Ui::Label& text, Platform::Ui::Image& image) {
    _button = Platform::Ref<Platform::Ui::Button>(button);
    _buttonText = Platform::Ref<Platform::Ui::Label>(text);
    _image = Platform::Ref<Platform::Ui::Image>(image);
    // Both listeners capture this, so their ids are kept for OnDestroy to remove them.
    _tapListener = button.onClick.AddListener([this] { OnTap(); });
    _pressListener = button.onPress.AddListener([this](const Platform::Ui::PointerData&) { OnPress(); });
}

void AdButton::Initialize(std::string placement, std::string buttonAvailableText,
                          std::function<bool()> conditionCallback, std::function<void()> updateCallback,
                          std::function<void()> successCallback,
                          std::function<void(const std::string&)> failureCallback,
                          std::function<void()> allDoneCallback) {
    _placement = std::move(placement);
    _buttonAvailableText = std::move(buttonAvailableText);
    _conditionCallback = std::move(conditionCallback);
    _updateStatusCallback = std::move(updateCallback);
    _successCallback = std::move(successCallback);
    // The notice comes before the caller's own handler, which may be null. The wrapper captures
    // that handler but not the button, so it does not need the button to exist when a video fails.
    _failureCallback = [callback = std::move(failureCallback)](const std::string& reason) {
        TellNoVideo();
        if (callback) {
            callback(reason);
        }
    };
    _allDoneCallback = std::move(allDoneCallback);
    // OnEnable returns early while the placement is empty, so a button that is already active has
    // to subscribe here.
    if (IsActiveAndEnabled() && !_placement.empty()) {
        Listen();
    }
    ApplyCurrentAvailability();
}

// Switching off changes just the interactable flag, and later notices are then dropped by
// OnAdAvailability. Switching on also runs the update callback, so that callback must not call
// this with true, or the two would call each other without end.
void AdButton::SetEnabledOverride(bool isEnabledOverride) {
    _isEnabledOverride = isEnabledOverride;
    if (!isEnabledOverride) {
        SetInteractable(false);
        return;
    }
    ApplyCurrentAvailability();
}

void AdButton::OnAdAvailability(std::string_view placement, bool available) {
    if (placement != _placement || !_isEnabledOverride) {
        return;
    }
    SetInteractable(available);
    // An empty available text leaves the label alone. The update callback runs last, so it can
    // write its own text over the state set here.
    if (Platform::Ui::Label* text = _buttonText.Get()) {
        if (!available) {
            text->SetText(LoadingText);
        } else if (!_buttonAvailableText.empty()) {
            text->SetText(_buttonAvailableText);
        }
    }
    if (Platform::Ui::Image* image = _image.Get()) {
        image->SetEnabled(available);
    }
    if (_updateStatusCallback) {
        _updateStatusCallback();
    }
}

bool AdButton::Interactable() const {
    const Platform::Ui::Button* button = _button.Get();
    return button != nullptr && button->Interactable();
}

void AdButton::SetInteractable(bool interactable) {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->SetInteractable(interactable);
    }
}

void AdButton::OnEnable() {
    if (_placement.empty()) {
        return;
    }
    // Subscribing comes first so that a notice sent during UpdateAvailability reaches this button.
    Listen();
    if (Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance) {
        ads->UpdateAvailability(Service::TimeController::Instance().GetTimestamp());
    } else {
        ApplyCurrentAvailability();
    }
}

void AdButton::OnDisable() {
    if (_listening) {
        EventBus::OnAdAvailability.Remove(this);
        _listening = false;
    }
}

void AdButton::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_tapListener);
        button->onPress.RemoveListener(_pressListener);
    }
}

void AdButton::Listen() {
    // Initialize and OnEnable both come here, and the flag keeps them to one subscription.
    if (!_listening) {
        EventBus::OnAdAvailability.Add(
            this, [this](std::string_view placement, bool available) { OnAdAvailability(placement, available); });
        _listening = true;
    }
}

void AdButton::ApplyCurrentAvailability() {
    OnAdAvailability(_placement, HasVideo(_placement));
}

void AdButton::TellNoVideo() {
    if (UIController* ui = UIController::Instance) {
        ui->ShowBanderole("Ads/VideoTitle", "Boosts/BoostView/PopupBodyNoAd");
    }
}

void AdButton::OnPress() {
    const Platform::Ui::Button* button = _button.Get();
    // The notice is for a missing video alone: a button switched off by the override, or disabled
    // while its placement has a video, stays silent.
    if (button != nullptr && !button->IsInteractable() && _isEnabledOverride && !_placement.empty() &&
        !HasVideo(_placement)) {
        TellNoVideo();
    }
}

void AdButton::OnTap() {
    // The condition runs before the availability check, so anything it does happens even if no
    // video follows. A missing video is logged here without running the failure callback.
    if (_conditionCallback && !_conditionCallback()) {
        return;
    }
    Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance;
    if (ads == nullptr || !ads->HasRewardedVideoForPlacement(_placement)) {
        Platform::Log::Warning("Ad not available, cannot display it!");
        return;
    }
    ads->ShowAd(_placement, _successCallback, _failureCallback, _allDoneCallback);
}

} // namespace UI
