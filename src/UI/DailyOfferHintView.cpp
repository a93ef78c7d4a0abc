/*
 * Shows a hint with a countdown to the daily reset and a button that opens the shop, as long as
 * the account has a new daily ad or premium offer. OnDailyPerksUpdated alone decides whether the
 * hint shows and whether the countdown starts; Create, OnEnable and the perks and account events
 * all lead to it. The event handlers stay from Create until OnDestroy and not just while enabled,
 * because a hidden hint has to hear the event that brings it back.
 */
#include "UI/DailyOfferHintView.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI {

DailyOfferHintView& DailyOfferHintView::Create(Platform::GameObject& parent) {
    // At the field's right edge above the speed-up button, clear of the floaters, the bubbles and the convenience
    // controls.
    Platform::GameObject& object =
        UiBuild::Rect(parent, "DailyOfferHint", {360.0f, 170.0f}, {350.0f, -95.0f}).GetGameObject();
    UiBuild::AddImage(object, {0.14f, 0.12f, 0.24f, 0.95f});
    // OnEnable does nothing until _subscribed is set below, so an enable during the add cannot
    // start the countdown before the labels exist.
    auto& hint = object.AddComponent<DailyOfferHintView>();
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    hint._title = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(object, "Title", {340.0f, 44.0f}, {0.0f, 58.0f}).GetGameObject(), "", 32.0f, white));
    Platform::Ui::Label& body = UiBuild::AddLabel(
        UiBuild::Rect(object, "Body", {340.0f, 56.0f}, {0.0f, 8.0f}).GetGameObject(), "", 26.0f, white);
    body.wrap = true;
    hint._body = Platform::Ref<Platform::Ui::Label>(body);
    Platform::GameObject& button = UiBuild::Rect(object, "Button", {220.0f, 50.0f}, {0.0f, -52.0f}).GetGameObject();
    hint._button = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(button, {0.35f, 0.45f, 0.85f, 1.0f}));
    hint._buttonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 28.0f, white));
    hint.SetTexts();
    // The controller is looked up at each tap and not captured, so a tap without one does nothing.
    hint._listener = hint._button->onClick.AddListener([] {
        if (UIController::Instance != nullptr) {
            UIController::Instance->ShowIapShop();
        }
    });
    hint._subscribed = true;
    EventBus::OnDailyPerksUpdated.Add(&hint, &DailyOfferHintView::OnDailyPerksUpdated);
    EventBus::OnLanguageChanged.Add(&hint, &DailyOfferHintView::SetTexts);
    EventBus::OnNumberFormatChanged.Add(&hint, &DailyOfferHintView::SetTexts);
    // A loaded or restored account may bring offers the service has not announced in this run.
    EventBus::OnMetaStateChanged.Add(&hint, [&hint](Game::Persistence::MetaState&) { hint.OnDailyPerksUpdated(); });
    // Offers may already be there, so the first decision is made now and does not wait for an
    // event; without offers the hint hides at once.
    hint.OnDailyPerksUpdated();
    return hint;
}

// Up to and including one hour the time is written by Format::Time, above that by VagueTime: 3600
// takes the first, 3601 the second. The highlight is applied before the insertion, so it marks the
// duration and not the sentence around it.
std::string DailyOfferHintView::BodyText(int seconds) {
    const auto s = static_cast<float>(seconds);
    const std::string duration =
        Library::ColorExtensions::Highlight(seconds <= 3600 ? Game::Format::Time(s) : Game::Format::VagueTime(s));
    std::string body = Library::Loca::Get("DailyPerks/HintDesc").value_or("");
    Library::StringExtensions::ReplaceAllIn(body, "{DURATION}", duration);
    return body;
}

// Also the handler for language and number format changes, so it must be able to run at any time,
// with the hint shown or hidden.
void DailyOfferHintView::SetTexts() {
    if (Platform::Ui::Label* button = _buttonText.Get()) {
        button->SetText(Library::Loca::GetUpper("Main/ButtonShow"));
    }
    if (Platform::Ui::Label* title = _title.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("DailyPerks/HintTitle"));
    }
    // The countdown in the new words at once, not at its next tick.
    if (Platform::Ui::Label* body = _body.Get(); body != nullptr && IsCounting()) {
        body->SetText(BodyText(Service::DailyPerks::DailyPerksController::SecondsUntilResetNow()));
    }
}

void DailyOfferHintView::OnDailyPerksUpdated() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    const Game::Persistence::DailyPerks* perks = meta != nullptr ? meta->DailyPerks.get() : nullptr;
    // One of the two offers is enough to keep the hint. No account or no perks counts as no offer.
    if (perks == nullptr || (!perks->HasNewDailyAdOffer && !perks->HasNewDailyPremiumOffer)) {
        StopRoutine(_timerUpdate);
        GetGameObject().SetActive(false);
        return;
    }
    GetGameObject().SetActive(true);
    // SetActive(true) can lead through OnEnable back into this method, and that inner call may
    // already have started the countdown; the IsCounting check prevents a second one. Under a
    // hidden parent nothing starts here, and OnEnable makes up for it later.
    if (GetGameObject().ActiveInHierarchy() && !IsCounting()) {
        _timerUpdate = StartRoutine(TimerUpdate());
    }
}

void DailyOfferHintView::OnEnable() {
    if (_subscribed) {
        OnDailyPerksUpdated();
    }
}

// The next enable starts a countdown only if none is running, so the old one has to end here.
void DailyOfferHintView::OnDisable() {
    StopRoutine(_timerUpdate);
}

void DailyOfferHintView::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_listener);
    }
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnDailyPerksUpdated.Remove(this, &DailyOfferHintView::OnDailyPerksUpdated);
        EventBus::OnLanguageChanged.Remove(this, &DailyOfferHintView::SetTexts);
        EventBus::OnNumberFormatChanged.Remove(this, &DailyOfferHintView::SetTexts);
        // The account handler was added as a lambda, so there is no member function to name and it
        // is removed by its owner.
        EventBus::OnMetaStateChanged.Remove(this);
    }
}

// Writes the text before the first wait, so the hint never waits a tick for its time. The seconds
// are read anew each round and not counted down, so delays do not add up. The loop has no end of
// its own; StopRoutine ends it.
Platform::Routine DailyOfferHintView::TimerUpdate() {
    for (;;) {
        if (Platform::Ui::Label* body = _body.Get()) {
            body->SetText(BodyText(Service::DailyPerks::DailyPerksController::SecondsUntilResetNow()));
        }
        co_await Platform::WaitSeconds(TimerSeconds);
    }
}

} // namespace UI
