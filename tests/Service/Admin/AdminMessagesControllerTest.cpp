#include "Backend/Admin.h"
#include "Backend/SqliteStorage.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Reward.h"
#include "Service/Admin/AdminMessagesControllerImpl.h"
#include "Service/CloudFunctionsImpl.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Service::Admin::AdminMessage;
using Service::Admin::AdminMessagesControllerImpl;

class AdminMessagesControllerTest : public ::testing::Test {
protected:
    AdminMessagesControllerTest() {
        env.Install(Service::CloudFunctions::Instance, &functions);
        userId = backend.SignIn("player-1");
        EventBus::OnAdminMessagesUpdated.Add(
            this, [this](const std::map<std::string, AdminMessage>& messages) { shown = messages.size(); });
    }
    ~AdminMessagesControllerTest() override { EventBus::OnAdminMessagesUpdated.Remove(this); }

    std::string Post(const std::string& rewardJson) {
        Backend::SqliteStorage storage(folder / "backend" / Backend::SqliteStorage::FileName);
        Backend::Admin::Message message;
        message.Title = "A gift";
        message.Body = "For the players of the first hour.";
        message.Type = rewardJson.empty() ? 0 : 1;
        message.RewardModelJson = rewardJson;
        std::string id;
        EXPECT_EQ(Backend::Admin(storage).PostMessage(userId, message, id), "");
        return id;
    }
    // The signed-in state reaches the controller, which fetches.
    void SignIn(AdminMessagesControllerImpl& controller) {
        controller.OnAuthStateChanged(nullptr, true);
        backend.Pump();
    }
    // The reward ceremony applies what it is given.
    void LandCeremonies() {
        for (auto& ceremony : env.Ui.Ceremonies) {
            if (ceremony.Reward != nullptr && !ceremony.Reward->IsApplied()) {
                ceremony.Reward->Apply();
            }
        }
    }
    void FailReadMarks(bool fail) {
        backend.Override =
            [fail](
                const Platform::Backend::BackendRequest& request) -> std::optional<Platform::Backend::BackendResponse> {
            if (fail && request.Path == "/v1/functions/setAdminMessageRead") {
                Platform::Backend::BackendResponse unavailable;
                unavailable.Status = 503;
                unavailable.Body = R"({"error":{"status":"UNAVAILABLE","message":"try later"}})";
                return unavailable;
            }
            return std::nullopt;
        };
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend backend{folder, "device"};
    Service::CloudFunctionsImpl functions{backend.Functions};
    std::string userId;
    std::size_t shown = 0;
};

// One gift of an admin message: what the operator posts and what the player has once it is given.
struct GiftCase {
    const char* name;
    const char* rewardJson;
    // Premium and perk tickets the gift adds.
    int premium;
    int tickets;
    // Given as the starter bundle's purchase, with its purchase ceremony.
    bool starterBundle;
};

class AdminMessageGiftTest : public AdminMessagesControllerTest, public ::testing::WithParamInterface<GiftCase> {
protected:
    std::size_t CeremoniesShown() const { return env.Ui.Ceremonies.size() + env.Ui.PurchaseCeremonies.size(); }
};

TEST_P(AdminMessageGiftTest, TheGiftIsGivenOnceThroughAFailedReadMarkASecondTapAndARestart) {
    const GiftCase& c = GetParam();
    const std::string id = Post(c.rewardJson);
    const int premiumBefore = env.Meta().Premium;
    const int ticketsBefore = env.Meta().DailyPerks->NumPremiumPerkTickets;
    auto controller = std::make_unique<AdminMessagesControllerImpl>();
    SignIn(*controller);
    ASSERT_EQ(controller->Messages().size(), 1u);
    const AdminMessage message = controller->Messages().begin()->second;
    EXPECT_EQ(message.Id, id);

    // The read mark fails: the message stays, its gift is given once.
    FailReadMarks(true);
    controller->OnButtonClicked(message);
    backend.Pump();
    ASSERT_EQ(CeremoniesShown(), 1u);
    LandCeremonies();
    EXPECT_EQ(env.Meta().Premium, premiumBefore + c.premium);
    EXPECT_EQ(env.Meta().DailyPerks->NumPremiumPerkTickets, ticketsBefore + c.tickets);
    EXPECT_EQ(env.Meta().HasPurchasedStarterBundle, c.starterBundle);
    if (c.starterBundle) {
        EXPECT_EQ(env.Ui.PurchaseCeremonies, std::vector<std::string>{std::string(
                                                 Service::InAppPurchases::IapShopConfig::StarterBundleProductId)});
    }
    EXPECT_EQ(controller->Messages().size(), 1u) << "kept until the backend confirms it read";

    // A second tap on the floater that is still there gives nothing.
    controller->OnButtonClicked(message);
    backend.Pump();
    EXPECT_EQ(CeremoniesShown(), 1u);

    // A restart: the account comes back from its save, the message from the backend; it is not shown again,
    // its read mark is sent again and lands now.
    Game::Persistence::Progress progress;
    progress.DefaultGameState = Game::GameState::Instance;
    progress.MetaState = Game::Persistence::MetaState::Instance;
    const std::string saved = Game::Persistence::ProgressJson::Write(progress);
    auto restored = Game::Persistence::ProgressJson::Read(saved);
    ASSERT_NE(restored, nullptr);
    Game::Persistence::MetaState::Instance = restored->MetaState;
    controller.reset();
    FailReadMarks(false);
    controller = std::make_unique<AdminMessagesControllerImpl>();
    SignIn(*controller);
    EXPECT_TRUE(controller->Messages().empty());
    EXPECT_EQ(shown, 0u);
    EXPECT_EQ(CeremoniesShown(), 1u);
    EXPECT_EQ(env.Meta().Premium, premiumBefore + c.premium);

    // The backend has it read: the next fetch brings nothing.
    SignIn(*controller);
    EXPECT_TRUE(controller->Messages().empty());
    const auto& consumed = Game::Persistence::MetaState::Instance->ConsumedAdminMessageIds;
    EXPECT_NE(std::find(consumed.begin(), consumed.end(), id), consumed.end());
}

INSTANTIATE_TEST_SUITE_P(Gifts, AdminMessageGiftTest,
                         ::testing::Values(GiftCase{"Premium", R"({"RewardType":1,"NumValue":50})", 50, 0, false},
                                           // The built-in bundle whatever the remote catalogue sells: 15000 premium and
                                           // 10 perk tickets among its fragments and items.
                                           GiftCase{"StarterBundle", R"({"RewardType":19})", 15000, 10, true}),
                         [](const ::testing::TestParamInfo<GiftCase>& param) { return std::string(param.param.name); });

TEST_F(AdminMessagesControllerTest, ATextMessageGrantsNothingAndGoesOnceTheBackendHasItRead) {
    Post("");
    AdminMessagesControllerImpl controller;
    SignIn(controller);
    ASSERT_EQ(controller.Messages().size(), 1u);
    controller.OnButtonClicked(controller.Messages().begin()->second);
    backend.Pump();
    EXPECT_TRUE(env.Ui.Ceremonies.empty());
    EXPECT_TRUE(controller.Messages().empty());
    EXPECT_EQ(shown, 0u);
}

} // namespace
