/*
 * Builds one tappable bubble and routes its tap to the matching popup. A Show overload or
 * ShowDailyPerks stores what the bubble stands for, sets the icon and then calls Activate, so the
 * payload is in place before OnEnable decides whether a countdown is needed. OnTap and
 * UpdateTimerText pick their branch by testing which payload is set. The countdown is a routine
 * that runs until OnDestroy stops it, and it reads the same payload on each pass.
 */
#include "UI/Floater/RemoteFloater.h"

#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/Format.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/Admin/AdminMessagesController.h"
#include "UI/Floater/FloaterHighlight.h"
#include "UI/LocaText.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Floater {

RemoteFloater& RemoteFloater::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "RemoteFloater", {Size, Size}).GetGameObject();
    auto& floater = object.AddComponent<RemoteFloater>();
    floater._floaterHighlight = Platform::Ref<FloaterHighlight>(FloaterHighlight::Create(object, Size));
    Platform::GameObject& bubble = UiBuild::Rect(object, "Button", {Size * 0.8f, Size * 0.8f}).GetGameObject();
    floater._button = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(bubble, {0.22f, 0.16f, 0.32f, 0.9f}));
    floater._rewardIcon = Platform::Ref<RewardIcon>(RewardIcon::Create(bubble, Size * 0.55f));
    // Under the bubble, clear of its edge.
    Platform::GameObject& timer =
        UiBuild::Rect(object, "Timer", {Size * 1.3f, 40.0f}, {0.0f, -Size * 0.4f - 22.0f}).GetGameObject();
    Platform::Ui::Label& timerText = UiBuild::AddLabel(timer, "", 26.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    // Keeps the countdown from catching taps, so only the bubble's button reacts.
    timerText.raycastTarget = false;
    floater._timerText = Platform::Ref<Platform::Ui::Label>(timerText);
    // The listener holds a plain reference to the floater, so its id is kept and OnDestroy removes
    // it before the reference can dangle.
    floater._tapListener = floater._button->onClick.AddListener([&floater] { floater.OnTap(); });
    return floater;
}

// Upper does the term lookup here, so callers hand the result to AddButtonExplicitly, which takes
// it as finished text.
std::string RemoteFloater::ButtonLabel(const std::string& termOrText) {
    return LocaText::Upper(termOrText);
}

// Works on a copy and replaces only the opening bracket, which is enough to stop a tag:
// "<b>Hi</b>" becomes "‹b>Hi‹/b>".
std::string RemoteFloater::PlainTitle(const std::string& text) {
    std::string plain = text;
    // U+2039, which looks like the bracket and opens no tag.
    Library::StringExtensions::ReplaceAllIn(plain, "<", "\u2039");
    return plain;
}

void RemoteFloater::Activate() {
    GetGameObject().SetActive(true);
    if (FloaterHighlight* highlight = _floaterHighlight.Get()) {
        highlight->Play();
    }
    // Called directly so that the timer check also runs when the object was active already and
    // SetActive changes nothing. Should both paths reach OnEnable, its running check still leaves
    // a single routine.
    OnEnable();
}

void RemoteFloater::Show(const Service::RemoteEvents::RemoteEvent& remoteEvent) {
    // Stores a copy, so the countdown and the popup go by the event as it was at this call; later
    // changes to the caller's object need another Show.
    _remoteEvent = remoteEvent;
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetRemoteEventType(remoteEvent.Type);
    }
    // An announcement gets no timer routine, so nothing else would clear an older text from the
    // label. For other types the routine fills it.
    if (remoteEvent.Type == Service::RemoteEvents::RemoteEventType::AnnouncementOnly && _timerText) {
        _timerText->SetText("");
    }
    Activate();
}

void RemoteFloater::Show(const Service::Admin::AdminMessage& adminMessage) {
    _adminMessage = adminMessage;
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetRemoteEventType(Service::RemoteEvents::RemoteEventType::AnnouncementOnly);
    }
    if (_timerText) {
        _timerText->SetText("");
    }
    Activate();
}

void RemoteFloater::Show(Game::BoostType boostType) {
    // Only the type is kept; model and remaining seconds are asked from the boost controller
    // whenever they are needed.
    _boostType = boostType;
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetBoostType(boostType);
    }
    Activate();
}

// Prepares the popup now and keeps it for later taps. Both buttons run destroyCallback, and
// accepting runs acceptCallback first. Either callback may be empty. Unlike the title and text,
// the two button labels are passed as terms.
void RemoteFloater::Show(const std::string& title, const std::string& text, const std::string& denyButtonText,
                         const std::string& acceptButtonText, std::function<void()> acceptCallback,
                         std::function<void()> destroyCallback) {
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetRemoteEventType(Service::RemoteEvents::RemoteEventType::AnnouncementOnly);
    }
    if (_timerText) {
        _timerText->SetText("");
    }
    auto popup = std::make_shared<GenericPopupV2::GenericPopupData>();
    popup->SetupExplicitly(PlainTitle(title)).AddPlainText(text);
    popup->AddButton(denyButtonText, destroyCallback);
    // destroyCallback is captured as a copy because the deny button uses it too, while
    // acceptCallback has no other user and is moved. The destroy step comes last because it may
    // take away what the accept action still relies on.
    popup->AddButton(acceptButtonText, [acceptCallback = std::move(acceptCallback), destroyCallback] {
        if (acceptCallback) {
            acceptCallback();
        }
        if (destroyCallback) {
            destroyCallback();
        }
    });
    _genericPopupData = std::move(popup);
    Activate();
}

