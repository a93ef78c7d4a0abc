#pragma once

#include "Game/PremiumSpendType.h"
#include "Platform/Json/JsonValue.h"
#include "Service/Analytics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Service {

// The game's usage events, written as JSON lines to "analytics.jsonl" in the data folder (the file rotated to
// "analytics.jsonl.1" past 1 MiB) while the player's consent allows analytics storage; with consent denied or
// not yet known nothing is written. The lines carry no account ids, tokens, receipts or other personal data:
// an event, its parameters and the unix second.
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

    // Logs the event when consent allows; false when it was left out.
    bool LogEvent(std::string_view name, Platform::JsonValue parameters);
    bool IsCollectionAllowed() const { return _analyticsStorage; }
    const std::filesystem::path& File() const { return _file; }

    // Public for the hub.
    void OnLevelFinished();
    void OnAscended(int levelBefore);
    void OnAdWatched(std::string_view placement, std::string_view boost, std::string_view action);
    void OnAdEarnedReward(std::string_view placement);
    void OnSharedApp(bool success, std::string_view target);
    void OnPremiumSpent(std::int64_t amount, Game::PremiumSpendType type);

private:
    void Append(const Platform::JsonValue& line);

    std::filesystem::path _file;
    bool _analyticsStorage = false;
};

} // namespace Service
