#include "Service/AnalyticsImpl.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/GameState.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"

#include <fstream>
#include <system_error>

namespace Service {

namespace {

Platform::JsonValue Text(std::string_view value) {
    return Platform::JsonValue::FromString(value);
}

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

AnalyticsImpl::AnalyticsImpl(std::filesystem::path folder) : _file(std::move(folder) / FileName) {
    EventBus::OnLevelFinished.Add(this, &AnalyticsImpl::OnLevelFinished);
    EventBus::OnAscended.Add(this, &AnalyticsImpl::OnAscended);
    EventBus::OnAdWatched.Add(this, &AnalyticsImpl::OnAdWatched);
    EventBus::OnAdEarnedReward.Add(this, &AnalyticsImpl::OnAdEarnedReward);
    EventBus::OnSharedApp.Add(this, &AnalyticsImpl::OnSharedApp);
    EventBus::OnPremiumSpent.Add(this, &AnalyticsImpl::OnPremiumSpent);
    ProcessIABConsentString();
}

AnalyticsImpl::~AnalyticsImpl() {
    EventBus::OnLevelFinished.Remove(this, &AnalyticsImpl::OnLevelFinished);
    EventBus::OnAscended.Remove(this, &AnalyticsImpl::OnAscended);
    EventBus::OnAdWatched.Remove(this, &AnalyticsImpl::OnAdWatched);
    EventBus::OnAdEarnedReward.Remove(this, &AnalyticsImpl::OnAdEarnedReward);
    EventBus::OnSharedApp.Remove(this, &AnalyticsImpl::OnSharedApp);
    EventBus::OnPremiumSpent.Remove(this, &AnalyticsImpl::OnPremiumSpent);
}

void AnalyticsImpl::ProcessIABConsentString() {
    // What the consent platform has in effect: denied in full until the player answered its form.
    _analyticsStorage = Platform::ConsentPlatform::Current().ConsentInEffect().AnalyticsStorage;
}

bool AnalyticsImpl::LogEvent(std::string_view name, Platform::JsonValue parameters) {
    ProcessIABConsentString();
    if (!_analyticsStorage) {
        return false;
    }
    Platform::JsonValue line = Platform::JsonValue::MakeObject();
    line.AddMember("event", Text(name));
    line.AddMember("params", std::move(parameters));
    line.AddMember("time", Platform::JsonValue::FromInt(Platform::Time::DeviceUnixSeconds()));
    Append(line);
    return true;
}

void AnalyticsImpl::Append(const Platform::JsonValue& line) {
    std::error_code error;
    if (std::filesystem::file_size(_file, error) >= MaxFileBytes && !error) {
        std::filesystem::path old = _file;
        old += ".1";
        std::filesystem::rename(_file, old, error);
    }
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
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("level", Platform::JsonValue::FromInt(state->CurrentLevel));
    parameters.AddMember("money", Platform::JsonValue::FromDouble(state->Money));
    parameters.AddMember("uncollected_money", Platform::JsonValue::FromDouble(state->UncollectedMoney));
    parameters.AddMember("num_active_boosts", Platform::JsonValue::FromInt(static_cast<int64_t>(
                                                  Game::BoostController::Current().GetAllActiveBoosts().size())));
    parameters.AddMember("number_format", Text(Game::Settings::SettingsController::GetNumberFormat()));
    parameters.AddMember(
        "light_mode",
        Text(Game::Settings::SettingsController::IsOn(Game::Settings::SettingsKey::LightMode) ? "True" : "False"));
    LogEvent("level_finished", std::move(parameters));
}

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

void AnalyticsImpl::OnAdEarnedReward(std::string_view placement) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("placement", Text(placement));
    LogEvent("ad_earned_reward", std::move(parameters));
}

void AnalyticsImpl::OnSharedApp(bool success, std::string_view target) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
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

void AnalyticsImpl::OnNimbraControlsPurchased() {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("price", Platform::JsonValue::FromInt(2000));
    LogEvent("nimbra_controls_purchased", std::move(parameters));
}

void AnalyticsImpl::OnAdOfferDecision(bool accepted, Game::RewardType rewardType) {
    Platform::JsonValue parameters = Platform::JsonValue::MakeObject();
    parameters.AddMember("accepted", Platform::JsonValue::FromBool(accepted));
    parameters.AddMember("reward", Platform::JsonValue::FromString(Game::ToString(rewardType)));
    LogEvent("ad_offer_decision", std::move(parameters));
}

} // namespace Service
