/*
 * Follows analytics from a raised game event to where it ends up: JSON lines on disk and batches
 * stored by an embedded backend. The tests set consent through stored preferences, change the game
 * state, raise events on the hub and read the results back. Consent gates the event log, the
 * social file and the sending, so a test that expects output has to grant it first. The batch
 * fixture adds a clock of its own, so send intervals and retries pass without real waiting.
 */
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"

#include "Backend/SqliteStorage.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/PremiumSpendType.h"
#include "Platform/Ads/AdImpression.h"
#include "Platform/Backend/BackendAnalytics.h"
#include "Platform/Consent/ConsentFlags.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Social/SocialAnalytics.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Store/Store.h"
#include "Service/AnalyticsImpl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// ApplyStoredConsent comes last because it takes the answer from the preferences written above it.
// The refused answer differs only in its first character, purpose 1, so the refusal rests on that
// purpose alone. The analytics service is not called here, which the withdrawal test makes use of.
void GrantConsent(bool granted) {
    Platform::Preferences::SetInt(Platform::ConsentPlatform::GdprAppliesKey, 1);
    Platform::Preferences::SetString(Platform::ConsentPlatform::PurposeConsentsKey,
                                     granted ? "1111111111" : "0111111111");
    Platform::ConsentPlatform::Current().ApplyStoredConsent();
}

// A file that does not exist gives an empty list, because the stream fails at the first read, so a
// test can delete the log and treat its absence as nothing written. Lines that do not parse as
// JSON are skipped without a failure.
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
    // The characters of an answer stand for purposes counted from 1. In 1101110000 purposes 1, 2,
    // 4, 5 and 6 are given, which yields the first two flags; 0011111111 withholds 1 and 2 and
    // leaves only the fourth. A missing answer and one of three characters both deny everything.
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
    // Lines left by an earlier run would be read too, so the log is cleared before the first
    // event.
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
    // Set before the event is raised, since the level parameter is taken from the state.
    env.State().CurrentLevel = 7;
    EventBus::LevelFinished();
    EventBus::PremiumSpent(50, Game::PremiumSpendType::SkillPickReroll);
    EventBus::SharedApp(true, "clipboard");
    std::vector<Platform::JsonValue> lines;
    for (Platform::JsonValue& line : Lines(analytics.File())) {
        // The log also holds user property lines, which have no event member; only event lines are
        // compared.
        if (line.Find("event") != nullptr) {
            lines.push_back(std::move(line));
        }
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(*lines[0].Find("event")->AsString(), "level_finished");
    EXPECT_EQ(lines[0].Find("params")->Find("level")->AsInt64(), 7);
    EXPECT_EQ(*lines[1].Find("params")->Find("premium_spend_type")->AsString(), "SkillPickReroll");
    EXPECT_EQ(*lines[2].Find("params")->Find("success")->AsString(), "True");
    // No account ids in any line.
    std::ifstream in(analytics.File());
    // The raw text is searched, so property lines are covered as well as the three events.
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(env.State().LegacyUserId), std::string::npos);
}

