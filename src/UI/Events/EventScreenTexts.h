#pragma once

#include "Game/Events/EventStatus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Model::EventGameStates {
class EventState;
}

namespace UI::Events {

// What the live-event screens show for one event, decided from its state alone so that every screen agrees.
class EventScreenTexts {
public:
    EventScreenTexts() = delete;

    // The overview's four groups, in their order on the screen.
    enum class Group { Active, Available, Soon, Past };
    static Group GroupOf(Game::Events::EventStatus status);

    // One overview row: its text and its action button (a term; shown and interactable).
    struct RowLook {
        std::string Description;
        std::string ButtonTerm;
        bool ButtonShown = true;
        bool ButtonInteractable = true;
    };
    // anotherActive: some other event is joined; running: the event's run is the running game state.
    static RowLook RowFor(const Model::EventGameStates::EventState& state, bool anotherActive, bool running,
                          int64_t deviceNow);

    // The details popup's status line (pending: milestones reached and not collected).
    static std::string DetailsStatusTerm(Game::Events::EventStatus status, bool pending);
    // The details popup's action button: the label term (empty: unchanged) and whether it can be tapped.
    struct ButtonLook {
        std::string Term;
        bool Interactable = false;
    };
    static ButtonLook DetailsButton(Game::Events::EventStatus status, bool isCurrent, bool pending, bool running);
    // The details popup's header lines under the status.
    static std::string DetailsHeader(const Model::EventGameStates::EventState& state, bool pending);

    // The HUD button's countdown: the time left of a running event in its last day, else none.
    static std::optional<std::string> Countdown(int64_t secondsLeft);
};

} // namespace UI::Events
