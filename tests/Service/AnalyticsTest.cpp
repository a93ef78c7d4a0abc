#include "Fakes/GameTestEnvironment.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/PremiumSpendType.h"
#include "Platform/Consent/ConsentFlags.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Storage/Preferences.h"
#include "Service/AnalyticsImpl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<Platform::JsonValue> Lines(const std::filesystem::path& file) {
    std::vector<Platform::JsonValue> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (std::optional<Platform::JsonValue> value = Platform::JsonValue::Parse(line)) {
            lines.push_back(std::move(*value));
        }
    }
    return lines;
}

TEST(AnalyticsConsentTest, TheStoredPurposesMapOntoTheFourConsents) {
    struct Case {
        const char* name;
        std::optional<int> gdprApplies;
        std::optional<std::string> purposes;
        Platform::ConsentFlags flags;
    };
    for (const Case& c : std::vector<Case>{
             {"outside the rules", 0, std::nullopt, {true, true, true, true}},
             {"never answered", std::nullopt, std::nullopt, {false, false, false, false}},
             {"too short", 1, "111", {false, false, false, false}},
             {"purpose 1, not 3 or 7", 1, "1101110000", {true, true, false, false}},
             {"not 1, but 3 and 4", 1, "0011111111", {false, false, false, true}},
             {"everything", 1, "1111111111", {true, true, true, true}},
         }) {
        EXPECT_EQ(Platform::ConsentFlags::FromStoredAnswer(c.gdprApplies, c.purposes), c.flags) << c.name;
    }
}

TEST(AnalyticsLogTest, EventsAreWrittenOnlyWhileConsentAllowsAnalytics) {
    Fakes::GameTestEnvironment env;
    Service::AnalyticsImpl analytics(TestOutput::Folder());
    std::filesystem::remove(analytics.File());
    // Nothing answered yet: denied, nothing written.
    Platform::ConsentPlatform::Current().ApplyStoredConsent();
    EventBus::LevelFinished();
    EXPECT_TRUE(Lines(analytics.File()).empty());

    // Analytics refused in the answer: still nothing.
    Platform::Preferences::SetInt(Platform::ConsentPlatform::GdprAppliesKey, 1);
    Platform::Preferences::SetString(Platform::ConsentPlatform::PurposeConsentsKey, "0111111111");
    Platform::ConsentPlatform::Current().ApplyStoredConsent();
    EventBus::LevelFinished();
    EXPECT_TRUE(Lines(analytics.File()).empty());

    // Granted: the events of the table, with their parameters.
    Platform::Preferences::SetString(Platform::ConsentPlatform::PurposeConsentsKey, "1111111111");
    Platform::ConsentPlatform::Current().ApplyStoredConsent();
    env.State().CurrentLevel = 7;
    EventBus::LevelFinished();
    EventBus::PremiumSpent(50, Game::PremiumSpendType::SkillPickReroll);
    EventBus::SharedApp(true, "clipboard");
    const std::vector<Platform::JsonValue> lines = Lines(analytics.File());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(*lines[0].Find("event")->AsString(), "level_finished");
    EXPECT_EQ(lines[0].Find("params")->Find("level")->AsInt64(), 7);
    EXPECT_EQ(*lines[1].Find("params")->Find("premium_spend_type")->AsString(), "SkillPickReroll");
    EXPECT_EQ(*lines[2].Find("params")->Find("success")->AsString(), "True");
    // No account ids in any line.
    std::ifstream in(analytics.File());
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(env.State().LegacyUserId), std::string::npos);
}

} // namespace
