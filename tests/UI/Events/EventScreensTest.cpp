#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventStatusControllerImpl.h"
#include "Game/Events/EventsController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Service/TimeController.h"
#include "UI/Events/EventScreenTexts.h"
#include "UI/Events/EventWidgets.h"
#include "UI/Events/EventsPopup.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/ScreenPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::Events::EventStatus;
using Game::Events::EventTransitionType;
using Model::EventGameStates::EventState;
using UI::Events::EventScreenTexts;
using UI::Events::EventTransitionView;
using UI::Events::SwitchEventsButton;

std::string T(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

class EventScreensTest : public MainScreenPictureFixture {
protected:
    void SetUp() override {
        MainScreenPictureFixture::SetUp();
        Game::Run::Begin(Game::Persistence::Progress::GetInitialProgress());
        Game::Events::EventsController::Instance->Initialize();
        Game::Persistence::StateLoader::DefaultGameState()->MaxLevelReached = 175;
        Game::Events::EventStatusController::Instance->UpdateEventStates();
        Frame();
    }
    EventState& State(std::string_view configId) {
        for (const auto& state : Game::Persistence::StateLoader::EventStates()) {
            if (state->ConfigId == configId) {
                return *state;
            }
        }
        throw std::runtime_error("no state");
    }
    int64_t Now() { return Service::TimeController::Instance().GetServerTimestamp(); }
    void Save(const std::string& name) {
        const ScreenPicture picture = ScreenPicture::Of(*canvas);
        ASSERT_FALSE(picture.Empty());
        picture.Save(name);
    }
};

TEST(EventScreenTextsTest, RowsPerStatus) {
    struct Row {
        EventStatus status;
        bool anotherActive;
        std::string text;
        std::string button;
        bool shown;
        bool interactable;
    };
    const std::vector<Row> rows = {
        {EventStatus::Available, true, "Events/EventStatusAvailableAfterCurrentDone", "Main/ButtonStart", true, false},
        {EventStatus::Available, false, "Events/EventStatusAvailableNow", "Main/ButtonStart", true, true},
        {EventStatus::Active, false, "Events/EventStatusCurrentlyActive", "Main/ButtonShow", true, true},
        {EventStatus::PendingFinish, false, "Events/EventStatusPendingFinish", "Main/ButtonGetRewards", true, true},
        {EventStatus::Finished, false, "Events/EventStatusFinished", "", false, true},
        {EventStatus::WaitingForRepetition, false, "Events/EventStatusWaitingForRepetition", "", false, true},
        {EventStatus::Cleared, false, "Events/EventStatusCleared", "", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        EventState state;
        state.ConfigId = "intro_01";
        state.Status = row.status;
        const EventScreenTexts::RowLook look = EventScreenTexts::RowFor(state, row.anotherActive, true, 0);
        EXPECT_EQ(look.Description.substr(0, T(row.text).size()), T(row.text));
        EXPECT_EQ(look.ButtonTerm, row.button);
        EXPECT_EQ(look.ButtonShown, row.shown);
        EXPECT_EQ(look.ButtonInteractable, row.interactable);
    }
    using Group = EventScreenTexts::Group;
    const std::vector<std::pair<EventStatus, Group>> groups = {
        {EventStatus::NotUnlocked, Group::Soon}, {EventStatus::Available, Group::Available},
        {EventStatus::Active, Group::Active},    {EventStatus::PendingFinish, Group::Active},
        {EventStatus::Finished, Group::Soon},    {EventStatus::WaitingForRepetition, Group::Soon},
        {EventStatus::Cleared, Group::Past}};
    for (const auto& [status, group] : groups) {
        EXPECT_EQ(EventScreenTexts::GroupOf(status), group) << static_cast<int>(status);
    }
}

TEST(EventScreenTextsTest, DetailsStatusAndActionPerStatus) {
    struct Row {
        EventStatus status;
        bool isCurrent;
        bool pending;
        bool running;
        std::string statusTerm;
        std::string button;
        bool interactable;
    };
    const std::vector<Row> rows = {
        {EventStatus::NotUnlocked, false, false, false, "Events/EventStatusNotUnlocked", "Main/ButtonStart", false},
        {EventStatus::Available, false, false, false, "Events/EventStatusAvailableNow", "Main/ButtonStart", true},
        {EventStatus::Active, true, false, true, "Events/EventStatusCurrentlyActive", "Events/ButtonSwitchHome", true},
        {EventStatus::Active, false, false, false, "Events/EventStatusCurrentlyActive", "Events/ButtonSwitchToEvent",
         true},
        {EventStatus::PendingFinish, true, true, true, "Events/EventStatusPendingFinish", "Events/ButtonStashAndFinish",
         true},
        {EventStatus::PendingFinish, true, false, true, "Events/EventStatusFinished", "Events/ButtonFinish", true},
        {EventStatus::Finished, false, false, false, "Events/EventStatusFinished", "Events/ButtonFinish", true},
        {EventStatus::WaitingForRepetition, false, false, false, "Events/EventStatusWaitingForRepetition",
         "Main/ButtonStart", false},
        {EventStatus::Cleared, false, false, true, "Events/EventStatusCleared", "Events/ButtonClear", true},
        {EventStatus::Cleared, false, false, false, "Events/EventStatusCleared", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        EXPECT_EQ(EventScreenTexts::DetailsStatusTerm(row.status, row.pending), row.statusTerm);
        const auto look = EventScreenTexts::DetailsButton(row.status, row.isCurrent, row.pending, row.running);
        EXPECT_EQ(look.Term, row.button);
        EXPECT_EQ(look.Interactable, row.interactable);
    }
}

TEST(EventScreenTextsTest, TheButtonsBadgeRingAndCountdownWindow) {
    using Badge = SwitchEventsButton::Badge;
    using Ring = SwitchEventsButton::Ring;
    struct Row {
        bool hasCurrent, inEvent, toJoin;
        EventStatus status;
        bool leftTooLong, milestones;
        bool iconIsEvent;
        Badge badge;
        Ring ring;
    };
    const std::vector<Row> rows = {
        {false, false, false, EventStatus::NotUnlocked, false, false, false, Badge::None, Ring::None},
        {false, false, true, EventStatus::NotUnlocked, false, false, false, Badge::New, Ring::None},
        // Time running out comes before the milestones.
        {true, false, false, EventStatus::Active, true, true, false, Badge::Time, Ring::Negative},
        {true, true, false, EventStatus::Active, false, true, true, Badge::Milestone, Ring::Positive},
        {true, true, false, EventStatus::Active, false, false, true, Badge::OtherGame, Ring::None},
        {true, true, false, EventStatus::PendingFinish, true, true, true, Badge::OtherGame, Ring::None},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        const auto look =
            SwitchEventsButton::LookFor(r.hasCurrent, r.inEvent, r.toJoin, r.status, r.leftTooLong, r.milestones);
        EXPECT_EQ(look.IconIsEvent, r.iconIsEvent);
        EXPECT_EQ(look.BadgeShown, r.badge);
        EXPECT_EQ(look.RingShown, r.ring);
    }
    EXPECT_EQ(EventScreenTexts::Countdown(86400), std::nullopt);
    EXPECT_EQ(EventScreenTexts::Countdown(86399), Game::Format::Time(86399.0f));
    EXPECT_EQ(EventScreenTexts::Countdown(1), Game::Format::Time(1.0f));
    EXPECT_EQ(EventScreenTexts::Countdown(0), std::nullopt);
}

TEST(EventTransitionTimelineTest, TheStepsOfEachKindAndTheCardsMoves) {
    struct Row {
        EventTransitionType type;
        float mid;
        float end;
    };
    for (const Row& row : std::vector<Row>{{EventTransitionType::Start, 3.0f, 7.0f},
                                           {EventTransitionType::Switch, 2.5f, 3.25f},
                                           {EventTransitionType::Finish, 2.5f, 3.25f}}) {
        SCOPED_TRACE(static_cast<int>(row.type));
        EXPECT_FLOAT_EQ(EventTransitionView::MidTime(row.type), row.mid);
        EXPECT_FLOAT_EQ(EventTransitionView::EndTime(row.type), row.end);
    }
    // From home into the event the home card leaves to the left and the event comes in from the right; back home
    // the reverse.
    const auto into = [](float t) { return EventTransitionView::At(EventTransitionType::Switch, true, t); };
    const auto back = [](float t) { return EventTransitionView::At(EventTransitionType::Switch, false, t); };
    EXPECT_FLOAT_EQ(into(0.0f).LeftX, 0.0f);
    EXPECT_FLOAT_EQ(into(0.0f).RightX, 800.0f);
    EXPECT_FLOAT_EQ(into(2.5f).LeftX, -800.0f);
    EXPECT_FLOAT_EQ(into(2.5f).RightX, 0.0f);
    EXPECT_FLOAT_EQ(back(1.75f).LeftX, -800.0f);
    EXPECT_FLOAT_EQ(back(2.5f).LeftX, 0.0f);
    EXPECT_FLOAT_EQ(back(2.5f).RightX, 800.0f);
    EXPECT_FLOAT_EQ(into(1.0f).OverlayAlpha, 1.0f);
    EXPECT_FLOAT_EQ(EventTransitionView::At(EventTransitionType::Start, true, 2.5f).Reveal, 0.5f);
}

TEST_F(EventScreensTest, JoiningFromTheEventsPopupPlaysTheTransitionIntoTheEventsRun) {
    SwitchEventsButton* button = SwitchEventsButton::Instance;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->CurrentLook().BadgeShown, SwitchEventsButton::Badge::New);
    button->Button()->onClick.Invoke();
    UI::Events::EventsPopup* popup = UI::Events::EventsPopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsOnCurrentEventTab());
    // The available event under its header, the locked ones under the hidden "soon" header.
    EXPECT_EQ(popup->OverviewOrder(), (std::vector<std::string>{"Events/OverviewHeaderAvailable", "intro_01_0",
                                                                "early_0", "lotsa_0", "mid2_0"}));
    Frame();
    Save("events-popup.png");

    ASSERT_NE(popup->RowButton("intro_01"), nullptr);
    popup->RowButton("intro_01")->onClick.Invoke();
    UI::Events::EventDetailsPopup* details = UI::Events::EventDetailsPopup::Current();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->ActionButtonText()->Text(), Library::Loca::GetUpper("Main/ButtonStart"));
    details->ActionButton()->onClick.Invoke();
    EXPECT_EQ(State("intro_01").Status, EventStatus::Active);
    EXPECT_EQ(UI::Events::EventsPopup::Current(), nullptr);
    EXPECT_EQ(UI::Events::EventDetailsPopup::Current(), nullptr);
    EventTransitionView* transition = EventTransitionView::Current();
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->IsPlaying());
    // The home game runs until the middle of the transition.
    Run(2.5);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
    Save("transition-mid-way.png");
    Run(1.0);
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    EXPECT_EQ(*Game::GameState::Instance->EventId, "intro_01_0");
    // A second switch while it plays is refused.
    Game::Events::EventsController::Instance->SwitchToGameStateWithId("default", EventTransitionType::Switch, nullptr,
                                                                      false);
    Run(4.0);
    EXPECT_FALSE(transition->IsPlaying());
    EXPECT_TRUE(Game::GameState::Instance->IsEvent());
    Save("event-hud.png");
    const int64_t left = State("intro_01").EndTimestamp() - Now();
    EXPECT_GE(left, 14400 - 10);
    ASSERT_NE(button->CountdownText(), nullptr);
    EXPECT_EQ(button->CountdownText()->GetGameObject().ActiveSelf(), left <= 86399);
}

