/*
 * Checks that the row of remote floaters follows its four sources: active boosts, admin messages,
 * remote events and daily perks. The tests change a source, announce the change through the event
 * bus, the event controller or a direct call, and then compare the floaters listed by the
 * controller. Taps are judged by the popups they queue or the call they leave in the environment's
 * UI. The fixture puts its own boost and event controllers in place before it creates the floater
 * controller.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/TimeController.h"
#include "UI/Floater/RemoteFloatersController.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Service::Admin::AdminMessage;
using Service::RemoteEvents::RemoteEvent;
using Service::RemoteEvents::RemoteEventType;
using UI::Floater::RemoteFloater;
using UI::Floater::RemoteFloatersController;

class RemoteFloatersTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The expected countdown text is built with Format::Time, so formatting is set up first.
        Game::Format::Initialize();
        env.Install(Game::BoostController::Instance, &boosts);
        env.Install(Service::RemoteEvents::RemoteEventController::Instance, &events);
        Platform::GameObject& canvas = Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen").GetGameObject();
        row = &UI::UiBuild::Stretched(canvas, "RemoteFloaters").GetGameObject();
        UI::UIController::SceneRefs refs;
        refs.genericPopup = &UI::GenericPopupV2::GenericPopupView::Create(canvas);
        env.Ui.SetSceneRefs(refs);
        // The parent row is handed over in the callback on the new component, before the first
        // frame runs.
        controller = &canvas.AddComponentPrepared<RemoteFloatersController>(
            [this](RemoteFloatersController& made) { made.SetFloatersParent(*row); });
        Frame();
    }

    // The object names tell the sources apart, such as "DailyPerks" or "Boost" followed by the
    // type's number, and they come in the controller's order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const RemoteFloater* floater : controller->Floaters()) {
            names.push_back(floater->GetGameObject().Name());
        }
        return names;
    }
    // The event comes last, so that listeners find the boost active and its effects already
    // updated.
    void Boost(Game::BoostType type) {
        boosts.ActivateBoost(type);
        boosts.UpdateBoostEffects();
        EventBus::BoostsChanged();
    }
    // The title carries markup around the id, the same form that the PlainTitle check uses.
    static AdminMessage Message(const std::string& id) {
        AdminMessage message;
        message.Id = id;
        message.Title = "Hello <b>" + id + "</b>";
        return message;
    }
    // Starting at 0 means the event has long begun at any current time, so its end alone decides
    // whether it is running.
    static RemoteEvent Event(RemoteEventType type, int64_t end) {
        RemoteEvent event;
        event.Type = type;
        event.StartServerTimestamp = 0;
        event.EndServerTimestamp = end;
        event.DoubleValue = 2.0;
        event.Title = "Weekend";
        event.Body = "Double money all weekend.";
        return event;
    }

    Fakes::GameTestEnvironment env;
    Game::BoostController boosts;
    Service::RemoteEvents::RemoteEventController events;
    Platform::GameObject* row = nullptr;
    RemoteFloatersController* controller = nullptr;
};

TEST_F(RemoteFloatersTest, BoostsGetOneCountingFloaterPerShownTypeUntilTheyEnd) {
    Boost(Game::BoostType::DamageTimesTwo);
    // The repeated boost must share the first one's floater, and the two other types must get
    // none, which leaves a single name out of four activations.
    Boost(Game::BoostType::DamageTimesTwo);
    Boost(Game::BoostType::AutoCollect);
    Boost(Game::BoostType::SpeedUp);
    const std::string damage = "Boost" + std::to_string(static_cast<int>(Game::BoostType::DamageTimesTwo));
    ASSERT_EQ(Names(), (std::vector<std::string>{damage}));
    Frame();
    EXPECT_FALSE(controller->Floaters()[0]->TimerText()->Text().empty()) << "a countdown runs";

    // Ends the boosts by emptying the stored list, then refreshes in the same order as Boost does.
    env.State().ActiveBoosts.clear();
    boosts.UpdateBoostEffects();
    EventBus::BoostsChanged();
    EXPECT_TRUE(Names().empty());
}

TEST_F(RemoteFloatersTest, AdminMessagesFollowTheServicesListByIdAndATapOpensTheMessage) {
    controller->OnAdminMessagesUpdated({{"a", Message("a")}, {"b", Message("b")}});
    ASSERT_EQ(controller->Floaters().size(), 2u);
    // The map is sorted by id, so index 1 holds message b. Its pointer is kept to prove below that
    // the floater survives and is not built anew.
    RemoteFloater* kept = controller->Floaters()[1];
    ASSERT_EQ(kept->AdminMessage()->Id, "b");

    // The whole list is passed on every update, so leaving out a is what removes its floater.
    controller->OnAdminMessagesUpdated({{"b", Message("b")}});
    ASSERT_EQ(controller->Floaters().size(), 1u);
    EXPECT_EQ(controller->Floaters()[0], kept) << "the message still listed keeps its floater";
    controller->OnAdminMessagesUpdated({{"b", Message("b")}});
    EXPECT_EQ(controller->Floaters().size(), 1u) << "a known id adds nothing";

    const std::size_t queued = env.Ui.QueuedGenericPopupCount();
    kept->OnTap();
    EXPECT_EQ(env.Ui.QueuedGenericPopupCount(), queued + 1);
    EXPECT_EQ(controller->Floaters().size(), 1u) << "a tap never removes the floater";
    // The markup must be gone from the title that is shown.
    EXPECT_EQ(RemoteFloater::PlainTitle("Hello <b>b</b>").find('<'), std::string::npos);
    EXPECT_EQ(RemoteFloater::ButtonLabel("Ok"), "OK") << "a default that is no term shows itself";
}

TEST_F(RemoteFloatersTest, RemoteEventsGetAFloaterEachAnnouncementsOpenTheirNoticeAndExpiriesRemoveThem) {
    const int64_t now = Service::TimeController::Instance().GetServerTimestamp();
    // The floaters appear without a call to the floater controller. The announcement is given
    // second but ends first, which makes the order in the row checkable.
    events.Initialize(
        {Event(RemoteEventType::MoneyEarned, now + 7200), Event(RemoteEventType::AnnouncementOnly, now + 100)});
    ASSERT_EQ(controller->Floaters().size(), 2u);
    Frame();
    RemoteFloater* money = nullptr;
    RemoteFloater* notice = nullptr;
    // Sorts the two by event type, so the test does not depend on their order in the controller's
    // list.
    for (RemoteFloater* floater : controller->Floaters()) {
        (floater->RemoteEvent()->Type == RemoteEventType::MoneyEarned ? money : notice) = floater;
    }
    ASSERT_TRUE(money != nullptr && notice != nullptr);
    EXPECT_EQ(notice->TimerText()->Text(), "");
    EXPECT_EQ(money->TimerText()->Text(), Game::Format::Time(7200.0f));
    EXPECT_EQ(notice->GetGameObject().SiblingIndex(), 0u) << "the event ending soonest stands first";

    const std::size_t queued = env.Ui.QueuedGenericPopupCount();
    money->OnTap();
    EXPECT_EQ(env.Ui.QueuedGenericPopupCount(), queued) << "an effect's floater only counts down";
    notice->OnTap();
    EXPECT_EQ(env.Ui.QueuedGenericPopupCount(), queued + 1);

    // This is one second past the announcement's end at now + 100 and far from the other's at now
    // + 7200, so exactly one floater goes.
    events.ProcessExpiries(now + 101);
    ASSERT_EQ(controller->Floaters().size(), 1u);
    EXPECT_EQ(controller->Floaters()[0], money);
    events.ProcessEvents(now + 101);
    EXPECT_EQ(controller->Floaters().size(), 1u) << "an event already shown gets no second floater";
}

TEST_F(RemoteFloatersTest, AClaimablePerkGetsOneFloaterThatOpensTheDailyPerksAndGoesWhenNoneIsLeft) {
    auto& perks = env.Meta().DailyPerks;
    // perks refers to the pointer inside the meta state, so this assignment replaces the perks
    // that the game itself reads.
    perks = std::make_shared<Game::Persistence::DailyPerks>();
    struct Case {
        bool login;
        bool premium;
        int tickets;
        bool floater;
    };
    // A login perk is enough alone, while a premium perk also needs a ticket: with 0 tickets there
    // is no floater, with 1 there is. Tickets without a perk give nothing, as the last case shows
    // with 3.
    for (const Case c : {Case{true, false, 0, true}, Case{false, true, 0, false}, Case{false, true, 1, true},
                         Case{true, true, 2, true}, Case{false, false, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.login) + std::to_string(c.premium) + std::to_string(c.tickets));
        perks->HasNewDailyPerk = c.login;
        perks->HasNewPremiumPerk = c.premium;
        perks->NumPremiumPerkTickets = c.tickets;
        EventBus::DailyPerksUpdated();
        // The repeated notice must neither add a second floater nor bring back a removed one.
        EventBus::DailyPerksUpdated();
        EXPECT_EQ(Names(), c.floater ? std::vector<std::string>{"DailyPerks"} : std::vector<std::string>{});
        EXPECT_EQ(controller->DailyPerkFloater() != nullptr, c.floater);
    }
    // The last case left no floater, so a new login perk has to create the one that is tapped
    // here.
    perks->HasNewDailyPerk = true;
    EventBus::DailyPerksUpdated();
    controller->DailyPerkFloater()->OnTap();
    EXPECT_EQ(env.Ui.Calls.back(), "ShowDailyPerksPopup");
}

} // namespace
