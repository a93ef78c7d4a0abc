/*
 * Maps an event's status to the wording and buttons of the overview rows, the details popup and
 * the HUD countdown. The functions keep no state: they switch on the status or check a range and
 * return a value. Status texts are looked up here through Term, while button labels go back as
 * terms for the caller to look up. RowFor and DetailsHeader share AttemptAndBest for their extra
 * lines.
 */
#include "UI/Events/EventScreenTexts.h"

#include "Game/Events/EventConfigController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"

#include <cmath>

namespace UI::Events {

using Game::Events::EventStatus;
using Model::EventGameStates::EventMilestoneType;

namespace {

// A term without a text gives an empty string, so callers can join the results without a check.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

std::string StartConditionsText(const Model::EventGameStates::EventState& state) {
    std::string text;
    const auto* config = state.Config();
    if (config == nullptr) {
        return text;
    }
    // Each known condition assigns text anew, so of several the last one is shown. Other types
    // leave it as it was, and with no known type the description stays empty.
    for (const auto& condition : config->StartConditions) {
        if (condition.Type == EventMilestoneType::MaxLevelReached) {
            // Cut to a whole number first: 12.9 is shown as 12, where to_string of the double
            // would give 12.900000.
            text = ReplaceAll(Term("Events/StartConditionDescMaxLevel"), "{NUMBER}",
                              std::to_string(static_cast<int64_t>(std::trunc(condition.NumValue))));
        } else if (condition.Type == EventMilestoneType::HasFinishedIntroEvent) {
            const auto* configs = Game::Events::EventConfigController::Instance;
            const auto* intro = configs != nullptr ? configs->Get("intro_01") : nullptr;
            // Without the intro's configuration the placeholder is still replaced, by nothing, so
            // {INTRO_NAME} does not reach the screen.
            text = ReplaceAll(Term("Events/StartConditionDescFinishIntro"), "{INTRO_NAME}",
                              intro != nullptr ? intro->DisplayName() : std::string{});
        }
    }
    return text;
}

// Each line begins with its own line break, so the result can be appended to a status line as it
// is, also when it is empty.
std::string AttemptAndBest(const Model::EventGameStates::EventState& state) {
    std::string text;
    if (state.NumRepeats > 0) {
        text += '\n';
        // NumRepeats 0 is the first attempt and adds no line; 2 reads as attempt 3.
        text += ReplaceAll(Term("Events/EventAttemptNo"), "{NUMBER}", std::to_string(state.NumRepeats + 1));
    }
    if (state.IsClearedAndRepeatableOnly()) {
        text += '\n';
        text += Term("Events/EventStatusHighestLevel");
        text += ' ';
        text += std::to_string(state.MaxLevelReached);
    }
    return text;
}

} // namespace

EventScreenTexts::Group EventScreenTexts::GroupOf(EventStatus status) {
    switch (status) {
    case EventStatus::Active:
    case EventStatus::PendingFinish:
        return Group::Active;
    case EventStatus::Available:
        return Group::Available;
    case EventStatus::Cleared:
        return Group::Past;
    // These three, and a value outside the enum, share the Soon group.
    case EventStatus::NotUnlocked:
    case EventStatus::Finished:
    case EventStatus::WaitingForRepetition:
        break;
    }
    return Group::Soon;
}

EventScreenTexts::RowLook EventScreenTexts::RowFor(const Model::EventGameStates::EventState& state, bool anotherActive,
                                                   bool running, int64_t deviceNow) {
    // The look starts with a shown, tappable button, so each case sets just what differs from
    // that.
    RowLook look;
    switch (state.Status) {
    case EventStatus::NotUnlocked:
        look.Description = StartConditionsText(state);
        look.ButtonTerm = "Main/ButtonSoon";
        look.ButtonInteractable = false;
        break;
    case EventStatus::Available:
        look.ButtonTerm = "Main/ButtonStart";
        // While another event is joined the row keeps its Start label but cannot be tapped, and
        // the attempt lines are left out.
        if (anotherActive) {
            look.Description = Term("Events/EventStatusAvailableAfterCurrentDone");
            look.ButtonInteractable = false;
        } else {
            look.Description = Term("Events/EventStatusAvailableNow") + AttemptAndBest(state);
        }
        break;
    case EventStatus::Active:
        look.Description = Term("Events/EventStatusCurrentlyActive");
        // A run last active at 1400 and read at 5000 gives 3600 seconds for the time text. The
        // running event gets no such line, and neither does one without a game state.
        if (!running && state.GameState != nullptr) {
            // The run's last activity is stamped with the device clock, so the absence is read on it too.
            const auto away = static_cast<float>(deviceNow - state.GameState->LastActiveTimestamp);
            look.Description += '\n';
            look.Description += ReplaceAll(Term("Events/EventStatusLastActivity"), "{TIME}", Game::Format::Time(away));
        }
        look.ButtonTerm = "Main/ButtonShow";
        break;
    case EventStatus::PendingFinish:
        look.Description = Term("Events/EventStatusPendingFinish");
        look.ButtonTerm = "Main/ButtonGetRewards";
        break;
    case EventStatus::Finished:
        look.Description = Term("Events/EventStatusFinished");
        look.ButtonShown = false;
        break;
    case EventStatus::WaitingForRepetition:
        look.Description = Term("Events/EventStatusWaitingForRepetition");
        look.ButtonShown = false;
        break;
    case EventStatus::Cleared:
        look.Description = Term("Events/EventStatusCleared") + "\n" + Term("Events/EventStatusHighestLevel") + " " +
                           std::to_string(state.MaxLevelReached);
        look.ButtonShown = false;
        break;
    }
    return look;
}

std::string EventScreenTexts::DetailsStatusTerm(EventStatus status, bool pending) {
    switch (status) {
    case EventStatus::NotUnlocked:
        return "Events/EventStatusNotUnlocked";
    case EventStatus::Available:
        return "Events/EventStatusAvailableNow";
    case EventStatus::Active:
        return "Events/EventStatusCurrentlyActive";
    case EventStatus::PendingFinish:
        // With nothing left to collect the player reads "finished" already, although the status is
        // still PendingFinish.
        return pending ? "Events/EventStatusPendingFinish" : "Events/EventStatusFinished";
    case EventStatus::Finished:
        return "Events/EventStatusFinished";
    case EventStatus::WaitingForRepetition:
        return "Events/EventStatusWaitingForRepetition";
    case EventStatus::Cleared:
        return "Events/EventStatusCleared";
    }
    return {};
}

EventScreenTexts::ButtonLook EventScreenTexts::DetailsButton(EventStatus status, bool isCurrent, bool pending,
                                                             bool running) {
    switch (status) {
    case EventStatus::NotUnlocked:
    case EventStatus::WaitingForRepetition:
        return {"Main/ButtonStart", false};
    case EventStatus::Available:
        return {"Main/ButtonStart", true};
    case EventStatus::Active:
        // isCurrent gives the direction: from the current event the button leads home, otherwise
        // into the event.
        return {isCurrent ? "Events/ButtonSwitchHome" : "Events/ButtonSwitchToEvent", true};
    case EventStatus::PendingFinish:
        return {pending ? "Events/ButtonStashAndFinish" : "Events/ButtonFinish", true};
    case EventStatus::Finished:
        return {"Events/ButtonFinish", true};
    case EventStatus::Cleared:
        return running ? ButtonLook{"Events/ButtonClear", true} : ButtonLook{"", false};
    }
    return {};
}

std::string EventScreenTexts::DetailsHeader(const Model::EventGameStates::EventState& state, bool pending) {
    // The attempt lines follow whatever the status is, unlike the overview row, which adds them
    // for Available.
    return Term(DetailsStatusTerm(state.Status, pending)) + AttemptAndBest(state);
}

std::optional<std::string> EventScreenTexts::Countdown(int64_t secondsLeft) {
    // From 1 to 86399 seconds: a full day (86400) or more gives none, and so does an end already
    // reached. A float holds each whole number in this range exactly, so the cast below loses
    // nothing.
    if (secondsLeft < 1 || secondsLeft > 86399) {
        return std::nullopt;
    }
    return Game::Format::Time(static_cast<float>(secondsLeft));
}

} // namespace UI::Events
