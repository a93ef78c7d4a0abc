/*
 * Builds and drives the live-event widgets: an icon that can be covered and uncovered, a
 * full-screen transition between the home game and an event, and the HUD button that leads to the
 * events. A transition begins in StartNewEvent, Switch or EndEvent, which fill the two cards and
 * call Open; from then on Update advances one clock, has At turn it into a Frame, has Apply put
 * that on screen, and runs the caller's mid and end callbacks at their times. The button works in
 * two steps: UpdateButton gathers the state of both games and LookFor turns it into a ring, a
 * badge and an icon. In all these widgets a null EventState stands for the home game.
 */
#include "UI/Events/EventWidgets.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/Audio/UIAudioClipType.h"
#include "Game/Events/EventMilestonesController.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/Persistence/StateLoader.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Service/TimeController.h"
#include "UI/Events/EventParticleColors.h"
#include "UI/Events/EventScreenTexts.h"
#include "UI/Events/EventsPopup.h"
#include "UI/ScreenLayer.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <cmath>

namespace UI::Events {

using Game::Events::EventStatus;
using Game::Events::EventTransitionType;
using Model::EventGameStates::EventState;

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::string_view HomeIcon = "event_home";

// The sprite name for a game's icon. A null state, and an event without a visual model, both fall
// back to the home icon, so callers need no check of their own.
std::string IconOf(const EventState* state) {
    const Game::Events::EventStateVisualModel* model = state != nullptr ? state->VisualModel() : nullptr;
    return model != nullptr ? model->EventIcon : std::string(HomeIcon);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// In and out with the fourth power.
float EaseInOutQuart(float t) {
    // Callers pass times from before and after the move, so the clamp holds the result at 0 until
    // the move begins and at 1 once it is over. Examples: 0.25 gives 8 * 0.25^4 = 0.03125, 0.5
    // gives 0.5, and 0.75 gives 1 - 0.5^4 / 2 = 0.96875.
    t = Clamp01(t);
    return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
}

// Does not clamp t: outside 0 to 1 the result goes beyond a or b, so callers pass a t that is
// already limited.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

// ----- EventIcon

EventIcon& EventIcon::Create(Platform::GameObject& parent, std::string name, float side, Platform::Vec2 at) {
    // A square icon with its cover as a stretched child. Neither image takes raycasts, so a tap
    // goes to whatever the icon sits on, such as the HUD button. It starts out as the home game's
    // icon.
    Platform::GameObject& root = UiBuild::Rect(parent, std::move(name), {side, side}, at).GetGameObject();
    auto& icon = root.AddComponent<EventIcon>();
    Platform::Ui::Image& image = UiBuild::AddImage(root, White);
    image.raycastTarget = false;
    icon._icon = Platform::Ref<Platform::Ui::Image>(image);
    Platform::GameObject& cover = UiBuild::Stretched(root, "Hidden").GetGameObject();
    Platform::Ui::Image& coverImage = UiBuild::AddImage(cover, {0.08f, 0.08f, 0.12f, 1.0f});
    coverImage.sprite = Sprites::Get("question");
    coverImage.raycastTarget = false;
    icon._hiddenOverlay = Platform::Ref<Platform::Ui::Image>(coverImage);
    cover.SetActive(false);
    icon.Initialize(nullptr);
    return icon;
}

// Shows the given game and puts the cover back to full size and opacity, since an earlier reveal
// leaves it enlarged and transparent. The cover is switched on for an event that is not revealed
// yet; the home game has none. The pointer is kept and read again on status changes, so the state
// must outlive its use here.
void EventIcon::Initialize(const EventState* eventState) {
    _eventState = eventState;
    if (Platform::Ui::Image* image = _icon.Get()) {
        image->sprite = Sprites::Get(IconOf(eventState));
        image->GetGameObject().SetActive(true);
    }
    if (Platform::Ui::Image* cover = _hiddenOverlay.Get()) {
        cover->GetGameObject().SetActive(eventState != nullptr && !eventState->IsRevealed());
        cover->SetAlpha(1.0f);
        cover->Rect()->localScale = {1.0f, 1.0f};
    }
}

// Covers the icon whatever the event's own revealed state is. The negative duration stops a reveal
// that is under way, and its callback does not run then.
void EventIcon::SetHidden() {
    _revealDuration = -1.0f;
    if (Platform::Ui::Image* cover = _hiddenOverlay.Get()) {
        cover->Rect()->localScale = {1.0f, 1.0f};
        cover->SetAlpha(1.0f);
        cover->GetGameObject().SetActive(true);
    }
}

// Only arms the animation; Update plays it. A negative duration is raised to 0 because negative
// means "no reveal running". With 0 the cover goes in the next Update, so the callback runs there
// and not inside this call. The cover is not switched on here: call SetHidden first if it may be
// off.
void EventIcon::Reveal(float duration, std::function<void()> callback) {
    _revealDuration = std::max(duration, 0.0f);
    _revealElapsed = 0.0f;
    _revealCallback = std::move(callback);
}

// A reveal fades the cover but leaves its object active, so the alpha is checked too. From the
// middle of a reveal on, at alpha 0.5 or less, the icon counts as uncovered.
bool EventIcon::IsCovered() const {
    const Platform::Ui::Image* cover = _hiddenOverlay.Get();
    return cover != nullptr && cover->GetGameObject().ActiveSelf() && cover->color.a > 0.5f;
}

// The subscription lasts as long as the icon is enabled. OnDisable has to mirror it, or the bus
// would go on calling an icon that is gone or switched off.
void EventIcon::OnEnable() {
    EventBus::OnEventStatusChanged.Add(this, &EventIcon::OnEventStatusChanged);
}

void EventIcon::OnDisable() {
    EventBus::OnEventStatusChanged.Remove(this, &EventIcon::OnEventStatusChanged);
}

void EventIcon::Update() {
    if (_revealDuration < 0.0f) {
        return;
    }
    _revealElapsed += Platform::Time::DeltaTime();
    // A duration of 0 counts as finished at once, which also avoids dividing by zero.
    const float t = _revealDuration > 0.0f ? Clamp01(_revealElapsed / _revealDuration) : 1.0f;
    if (Platform::Ui::Image* cover = _hiddenOverlay.Get()) {
        cover->SetAlpha(1.0f - t);
        // The cover grows while it fades: halfway through, its scale is 1.25 and its alpha 0.5.
        cover->Rect()->localScale = {Lerp(1.0f, 1.5f, t), Lerp(1.0f, 1.5f, t)};
    }
    if (t >= 1.0f) {
        // The reveal is marked as over and the callback taken out of the member before it is
        // called, so a callback may start another Reveal without having its duration or callback
        // wiped afterwards.
        _revealDuration = -1.0f;
        if (auto callback = std::move(_revealCallback)) {
            _revealCallback = nullptr;
            callback();
        }
    }
}

// Statuses of all events come through here, so the id is compared first. Only the cover's
// visibility follows the change; its alpha and scale stay as they are.
void EventIcon::OnEventStatusChanged(std::string_view eventId, EventStatus) {
    if (_eventState != nullptr && _eventState->Id() == eventId) {
        if (Platform::Ui::Image* cover = _hiddenOverlay.Get()) {
            cover->GetGameObject().SetActive(!_eventState->IsRevealed());
        }
    }
}

// ----- EventTransitionViewItem

EventTransitionViewItem& EventTransitionViewItem::Create(Platform::GameObject& parent, std::string name) {
    // One card: background, particles, icon and name. Children are created from back to front, so
    // the particles must stay ahead of the icon.
    Platform::GameObject& root = UiBuild::Rect(parent, std::move(name), {560.0f, 700.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(root, {0.16f, 0.17f, 0.26f, 1.0f});
    back.raycastTarget = false;
    auto& item = root.AddComponent<EventTransitionViewItem>();
    auto& group = root.AddComponent<Platform::Ui::CanvasGroup>();
    // Taps pass through the whole card to the overlay behind it.
    group.blocksRaycasts = false;
    item._group = Platform::Ref<Platform::Ui::CanvasGroup>(group);
    // Behind the icon, from its middle: the burst shows round the icon as it is uncovered.
    Platform::GameObject& particles = UiBuild::Rect(root, "Particles", {10.0f, 10.0f}, {0.0f, 80.0f}).GetGameObject();
    auto& emitter = particles.AddComponent<Platform::Ui::UiParticleSystem>();
    emitter.sprite = Sprites::Get("glow");
    emitter.rate = 30.0f;
    emitter.lifetime = 1.6f;
    emitter.minSpeed = 220.0f;
    emitter.maxSpeed = 620.0f;
    emitter.startSize = 56.0f;
    emitter.endSize = 14.0f;
    emitter.gravity = {0.0f, -120.0f};
    // This only fades each particle out. The tint comes from startColor, which SetEventState takes
    // from the event shown.
    emitter.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    emitter.raycastTarget = false;
    item._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(emitter);
    item._icon = Platform::Ref<EventIcon>(EventIcon::Create(root, "Icon", 360.0f, {0.0f, 80.0f}));
    Platform::GameObject& label = UiBuild::Rect(root, "Name", {520.0f, 120.0f}, {0.0f, -250.0f}).GetGameObject();
    Platform::Ui::Label& text = UiBuild::AddLabel(label, "", 52.0f, White);
    text.autoSize = true;
    text.maxSize = 52.0f;
    text.raycastTarget = false;
    item._label = Platform::Ref<Platform::Ui::Label>(text);
    // Fills the card with the home game once all its parts exist. The Start type keeps the
    // particles still until a real transition sets the card.
    item.SetEventState(nullptr, EventTransitionType::Start);
    return item;
}

void EventTransitionViewItem::SetAlpha(float alpha) {
    if (Platform::Ui::CanvasGroup* group = _group.Get()) {
        group->alpha = alpha;
    }
}

// Without a canvas group nothing dims the card, so it counts as fully opaque.
float EventTransitionViewItem::Alpha() const {
    const Platform::Ui::CanvasGroup* group = _group.Get();
    return group != nullptr ? group->alpha : 1.0f;
}

Platform::Ui::RectTransform* EventTransitionViewItem::Rect() const {
    return GetGameObject().GetComponent<Platform::Ui::RectTransform>();
}

Platform::Ui::UiParticleSystem* EventTransitionViewItem::Particles() const {
    return _particleSystem.Get();
}

// Gives the card its game and its role in the transition. The type is stored first because
// PlayShown reads it, either at the end of this call or, for a card that is inactive now, from
// OnEnable when it is switched on. A state without a configuration shows the home game's name,
// like a null state.
void EventTransitionViewItem::SetEventState(const EventState* eventState, EventTransitionType type) {
    _eventTransitionType = type;
    if (EventIcon* icon = _icon.Get()) {
        icon->Initialize(eventState);
    }
    if (Platform::Ui::Label* label = _label.Get()) {
        const auto* config = eventState != nullptr ? eventState->Config() : nullptr;
        label->SetText(config != nullptr ? "<smallcaps>" + config->DisplayName()
                                         : Library::Loca::GetSmallCaps("Events/DefaultGameStateName"));
    }
    if (Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        // A card shown again starts without the particles of the game it showed before.
        particles->Stop();
        particles->Clear();
        particles->startColor = EventIconParticleColors(eventState);
    }
    if (IsActiveAndEnabled()) {
        PlayShown();
    }
}

void EventTransitionViewItem::SetHidden() {
    if (EventIcon* icon = _icon.Get()) {
        icon->SetHidden();
    }
}

// Uncovers the icon over the duration and fires a burst on top of the steady stream of particles.
// If the icon is gone the callback runs at once, so a caller waiting for it still goes on.
void EventTransitionViewItem::Reveal(float duration, std::function<void()> callback) {
    if (EventIcon* icon = _icon.Get()) {
        icon->Reveal(duration, std::move(callback));
    } else if (callback) {
        callback();
    }
    if (Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        // The burst stays round the icon, wherever the card is.
        particles->space = Platform::Ui::UiParticleSystem::Space::Local;
        particles->Play();
        particles->Emit(RevealBurst);
    }
}

void EventTransitionViewItem::OnEnable() {
    PlayShown();
}

// Starts the particles of a card that slides. A Start card stays quiet here, as its particles
// belong to the moment of the reveal.
void EventTransitionViewItem::PlayShown() {
    if (_eventTransitionType == EventTransitionType::Start) {
        return;
    }
    if (Platform::Ui::UiParticleSystem* particles = _particleSystem.Get()) {
        // In world space the particles stay where they were emitted, so a moving card leaves a
        // trail. Reveal uses local space instead.
        particles->space = Platform::Ui::UiParticleSystem::Space::World;
        particles->Play();
    }
}

// ----- EventTransitionView

namespace {

// The one place that holds the current view. As a function-local static it is built on first use,
// which keeps it independent of the order in which other statics are initialised.
Platform::Ref<EventTransitionView>& TheTransitionView() {
    static Platform::Ref<EventTransitionView> view;
    return view;
}

} // namespace

// When the mid callback is due, in seconds from Open. For Start that is the moment the icon is
// fully uncovered; for the other types, the moment the cards have reached their places.
float EventTransitionView::MidTime(EventTransitionType type) {
    if (type == EventTransitionType::Start) {
        // Fade in, label, reveal.
        return 3.0f * FadeDuration;
    }
    return FadeDuration + SpacerDuration + MoveDuration;
}

// When the end callback is due and the view switches itself off. With F for FadeDuration, a Start
// runs like this: overlay in from 0 to F, label from F to 2F, reveal from 2F to 3F, middle at 3F,
// fade out from 6F to 7F, end at 7F. Keep the result at or after MidTime, since Update runs the
// end only once the middle is done.
float EventTransitionView::EndTime(EventTransitionType type) {
    switch (type) {
    case EventTransitionType::Start:
        // The fade out begins three fades after the middle and ends the transition.
        return MidTime(type) + 3.0f * FadeDuration + FadeDuration;
    // The same sum as the middle plus one spacer, so Switch and Finish last equally long.
    case EventTransitionType::Switch:
        // Flagged as the fade out begins.
        return MoveDuration + FadeDuration + 2.0f * SpacerDuration;
    case EventTransitionType::Finish:
        return MidTime(type) + SpacerDuration;
    }
    return MidTime(type);
}

// Works out the look for a given time from its arguments alone, with no state, so any moment can
// be asked for in any order. Each phase is a clamped ramp: 0 before it begins, 1 after it ends.
EventTransitionView::Frame EventTransitionView::At(EventTransitionType type, bool toEvent, float t) {
    Frame frame;
    const float fadeIn = Clamp01(t / FadeDuration);
    // EndTime means two things: for Start the fade out is already complete there, so its beginning
    // lies one fade earlier; for the other types EndTime is itself the beginning.
    const float fadeOutStart = type == EventTransitionType::Start ? EndTime(type) - FadeDuration : EndTime(type);
    const float fadeOut = Clamp01((t - fadeOutStart) / FadeDuration);
    // The smaller ramp wins. Halfway through the fade out of a Start, fadeIn is 1 and fadeOut 0.5,
    // which gives an alpha of 0.5.
    frame.OverlayAlpha = std::min(fadeIn, 1.0f - fadeOut);
    frame.LabelAlpha = Clamp01((t - FadeDuration) / FadeDuration);
    if (type == EventTransitionType::Start) {
        // A Start has a single card, resting in the middle. Reveal covers the same stretch, from
        // 2F to 3F, in which Update has the icon uncover itself; change both together.
        frame.LeftX = CenterPosition.x;
        frame.RightX = RightPosition.x;
        frame.RightShown = false;
        frame.Reveal = Clamp01((t - 2.0f * FadeDuration) / FadeDuration);
        return frame;
    }
    // The move waits for the fade in and one spacer. Before that the argument is negative and the
    // easing holds it at 0, so the cards rest at their starting places.
    const float move = EaseInOutQuart((t - FadeDuration - SpacerDuration) / MoveDuration);
    if (toEvent) {
        // Home leaves to the left, the event comes in from the right.
        frame.LeftX = Lerp(CenterPosition.x, LeftPosition.x, move);
        frame.RightX = Lerp(RightPosition.x, CenterPosition.x, move);
    } else {
        // Home comes in from the left, the event leaves to the right.
        frame.LeftX = Lerp(LeftPosition.x, CenterPosition.x, move);
        frame.RightX = Lerp(CenterPosition.x, RightPosition.x, move);
    }
    return frame;
}

// Builds the view inactive and registers it as the current one, replacing any registered earlier.
// Open switches it on.
EventTransitionView& EventTransitionView::Create(Platform::GameObject& canvasRoot) {
    Platform::GameObject& root = UiBuild::Stretched(canvasRoot, "EventTransition").GetGameObject();
    ScreenLayerMark::Mark(root, ScreenLayer::Transition);
    auto& view = root.AddComponent<EventTransitionView>();
    // The overlay takes every tap while it plays.
    Platform::Ui::Image& overlay = UiBuild::AddImage(root, {0.05f, 0.05f, 0.09f, 1.0f});
    view._overlay = Platform::Ref<Platform::Ui::Image>(overlay);
    Platform::GameObject& label = UiBuild::Rect(root, "Status", {1000.0f, 120.0f}, {0.0f, 420.0f}).GetGameObject();
    Platform::Ui::Label& status = UiBuild::AddLabel(label, "", 64.0f, White);
    status.raycastTarget = false;
    view._statusLabel = Platform::Ref<Platform::Ui::Label>(status);
    view._leftViewItem = Platform::Ref<EventTransitionViewItem>(EventTransitionViewItem::Create(root, "LeftCard"));
    view._rightViewItem = Platform::Ref<EventTransitionViewItem>(EventTransitionViewItem::Create(root, "RightCard"));
    root.SetActive(false);
    TheTransitionView() = Platform::Ref<EventTransitionView>(view);
    return view;
}

EventTransitionView* EventTransitionView::Current() {
    return TheTransitionView().Get();
}

// A newer view may have been registered meanwhile; the check keeps an old one from clearing it.
void EventTransitionView::OnDestroy() {
    if (TheTransitionView().Get() == this) {
        TheTransitionView().Reset();
    }
}

// Fills both cards for a sliding transition; null gives the home card. Both are switched on
// explicitly because StartNewEvent turns the right one off.
void EventTransitionView::SetCards(EventState* left, EventState* right, EventTransitionType type) {
    for (auto [item, state] : {std::pair{_leftViewItem.Get(), left}, std::pair{_rightViewItem.Get(), right}}) {
        if (item != nullptr) {
            // The state goes in before the card is activated, so that OnEnable sees the new type
            // and starts the particles accordingly.
            item->SetEventState(state, type);
            item->GetGameObject().SetActive(true);
        }
    }
}

// Shared last step of the three entry points. They must fill the cards and set _toEvent
// beforehand, as the first frame is applied in here. The start callback runs within this call,
// before the view is switched on; mid and end come later from Update.
void EventTransitionView::Open(EventTransitionType type, std::string_view term, std::function<void()> start,
                               std::function<void()> mid, std::function<void()> end) {
    // A new transition replaces the one playing whole: its steps never run after this.
    _type = type;
    _midCallback = std::move(mid);
    _endCallback = std::move(end);
    _elapsed = 0.0f;
    _midDone = false;
    _soundPlayed = false;
    _revealStarted = false;
    _playing = true;
    ScreenLayerMark::BringToFront(GetGameObject());
    if (Platform::Ui::Label* label = _statusLabel.Get()) {
        label->SetText(Library::Loca::GetSmallCaps(term));
    }
    if (start) {
        start();
    }
    GetGameObject().SetActive(true);
    // Places cards and alphas for time 0 right away, so the end position of the previous
    // transition is not shown until the next Update.
    Apply(At(_type, _toEvent, 0.0f));
}

// Introduces one event on the left card, which rests in the middle with its icon covered until
// Update reveals it.
void EventTransitionView::StartNewEvent(EventState* startingEvent, std::function<void()> start,
                                        std::function<void()> mid, std::function<void()> end) {
    _toEvent = true;
    if (EventTransitionViewItem* left = _leftViewItem.Get()) {
        left->SetEventState(startingEvent, EventTransitionType::Start);
        // Has to follow SetEventState, which would leave the icon of an already revealed event
        // uncovered.
        left->SetHidden();
    }
    if (EventTransitionViewItem* right = _rightViewItem.Get()) {
        right->GetGameObject().SetActive(false);
    }
    Open(EventTransitionType::Start, "Events/TransitionStarting", std::move(start), std::move(mid), std::move(end));
}

void EventTransitionView::Switch(EventState* fromEvent, EventState* toEvent, std::function<void()> start,
                                 std::function<void()> mid, std::function<void()> end) {
    // The left card is always the home game, the right one the event.
    SetCards(nullptr, fromEvent != nullptr ? fromEvent : toEvent, EventTransitionType::Switch);
    // fromEvent decides the direction: if it is set, the way leads home and toEvent is not looked
    // at; if it is null, the way leads to toEvent. This has to be set before Open, whose term
    // depends on it.
    _toEvent = fromEvent == nullptr;
    Open(EventTransitionType::Switch, _toEvent ? "Events/TransitionToEvent" : "Events/TransitionBackHome",
         std::move(start), std::move(mid), std::move(end));
}

// Moves like a switch back home, with the ending event leaving to the right, but under its own
// title and type.
void EventTransitionView::EndEvent(EventState* endingEvent, std::function<void()> start, std::function<void()> mid,
                                   std::function<void()> end) {
    SetCards(nullptr, endingEvent, EventTransitionType::Finish);
    _toEvent = false;
    Open(EventTransitionType::Finish, "Events/TransitionFinished", std::move(start), std::move(mid), std::move(end));
}

void EventTransitionView::Apply(const Frame& frame) {
    if (Platform::Ui::Image* overlay = _overlay.Get()) {
        overlay->SetAlpha(frame.OverlayAlpha);
    }
    if (Platform::Ui::Label* label = _statusLabel.Get()) {
        // The label has its own later fade in, but no fade out of its own; multiplying by the
        // overlay's alpha takes it out together with the rest.
        label->SetAlpha(frame.LabelAlpha * frame.OverlayAlpha);
    }
    // The cards fade in and out with the overlay, never showing over the game without it.
    if (EventTransitionViewItem* left = _leftViewItem.Get()) {
        left->SetAlpha(frame.OverlayAlpha);
        if (Platform::Ui::RectTransform* rect = left->Rect()) {
            rect->anchoredPosition = {frame.LeftX, 0.0f};
        }
    }
    if (EventTransitionViewItem* right = _rightViewItem.Get()) {
        right->SetAlpha(frame.OverlayAlpha);
        right->GetGameObject().SetActive(frame.RightShown);
        if (Platform::Ui::RectTransform* rect = right->Rect()) {
            rect->anchoredPosition = {frame.RightX, 0.0f};
        }
    }
}

// Each step has a time and a flag, so it runs once, in the first frame at or past its time. After
// a long frame several steps can fall due together; they then run in the order written here, with
// the middle before the end.
void EventTransitionView::Update() {
    if (!_playing) {
        return;
    }
    _elapsed += Platform::Time::DeltaTime();
    Apply(At(_type, _toEvent, _elapsed));
    if (_type == EventTransitionType::Start && !_soundPlayed && _elapsed >= FadeDuration) {
        _soundPlayed = true;
        if (Game::Audio::AudioController::Instance != nullptr) {
            Game::Audio::AudioController::Instance->PlayUiSfx(Game::Audio::UIAudioClipType::OpenOverlay);
        }
    }
    if (_type == EventTransitionType::Start && !_revealStarted && _elapsed >= 2.0f * FadeDuration) {
        _revealStarted = true;
        if (EventTransitionViewItem* left = _leftViewItem.Get()) {
            left->Reveal(FadeDuration, {});
        }
    }
    if (!_midDone && _elapsed >= MidTime(_type)) {
        _midDone = true;
        // The callback is copied, not moved or called in place: it may open another transition,
        // which overwrites the member while the function is still running. In that case Open has
        // also reset _midDone, so the end check below does not fire for the new transition.
        if (auto mid = _midCallback) {
            mid();
        }
    }
    if (_midDone && _elapsed >= EndTime(_type)) {
        // Everything is put away before the end callback runs. That callback may open the next
        // transition, and clearing or switching off afterwards would undo it.
        _playing = false;
        auto end = std::move(_endCallback);
        _endCallback = nullptr;
        _midCallback = nullptr;
        GetGameObject().SetActive(false);
        if (end) {
            end();
        }
    }
}

// ----- SwitchEventsButton

SwitchEventsButton* SwitchEventsButton::Instance = nullptr;

// Decides the button's look from plain values, without touching any controller. With no joined
// event, the badge can just point to one that can be joined. Otherwise the order sets the
// priority: for an active event whose other game was left too long and which also has milestones
// to collect, the red ring and the time badge win. In the remaining cases the badge shows the
// other game.
SwitchEventsButton::Look SwitchEventsButton::LookFor(bool hasCurrent, bool inEvent, bool hasEventToJoin,
                                                     EventStatus status, bool otherLeftTooLong,
                                                     bool hasMilestonesToCollect) {
    Look look;
    if (!hasCurrent) {
        look.BadgeShown = hasEventToJoin ? Badge::New : Badge::None;
        return look;
    }
    look.IconIsEvent = inEvent;
    if (status == EventStatus::Active && otherLeftTooLong) {
        look.RingShown = Ring::Negative;
        look.BadgeShown = Badge::Time;
    } else if (status == EventStatus::Active && hasMilestonesToCollect) {
        look.RingShown = Ring::Positive;
        look.BadgeShown = Badge::Milestone;
    } else {
        look.BadgeShown = Badge::OtherGame;
    }
    return look;
}

// Builds the button and registers it as Instance. The bus subscriptions are made here and not in
// OnEnable, so a hidden button keeps its look up to date too; OnDestroy ends them.
SwitchEventsButton& SwitchEventsButton::Create(Platform::GameObject& parent, Platform::Vec2 at) {
    Platform::GameObject& root = UiBuild::Rect(parent, "SwitchEventsButton", {130.0f, 130.0f}, at).GetGameObject();
    Platform::GameObject& ring = UiBuild::Rect(root, "Ring", {150.0f, 150.0f}).GetGameObject();
    Platform::Ui::Image& ringImage = UiBuild::AddImage(ring, {1.0f, 1.0f, 1.0f, 0.0f});
    ringImage.sprite = Sprites::Get("spark_core");
    ringImage.raycastTarget = false;
    // The button's own image is fully transparent and serves as the tap area; what the player sees
    // are the children, which take no taps.
    Platform::Ui::Button& button = UiBuild::AddButton(root, {0.0f, 0.0f, 0.0f, 0.0f});
    auto& view = root.AddComponent<SwitchEventsButton>();
    view._button = Platform::Ref<Platform::Ui::Button>(button);
    view._highlightRing = Platform::Ref<Platform::Ui::Image>(ringImage);
    view._eventIcon = Platform::Ref<EventIcon>(EventIcon::Create(root, "Icon", 120.0f, {0.0f, 0.0f}));
    Platform::GameObject& badge = UiBuild::Rect(root, "Badge", {56.0f, 56.0f}, {48.0f, 48.0f}).GetGameObject();
    Platform::Ui::Image& badgeBack = UiBuild::AddImage(badge, {0.95f, 0.4f, 0.3f, 1.0f});
    badgeBack.sprite = Sprites::Get("spark_core");
    badgeBack.raycastTarget = false;
    Platform::Ui::Label& badgeText =
        UiBuild::AddLabel(UiBuild::Stretched(badge, "Text").GetGameObject(), "", 36.0f, White);
    badgeText.raycastTarget = false;
    view._highlightIconBackground = Platform::Ref<Platform::GameObject>(badge);
    view._highlightIcon = Platform::Ref<Platform::Ui::Label>(badgeText);
    Platform::GameObject& countdown =
        UiBuild::Rect(root, "Countdown", {180.0f, 50.0f}, {30.0f, -88.0f}).GetGameObject();
    Platform::Ui::Image& countdownBack = UiBuild::AddImage(countdown, {0.0f, 0.0f, 0.0f, 0.55f});
    countdownBack.raycastTarget = false;
    Platform::Ui::Label& countdownText =
        UiBuild::AddLabel(UiBuild::Stretched(countdown, "Text").GetGameObject(), "", 32.0f, White);
    countdownText.raycastTarget = false;
    view._countdownParent = Platform::Ref<Platform::GameObject>(countdown);
    view._countdownText = Platform::Ref<Platform::Ui::Label>(countdownText);
    countdown.SetActive(false);
    badge.SetActive(false);
    // The captured reference stays valid as long as the button does, because both components
    // belong to the same object.
    button.onClick.AddListener([&view] { view.OnButtonClick(); });
    Instance = &view;
    EventBus::OnEventStatusChanged.Add(&view, &SwitchEventsButton::OnStatusChanged);
    EventBus::OnGameStateSwitched.Add(&view, &SwitchEventsButton::UpdateButton);
    EventBus::OnEventMilestoneReached.Add(&view, &SwitchEventsButton::OnMilestone);
    return view;
}

void SwitchEventsButton::OnDestroy() {
    EventBus::OnEventStatusChanged.Remove(this, &SwitchEventsButton::OnStatusChanged);
    EventBus::OnGameStateSwitched.Remove(this, &SwitchEventsButton::UpdateButton);
    EventBus::OnEventMilestoneReached.Remove(this, &SwitchEventsButton::OnMilestone);
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Update does not run while the button is disabled, so badge and countdown are brought up to date
// before it is seen again.
void SwitchEventsButton::OnEnable() {
    _sinceCountdown = 0.0f;
    UpdateButton();
    Countdown();
}

void SwitchEventsButton::OnDisable() {
    if (Platform::Ui::Image* ring = _highlightRing.Get()) {
        ring->SetAlpha(0.0f);
    }
}

// Gathers the state of both games, lets LookFor decide, and applies icon and badge; Update draws
// the ring from the stored look. Without a running game or an events controller the previous look
// stays, and so does the timestamp that Update measures from.
void SwitchEventsButton::UpdateButton() {
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    if (running == nullptr || events == nullptr) {
        return;
    }
    // One clock for every comparison here: the device's, which stamps the runs' last activity.
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    _lastButtonUpdateTimestamp = now;
    EventState* current = events->CurrentEventState();
    const bool inEvent = running->IsEvent();
    bool leftTooLong = false;
    bool milestones = false;
    if (current != nullptr) {
        // The game not being played right now: the home game during an event, the event's run at
        // home.
        const std::shared_ptr<Game::GameState> other =
            inEvent ? Game::Persistence::StateLoader::DefaultGameState() : current->GameState;
        // True once the other game has been left for longer than its offline duration. With 7200
        // seconds, an absence of 7200 is still fine and 7201 is too long. A negative duration
        // rules the warning out.
        leftTooLong = other != nullptr && other->LastCalculatedOfflineDurationSeconds >= 0 &&
                      now - other->LastActiveTimestamp > other->LastCalculatedOfflineDurationSeconds;
        // The milestone check takes the server's time, not the device time used for the comparison
        // above.
        milestones = Game::Events::EventMilestonesController::HasReachedButUnawardedMilestones(
            *current, Service::TimeController::Instance().GetServerTimestamp());
    }
    // NotUnlocked is just a filler for the case without a joined event, where LookFor returns
    // before reading the status.
    _look = LookFor(current != nullptr, inEvent, events->HasEventAvailableToJoin(),
                    current != nullptr ? current->Status : EventStatus::NotUnlocked, leftTooLong, milestones);
    if (EventIcon* icon = _eventIcon.Get()) {
        icon->Initialize(_look.IconIsEvent ? current : nullptr);
    }
    if (Platform::GameObject* badge = _highlightIconBackground.Get()) {
        badge->SetActive(_look.BadgeShown != Badge::None);
        Platform::Ui::Image* back = badge->GetComponent<Platform::Ui::Image>();
        Platform::Ui::Label* text = _highlightIcon.Get();
        if (back == nullptr || text == nullptr) {
            return;
        }
        switch (_look.BadgeShown) {
        case Badge::None:
            break;
        case Badge::New:
            text->SetText(std::string(BadgeText(_look.BadgeShown)));
            back->color = {0.95f, 0.4f, 0.3f, 1.0f};
            break;
        case Badge::Time:
            text->SetText(std::string(BadgeText(_look.BadgeShown)));
            back->color = Library::ColorExtensions::WARNING_RED;
            break;
        case Badge::Milestone:
            text->SetText(std::string(BadgeText(_look.BadgeShown)));
            back->color = {0.2f, 0.8f, 0.3f, 1.0f};
            break;
        case Badge::OtherGame:
            text->SetText(std::string(BadgeText(_look.BadgeShown)));
            // This badge is a picture, not a text: the sprite of the game the player is not in,
            // tinted white to keep its own colours, with an empty label.
            back->sprite = Sprites::Get(inEvent ? std::string(HomeIcon) : IconOf(current));
            back->color = White;
            break;
        }
        // Puts the round background back, as an earlier OtherGame badge may have replaced it with
        // a game's icon.
        if (_look.BadgeShown != Badge::OtherGame) {
            back->sprite = Sprites::Get("spark_core");
        }
    }
}

std::string_view SwitchEventsButton::BadgeText(Badge badge) {
    switch (badge) {
    case Badge::New:
        return "!";
    case Badge::Time:
        return "<sprite name=boost_time>";
    case Badge::Milestone:
        return "\u2605";
    case Badge::None:
    case Badge::OtherGame:
        break;
    }
    return "";
}

void SwitchEventsButton::Update() {
    _sinceCountdown += Platform::Time::DeltaTime();
    if (_look.RingShown != Ring::None) {
        _ringPhase += Platform::Time::DeltaTime();
        if (Platform::Ui::Image* ring = _highlightRing.Get()) {
            const Platform::ColorF c = _look.RingShown == Ring::Negative ? Library::ColorExtensions::WARNING_RED
                                                                         : Platform::ColorF{0.2f, 0.8f, 0.3f, 0.7f};
            ring->color = c;
            // The alpha swings between 0 and the colour's own alpha, so the green ring peaks at
            // 0.7. With the factor 4 one pulse takes 2 * pi / 4, about 1.57 seconds.
            ring->SetAlpha(c.a * (0.5f + 0.5f * std::sin(_ringPhase * 4.0f)));
        }
    } else if (Platform::Ui::Image* ring = _highlightRing.Get()) {
        ring->SetAlpha(0.0f);
    }
    if (_sinceCountdown >= 0.2f) {
        _sinceCountdown = 0.0f;
        // Time alone can make the other game "left too long", without an event on the bus, so the
        // look is refreshed once more than 11 seconds have passed since the last refresh, whatever
        // caused that one. The check itself runs about five times a second, along with the
        // countdown.
        if (Service::TimeController::Instance().GetTimestamp() - _lastButtonUpdateTimestamp > 11) {
            UpdateButton();
        }
        Countdown();
    }
}

// Shows the time left of the event being played, on the server's clock. At home, or when
// EventScreenTexts gives no text for the time left, the whole countdown is hidden.
void SwitchEventsButton::Countdown() {
    Platform::GameObject* parent = _countdownParent.Get();
    if (parent == nullptr) {
        return;
    }
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    const EventState* state = running != nullptr && running->IsEvent() ? running->EventState() : nullptr;
    const std::optional<std::string> text =
        state != nullptr ? EventScreenTexts::Countdown(state->EndTimestamp() -
                                                       Service::TimeController::Instance().GetServerTimestamp())
                         : std::nullopt;
    if (text.has_value()) {
        _countdownText->SetText(*text);
    }
    parent->SetActive(text.has_value());
}

// Picks the popup in order: an explanation while events are locked; during an event, the current
// event if it is active, else its details; at home, the joined event if there is one, else the
// overview.
void SwitchEventsButton::OnButtonClick() {
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    UIController* ui = UIController::Instance;
    if (events == nullptr || ui == nullptr) {
        return;
    }
    if (!events->HasEventsUnlocked()) {
        ui->GenericPopup()
            .Setup("Popups/EventsNotUnlockedPopupTitle")
            .AddText("Popups/EventsNotUnlockedPopupBody")
            .AddButton("Main/ButtonOk", {})
            .Show();
        return;
    }
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    if (running != nullptr && running->IsEvent()) {
        EventState* state = running->EventState();
        // An event can still be the running game after its status has left Active, for example
        // once it is finished; its details are shown then.
        if (state != nullptr && state->Status == EventStatus::Active) {
            EventsPopup::ShowCurrentEvent(*ui);
        } else {
            ui->ShowEventDetailsPopup(state);
        }
        return;
    }
    if (events->HasActiveEvent()) {
        EventsPopup::ShowCurrentEvent(*ui);
    } else {
        EventsPopup::ShowOverview(*ui);
    }
}

} // namespace UI::Events