TEST(AnalyticsLogTest, EachActionSendsItsEventWithItsParameters) {
    Fakes::GameTestEnvironment env;
    Service::AnalyticsImpl analytics(TestOutput::Folder());
    GrantConsent(true);
    env.State().CurrentLevel = 9;
    env.State().MaxLevelReached = 11;
    env.State().Money = 120.5;
    env.State().UncollectedMoney = 3.0;
    env.State().CollectedSoulballs = 4.0;
    env.State().SoulballsBonus = 1.0;
    env.State().NumAscensions = 2;
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string event;
        std::string params;
    };
    // Taken after the state is set and written by the same JSON writer that renders the logged
    // parameters below, so the expected text follows whatever Soulballs returns. The collected
    // figure is spelled out instead: 4.0 collected plus a bonus of 1.0 gives 5.0.
    const std::string soulballs = Platform::JsonValue::FromDouble(env.State().Soulballs()).Write();
    const Case cases[] = {
        {"a level finished", [] { EventBus::LevelFinished(); }, "level_finished",
         R"({"level":9,"money":120.5,"uncollected_money":3.0,"soulballs":)" + soulballs +
             R"(,"collected_soulballs":5.0,"num_active_boosts":0})"},
        {"an ascension", [] { EventBus::Ascended(40); }, "ascended", R"({"num_ascensions":2,"level":9})"},
        {"an ad watched", [] { EventBus::AdWatched("DefaultRewardedVideo", "SpeedUp", "activate"); }, "ad_watched",
         R"({"placement":"DefaultRewardedVideo","boost":"SpeedUp","action":"activate"})"},
        {"an ad's reward", [] { EventBus::AdEarnedReward("randomOffer_capped"); }, "ad_earned_reward",
         R"({"placement":"randomOffer_capped"})"},
        {"an impression with revenue",
         [] {
             EventBus::ImpressionDataReceived({"stand-in", "rewarded_video", "DefaultRewardedVideo", 0.25});
         },
         "ad_impression_data",
         R"({"ad_platform":"stand-in","ad_unit_name":"rewarded_video","ad_format":"DefaultRewardedVideo","currency":"USD","value":0.25})"},
        {"an impression without revenue or network",
         [] {
             // Empty texts and an absent revenue are left out of the parameters, while the
             // currency is sent regardless.
             EventBus::ImpressionDataReceived({"", "rewarded_video", "", std::nullopt});
         },
         "ad_impression_data", R"({"ad_unit_name":"rewarded_video","currency":"USD"})"},
        {"an offer taken", [&analytics] { analytics.OnAdOfferDecision(true, Game::RewardType::Cash); },
         "ad_offer_accepted", R"({"rewardType":"Cash"})"},
        {"an offer turned down", [&analytics] { analytics.OnAdOfferDecision(false, Game::RewardType::Premium); },
         "ad_offer_denied", R"({"rewardType":"Premium"})"},
        {"a share", [] { EventBus::SharedApp(false, "clipboard"); }, "app_shared_via_social",
         R"({"success":"False","target":"clipboard"})"},
        {"prisms spent", [] { EventBus::PremiumSpent(300, Game::PremiumSpendType::DailyBundle); }, "spent_premium",
         R"({"amount":300,"premium_spend_type":"DailyBundle"})"},
        {"the controls bought", [&analytics] { analytics.OnNimbraControlsPurchased(); }, "nimbra_controls_purchased",
         R"({"price":2000})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the one event found belongs to its action. The
        // service has to create the log again on the next write.
        std::filesystem::remove(analytics.File());
        c.action();
        std::vector<Platform::JsonValue> events;
        for (Platform::JsonValue& line : Lines(analytics.File())) {
            if (line.Find("event") != nullptr) {
                events.push_back(std::move(line));
            }
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(*events[0].Find("event")->AsString(), c.event);
        // Compared as text, so the order of the parameters and the form of the numbers count: 5.0
        // and 5 would differ.
        EXPECT_EQ(events[0].Find("params")->Write(), c.params);
    }
}

TEST(AnalyticsLogTest, TheSocialNetworksHalfGoesToItsOwnFileUnderTheSameConsent) {
    Fakes::GameTestEnvironment env;
    const std::filesystem::path folder = TestOutput::Folder();
    // Cleared before the service exists, and consent is granted before it too: the activation
    // report comes without any event from this test, so a later removal could delete it.
    std::filesystem::remove(folder / Platform::SocialAnalytics::FileName);
    GrantConsent(true);
    Service::AnalyticsImpl analytics(folder);
    const std::filesystem::path file = analytics.Social().File();
    EXPECT_EQ(file, folder / "social-analytics.jsonl");
    const auto reports = [&file] {
        std::vector<std::string> written;
        for (const Platform::JsonValue& line : Lines(file)) {
            // The time differs from run to run, so it only has to be present and is then dropped.
            // The other members are copied in their order, which keeps the text comparison exact.
            EXPECT_NE(line.Find("time"), nullptr);
            Platform::JsonValue withoutTime = Platform::JsonValue::MakeObject();
            for (const auto& [name, value] : line.Members()) {
                if (name != "time") {
                    withoutTime.AddMember(name, value);
                }
            }
            written.push_back(withoutTime.Write());
        }
        return written;
    };
    // The app's activation once the SDK is set up, then a paid impression and a purchase; an impression without
    // revenue and a failed purchase's notice send nothing.
    EventBus::ImpressionDataReceived({"stand-in", "rewarded_video", "DefaultRewardedVideo", 0.25});
    EventBus::ImpressionDataReceived({"stand-in", "rewarded_video", "DefaultRewardedVideo", std::nullopt});
    const Platform::StoreProduct product{"com.velmora.game.1.small", "$4.99", 4.99, "USD"};
    EventBus::IapProcessingFinished(&product, nullptr, nullptr);
    EventBus::IapProcessingFinished(nullptr, nullptr, nullptr);
    const std::vector<std::string> expected{
        R"({"report":"activate_app"})",
        R"({"report":"app_event","name":"AdImpression","value_to_sum":0.25,"params":{"social_currency":"USD","ad_type":"rewarded_video"}})",
        R"({"report":"purchase","price":4.99,"currency":"USD"})",
    };
    EXPECT_EQ(reports(), expected);

    // Consent withdrawn: the social network hears nothing either.
    GrantConsent(false);
    EventBus::ImpressionDataReceived({"stand-in", "rewarded_video", "DefaultRewardedVideo", 0.5});
    EventBus::IapProcessingFinished(&product, nullptr, nullptr);
    // An unchanged list means that neither event added a line after the withdrawal.
    EXPECT_EQ(reports(), expected);
}

TEST(AnalyticsLogTest, UserPropertiesAreSetBeforeTheLevelEventAndOnlyWhenTheyChange) {
    Fakes::GameTestEnvironment env;
    Service::AnalyticsImpl analytics(TestOutput::Folder());
    std::filesystem::remove(analytics.File());
    GrantConsent(true);
    env.State().MaxLevelReached = 30;
    env.State().Money = 2.5;
    env.State().StartTimestamp = 1700000000;
    env.State().MainSeed = 77;
    EventBus::LevelFinished();
    std::vector<Platform::JsonValue> lines = Lines(analytics.File());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(*lines.back().Find("event")->AsString(), "level_finished");
    std::map<std::string, std::string> properties;
    for (const Platform::JsonValue& line : lines) {
        if (const Platform::JsonValue* name = line.Find("property")) {
            properties[*name->AsString()] = *line.Find("value")->AsString();
        }
    }
    // Property values are texts, and whole doubles lose their fraction there: no uncollected money
    // is 0, while an event parameter writes 3.0. The soulballs entry is copied from the result, so
    // its value is not pinned here.
    const std::map<std::string, std::string> expected{
        {"collected_soulballs", "0"},
        {"light_mode", "False"},
        {"main_seed", "77"},
        {"max_level_reached", "30"},
        {"money", "2.5"},
        {"num_ascensions", "0"},
        {"number_format", "default"},
        {"registered_at", "1700000000"},
        {"soulballs", properties["soulballs"]},
        {"uncollected_money", "0"},
    };
    EXPECT_EQ(properties, expected);

    // The next level with only the money changed sets only that property.
    std::filesystem::remove(analytics.File());
    env.State().Money = 9.0;
    EventBus::LevelFinished();
    lines = Lines(analytics.File());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(*lines[0].Find("property")->AsString(), "money");
    EXPECT_EQ(*lines[0].Find("value")->AsString(), "9");
}

// The backend's intake as the game reaches it: a real embedded backend, a manual clock for the batch timing.
class AnalyticsBatchTest : public testing::Test {
protected:
    // The intake asks the lambda for the time and the lambda reads now, so Run moves the intake's
    // clock by changing one number. SendTo connects the service to the intake, which is how raised
    // events reach a batch.
    AnalyticsBatchTest() : backend(TestOutput::Folder(), "installation"), intake(backend.Auth, [this] { return now; }) {
        analytics.SendTo(&intake);
        std::filesystem::remove(analytics.File());
    }
    ~AnalyticsBatchTest() override { analytics.SendTo(nullptr); }

    // Time moves once, then four rounds run at that same moment, so work set off by one answer can
    // finish before the test looks. Run(0.0) gives the rounds without passing time.
    void Run(double seconds) {
        now += seconds;
        for (int i = 0; i < 4; ++i) {
            intake.Update();
            backend.Pump();
        }
    }
    // Counts attempts, including those made while the backend is down, and leaves out other
    // traffic such as the sign-in.
    std::size_t IntakeCalls() const {
        std::size_t calls = 0;
        for (const Platform::Backend::BackendRequest& request : backend.Requests) {
            calls += request.Path == Platform::Backend::BackendAnalytics::Route ? 1 : 0;
        }
        return calls;
    }
    // Opens the backend's database file itself, so a test sees what was really stored and not only
    // what the intake counts as accepted.
    std::vector<std::string> Stored(const std::string& userId) {
        Backend::SqliteStorage storage(TestOutput::Folder() / "backend" / Backend::SqliteStorage::FileName);
        return storage.AnalyticsBatches(userId);
    }

    Fakes::GameTestEnvironment env;
    Fakes::TestBackend backend;
    double now = 0.0;
    // Built from backend.Auth and reading now, so both are declared ahead of it. The service is
    // declared after it and is therefore destroyed first.
    Platform::Backend::BackendAnalytics intake;
    Service::AnalyticsImpl analytics{TestOutput::Folder()};
};

TEST_F(AnalyticsBatchTest, ABatchIsSentOnceDueAndLandsUnderThePlayersUser) {
    const std::string userId = backend.SignIn("player-one");
    GrantConsent(true);
    EventBus::PremiumSpent(50, Game::PremiumSpendType::BoostItem);
    EventBus::SharedApp(true, "clipboard");
    // One second short of the interval sends nothing, and the further second reaches it exactly,
    // so a batch is due at the interval and not only past it.
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds - 1.0);
    EXPECT_EQ(IntakeCalls(), 0u) << "not due yet";
    Run(1.0);
    EXPECT_EQ(IntakeCalls(), 1u);
    EXPECT_EQ(intake.KeptCount(), 0u);
    EXPECT_EQ(intake.AcceptedCount(), 2u);
    const std::vector<std::string> stored = Stored(userId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].find(R"("event":"spent_premium")"), std::string::npos);
    EXPECT_NE(stored[0].find(R"("event":"app_shared_via_social")"), std::string::npos);
    EXPECT_EQ(stored[0].find(env.State().LegacyUserId), std::string::npos);

    // A full batch goes at once.
    for (std::size_t i = 0; i < Platform::Backend::BackendAnalytics::MaxBatchEvents; ++i) {
        analytics.OnAdOfferDecision(i % 2 == 0, Game::RewardType::Cash);
    }
    // No time passes here, so only the number of waiting events can have triggered the send.
    Run(0.0);
    EXPECT_EQ(IntakeCalls(), 2u);
    EXPECT_EQ(intake.AcceptedCount(), 2u + Platform::Backend::BackendAnalytics::MaxBatchEvents);
}

