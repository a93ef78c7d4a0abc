#pragma once

#include "Game/Events/EventStatus.h"
#include "Game/Events/EventTransitionType.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class CanvasGroup;
class Button;
class Image;
class Label;
class RectTransform;
class UiParticleSystem;
} // namespace Platform::Ui
namespace Model::EventGameStates {
class EventState;
}

namespace UI::Events {

// An event's icon, covered until the event is revealed (first joined); the home game's icon without an event.
class EventIcon final : public Platform::Component {
public:
    static EventIcon& Create(Platform::GameObject& parent, std::string name, float side, Platform::Vec2 at);

    void Initialize(const Model::EventGameStates::EventState* eventState);
    void SetHidden();
    // Uncovers the icon over the seconds given; callback runs once it is uncovered.
    void Reveal(float duration, std::function<void()> callback);
    bool IsCovered() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus status);

    Platform::Ref<Platform::Ui::Image> _icon;
    Platform::Ref<Platform::Ui::Image> _hiddenOverlay;
    const Model::EventGameStates::EventState* _eventState = nullptr;
    float _revealDuration = -1.0f;
    float _revealElapsed = 0.0f;
    std::function<void()> _revealCallback;
};

// One card of the transition: an event's icon and name (or the home game's), with the particles around the icon
// in the event's colours. A start card bursts as its icon is uncovered; the other cards stream their particles in
// the canvas's space while they show, so a moving card leaves a trail.
class EventTransitionViewItem final : public Platform::Component {
public:
    static constexpr int RevealBurst = 100;

    static EventTransitionViewItem& Create(Platform::GameObject& parent, std::string name);

    // eventState: none for the home game.
    void SetEventState(const Model::EventGameStates::EventState* eventState, Game::Events::EventTransitionType type);
    void SetHidden();
    void Reveal(float duration, std::function<void()> callback);

    Platform::Ui::RectTransform* Rect() const;
    // Fades the whole card (it follows the overlay in and out).
    void SetAlpha(float alpha);
    float Alpha() const;
    EventIcon* Icon() const { return _icon.Get(); }
    Platform::Ui::Label* Label() const { return _label.Get(); }
    Platform::Ui::UiParticleSystem* Particles() const;
    Game::Events::EventTransitionType TransitionType() const { return _eventTransitionType; }

protected:
    void OnEnable() override;

private:
    void PlayShown();

    Platform::Ref<EventIcon> _icon;
    Platform::Ref<Platform::Ui::Label> _label;
    // Simulates and draws the particles inside the canvas.
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<Platform::Ui::CanvasGroup> _group;
    Game::Events::EventTransitionType _eventTransitionType = Game::Events::EventTransitionType::Start;
};

// The overlay a switch of the running game state plays: the cards of the game left and of the game entered, and
// the calls back at its start, middle and end, so that the switch can swap the running game state behind it.
class EventTransitionView final : public Platform::Component {
public:
    static constexpr Platform::Vec2 LeftPosition{-800.0f, 0.0f};
    static constexpr Platform::Vec2 CenterPosition{0.0f, 0.0f};
    static constexpr Platform::Vec2 RightPosition{800.0f, 0.0f};
    static constexpr float SpacerDuration = 0.75f;
    static constexpr float FadeDuration = 1.0f;
    static constexpr float MoveDuration = 0.75f;

    // The seconds after the call at which the middle and the end step run.
    static float MidTime(Game::Events::EventTransitionType type);
    static float EndTime(Game::Events::EventTransitionType type);
    // Where the cards are and how opaque the overlay and its label are, t seconds after the call.
    struct Frame {
        float OverlayAlpha = 0.0f;
        float LabelAlpha = 0.0f;
        float LeftX = 0.0f;
        float RightX = 0.0f;
        bool RightShown = true;
        // How far the joined event's icon is uncovered (a start only), 0 to 1.
        float Reveal = 1.0f;
    };
    // toEvent: a switch from the home game into the event.
    static Frame At(Game::Events::EventTransitionType type, bool toEvent, float t);

    // Made hidden over the whole canvas, above everything, on first use.
    static EventTransitionView& Create(Platform::GameObject& canvasRoot);
    static EventTransitionView* Current();

