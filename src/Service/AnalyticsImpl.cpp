/*
 * Writes gameplay, ad and event analytics as JSON lines to a local log and passes the same lines
 * to a backend intake when one is set. Handlers subscribed to the event bus read the current game
 * state, build the parameters and end in LogEvent or SetUserProperty. Both of these read the
 * consent again and drop the data when analytics storage is denied, so Append is reached only with
 * consent. Ad revenue and purchases also go to the social service under the same consent.
 */
#include "Service/AnalyticsImpl.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Ads/AdImpression.h"
#include "Platform/Backend/BackendAnalytics.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Platform/Store/Store.h"
#include "Service/TimeController.h"

#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

namespace Service {

namespace {

Platform::JsonValue Text(std::string_view value) {
    return Platform::JsonValue::FromString(value);
}

// Invariant texts: the shortest form that reads back as the same value ("12", "0.5", "1.5e+20").
std::string Invariant(double value) {
    // std::to_chars ignores the locale, so the decimal mark is a point on any device. It picks
    // whichever notation is shorter: 10000 stays "10000", but 100000 becomes "1e+05", so a reader
    // of these texts must accept exponents. The shortest form of a double fits well within 64
    // characters; "0" is the fallback if the conversion reports an error.
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string("0");
}

// These texts end up in the logged data, so renaming one splits its history. The switch has no
// default, which lets compilers warn when a new spend type is not handled; a value outside the
// enum falls through to "Unknown".
std::string_view SpendTypeName(Game::PremiumSpendType type) {
    switch (type) {
    case Game::PremiumSpendType::PermanentUpgrade:
        return "PermanentUpgrade";
    case Game::PremiumSpendType::DailyBundle:
        return "DailyBundle";
    case Game::PremiumSpendType::BoostItem:
        return "BoostItem";
    case Game::PremiumSpendType::SkillPickReroll:
        return "SkillPickReroll";
    }
    return "Unknown";
}

} // namespace

// Each subscription here needs its counterpart in the destructor, or the bus would go on calling a
// destroyed object.
AnalyticsImpl::AnalyticsImpl(std::filesystem::path folder) : _file(folder / FileName), _social(folder) {
    EventBus::OnLevelFinished.Add(this, &AnalyticsImpl::OnLevelFinished);
    EventBus::OnAscended.Add(this, &AnalyticsImpl::OnAscended);
    EventBus::OnAdWatched.Add(this, &AnalyticsImpl::OnAdWatched);
    EventBus::OnAdEarnedReward.Add(this, &AnalyticsImpl::OnAdEarnedReward);
    EventBus::OnSharedApp.Add(this, &AnalyticsImpl::OnSharedApp);
    EventBus::OnPremiumSpent.Add(this, &AnalyticsImpl::OnPremiumSpent);
    EventBus::OnEventStatusChanged.Add(this, &AnalyticsImpl::OnEventStatusChanged);
    EventBus::OnEventMilestoneReached.Add(this, &AnalyticsImpl::OnEventMilestoneReached);
    EventBus::OnImpressionDataReceived.Add(this, &AnalyticsImpl::OnImpressionDataReceived);
    EventBus::OnIapProcessingFinished.Add(this, &AnalyticsImpl::OnIapProcessingFinished);
    // Read before the social service starts, because its callback below looks at _analyticsStorage
    // and could otherwise see a value that was never taken from the consent platform.
    ProcessIABConsentString();
    // Registered under this, the key the destructor uses to unfollow.
    Game::Run::Follow(this, [this] { SetRunProperties(); });
    _social.Initialize([this] {
        if (_social.IsInitialized() && _analyticsStorage) {
            _social.ActivateApp();
        }
    });
}

AnalyticsImpl::~AnalyticsImpl() {
    EventBus::OnLevelFinished.Remove(this, &AnalyticsImpl::OnLevelFinished);
    EventBus::OnAscended.Remove(this, &AnalyticsImpl::OnAscended);
    EventBus::OnAdWatched.Remove(this, &AnalyticsImpl::OnAdWatched);
    EventBus::OnAdEarnedReward.Remove(this, &AnalyticsImpl::OnAdEarnedReward);
    EventBus::OnSharedApp.Remove(this, &AnalyticsImpl::OnSharedApp);
    EventBus::OnPremiumSpent.Remove(this, &AnalyticsImpl::OnPremiumSpent);
    EventBus::OnEventStatusChanged.Remove(this, &AnalyticsImpl::OnEventStatusChanged);
    EventBus::OnEventMilestoneReached.Remove(this, &AnalyticsImpl::OnEventMilestoneReached);
    EventBus::OnImpressionDataReceived.Remove(this, &AnalyticsImpl::OnImpressionDataReceived);
    EventBus::OnIapProcessingFinished.Remove(this, &AnalyticsImpl::OnIapProcessingFinished);
    Game::Run::Unfollow(this);
}

// The intake is borrowed, never deleted here, so it must stay alive until SendTo is called with
// another one or with null. Null leaves only the local file being written. Lines appended before
// an intake was set are not handed to it afterwards.
void AnalyticsImpl::SendTo(Platform::Backend::BackendAnalytics* intake) {
    _intake = intake;
    if (_intake != nullptr) {
        // Asked again before every batch, so a consent withdrawn anywhere stops the sending.
        _intake->SetGate([] { return Platform::ConsentPlatform::Current().ConsentInEffect().AnalyticsStorage; });
    }
}

// Called from outside when the consent changes, and also before every property, event and
// purchase, so a change that was not announced still takes effect with the next piece of data.
void AnalyticsImpl::ProcessIABConsentString() {
    // What the consent platform has in effect: denied in full until the player answered its form.
    _analyticsStorage = Platform::ConsentPlatform::Current().ConsentInEffect().AnalyticsStorage;
    if (!_analyticsStorage) {
        // Properties are set again in full once consent is given again.
        _userProperties.clear();
        // Runs on every call while consent is denied, not just at the moment it is withdrawn, so
        // Discard has to cope with being repeated.
        if (_intake != nullptr) {
            _intake->Discard();
        }
    }
}

// True means a new line went to Append. Denied consent and an unchanged value both give false, so
// setting number_format twice to the same text writes one line. This is what lets callers set
// whole groups of properties again without checking what changed.
bool AnalyticsImpl::SetUserProperty(std::string_view name, std::string_view value) {
    ProcessIABConsentString();
    if (!_analyticsStorage) {
        return false;
    }
    // Looked up by string_view without building a std::string, which needs the map to have a
    // transparent comparator.
    const auto known = _userProperties.find(name);
    if (known != _userProperties.end() && known->second == value) {
        return false;
    }
    _userProperties[std::string(name)] = std::string(value);
    Platform::JsonValue line = Platform::JsonValue::MakeObject();
    line.AddMember("property", Text(name));
    line.AddMember("value", Text(value));
    line.AddMember("time", Platform::JsonValue::FromInt(Platform::Time::DeviceUnixSeconds()));
    Append(line);
    return true;
}

void AnalyticsImpl::SetRunProperties() {
    // The shared_ptr is held by value, so the state stays alive through the calls below even if
    // the current game is replaced meanwhile.
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    SetUserProperty("registered_at", std::to_string(state->StartTimestamp));
    SetUserProperty("main_seed", std::to_string(state->MainSeed));
    SetUserProperty("light_mode", Game::Settings::SettingsController::IsOn(Game::Settings::SettingsKey::LightMode)
                                      ? "True"
                                      : "False");
    SetUserProperty("number_format", Game::Settings::SettingsController::GetNumberFormat());
}

// The result tells whether consent let the event through; OnImpressionDataReceived relies on it
// before reporting revenue elsewhere. The parameters are taken by value and moved into the line,
// so callers give theirs up.
bool AnalyticsImpl::LogEvent(std::string_view name, Platform::JsonValue parameters) {
    ProcessIABConsentString();
    if (!_analyticsStorage) {
        return false;
    }
    // An event line carries "event", "params" and "time", a property line "property", "value" and
    // "time"; the first key tells a reader of the log which kind it has.
    Platform::JsonValue line = Platform::JsonValue::MakeObject();
    line.AddMember("event", Text(name));
    line.AddMember("params", std::move(parameters));
    line.AddMember("time", Platform::JsonValue::FromInt(Platform::Time::DeviceUnixSeconds()));
    Append(line);
    return true;
}

void AnalyticsImpl::Append(const Platform::JsonValue& line) {
    std::error_code error;
    // For a missing file, file_size returns the largest possible number and sets the error, so
    // without the second check the very first line would try to rotate a file that does not exist.
    // The size has to be asked first, as that call is what sets the error.
    if (std::filesystem::file_size(_file, error) >= MaxFileBytes && !error) {
        std::filesystem::path old = _file;
        old += ".1";
        // Replaces an earlier ".1", so at most one old log is kept beside the current one. A
        // failed rename is ignored: the line is added to the full file and the next Append tries
        // again.
        std::filesystem::rename(_file, old, error);
    }
    // Comes before the file is opened, so a log that cannot be written does not keep the line from
    // the intake.
    if (_intake != nullptr) {
        _intake->Add(line);
    }
    // Opened and closed for every line, so a line is handed to the system before Append returns.
    // Binary mode keeps the line end a single '\n' on Windows too.
    std::ofstream out(_file, std::ios::app | std::ios::binary);
    if (!out) {
        Platform::Log::Warning("Analytics: the event log cannot be written");
        return;
    }
    out << line.Write() << '\n';
}

void AnalyticsImpl::OnLevelFinished() {
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    // The bonus is counted in, and this one sum serves both the property and the event parameter,
    // so the two agree.
    const double collected = state->CollectedSoulballs + state->SoulballsBonus;
    // The properties first, so the event is read with them.
    SetRunProperties();
    // Properties are text and go through Invariant, while the event's parameters below stay JSON
    // numbers: money of 1500.5 is the text "1500.5" in one and the number 1500.5 in the other.
    SetUserProperty("collected_soulballs", Invariant(collected));
    SetUserProperty("soulballs", Invariant(state->Soulballs()));
    SetUserProperty("money", Invariant(state->Money));
    SetUserProperty("uncollected_money", Invariant(state->UncollectedMoney));
    SetUserProperty("max_level_reached", std::to_string(state->MaxLevelReached));
    SetUserProperty("num_ascensions", std::to_string(state->NumAscensions));
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("level", Platform::JsonValue::FromInt(state->CurrentLevel));
    parameters.AddMember("money", Platform::JsonValue::FromDouble(state->Money));
    parameters.AddMember("uncollected_money", Platform::JsonValue::FromDouble(state->UncollectedMoney));
    parameters.AddMember("soulballs", Platform::JsonValue::FromDouble(state->Soulballs()));
    parameters.AddMember("collected_soulballs", Platform::JsonValue::FromDouble(collected));
    parameters.AddMember("num_active_boosts", Platform::JsonValue::FromInt(static_cast<int64_t>(
                                                  Game::BoostController::Current().GetAllActiveBoosts().size())));
    LogEvent("level_finished", std::move(parameters));
}

// The bus's argument is ignored; the count is read from the state, like the level.
void AnalyticsImpl::OnAscended(int) {
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("num_ascensions", Platform::JsonValue::FromInt(state->NumAscensions));
    // The level at the time of the event: the new run's, not the one before.
    parameters.AddMember("level", Platform::JsonValue::FromInt(state->CurrentLevel));
    LogEvent("ascended", std::move(parameters));
}

void AnalyticsImpl::OnAdWatched(std::string_view placement, std::string_view boost, std::string_view action) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("placement", Text(placement));
    parameters.AddMember("boost", Text(boost));
    parameters.AddMember("action", Text(action));
    LogEvent("ad_watched", std::move(parameters));
}