TEST_F(AnalyticsBatchTest, AFailedSendIsKeptAndSentAgainWithGrowingWaits) {
    const std::string userId = backend.SignIn("player-one");
    GrantConsent(true);
    backend.Down = true;
    EventBus::AdEarnedReward("DefaultRewardedVideo");
    // Attempts fall at the interval, 5 s after it and 10 s after that. A request made while the
    // backend is down still counts as a call, and the event stays kept until an attempt is
    // accepted.
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds);
    EXPECT_EQ(IntakeCalls(), 1u);
    EXPECT_EQ(intake.KeptCount(), 1u);
    Run(4.9);
    EXPECT_EQ(IntakeCalls(), 1u) << "the first wait is 5 s";
    Run(0.1);
    EXPECT_EQ(IntakeCalls(), 2u);
    Run(9.9);
    EXPECT_EQ(IntakeCalls(), 2u) << "then 10 s";
    backend.Down = false;
    Run(0.1);
    EXPECT_EQ(IntakeCalls(), 3u);
    EXPECT_EQ(intake.KeptCount(), 0u);
    ASSERT_EQ(Stored(userId).size(), 1u);
    EXPECT_NE(Stored(userId)[0].find("ad_earned_reward"), std::string::npos);
}

TEST_F(AnalyticsBatchTest, ARefusedBatchIsDroppedAndTheNextGoesOn) {
    const std::string userId = backend.SignIn("player-one");
    GrantConsent(true);
    // A parameter text past the intake's limit makes the backend refuse the batch that holds it.
    EventBus::SharedApp(true, std::string(200, 'x'));
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds);
    EXPECT_EQ(IntakeCalls(), 1u);
    EXPECT_EQ(intake.KeptCount(), 0u) << "a refused batch is not sent again";
    EXPECT_TRUE(Stored(userId).empty());
    EventBus::SharedApp(true, "clipboard");
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds);
    EXPECT_EQ(IntakeCalls(), 2u);
    EXPECT_EQ(Stored(userId).size(), 1u);
}