TEST_F(EventScreensTest, ClosingTheDetailsOfAnEndedEventFinishesItAndCollectsAtHome) {
    EventState& intro = State("intro_01");
    Game::Events::EventsController::Instance->StartNewEventGameState(intro);
    Run(8.0);
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    Game::GameState::Instance->MaxLevelReached = 130; // two milestones reached, none collected
    const size_t homeRewards = Game::Persistence::StateLoader::DefaultGameState()->UncollectedRewards.size();
    intro.StartTimestamp -= 20000;
    Game::Events::EventStatusController::Instance->UpdateEventStates();
    ASSERT_EQ(intro.Status, EventStatus::PendingFinish);
    Run(0.5);
    // The notice of the ended event leads to its details; closed by the back key it leads there all the same.
    ui->OnBackButton();
    Run(0.2);
    UI::Events::EventDetailsPopup* details = UI::Events::EventDetailsPopup::Current();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->ActionButtonText()->Text(), Library::Loca::GetUpper("Events/ButtonStashAndFinish"));
    Save("details-popup.png");
    details->Hide();
    EXPECT_EQ(intro.NumRepeats, 1);
    EXPECT_EQ(intro.RewardedMilestones, (std::vector<int>{0, 1}));
    EXPECT_EQ(Game::Persistence::StateLoader::DefaultGameState()->UncollectedRewards.size(), homeRewards + 2);
    Run(4.0);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
}

} // namespace
