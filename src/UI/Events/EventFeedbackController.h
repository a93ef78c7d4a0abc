#pragma once

#include "Game/Events/EventStatus.h"

#include <string_view>

namespace UI::Events {

// Tells the player about live events: a hint the first time one can be joined, explanations the first time one is
// joined (and of hits, for an event counting them), and a notice, with the game paused, when the running event's
// time is up, which leads to its details where it is finished.
class EventFeedbackController {
public:
    static EventFeedbackController* Instance;

    EventFeedbackController();
    ~EventFeedbackController();
    EventFeedbackController(const EventFeedbackController&) = delete;
    EventFeedbackController& operator=(const EventFeedbackController&) = delete;

    void OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus eventStatus);
    void OnEventStarted();
    bool HasShownEventFinishedPopup() const { return _hasShownEventFinishedPopup; }

private:
    bool _hasShownEventFinishedPopup = false;
};

} // namespace UI::Events