TEST_F(AnalyticsBatchTest, WithdrawnConsentStopsTheSendingAndDropsWhatWaited) {
    backend.SignIn("player-one");
    GrantConsent(true);
    EventBus::AdEarnedReward("DefaultRewardedVideo");
    // Down, so that the first attempt fails and the event is still waiting when consent goes. That
    // attempt is the one call counted through the rest of the test.
    backend.Down = true;
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds);
    EXPECT_EQ(intake.KeptCount(), 1u);
    backend.Down = false;
    // Withdrawn in the privacy options: nothing kept, nothing sent, nothing new taken.
    GrantConsent(false);
    // Tells the service of the new answer, so that what the intake keeps is dropped.
    analytics.ProcessIABConsentString();
    EventBus::AdEarnedReward("DefaultRewardedVideo");
    // The longest retry wait passes, so a retry still pending would come due and show up in the
    // call count.
    Run(Platform::Backend::BackendAnalytics::LongestRetrySeconds);
    EXPECT_EQ(IntakeCalls(), 1u);
    EXPECT_EQ(intake.KeptCount(), 0u);
    // Withdrawn where the service does not hear of it: the gate before the batch still holds it back.
    GrantConsent(true);
    EventBus::AdEarnedReward("DefaultRewardedVideo");
    EXPECT_EQ(intake.KeptCount(), 1u);
    GrantConsent(false);
    // This time nothing tells the service, so the waiting event has to be gone once the batch is
    // due, again without a call.
    Run(Platform::Backend::BackendAnalytics::SendIntervalSeconds);
    EXPECT_EQ(IntakeCalls(), 1u);
    EXPECT_EQ(intake.KeptCount(), 0u);
}

} // namespace
