#pragma once

#include "Game/Events/EventStatus.h"
#include "Game/PremiumSpendType.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Social/SocialAnalytics.h"
#include "Service/Analytics.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Platform {
struct AdImpression;
struct StoreProduct;
struct StorePurchaseEvent;
} // namespace Platform
namespace Service::InAppPurchases {
struct IapProduct;
}
namespace Platform::Backend {
class BackendAnalytics;
}

namespace Service {

// The game's usage events and user properties, written as JSON lines to "analytics.jsonl" in the data folder (the
// file rotated to "analytics.jsonl.1" past 1 MiB) and handed to the backend's intake, which sends them in batches,
// while the player's consent allows analytics storage; with consent denied or not yet known nothing is written or
// sent, and withdrawing it drops what was waiting to be sent. The lines carry no account ids, tokens, receipts or
// other personal data: an event with its parameters, or a property with its text, and the unix second.
// The social network's half (the app's activation, an "AdImpression" app event per paid impression, each purchase's
// price) goes to its SDK, here the platform's stand-in, under the same consent.
class AnalyticsImpl final : public Analytics {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";
    static constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

    explicit AnalyticsImpl(std::filesystem::path folder);
    ~AnalyticsImpl() override;

    bool IsInitialized() const override { return true; }
    void OnNimbraControlsPurchased() override;
    void OnAdOfferDecision(bool accepted, Game::RewardType rewardType) override;
    void ProcessIABConsentString() override;

    // Where the lines go besides the file; null sends nothing (no online services).
    void SendTo(Platform::Backend::BackendAnalytics* intake);
    // Logs the event when consent allows; false when it was left out.
    bool LogEvent(std::string_view name, Platform::JsonValue parameters);
    // Sets a user property when consent allows and its text changed; false when nothing was written.
    bool SetUserProperty(std::string_view name, std::string_view value);
    bool IsCollectionAllowed() const { return _analyticsStorage; }
    const std::filesystem::path& File() const { return _file; }

    // Public for the hub.
    void OnLevelFinished();
    void OnAscended(int levelBefore);
    void OnAdWatched(std::string_view placement, std::string_view boost, std::string_view action);
    void OnAdEarnedReward(std::string_view placement);
    void OnSharedApp(bool success, std::string_view target);
    void OnPremiumSpent(std::int64_t amount, Game::PremiumSpendType type);
    void OnEventStatusChanged(std::string_view eventId, Game::Events::EventStatus status);
    void OnEventMilestoneReached(std::string_view eventId, int milestoneIndex, bool awarded);
    void OnImpressionDataReceived(const Platform::AdImpression& impression);
    void OnIapProcessingFinished(const Platform::StoreProduct* product,
                                 const Service::InAppPurchases::IapProduct* iapProduct,
                                 const Platform::StorePurchaseEvent* purchaseEvent);

    const Platform::SocialAnalytics& Social() const { return _social; }

private:
    void Append(const Platform::JsonValue& line);
    // The properties that describe the run, once it is there.
    void SetRunProperties();

    std::filesystem::path _file;
    Platform::SocialAnalytics _social;
    bool _analyticsStorage = false;
    Platform::Backend::BackendAnalytics* _intake = nullptr;
    std::map<std::string, std::string, std::less<>> _userProperties;
};

} // namespace Service
