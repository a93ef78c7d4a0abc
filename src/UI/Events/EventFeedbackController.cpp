/*
 * Turns two bus events into messages for the player. The constructor and destructor tie the
 * handlers to EventBus, so an instance hears status changes and starts for as long as it lives.
 * Hints go out as text floaters whose callbacks open a popup, and a setting marks each one so that
 * it comes once. The finish notice works differently: it pauses the game, and
 * _hasShownEventFinishedPopup stays true until the closing callback hands over to the event's
 * details.
 */
#include "UI/Events/EventFeedbackController.h"

#include "EventBus.h"
#include "Game/FloaterType.h"
#include "Game/FlowPort.h"
#include "Game/GameState.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "UI/UIController.h"

#include <algorithm>

namespace UI::Events {

using Game::Events::EventStatus;
using Game::Settings::SettingsController;
using Game::Settings::SettingsKey;

EventFeedbackController* EventFeedbackController::Instance = nullptr;

EventFeedbackController::EventFeedbackController() {
    // The bus is given this, so each Add needs its matching Remove in the destructor; without it a
    // later event would call into a dead object.
    EventBus::OnEventStatusChanged.Add(this, &EventFeedbackController::OnEventStatusChanged);
    EventBus::OnEventStarted.Add(this, &EventFeedbackController::OnEventStarted);
}

EventFeedbackController::~EventFeedbackController() {
    EventBus::OnEventStatusChanged.Remove(this, &EventFeedbackController::OnEventStatusChanged);
    EventBus::OnEventStarted.Remove(this, &EventFeedbackController::OnEventStarted);
}

void EventFeedbackController::OnEventStatusChanged(std::string_view eventId, EventStatus eventStatus) {
    UIController* ui = UIController::Instance;
    // Without a UI nothing is marked as seen, so the hint is still due at the next change to
    // Available.
    if (ui == nullptr) {
        return;
    }
    if (eventStatus == EventStatus::Available) {
        if (SettingsController::IsOn(SettingsKey::HasSeenFirstEventHint)) {
            return;
        }
        // The callback may run well after this call, so it looks up UIController::Instance again
        // instead of capturing ui.
        ui->AddTextFloater(Game::FloaterType::Tutorial, "Tutorial/FirstEventFloater", [] {
            if (UIController::Instance != nullptr) {
                UIController::Instance->GenericPopup()
                    .Setup("Tutorial/FirstEventPopupTitle")
                    .AddText("Tutorial/FirstEventPopupBody")
                    .AddButton("Main/ButtonOk", {})
                    .Show();
            }
            return true;
        });
        // Marked as soon as the floater is added, not when the popup is read: a player who ignores
        // it is not given it again.
        SettingsController::Set(SettingsKey::HasSeenFirstEventHint, 1);
        return;
    }
    if (eventStatus != EventStatus::PendingFinish || _hasShownEventFinishedPopup) {
        return;
    }
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    // The notice is for the game being played. When an event runs out while the home game or
    // another event is running, the flag stays false and nothing is paused.
    if (running == nullptr || !running->EventId.has_value() || *running->EventId != eventId) {
        return;
    }
    _hasShownEventFinishedPopup = true;
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->Pause();
    }
    // Every way of closing the notice (its button or the back key) leads on to the details, where the paused game
    // is finished and left; none leaves the field paused with nothing on screen.
    ui->GenericPopup()
        .Setup("Popups/EventFinishedPopupTitle", {},
               [this] {
                   // Cleared first so that a later finish can show the notice again. The game
                   // state is read afresh, as another one may be running by the time the notice is
                   // closed.
                   _hasShownEventFinishedPopup = false;
                   const std::shared_ptr<Game::GameState> now = Game::GameState::Instance;
                   if (UIController::Instance != nullptr && now != nullptr) {
                       UIController::Instance->ShowEventDetailsPopup(now->EventState());
                   }
               })
        .AddText("Popups/EventFinishedPopupBody")
        .AddButton("Main/ButtonLetsGo", {})
        .Show();
}

void EventFeedbackController::OnEventStarted() {
    UIController* ui = UIController::Instance;
    if (ui == nullptr) {
        return;
    }
    if (!SettingsController::IsOn(SettingsKey::HasSeenWelcomeToEventsPopup)) {
        ui->AddTextFloater(Game::FloaterType::Tutorial, "Tutorial/EventExplainerFloater", [] {
            if (UIController::Instance != nullptr) {
                UIController::Instance->GenericPopup()
                    .Setup("Tutorial/EventExplainerPopupTitle")
                    .AddText("Tutorial/EventExplainerPopupBody")
                    .AddButton("Main/ButtonHelp",
                               [] {
                                   if (UIController::Instance != nullptr) {
                                       UIController::Instance->ShowEventsHelpPopup();
                                   }
                               })
                    .AddButton("Main/ButtonLetsGo", {})
                    .Show();
            }
            return true;
        });
        SettingsController::Set(SettingsKey::HasSeenWelcomeToEventsPopup, 1);
    }
    // The hits explanation is judged apart from the welcome above, so a first event that counts
    // hits adds both floaters in one call.
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    const Model::EventGameStates::EventState* state =
        running != nullptr && running->IsEvent() ? running->EventState() : nullptr;
    const auto* config = state != nullptr ? state->Config() : nullptr;
    // An empty milestone list makes none_of true and ends here; a list holding MaxLevelReached and
    // NumHits makes it false and goes on. This way out leaves the setting alone, so the
    // explanation waits for an event that counts hits.
    if (SettingsController::IsOn(SettingsKey::HasSeenFirstCollisionCounterEventPopup) || config == nullptr ||
        std::none_of(config->Milestones.begin(), config->Milestones.end(),
                     [](const auto& m) { return m.Type == Model::EventGameStates::EventMilestoneType::NumHits; })) {
        return;
    }
    ui->AddTextFloater(Game::FloaterType::Tutorial, "Tutorial/EventExplainerFloater", [] {
        if (UIController::Instance != nullptr) {
            UIController::Instance->GenericPopup()
                .Setup("Tutorial/EventCollisionPopupTitle")
                .AddText("Tutorial/EventCollisionPopupBody")
                .AddButton("Main/ButtonLetsGo", {})
                .Show();
        }
        return true;
    });
    SettingsController::Set(SettingsKey::HasSeenFirstCollisionCounterEventPopup, 1);
}

} // namespace UI::Events