// The ads service raises this once per paid ad, for a video and for its replacement screen alike.
void AnalyticsImpl::OnAdEarnedReward(std::string_view placement) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("placement", Text(placement));
    LogEvent("ad_earned_reward", std::move(parameters));
}

void AnalyticsImpl::OnSharedApp(bool success, std::string_view target) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    // Sent as the text "True" or "False", as light_mode is, not as a JSON boolean; queries on the
    // data depend on that form.
    parameters.AddMember("success", Text(success ? "True" : "False"));
    parameters.AddMember("target", Text(target));
    LogEvent("app_shared_via_social", std::move(parameters));
}

void AnalyticsImpl::OnPremiumSpent(std::int64_t amount, Game::PremiumSpendType type) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("amount", Platform::JsonValue::FromInt(amount));
    parameters.AddMember("premium_spend_type", Text(SpendTypeName(type)));
    LogEvent("spent_premium", std::move(parameters));
}

namespace {

// A missing controller and an unknown id end the same way, with a warning and null, on which the
// callers drop the event. The pointer is borrowed from the controller and is meant for use within
// the handler, not for keeping.
const Model::EventGameStates::EventState* EventStateFor(std::string_view eventId) {
    const Model::EventGameStates::EventState* state =
        Game::Events::EventsController::Instance != nullptr
            ? Game::Events::EventsController::Instance->GetEventStateWithId(eventId)
            : nullptr;
    if (state == nullptr) {
        Platform::Log::Warning("Can't send event, EventState is null for eventId=" + std::string(eventId));
    }
    return state;
}

} // namespace