void RemoteFloater::ShowDailyPerks() {
    // This flag takes precedence over every other payload in OnTap, and nothing in this class sets
    // it back to false.
    IsDailyPerkFloater = true;
    if (_timerText) {
        _timerText->SetText("");
    }
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetRemoteEventType(Service::RemoteEvents::RemoteEventType::DailyPerks);
    }
    Activate();
}

void RemoteFloater::OnTap() {
    if (IsDailyPerkFloater) {
        if (UIController::Instance != nullptr) {
            UIController::Instance->ShowDailyPerksPopup();
        }
        return;
    }
    if (_genericPopupData != nullptr) {
        // Show queues a copy, so the stored popup stays intact and a later tap can open it again.
        // There is no return here: the overload that fills this pointer sets none of the payloads
        // tested below.
        _genericPopupData->Show();
    }
    if (_remoteEvent.has_value()) {
        // Only an announcement has something to tell; an effect's floater shows its countdown.
        if (_remoteEvent->Type != Service::RemoteEvents::RemoteEventType::AnnouncementOnly) {
            return;
        }
        GenericPopupV2::GenericPopupData popup;
        popup.SetupExplicitly(PlainTitle(_remoteEvent->Title))
            .AddPlainText(_remoteEvent->Body)
            .AddButtonExplicitly(ButtonLabel(_remoteEvent->ButtonText), {})
            .Show();
    } else if (_adminMessage.has_value()) {
        // The button's action captures this copy rather than the floater, so it still works if the
        // floater is destroyed while the popup is open.
        const Service::Admin::AdminMessage message = *_adminMessage;
        GenericPopupV2::GenericPopupData popup;
        popup.SetupExplicitly(PlainTitle(message.Title))
            .AddPlainText(message.Body)
            .AddButtonExplicitly(ButtonLabel(message.AcceptButtonText),
                                 [message] {
                                     if (Service::Admin::AdminMessagesController::Instance != nullptr) {
                                         Service::Admin::AdminMessagesController::Instance->OnButtonClicked(message);
                                     }
                                 })
            .Show();
    } else if (_boostType.has_value()) {
        const Game::BoostModel* model = Game::BoostController::Current().GetBoostModel(*_boostType);
        // Without a model there is no title or description to show, so the tap does nothing.
        if (model == nullptr) {
            return;
        }
        // Read once per tap: the duration in the popup stays fixed while the floater's own label
        // goes on counting.
        const int remaining = Game::BoostController::Current().GetRemainingSecondsForBoost(*_boostType);
        // A missing term gives an empty body, and the popup still opens with its title and button.
        std::string text = Library::Loca::Get("Popups/ActiveBoostDetailsPopupBody").value_or("");
        Library::StringExtensions::ReplaceAllIn(text, "{TITLE}", model->Title());
        Library::StringExtensions::ReplaceAllIn(text, "{DESCRIPTION}", model->Description());
        Library::StringExtensions::ReplaceAllIn(text, "{DURATION}", Game::Format::Time(static_cast<float>(remaining)));
        GenericPopupV2::GenericPopupData popup;
        popup.SetupExplicitly(model->Title()).AddTextExplicitly(text).AddButton("Main/ButtonOk", {}).Show();
    }
}

// Starts the countdown for boosts and for events that are not announcements. On a floater without
// a payload it does nothing, so being enabled before Show is harmless.
void RemoteFloater::OnEnable() {
    const bool timed =
        _boostType.has_value() ||
        (_remoteEvent.has_value() && _remoteEvent->Type != Service::RemoteEvents::RemoteEventType::AnnouncementOnly);
    // A floater enabled again (with its row) keeps one timer.
    if (timed && (_timerRoutine.IsEmpty() || !IsRoutineRunning(_timerRoutine)) && GetGameObject().ActiveInHierarchy()) {
        _timerRoutine = StartRoutine(TimerUpdate());
    }
}

void RemoteFloater::OnDestroy() {
    StopRoutine(_timerRoutine);
    // The button may already be gone when the floater is destroyed, and then there is no listener
    // left to remove.
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_tapListener);
    }
}

// Writes only for payloads with a countdown; for the others the label keeps the text Show gave it.
void RemoteFloater::UpdateTimerText() {
    Platform::Ui::Label* label = _timerText.Get();
    if (label == nullptr) {
        return;
    }
    if (_boostType.has_value()) {
        label->SetText(Game::Format::Time(
            static_cast<float>(Game::BoostController::Current().GetRemainingSecondsForBoost(*_boostType))));
    } else if (_remoteEvent.has_value() &&
               _remoteEvent->Type != Service::RemoteEvents::RemoteEventType::AnnouncementOnly) {
        label->SetText(Game::Format::Time(static_cast<float>(_remoteEvent->GetRemainingSeconds())));
    }
}

// Never ends by itself, not even when the time has run out. The text is written before the first
// wait, so the label does not start with an empty interval.
Platform::Routine RemoteFloater::TimerUpdate() {
    for (;;) {
        UpdateTimerText();
        co_await Platform::WaitSeconds(TimerSeconds);
    }
}

} // namespace UI::Floater