    void StartNewEvent(Model::EventGameStates::EventState* startingEvent, std::function<void()> start,
                       std::function<void()> mid, std::function<void()> end);
    void Switch(Model::EventGameStates::EventState* fromEvent, Model::EventGameStates::EventState* toEvent,
                std::function<void()> start, std::function<void()> mid, std::function<void()> end);
    void EndEvent(Model::EventGameStates::EventState* endingEvent, std::function<void()> start,
                  std::function<void()> mid, std::function<void()> end);
    bool IsPlaying() const { return _playing; }
    float Elapsed() const { return _elapsed; }
    Platform::Ui::Label* StatusLabel() const { return _statusLabel.Get(); }
    EventTransitionViewItem* LeftViewItem() const { return _leftViewItem.Get(); }
    EventTransitionViewItem* RightViewItem() const { return _rightViewItem.Get(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetCards(Model::EventGameStates::EventState* left, Model::EventGameStates::EventState* right,
                  Game::Events::EventTransitionType type);
    void Open(Game::Events::EventTransitionType type, std::string_view term, std::function<void()> start,
              std::function<void()> mid, std::function<void()> end);
    void Apply(const Frame& frame);

    Platform::Ref<Platform::Ui::Image> _overlay;
    Platform::Ref<Platform::Ui::Label> _statusLabel;
    Platform::Ref<EventTransitionViewItem> _leftViewItem;
    Platform::Ref<EventTransitionViewItem> _rightViewItem;
    Game::Events::EventTransitionType _type = Game::Events::EventTransitionType::Switch;
    std::function<void()> _midCallback;
    std::function<void()> _endCallback;
    float _elapsed = 0.0f;
    bool _playing = false;
    bool _midDone = false;
    bool _soundPlayed = false;
    bool _revealStarted = false;
    bool _toEvent = true;
};

// The HUD button to the live-event screens: its icon shows the game state played, its badge and ring call
// attention to an event to join, the other game's offline time running out or milestones to collect, and in the
// last day of a running event it counts down.
class SwitchEventsButton final : public Platform::Component {
public:
    static SwitchEventsButton* Instance;

    // The badge shown beside the icon.
    enum class Badge { None, New, Time, Milestone, OtherGame };
    // The ring's colour; none: the ring does not pulse.
    enum class Ring { None, Negative, Positive };
    struct Look {
        // The icon shows the event (else the home game).
        bool IconIsEvent = false;
        Badge BadgeShown = Badge::None;
        Ring RingShown = Ring::None;
    };
    // hasCurrent: an event is joined or running; otherLeftTooLong: the game not running has been away longer than
    // its offline time.
    static Look LookFor(bool hasCurrent, bool inEvent, bool hasEventToJoin, Game::Events::EventStatus status,
                        bool otherLeftTooLong, bool hasMilestonesToCollect);

    // The badge's mark, drawn with the game's fonts and atlas: "!" for a new event, an hourglass for the other
    // game's offline time run out, a star for milestones to collect; nothing on the other game's icon.
    static std::string_view BadgeText(Badge badge);

    static SwitchEventsButton& Create(Platform::GameObject& parent, Platform::Vec2 at);

    void UpdateButton();
    void OnButtonClick();
    const Look& CurrentLook() const { return _look; }
    Platform::Ui::Button* Button() const { return _button.Get(); }
    Platform::Ui::Label* CountdownText() const { return _countdownText.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnStatusChanged(std::string_view, Game::Events::EventStatus) { UpdateButton(); }
    void OnMilestone(std::string_view, int, bool) { UpdateButton(); }
    void Countdown();

    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<EventIcon> _eventIcon;
    Platform::Ref<Platform::Ui::Image> _highlightRing;
    Platform::Ref<Platform::GameObject> _highlightIconBackground;
    Platform::Ref<Platform::Ui::Label> _highlightIcon;
    Platform::Ref<Platform::GameObject> _countdownParent;
    Platform::Ref<Platform::Ui::Label> _countdownText;
    Look _look;
    int64_t _lastButtonUpdateTimestamp = 0;
    float _sinceCountdown = 0.0f;
    float _ringPhase = 0.0f;
};

} // namespace UI::Events