void AnalyticsImpl::OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus status) {
    // Other statuses leave before the lookup, so they cause no warning about a missing state.
    if (status != Game::Events::EventStatus::Active && status != Game::Events::EventStatus::Finished) {
        return;
    }
    const Model::EventGameStates::EventState* state = EventStateFor(eventId);
    if (state == nullptr) {
        return;
    }
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("configId", Text(state->ConfigId));
    parameters.AddMember("numRepeats", Platform::JsonValue::FromInt(state->NumRepeats));
    // Sent with event_finished alone; event_started goes out without the key rather than with a
    // zero.
    if (status == Game::Events::EventStatus::Finished) {
        parameters.AddMember("milestonesCleared",
                             Platform::JsonValue::FromInt(static_cast<int64_t>(state->RewardedMilestones.size())));
    }
    LogEvent(status == Game::Events::EventStatus::Active ? "event_started" : "event_finished", std::move(parameters));
}

void AnalyticsImpl::OnEventMilestoneReached(std::string_view eventId, int milestoneIndex, bool awarded) {
    const Model::EventGameStates::EventState* state = EventStateFor(eventId);
    if (state == nullptr) {
        return;
    }
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("configId", Text(state->ConfigId));
    parameters.AddMember("numRepeats", Platform::JsonValue::FromInt(state->NumRepeats));
    // Measured on the server clock: a start at 1000 and a milestone at 4600 give 3600. The line's
    // own "time" comes from the device clock, so the two need not match.
    parameters.AddMember(
        "secondsAfterStart",
        Platform::JsonValue::FromInt(Service::TimeController::Instance().GetServerTimestamp() - state->StartTimestamp));
    parameters.AddMember("milestoneIndex", Platform::JsonValue::FromInt(milestoneIndex));
    // Reaching and awarding a milestone are separate events with the same parameters, so they can
    // be paired by configId, numRepeats and milestoneIndex.
    LogEvent(awarded ? "event_milestone_awarded" : "event_milestone_reached", std::move(parameters));
}

