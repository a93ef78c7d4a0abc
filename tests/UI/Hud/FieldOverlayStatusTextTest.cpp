/*
 * Checks the status line over the field by sending hub events and reading the label's text. The
 * screen is built once per test, and the line and its controller are looked up in the scene and
 * kept as pointers. Merge and final-spurt statuses arrive as numbers in the events, while boost
 * end times and the active random boost are written into the state before the event that makes the
 * line look at them. Every change is followed by a short Run before the text is read.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/BoostEffectType.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Events/EventStatus.h"
#include "Game/Events/EventsController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "UI/FieldOverlayStatusTextController.h"
#include "UI/MainScreen.h"
#include "UI/UiFixture.h"

#include <string>
#include <vector>

namespace {

class FieldOverlayStatusTextTest : public UiFixture {
protected:
    // The boost controller is installed as the shared instance before the main screen is built, so
    // the screen's parts find this one, and the frame runs before the lookups. The scene owns both
    // objects found here; the fixture only points to them.
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        env.Install(Game::BoostController::Instance, &boosts);
        root.BuildMainScreen(GetScene());
        Frame();
        status = GetScene().Find("MainScreen/FieldStatus")->GetComponent<UI::FieldOverlayStatusTextController>();
        line = GetScene().Find("MainScreen/FieldStatus/Text");
    }
    // Returns the raw text with its markup, so expected strings must include the smallcaps tag.
    std::string Shown() const { return line->GetComponent<Platform::Ui::Label>()->Text(); }

    Fakes::GameTestEnvironment env;
    Game::BoostController boosts;
    UI::FieldOverlayStatusTextController* status = nullptr;
    Platform::GameObject* line = nullptr;
};

TEST_F(FieldOverlayStatusTextTest, HomeGameWithNothingSpecialShowsNothing) {
    // The event makes the line look at the boosts, so it stays hidden because there is nothing to
    // tell and not because nothing happened.
    EventBus::BoostsChanged();
    Run(0.5);
    EXPECT_FALSE(status->IsShown());
    EXPECT_FALSE(line->ActiveSelf());
}

TEST_F(FieldOverlayStatusTextTest, LinesFollowTheHubStatuses) {
    EventBus::AutoMergeStatusChanged(1);
    Run(0.2);
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(Shown(), "<smallcaps>Merging...");

    // The two statuses are kept apart: a second one adds a line below the first, and the tag
    // stands once at the start of the whole text.
    EventBus::SuddenDeathStatusChanged(1);
    Run(0.2);
    EXPECT_EQ(Shown(), "<smallcaps>Merging...\nFinal spurt!");

    // A value of -1 ends a status. The spurt line moves up and now carries the tag.
    EventBus::AutoMergeStatusChanged(-1);
    Run(0.2);
    EXPECT_EQ(Shown(), "<smallcaps>Final spurt!");

    // The override boost and the frenzy item both run: the longer one counts.
    const int64_t now = Fakes::GameTestEnvironment::Now;
    // One boost ends 30 s from now and the other 75 s from now, so the line must show Time(75).
    env.State().ActiveBoosts.push_back({Game::BoostType::SuddenDeathOverride, now + 30});
    env.State().ActiveBoosts.push_back({Game::BoostType::ItemFrenzySpurt, now + 75});
    Game::BoostController::Instance->SuddenDeathOverride = true;
    EventBus::SuddenDeathStatusChanged(2);
    Run(0.2);
    EXPECT_EQ(Shown(), "<smallcaps>Frenzy spurt: " + Game::Format::Time(75.0f));

    // Both boosts are still in the list and the override flag is still set, so the line goes
    // because of the status alone.
    EventBus::SuddenDeathStatusChanged(-1);
    Run(0.2);
    EXPECT_FALSE(line->ActiveSelf());
    EXPECT_FALSE(status->IsShown());
}

TEST_F(FieldOverlayStatusTextTest, ARandomBoostEventNamesTheBoostInForce) {
    Game::Run::Begin(Game::Persistence::Progress::GetInitialProgress());
    Game::Events::EventsController::Instance->Initialize();
    auto lotsa = std::make_shared<Model::EventGameStates::EventState>();
    lotsa->ConfigId = "lotsa";
    lotsa->Status = Game::Events::EventStatus::Active;
    auto run = Game::GameState::GetInitialGameState();
    // The run names its event by id and the event holds the run. Both links and the entry in the
    // state list are made before the switch, so the event can be found once the run is current.
    run->EventId = lotsa->Id();
    lotsa->GameState = run;
    Game::Persistence::StateLoader::EventStates().push_back(lotsa);
    const auto& pool = *lotsa->Config()->RandomizedBoostEffectTypes;
    // The loop below reads pool[0] and pool[1]; the assertion ends the test before a shorter pool
    // is read past its end.
    ASSERT_GE(pool.size(), 2u);
    Game::Run::Switch(run);
    EventBus::GameStateSwitched();
    Run(0.2);
    EXPECT_TRUE(line->ActiveSelf()) << "a random-boost event always has its line";
    EXPECT_EQ(Shown().find(Game::BoostTypeExtensions::GetBoostModel(pool[0])->Title()), std::string::npos);

    // Two effects in turn show that the title follows a change and is not just set once.
    for (const Game::BoostEffectType effect : {pool[0], pool[1]}) {
        const std::string title = Game::BoostTypeExtensions::GetBoostModel(effect)->Title();
        SCOPED_TRACE(title);
        lotsa->ActiveRandomizedBoostEffectType = static_cast<int>(effect);
        EventBus::BoostsChanged();
        Run(0.2);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check; more text may follow the title.
        EXPECT_EQ(Shown().rfind("<smallcaps>" + title, 0), 0u) << Shown();
    }
}

} // namespace
