/*
 * Checks how an event milestone measures progress, compares it with its target and describes
 * itself. Most measures are read from the game state and the event state passed in, but the intro
 * milestone looks at the event states of the current run. Time is passed in as well, so no test
 * depends on the clock.
 */
#include "Model/EventGameStates/EventMilestone.h"
#include "AppController.h"
#include "Fakes/TestLanguage.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Model::EventGameStates::EventMilestone;
using Model::EventGameStates::EventMilestoneType;
using Model::EventGameStates::EventState;

constexpr int64_t Start = 1'700'000'000;

// Shared starting values: the level and soul spark figures sit in the game state, while damage and
// hits sit in the statistics of the event state.
class EventMilestoneTest : public testing::Test {
protected:
    EventMilestoneTest() {
        Game.StartTimestamp = Start;
        Game.MaxLevelReached = 180;
        Game.CollectedSoulballs = 40.0;
        Game.SoulballsBonus = 5.0;
        Event.GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
        Event.GameStatistics->TotalDamageDealt = 5e6;
        Event.GameStatistics->NumHits = 900;
    }

    // The member shares its name with the namespace Game. Name lookup before :: ignores variables,
    // so Game::Run and the like still resolve inside the tests.
    Game::GameState Game;
    EventState Event;
};

TEST_F(EventMilestoneTest, MeasuresAndTargets) {
    struct Case {
        const char* name;
        EventMilestoneType type;
        double target;
        bool withEvent;
        int64_t now;
        double value;
        bool reached;
    };
    using T = EventMilestoneType;
    // Days are whole elapsed days since the start: 259200 seconds are 3 x 86400, so one second
    // less still counts as 2. Reaching a target means value >= target, which is why 40 + 5 soul
    // sparks meet 45, and why 0 hits meet a target of 0 even without an event state.
    const std::vector<Case> cases = {
        {"one second short of three days", T::DaysPlayed, 3, false, Start + 259199, 2, false},
        {"three days", T::DaysPlayed, 3, false, Start + 259200, 3, true},
        {"level", T::MaxLevelReached, 175, false, Start, 180, true},
        {"level short", T::MaxLevelReached, 250, false, Start, 180, false},
        // The bonus soul sparks count with the collected ones.
        {"soul sparks", T::CollectedSoulsparks, 45, false, Start, 45, true},
        {"damage of the event", T::TotalDamageDealt, 1e6, true, Start, 5e6, true},
        {"damage without an event state", T::TotalDamageDealt, 1e6, false, Start, 0, false},
        {"hits", T::NumHits, 1000, true, Start, 900, false},
        {"hits without an event state", T::NumHits, 0, false, Start, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventMilestone milestone(c.type, c.target, nullptr);
        const EventState* event = c.withEvent ? &Event : nullptr;
        EXPECT_EQ(milestone.GetCurrentValue(event, &Game, c.now), c.value);
        EXPECT_EQ(milestone.IsReached(event, &Game, c.now), c.reached);
        // Without a game state nothing is measured or reached.
        EXPECT_EQ(milestone.GetCurrentValue(event, nullptr, c.now), 0.0);
        // This holds for the target of 0 too, so a missing game state is turned down outright and
        // not by comparing 0 with the target.
        EXPECT_FALSE(milestone.IsReached(event, nullptr, c.now));
    }
}

TEST_F(EventMilestoneTest, TheIntroCountsOnceARunOfItWasFinished) {
    // The measure is 0 or 1, so a target of 0.5 separates unfinished from finished.
    const EventMilestone finishedIntro(EventMilestoneType::HasFinishedIntroEvent, 0.5, nullptr);
    EXPECT_FALSE(finishedIntro.IsReached(nullptr, &Game, Start));

    // The root has to exist before the run begins, and the run before its event states can be
    // reached through Run::Root().
    AppController root;
    Game::Run::Begin(std::make_shared<Game::Persistence::Progress>());
    auto intro = std::make_shared<EventState>();
    intro->ConfigId = "intro_01";
    Game::Run::Root()->EventStates.push_back(intro);
    // Having the intro among the event states is not enough; the milestone is reached only once
    // its repeat count goes up.
    EXPECT_FALSE(finishedIntro.IsReached(nullptr, &Game, Start));
    intro->NumRepeats = 1;
    EXPECT_EQ(finishedIntro.GetCurrentValue(nullptr, &Game, Start), 1.0);
    EXPECT_TRUE(finishedIntro.IsReached(nullptr, &Game, Start));
}

TEST_F(EventMilestoneTest, DescriptionsByType) {
    Fakes::TestLanguage language({{"Events/MilestoneLevelReached", "Reach level {NUM}"},
                                  {"Events/MilestoneSoulsparks", "Collect {AMOUNT}"},
                                  {"Events/MilestoneDamageDealt", "Deal {AMOUNT}"},
                                  {"Events/MilestoneNumHits", "Hit {AMOUNT} times"},
                                  {"Events/MilestoneFinishedIntro", "Finish the intro"}});
    using T = EventMilestoneType;
    // Days played has no text of its own and gives an empty description. Soul sparks are cut to
    // whole numbers before formatting, so 12.7 reads as 12, and the hit count goes through the
    // damage format.
    const std::vector<std::pair<EventMilestone, std::string>> cases = {
        {{T::DaysPlayed, 3, nullptr}, ""},
        {{T::MaxLevelReached, 250, nullptr}, "Reach level 250"},
        {{T::CollectedSoulsparks, 12.7, nullptr}, "Collect " + Game::Format::Soulballs(12.0)},
        {{T::TotalDamageDealt, 2.5e9, nullptr}, "Deal " + Game::Format::Damage(2.5e9)},
        {{T::NumHits, 5000, nullptr}, "Hit " + Game::Format::Damage(5000) + " times"},
        {{T::HasFinishedIntroEvent, 0.5, nullptr}, "Finish the intro"},
    };
    for (const auto& [milestone, text] : cases) {
        EXPECT_EQ(milestone.Description(), text);
    }
}

TEST_F(EventMilestoneTest, AnUnknownTypeIsWarnedAboutAndNotReached) {
    std::vector<std::string> warnings;
    // The sink writes into a local vector by reference, so it must be removed before the test
    // ends.
    Platform::Log::SetSinkForTests([&](Platform::Log::LogType, std::string_view line) { warnings.emplace_back(line); });
    const EventMilestone unknown(static_cast<EventMilestoneType>(9), 0.0, nullptr);
    EXPECT_EQ(unknown.GetCurrentValue(&Event, &Game, Start), 0.0);
    // The warning is logged before the exception leaves, so it is still counted below.
    EXPECT_THROW(static_cast<void>(unknown.Description()), std::out_of_range);
    // Its measure reads 0, yet even a target of 0 (or below) is not reached.
    EXPECT_FALSE(unknown.IsReached(&Event, &Game, Start));
    EXPECT_FALSE(EventMilestone(static_cast<EventMilestoneType>(-1), -5.0, nullptr).IsReached(&Event, &Game, Start));
    Platform::Log::SetSinkForTests(nullptr);
    // One warning for each of the four calls: the value, the description and the two reach checks.
    // IsReached therefore warns just once per call.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "Unimplemented EventMilestoneType \"9\", can't check!");
    EXPECT_EQ(warnings[1], "Unimplemented EventMilestoneType \"9\", can't display Description!");
    EXPECT_EQ(warnings[2], "Unimplemented EventMilestoneType \"9\", can't check!");
}

} // namespace