void AnalyticsImpl::OnImpressionDataReceived(const Platform::AdImpression& impression) {
    // The network's field names and the event's differ: its format goes in "ad_unit_name", its ad unit in
    // "ad_format", as the dashboards read them.
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    // Fields the network left empty are omitted, so a missing key means not reported. The same
    // goes for the revenue below, while the currency is sent even without a value.
    if (!impression.AdNetwork.empty()) {
        parameters.AddMember("ad_platform", Text(impression.AdNetwork));
    }
    if (!impression.AdFormat.empty()) {
        parameters.AddMember("ad_unit_name", Text(impression.AdFormat));
    }
    if (!impression.InstanceName.empty()) {
        parameters.AddMember("ad_format", Text(impression.InstanceName));
    }
    parameters.AddMember("currency", Text("USD"));
    if (impression.Revenue.has_value()) {
        parameters.AddMember("value", Platform::JsonValue::FromDouble(*impression.Revenue));
    }
    if (LogEvent("ad_impression_data", std::move(parameters)) && impression.Revenue.has_value()) {
        _social.LogAppEvent("AdImpression", static_cast<float>(*impression.Revenue),
                            {{"social_currency", "USD"}, {"ad_type", "rewarded_video"}});
    }
}

void AnalyticsImpl::OnIapProcessingFinished(const Platform::StoreProduct* product,
                                            const Service::InAppPurchases::IapProduct*,
                                            const Platform::StorePurchaseEvent*) {
    // A failed or cancelled purchase's notice carries no product.
    ProcessIABConsentString();
    if (product == nullptr || !_analyticsStorage) {
        return;
    }
    _social.LogPurchase(product->Price, product->CurrencyCode);
}

void AnalyticsImpl::OnAdOfferDecision(bool accepted, Game::RewardType rewardType) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    // The reward type's text form is what gets stored, so changing Game::ToString changes the
    // logged data as well.
    parameters.AddMember("rewardType", Text(Game::ToString(rewardType)));
    LogEvent(accepted ? "ad_offer_accepted" : "ad_offer_denied", std::move(parameters));
}

void AnalyticsImpl::OnNimbraControlsPurchased() {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    // The price is a fixed number written here; a price changed elsewhere does not reach this
    // event.
    parameters.AddMember("price", Platform::JsonValue::FromInt(2000));
    LogEvent("nimbra_controls_purchased", std::move(parameters));
}

} // namespace Service
