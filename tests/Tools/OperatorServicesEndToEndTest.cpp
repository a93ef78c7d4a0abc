// The operators' services against a real velmora-backend on a loopback port, played by velmora-sim: an operator
// starts a remote event and leaves a message with a gift, the player takes both by taps and claims the day's perk;
// the backend's clock moved past midnight gives the next day's perk, and only once.

#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Storage/AtomicFile.h"
#include "Server/BackendProcess.h"
#include "Service/DailyPerks/DailyPerkTables.h"
#include "Service/DailyPerks/DailyPerksRotation.h"
#include "TestOutput.h"
#include "Tools/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tools::ChildProcess;

// Shared by the simulator runs, through Installation(), and by this process, which opens the same
// saves in Read(). With differing keys the saves could not be read across the two.
constexpr const char* PlayerId = "operators-e2e-player-42";
constexpr const char* Key = "operators-e2e-key-0123456789abcd";
constexpr const char* Iv = "operators-e2e-iv";

std::filesystem::path ScriptFile(const std::string& name) {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" / name;
}

// The same player and cipher for each run, so that successive starts continue one account. The
// backend address is passed as an argument in Sim(), so its variable gets no value here.
std::vector<ChildProcess::EnvChange> Installation() {
    return {{"VELMORA_PLAYER_ID", PlayerId},
            {"VELMORA_SAVE_KEY", Key},
            {"VELMORA_SAVE_IV", Iv},
            {"VELMORA_BACKEND_URL", std::nullopt}};
}

// Gives an empty string when the session file cannot be read, is not JSON, or has no UserId
// string; the test asserts that the result is not empty before posting a message to it.
std::string UserIdIn(const std::filesystem::path& dataFolder) {
    std::string bytes;
    if (!Platform::ReadWholeFile(dataFolder / "cloud-session.json", bytes)) {
        return {};
    }
    const auto session = Platform::JsonValue::Parse(bytes);
    const Platform::JsonValue* id = session ? session->Find("UserId") : nullptr;
    return id != nullptr && id->IsString() ? *id->AsString() : std::string();
}

// One start of the game, from boot to exit. Without a script the run just lasts the given seconds,
// which is enough for signing in and receiving a perk but taps nothing.
ChildProcess::Result Sim(const std::filesystem::path& folder, const std::string& backendUrl,
                         const std::optional<std::filesystem::path>& script, double seconds) {
    std::vector<std::string> args{"--data-dir", folder.string(), "--backend",
                                  backendUrl,   "--seconds",     std::to_string(seconds)};
    if (script.has_value()) {
        args.insert(args.end(), {"--script", script->string()});
    }
    return ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"), args, Installation(), 300.0);
}

// The account as the data folder's save holds it.
struct Account {
    int premium = 0;
    // Stays at its defaults when the save holds no perks object.
    Game::Persistence::DailyPerks perks;
    std::vector<std::string> consumed;
};

// Boots and quits around the reading, so that the data folder is free again for the next simulator
// run. The values are copied out because the account must stay usable after the game has quit and
// later boots have loaded newer saves.
Account Read(Harness::GameHarness& game) {
    game.Boot();
    Account account;
    const auto& meta = Game::Persistence::MetaState::Instance;
    account.premium = meta->Premium;
    if (meta->DailyPerks != nullptr) {
        account.perks = *meta->DailyPerks;
    }
    account.consumed = meta->ConsumedAdminMessageIds;
    game.Quit();
    return account;
}

// Counts a missing reward or one of another type as 0, so the expected totals hold whatever kind
// of reward the perk tables give for a day.
int PremiumOf(const std::shared_ptr<Game::Reward>& reward) {
    return reward != nullptr && reward->RewardType == Game::RewardType::Premium ? reward->NumValueAsInt() : 0;
}

