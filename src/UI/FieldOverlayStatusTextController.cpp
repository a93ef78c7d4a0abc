/*
 * Keeps a multi-line status label over the field: event counters, the drawn event boost, auto
 * merge and the sudden death countdown or remaining time. Bus events feed it in two ways: the
 * sudden death and auto merge handlers store the number they receive, while a game state switch or
 * boost change re-reads the event's configuration into flags. Both paths end in UpdateText, which
 * only decides whether the label is visible. The wording is made separately in Update, which
 * rebuilds the lines from live game data on a timer while the label is shown. A new kind of line
 * therefore needs both a condition in UpdateText and a branch in BuildLines.
 */
#include "UI/FieldOverlayStatusTextController.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostEffectType.h"
#include "Game/BoostType.h"
#include "Game/Calculate.h"
#include "Game/Events/EventConfigController.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/Statistics/EventStatistics.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventMilestoneType.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/Label.h"
#include "Service/TimeController.h"
#include "UI/LocaText.h"

#include <algorithm>

namespace UI {

namespace {

// A term's text, or the term itself when it has none.
constexpr auto Term = &UI::LocaText::Get;

// Fills a placeholder in place.
constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAllIn;

// The break goes before a line, not after it, so the result has no leading or trailing one: "A"
// then "B" gives "A\nB".
void AppendLine(std::string& sb, const std::string& line) {
    if (!sb.empty()) {
        sb += '\n';
    }
    sb += line;
}

} // namespace

// Re-evaluating at once gives a label assigned late the right visibility without waiting for the
// next bus event.
void FieldOverlayStatusTextController::SetText(Platform::Ui::Label* text) {
    _text = Platform::Ref<Platform::Ui::Label>(text);
    UpdateBoostStatus();
}

void FieldOverlayStatusTextController::Awake() {
    _sb.reserve(256);
    EventBus::OnSuddenDeathStatus.Add(this, &FieldOverlayStatusTextController::OnSuddenDeathStatus);
    EventBus::OnAutoMergeStatus.Add(this, &FieldOverlayStatusTextController::OnAutoMergeStatus);
    EventBus::OnGameStateSwitched.Add(this, &FieldOverlayStatusTextController::UpdateBoostStatus);
    EventBus::OnBoostsChanged.Add(this, &FieldOverlayStatusTextController::UpdateBoostStatus);
}

// Mirrors Awake pair by pair. A subscription added there needs its removal here, or the bus would
// keep a handler bound to a destroyed object.
void FieldOverlayStatusTextController::OnDestroy() {
    EventBus::OnSuddenDeathStatus.Remove(this, &FieldOverlayStatusTextController::OnSuddenDeathStatus);
    EventBus::OnAutoMergeStatus.Remove(this, &FieldOverlayStatusTextController::OnAutoMergeStatus);
    EventBus::OnGameStateSwitched.Remove(this, &FieldOverlayStatusTextController::UpdateBoostStatus);
    EventBus::OnBoostsChanged.Remove(this, &FieldOverlayStatusTextController::UpdateBoostStatus);
}

void FieldOverlayStatusTextController::OnSuddenDeathStatus(int mode) {
    _suddenDeathMode = mode;
    UpdateText();
}

void FieldOverlayStatusTextController::OnAutoMergeStatus(int status) {
    _autoMergeStatus = status;
    UpdateText();
}

void FieldOverlayStatusTextController::UpdateBoostStatus() {
    // Cleared first, so that leaving an event, or finding no configuration for it, drops the flags
    // of the previous one.
    _isHitCounterEvent = false;
    _isTotalDamageEvent = false;
    _isEventWithRandomizedEffectTypes = false;
    _isSuddenDeathFromRandomizedEventBoostEffect = false;
    const Game::GameState* state = Game::GameState::Instance.get();
    const Model::EventGameStates::EventState* eventState =
        state != nullptr && state->IsEvent() ? state->EventState() : nullptr;
    const Model::EventGameStates::EventConfiguration* config =
        eventState != nullptr && Game::Events::EventConfigController::Instance != nullptr
            ? Game::Events::EventConfigController::Instance->Get(eventState->ConfigId)
            : nullptr;
    // A non-null config implies a non-null eventState, which is why eventState is dereferenced
    // below without its own check.
    if (config != nullptr) {
        if (!config->Milestones.empty()) {
            // The first milestone alone decides which counter is shown; the types of later
            // milestones are not looked at.
            const auto type = config->Milestones.front().Type;
            _isHitCounterEvent = type == Model::EventGameStates::EventMilestoneType::NumHits;
            _isTotalDamageEvent = type == Model::EventGameStates::EventMilestoneType::TotalDamageDealt;
        }
        _isEventWithRandomizedEffectTypes =
            config->RandomizedBoostEffectTypes.has_value() && !config->RandomizedBoostEffectTypes->empty();
        _isSuddenDeathFromRandomizedEventBoostEffect =
            eventState->ActiveRandomizedBoostEffectType == static_cast<int>(Game::BoostEffectType::SuddenDeathOverride);
    }
    UpdateText();
}

// For both stored numbers a negative value means nothing to show. Zero already makes the label
// visible, although an auto merge status of 0 adds no line of its own.
void FieldOverlayStatusTextController::UpdateText() {
    if (_isTotalDamageEvent || _isHitCounterEvent || _isEventWithRandomizedEffectTypes || _suddenDeathMode >= 0 ||
        _autoMergeStatus >= 0) {
        Show();
    } else {
        Hide();
    }
}

void FieldOverlayStatusTextController::Show() {
    if (Platform::Ui::Label* text = _text.Get()) {
        text->GetGameObject().SetActive(true);
    }
    _isShown = true;
    // Restarts the wait, so the text is next rebuilt a full interval after this call, not
    // immediately.
    _refreshIn = RefreshSeconds;
}

void FieldOverlayStatusTextController::Hide() {
    if (Platform::Ui::Label* text = _text.Get()) {
        text->GetGameObject().SetActive(false);
    }
    _isShown = false;
}

void FieldOverlayStatusTextController::Update() {
    if (!_isShown) {
        return;
    }
    _refreshIn -= Platform::Time::DeltaTime();
    if (_refreshIn > 0.0f) {
        return;
    }
    _refreshIn = RefreshSeconds;
    if (Platform::Ui::Label* text = _text.Get()) {
        text->SetText("<smallcaps>" + BuildLines());
    }
}

// Returns a reference to the reused buffer, valid only until the next call clears it; Update
// copies it into a new string straight away. The order of the blocks is the order of the lines on
// screen.
const std::string& FieldOverlayStatusTextController::BuildLines() {
    _sb.clear();
    const Game::GameState* state = Game::GameState::Instance.get();
    const Model::EventGameStates::EventState* eventState =
        state != nullptr && state->IsEvent() ? state->EventState() : nullptr;
    if (eventState != nullptr && _isEventWithRandomizedEffectTypes) {
        // The event's random boost of the moment; nothing before one is drawn.
        const std::string boost = eventState->GetActiveRandomizedBoostEffectTypeTitle();
        if (!boost.empty()) {
            AppendLine(_sb, boost);
        }
    }
    if (eventState != nullptr && eventState->GameStatistics != nullptr) {
        if (_isHitCounterEvent) {
            std::string line = Term("FieldOverlay/EventCounterCollisions");
            ReplaceAll(line, "{NUMBER}", Game::Format::NumHits(eventState->GameStatistics->NumHits));
            AppendLine(_sb, line);
        }
        if (_isTotalDamageEvent) {
            std::string line = Term("FieldOverlay/EventCounterDamage");
            ReplaceAll(line, "{NUMBER}", Game::Format::Damage(eventState->GameStatistics->TotalDamageDealt));
            AppendLine(_sb, line);
        }
    }
    if (_autoMergeStatus > 0) {
        AppendLine(_sb, Term("FieldOverlay/AutoMergeActive"));
    }
    if (_suddenDeathMode == 0 && Game::FieldController::Instance != nullptr) {
        // Delay minus elapsed time. With a delay of 30, a start at 100 and the time at 112, 18
        // remain; at 135 the result is -5, which the clamp below shows as 0.
        const float left =
            Game::Calculate::SuddenDeathStartDelay() - (Service::TimeController::Instance().GetTime() -
                                                        Game::FieldController::Instance->SuddenDeathCounterStartTime());
        std::string line = Term("FieldOverlay/FinalSpurtCountdown");
        ReplaceAll(line, "{TIME}", Game::Format::Time(std::max(left, 0.0f)));
        AppendLine(_sb, line);
    }
    // When the event's drawn boost is itself the sudden death override, this line is left out and
    // the boost title at the top speaks for it.
    if (_suddenDeathMode > 0 && !_isSuddenDeathFromRandomizedEventBoostEffect) {
        const Game::BoostController* boosts = Game::BoostController::Instance;
        if (boosts != nullptr && boosts->SuddenDeathOverride) {
            // Two boosts can supply the remaining time, and the longer one counts: 12 and 40
            // seconds show as 40.
            const int seconds = std::max(boosts->GetRemainingSecondsForBoost(Game::BoostType::SuddenDeathOverride),
                                         boosts->GetRemainingSecondsForBoost(Game::BoostType::ItemFrenzySpurt));
            std::string line = Term("FieldOverlay/FrenzySpurtActive");
            ReplaceAll(line, "{TIME}", Game::Format::Time(static_cast<float>(seconds)));
            AppendLine(_sb, line);
        } else {
            AppendLine(_sb, Term("FieldOverlay/FinalSpurtActive"));
        }
    }
    return _sb;
}

} // namespace UI
