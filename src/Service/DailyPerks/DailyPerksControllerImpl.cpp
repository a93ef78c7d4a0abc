/*
 * Keeps the saved daily-perk flags in step with the backend. A request goes out from Initialize,
 * from a sign-in after it, and from the refresh and retry routines, and its answer arrives in
 * OnAnswer. A good answer is written to the saved state and raises a flag, which Update turns into
 * one DailyPerksUpdated event and a new refresh timer. A failed one starts a retry with a growing
 * delay instead.
 */
#include "Service/DailyPerks/DailyPerksControllerImpl.h"

#include "EventBus.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Wait.h"
#include "Service/AuthController.h"
#include "Service/CloudFunctions.h"
#include "Service/DailyPerks/DailyPerkTables.h"
#include "Service/DailyPerks/DailyPerksRotation.h"
#include "Service/DailyPerksResponse.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace Service::DailyPerks {

namespace {

// Null only while there is no meta state. A meta state without a perks record gets an empty one
// here, so callers have just the one null to check for.
Game::Persistence::DailyPerks* Perks() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return nullptr;
    }
    if (meta->DailyPerks == nullptr) {
        meta->DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
    }
    return meta->DailyPerks.get();
}

} // namespace

DailyPerksControllerImpl::DailyPerksControllerImpl() = default;

DailyPerksControllerImpl::~DailyPerksControllerImpl() {
    *_alive = false;
    // Cleared only while it still points here, so another controller that has taken the place
    // keeps it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void DailyPerksControllerImpl::Awake() {
    DailyPerksRotation::Initialize(DailyPerkTables::Load());
    EventBus::OnAuthState.Add(this, &DailyPerksControllerImpl::OnAuthState);
}

void DailyPerksControllerImpl::OnDestroy() {
    EventBus::OnAuthState.Remove(this, &DailyPerksControllerImpl::OnAuthState);
    StopRoutine(_refreshRoutine);
    StopRoutine(_retryRoutine);
    if (Instance == this) {
        Instance = nullptr;
    }
}

// tm_gmtoff belongs to the given instant, so summer time is included: a zone at UTC+1 gives 3600
// in winter and 7200 in summer. An instant that cannot be converted counts as UTC.
int DailyPerksControllerImpl::DeviceUtcOffsetSeconds(int64_t utcNow) {
    const auto instant = static_cast<std::time_t>(utcNow);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) {
        return 0;
    }
    // Whole seconds already; halves would go to the even second.
    return static_cast<int>(std::nearbyint(static_cast<double>(local.tm_gmtoff)));
}

void DailyPerksControllerImpl::Initialize() {
    _initialized = true;
    if (const Game::Persistence::DailyPerks* perks = Perks()) {
        // The saved state is shown before the backend answers: a new day's perk, or a premium perk waiting for a
        // ticket the player holds.
        if (perks->HasNewDailyPerk || (perks->HasNewPremiumPerk && perks->NumPremiumPerkTickets > 0)) {
            EventBus::DailyPerksUpdated();
        }
        // Until the first answer the countdown to the reset runs on the offset saved with an
        // earlier one.
        _serverUtcOffsetSeconds = perks->UtcOffsetSeconds;
    }
    UpdateDailyPerks();
}

void DailyPerksControllerImpl::UpdateDailyPerks() {
    if (CloudFunctions::Instance == nullptr) {
        return;
    }
    const int offset = DeviceUtcOffsetSeconds(TimeController::Instance().GetTimestamp());
    // The callback owns a share of the alive flag, so it can still read it after the component is
    // destroyed; this is touched only when the flag is true.
    CloudFunctions::Instance->UpdateDailyPerks(
        offset, [this, alive = _alive](std::optional<DailyPerksResponse> response, std::optional<std::string> error) {
            if (*alive) {
                OnAnswer(std::move(response), std::move(error));
            }
        });
}

void DailyPerksControllerImpl::OnAnswer(std::optional<DailyPerksResponse> response, std::optional<std::string> error) {
    // An empty error text counts as no error, but an answer without a response fails either way.
    if ((error.has_value() && !error->empty()) || !response.has_value()) {
        Platform::Log::Warning("cannot continue with daily perks, has error! " + error.value_or("no answer"));
        // One retry waits at a time: a failure that comes meanwhile, say from a sign-in, neither
        // starts a second one nor lengthens the delay. Failed retries in a row wait 5, 10, 20, 40,
        // 80 and then 120 seconds.
        if (_retryRoutine.IsEmpty() || !IsRoutineRunning(_retryRoutine)) {
            _retryRoutine = StartRoutine(Retry(_retrySeconds));
            _retrySeconds = std::min(MaxRetrySeconds, _retrySeconds * 2.0);
        }
        return;
    }
    _retrySeconds = FirstRetrySeconds;
    _serverUtcOffsetSeconds = response->UtcOffsetSeconds;
    Game::Persistence::DailyPerks* perks = Perks();
    if (perks == nullptr) {
        return;
    }
    perks->UtcOffsetSeconds = response->UtcOffsetSeconds;
    // A false answer clears nothing: the flags go only when the player takes what they stand for.
    if (response->HasNewDailyPerk) {
        perks->HasNewDailyPerk = true;
        perks->HasNewPremiumPerk = true;
        perks->HasNewDailyAdOffer = true;
        perks->HasNewDailyPremiumOffer = true;
        perks->NumberedDay = response->NumberedDay;
        if (Game::Persistence::MetaState::Instance != nullptr) {
            EventBus::MetaStateChanged(*Game::Persistence::MetaState::Instance);
        }
    }
    // Raised for an answer without a new perk too, since the offset may have changed and the next
    // refresh has to be armed.
    _scheduleEvent = true;
}

void DailyPerksControllerImpl::Update() {
    if (!_scheduleEvent) {
        return;
    }
    // Cleared before the event, so a request for another round made by a handler is not wiped.
    _scheduleEvent = false;
    EventBus::DailyPerksUpdated();
    // The old timer is stopped first, which leaves one refresh pending however many answers came.
    // With 3600 seconds to the reset it waits 3601.
    StopRoutine(_refreshRoutine);
    _refreshRoutine = StartRoutine(Refresh(GetSecondsUntilReset() + 1.0));
}

void DailyPerksControllerImpl::OnAuthState(const Platform::AuthUser*, bool signedIn) {
    // A sign-in before Initialize is passed over, because Initialize sends a request itself.
    if (signedIn && _initialized) {
        UpdateDailyPerks();
    }
}

Platform::Routine DailyPerksControllerImpl::Refresh(double seconds) {
    co_await Platform::WaitSecondsRealtime(seconds);
    UpdateDailyPerks();
}

Platform::Routine DailyPerksControllerImpl::Retry(double seconds) {
    co_await Platform::WaitSecondsRealtime(seconds);
    UpdateDailyPerks();
}

int DailyPerksControllerImpl::GetSecondsUntilReset() const {
    return SecondsUntilReset(TimeController::Instance().GetTimestamp(), _serverUtcOffsetSeconds);
}

} // namespace Service::DailyPerks