TEST(OperatorServicesEndToEndTest, AnEventAndAMessageAreTakenByTapsAndTheNextDaysPerkComesOnce) {
    ASSERT_TRUE(std::filesystem::exists(ScriptFile("remote-floaters.txt")));
    ASSERT_TRUE(std::filesystem::exists(ScriptFile("daily-perks.txt")));
    const std::filesystem::path root = TestOutput::Folder();
    // The simulator runs in its own process; this process needs the rotation as well, to work out
    // the expected rewards with GetDailyLoginReward.
    Service::DailyPerks::DailyPerksRotation::Initialize(Service::DailyPerks::DailyPerkTables::Load());
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    Harness::GameHarness game("OperatorServices", false);
    game.ConfigureTestCipher = false;
    const std::filesystem::path player = game.DataFolder();

    auto backend = std::make_unique<Server::BackendProcess>(root / "backend");
    ASSERT_TRUE(backend->Started()) << backend->Error();
    // Kept because the restarted backend is put on the same port.
    const int port = backend->Port();

    // A first start signs the player in (and brings day 1's perk).
    const ChildProcess::Result first = Sim(player, backend->Url(), std::nullopt, 5.0);
    ASSERT_EQ(first.status, 0) << first.err;
    // The id is known only after the first start has signed in, and the operator's message is
    // addressed to it.
    const std::string userId = UserIdIn(player);
    ASSERT_FALSE(userId.empty());
    const Account before = Read(game);
    EXPECT_TRUE(before.perks.HasNewDailyPerk);
    EXPECT_EQ(before.perks.NumberedDay, 1);

    // The operators: a festival announcement and double money for the next days, and a gift of 50 premium.
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // Both events run from an hour ago until three days ahead, 259,200 seconds. They are thus open
    // at once, and still open when the backend's clock is moved on by 86,400 seconds.
    const std::filesystem::path events = root / "events.json";
    ASSERT_TRUE(Platform::WriteFileAtomically(
        events, R"([{"Type":5,"StartServerTimestamp":)" + std::to_string(now - 3600) + R"(,"EndServerTimestamp":)" +
                    std::to_string(now + 3 * 86400) +
                    R"(,"Title":"Spark festival","Body":"Three days of festival.","ButtonText":"Nice!"},
                       {"Type":1,"DoubleValue":2,"StartServerTimestamp":)" +
                    std::to_string(now - 3600) + R"(,"EndServerTimestamp":)" + std::to_string(now + 3 * 86400) + "}]"));
    ASSERT_EQ(Server::RunAdmin(root / "backend", {}, {"events", "set", events.string()}), 0);
    std::string messageId;
    ASSERT_EQ(Server::RunAdmin(root / "backend", {},
                               {"message", "post", userId, "--title", "Thank you", "--body", "For playing early.",
                                "--reward", R"({"RewardType":1,"NumValue":50})"},
                               &messageId),
              0);
    // The captured output ends in a newline, while the id in the save has none; the comparison
    // with the consumed ids is exact.
    messageId.erase(std::remove(messageId.begin(), messageId.end(), '\n'), messageId.end());

    // The player takes the announcement, the message's gift and the day's perk by taps.
    const std::filesystem::path both = root / "operators-and-perk.txt";
    std::string text;
    std::string part;
    ASSERT_TRUE(Platform::ReadWholeFile(ScriptFile("remote-floaters.txt"), text));
    ASSERT_TRUE(Platform::ReadWholeFile(ScriptFile("daily-perks.txt"), part));
    // The newline between the parts keeps the last line of the first script from running into the
    // first line of the second.
    ASSERT_TRUE(Platform::WriteFileAtomically(both, text + "\n" + part));
    const ChildProcess::Result taps = Sim(player, backend->Url(), both, 20.0);
    ASSERT_EQ(taps.status, 0) << taps.err;
    const Account taken = Read(game);
    // If the account held 10 premium and day 1's perk were 5 premium, 65 would be expected: 10 +
    // 50 + 5. A gift paid twice would give 115 and fail.
    EXPECT_EQ(taken.premium,
              before.premium + 50 + PremiumOf(Service::DailyPerks::DailyPerksRotation::GetDailyLoginReward(1)))
        << "the gift once, and day 1's perk";
    EXPECT_EQ(taken.consumed, (std::vector<std::string>{messageId}));
    EXPECT_EQ(taken.perks.UnlockedDailyPerks, 1);
    EXPECT_FALSE(taken.perks.HasNewDailyPerk);

    // The backend's clock a day on: the next start gets day 2's perk and claims it by taps.
    ASSERT_TRUE(backend->Stop());
    backend = std::make_unique<Server::BackendProcess>(root / "backend",
                                                       std::vector<std::string>{"--clock-offset", "86400"}, port);
    ASSERT_TRUE(backend->Started()) << backend->Error();
    const ChildProcess::Result nextDay = Sim(player, backend->Url(), ScriptFile("daily-perks.txt"), 20.0);
    ASSERT_EQ(nextDay.status, 0) << nextDay.err;
    const Account second = Read(game);
    EXPECT_EQ(second.perks.NumberedDay, 2);
    EXPECT_EQ(second.perks.UnlockedDailyPerks, 2);
    // Only day 2's perk may be added to the earlier total. The message is still in the backend's
    // folder, so a second grant would show here as 50 too many.
    EXPECT_EQ(second.premium,
              taken.premium + PremiumOf(Service::DailyPerks::DailyPerksRotation::GetDailyLoginReward(2)))
        << "the message was not given again";

    // The same day again: no new perk, nothing more to claim.
    const ChildProcess::Result again = Sim(player, backend->Url(), std::nullopt, 20.0);
    ASSERT_EQ(again.status, 0) << again.err;
    const Account third = Read(game);
    EXPECT_FALSE(third.perks.HasNewDailyPerk);
    EXPECT_EQ(third.perks.NumberedDay, 2);
    EXPECT_EQ(third.perks.UnlockedDailyPerks, 2);
    // Environment variables belong to the whole process and would otherwise reach tests that run
    // after this one.
    unsetenv("VELMORA_SAVE_KEY");
    unsetenv("VELMORA_SAVE_IV");
}

} // namespace
