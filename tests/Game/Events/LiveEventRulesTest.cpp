/*
 * Checks the live events from their configuration to a whole play-through. The configuration tests
 * pin the four events with their times, milestones and texts. The status tests prepare a state,
 * run one pass at a chosen time and look at the status that follows. The milestone tests cover
 * announcing, collecting and saving rewards, and the switch tests move between the home game and
 * an event's run. Most of them build on the fixture's Pass and Join, where Join only fills in a
 * state; tests that need the run to be played also set the current event and switch to it, in that
 * order.
 */
#include "EventFixture.h"
#include "Game/BoostEffectType.h"
#include "Game/Events/EventConfigControllerImpl.h"
#include "Game/Events/EventMilestonesController.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Game/Format.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Reward.h"
#include "Game/Tutorial/FTUEController.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Service/InAppPurchases/IapControllerImpl.h"
#include "Service/InAppPurchases/StandInStore.h"
#include "TestOutput.h"

#include <algorithm>
#include <functional>

using Game::RewardType;
using Game::Events::EventStatus;
using Model::EventGameStates::EventMilestoneType;

namespace {

// Throws for an unknown id, so a mistyped id fails the test with its name and not through a null
// pointer.
const Model::EventGameStates::EventConfiguration& Config(std::string_view id) {
    const auto* config = Game::Events::EventConfigController::Instance->Get(id);
    if (config == nullptr) {
        throw std::runtime_error("no configuration " + std::string(id));
    }
    return *config;
}

// Gives "type:amount", with ":id" added when the first parameter holds a string. The early event's
// start money reads "0:1000000", and three boost items read as their type number, then
// ":3:ItemGhostSpark".
std::string RewardText(const Game::Reward& reward) {
    std::string text =
        std::to_string(static_cast<int>(reward.RewardType)) + ":" + std::to_string(reward.NumValueAsInt());
    if (const auto* id = std::get_if<std::string>(&reward.ParameterOne)) {
        text += ":" + *id;
    }
    return text;
}

} // namespace

using LiveEventConfigTest = EventFixture;

TEST_F(LiveEventConfigTest, TheFourEventsAndTheirMilestones) {
    struct Row {
        std::string id;
        int64_t duration;
        int64_t cooldown;
        std::vector<std::string> milestones; // type:target -> reward
        bool suppressGifts;
        std::string theme;
    };
    // The type numbers are taken from the enum here and below, so the expected texts stay right
    // when its values are renumbered. P(50) is the number of Premium followed by ":50".
    const auto P = [](int n) {
        return std::to_string(static_cast<int>(RewardType::Premium)) + ":" + std::to_string(n);
    };
    const std::string Level = std::to_string(static_cast<int>(RewardType::LevelTheme));
    const std::string Item = std::to_string(static_cast<int>(RewardType::BoostItem));
    const std::string Ticket = std::to_string(static_cast<int>(RewardType::PremiumPerkTicket));
    const std::vector<Row> rows = {
        {"intro_01",
         14400,
         86400,
         {"1:50=" + P(50), "1:125=" + Item + ":3:ItemDamageTimesTwo", "1:200=" + Level + ":1:eventIntroReward",
          "1:250=" + P(300)},
         false,
         "eventIntro"},
        {"early",
         86400,
         86400,
         {"1:150=" + P(25), "1:250=" + P(50), "1:300=" + Item + ":3:ItemGhostSpark",
          "1:350=" + Level + ":1:eventEarlyReward", "1:425=" + P(500)},
         false,
         "eventEarly"},
        {"lotsa",
         450,
         1,
         {"1:50=" + P(100), "1:70=" + Ticket + ":3", "1:90=" + P(500), "1:110=" + Level + ":1:eventLotsaReward"},
         true,
         "eventLotsaSquares"},
        {"mid2",
         1200,
         86400,
         {"4:50000=" + P(50), "4:90000=" + P(100), "4:120000=" + Level + ":1:eventMid2Reward",
          "4:140000=" + Ticket + ":3"},
         false,
         "eventMid2"},
    };
    const auto& all = Game::Events::EventConfigController::Instance->GetAll();
    // Stops on a different size, because the loop reads both lists with one index. The order of
    // the events is checked along with their content.
    ASSERT_EQ(all.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const auto& config = all[i];
        EXPECT_EQ(config.Id, rows[i].id);
        EXPECT_EQ(config.DurationSeconds, rows[i].duration);
        EXPECT_EQ(config.RepeatCooldownSeconds, rows[i].cooldown);
        // One expected flag covers both ways of suppressing gifts: they are on together for lotsa
        // and off together for the others.
        EXPECT_EQ(config.SuppressRandomGifts, rows[i].suppressGifts);
        EXPECT_EQ(config.SuppressGiftObstacles, rows[i].suppressGifts);
        EXPECT_EQ(config.ThemeProgression, std::vector<std::string>{rows[i].theme});
        std::vector<std::string> milestones;
        for (const auto& m : config.Milestones) {
            ASSERT_NE(m.Reward, nullptr);
            // An uncollected milestone reward goes home when its event ends.
            EXPECT_TRUE(m.Reward->IsIapReward);
            // The target is cut to a whole number so that it prints without decimals: type 1 with
            // target 50 starts as "1:50=".
            milestones.push_back(std::to_string(static_cast<int>(m.Type)) + ":" +
                                 std::to_string(static_cast<int64_t>(m.NumValue)) + "=" + RewardText(*m.Reward));
        }
        EXPECT_EQ(milestones, rows[i].milestones);
        EXPECT_FALSE(config.DisplayName().empty());
        // The name must be a text and not the bare localization term.
        EXPECT_NE(config.DisplayName(), "EventConfig/Event" + config.Id + "Title");
    }
    EXPECT_EQ(Game::Events::EventConfigController::Instance->Get("nope"), nullptr);
    ASSERT_TRUE(Config("lotsa").RandomizedBoostEffectTypes.has_value());
    EXPECT_EQ(Config("lotsa").RandomizedBoostEffectTypes->size(), 6u);
    // Having no start rewards at all differs from having an empty list of them, and the
    // description below depends on which it is.
    EXPECT_FALSE(Config("lotsa").StartRewards.has_value());
    EXPECT_EQ(RewardText(*Config("early").StartRewards->at(0)), "0:1000000");
}

TEST_F(LiveEventConfigTest, DescriptionsNameDurationSpecialsAndRepeat) {
    // Counts each place where part begins. The search goes on one character after a hit, so
    // overlapping hits would count too; "aa" is found twice in "aaa".
    const auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    // A missing term makes value() throw, so the test cannot go on with an empty search text,
    // which would be found everywhere.
    const std::string specials = Library::Loca::Get("EventConfig/EventDescSpecials").value();
    const std::string immediately = Library::Loca::Get("EventConfig/EventDescRepeatableImmediately").value();
    const std::string randomized = Library::Loca::Get("EventConfig/EventDescRandomizedBoosts").value();
    const std::string intro = Config("intro_01").Description;
    const std::string lotsa = Config("lotsa").Description;
    EXPECT_NE(intro.find(Library::Loca::Get("EventConfig/Eventintro_01Desc").value()), std::string::npos);
    // An empty start-reward list still opens the specials, with its one boost line and no reward line.
    EXPECT_EQ(count(intro, specials), 1u);
    // Each detail line holds this position tag once, so counting the tag counts the lines.
    EXPECT_EQ(count(intro, "<pos=40%>"), 3u); // duration, one boost, repeat
    EXPECT_EQ(intro.find(immediately), std::string::npos);
    // Lotsa: only the randomized line among the specials, and repeatable at once.
    EXPECT_EQ(count(lotsa, "<pos=40%>"), 3u); // duration, randomized, repeat
    EXPECT_NE(lotsa.find(randomized), std::string::npos);
    EXPECT_NE(lotsa.find(immediately), std::string::npos);
    // The start money has to appear in the form the game itself uses for amounts, so the expected
    // text comes from the same formatter.
    EXPECT_NE(Config("early").Description.find(Game::Format::LongMoneyWithIcon(1000000)), std::string::npos);
}

TEST_F(LiveEventConfigTest, AnEventWithoutArtOfItsOwnWearsTheDefault) {
    const auto* configs = Game::Events::EventConfigController::Instance;
    ASSERT_NE(configs->GetVisualModel("lotsa"), nullptr);
    EXPECT_EQ(configs->GetVisualModel("lotsa")->EventConfigId, "lotsa");
    // Unlike Get, which returns null for an unknown id, the lookup of a visual model still answers
    // with one.
    ASSERT_NE(configs->GetVisualModel("unknown"), nullptr);
    EXPECT_EQ(configs->GetVisualModel("unknown")->EventConfigId, "default");
}

using LiveEventStatusTest = EventFixture;

TEST_F(LiveEventStatusTest, AFreshSaveGetsOneLockedStatePerEventInOrder) {
    // The list is empty in a new save; the first pass makes the states.
    Pass(Env.Now);
    ASSERT_EQ(States().size(), 4u);
    std::vector<std::string> ids;
    for (const auto& state : States()) {
        ids.push_back(state->Id());
        EXPECT_EQ(state->Status, EventStatus::NotUnlocked);
        EXPECT_EQ(state->ActiveRandomizedBoostEffectType, EventState::NoRandomizedBoostEffect);
    }
    // A state's id is its configuration id and the number of finished play-throughs, so each event
    // starts with "_0" and intro_01 becomes "intro_01_1" after its first.
    EXPECT_EQ(ids, (std::vector<std::string>{"intro_01_0", "early_0", "lotsa_0", "mid2_0"}));
}

// Every row of the machine: the state prepared, the pass at a time, the status after it and the next time due.
TEST_F(LiveEventStatusTest, TheStatusFollowsTheClockAndTheGoals) {
    constexpr int64_t T = Fakes::GameTestEnvironment::Now;
    struct Case {
        std::string name;
        std::string configId;
        // Runs after the states are made, and gets the fixture too, because some rows depend on
        // the home level or on another event's state.
        std::function<void(EventFixture&, EventState&)> prepare;
        int64_t now;
        EventStatus expected;
        // The time at which the status will next change by the clock alone, or -1 when no such
        // change is due.
        int64_t next;
    };
    // The returned function keeps n by value, because it runs long after this call has ended.
    const auto level = [](int n) { return [n](EventFixture& f, EventState&) { f.Home().MaxLevelReached = n; }; };
    // Marks the intro as played once, which the later events ask for, and sets the home level,
    // which some of them ask for as well.
    const auto finishedIntro = [](int homeLevel) {
        return [homeLevel](EventFixture& f, EventState&) {
            f.Home().MaxLevelReached = homeLevel;
            f.State("intro_01").NumRepeats = 1;
        };
    };
    // Joins at T. The level of the current run and the best of earlier play-throughs are separate,
    // so a row can have all goals awarded before while the new run has hardly begun.
    const auto active = [](int runLevel, int best, std::vector<int> awarded = {}) {
        return [=](EventFixture& f, EventState& s) {
            f.Join(s, T).get()->MaxLevelReached = runLevel;
            s.MaxLevelReached = best;
            s.RewardedMilestones = awarded;
        };
    };
    // The start time is kept after a play-through because the cooldown is counted from its end,
    // which is the start plus the duration.
    const auto waiting = [](EventStatus status, std::vector<int> awarded = {}) {
        return [=](EventFixture&, EventState& s) {
            s.Status = status;
            s.StartTimestamp = T;
            s.NumRepeats = 1;
            s.RewardedMilestones = awarded;
        };
    };
    // The end of an intro joined at T: its duration is 14400 seconds and no bonus is added.
    const int64_t introEnd = T + 14400;
    // The end second still belongs to the event: at introEnd it is active, one second later it
    // waits to be finished. The cooldown works the other way: at introEnd + 86399 the event still
    // waits, and at exactly introEnd + 86400 it is available. A run at level 260 has passed the
    // highest intro goal of 250 and ends at once, but a repeat whose goals were all awarded
    // earlier plays its full time. Lotsa has a cooldown of 1 second, so T + 450 + 1 is enough.
    const std::vector<Case> cases = {
        {"locked below its level", "intro_01", level(174), T, EventStatus::NotUnlocked, -1},
        {"unlocked at its level", "intro_01", level(175), T, EventStatus::Available, -1},
        {"early waits for a finished intro", "early", level(900), T, EventStatus::NotUnlocked, -1},
        {"early after the intro", "early", finishedIntro(1), T, EventStatus::Available, -1},
        {"lotsa needs level 250 too", "lotsa", finishedIntro(249), T, EventStatus::NotUnlocked, -1},
        {"lotsa with both", "lotsa", finishedIntro(250), T, EventStatus::Available, -1},
        {"mid2 with both", "mid2", finishedIntro(300), T, EventStatus::Available, -1},
        {"available stays", "intro_01", [](EventFixture&, EventState& s) { s.Status = EventStatus::Available; }, T,
         EventStatus::Available, -1},
        {"active with goals open", "intro_01", active(60, 0), T + 10, EventStatus::Active, introEnd},
        {"active at its end second", "intro_01", active(60, 0), introEnd, EventStatus::Active, introEnd},
        {"active a second later", "intro_01", active(60, 0), introEnd + 1, EventStatus::PendingFinish, -1},
        {"first play-through with every goal reached ends early", "intro_01", active(260, 0), T + 10,
         EventStatus::PendingFinish, -1},
        {"a repeat with every goal awarded runs to its end", "intro_01", active(10, 260, {0, 1, 2, 3}), T + 10,
         EventStatus::Active, introEnd},
        {"pending finish stays", "intro_01",
         [](EventFixture&, EventState& s) { s.Status = EventStatus::PendingFinish; }, T, EventStatus::PendingFinish,
         -1},
        {"waiting before the cooldown", "intro_01", waiting(EventStatus::WaitingForRepetition), introEnd + 86399,
         EventStatus::WaitingForRepetition, introEnd + 86400},
        {"waiting after the cooldown", "intro_01", waiting(EventStatus::WaitingForRepetition), introEnd + 86400,
         EventStatus::Available, -1},
        {"waiting with every goal awarded is cleared", "intro_01",
         waiting(EventStatus::WaitingForRepetition, {0, 1, 2, 3}), T, EventStatus::Cleared, -1},
        {"cleared before the cooldown", "intro_01", waiting(EventStatus::Cleared, {0, 1, 2, 3}), introEnd,
         EventStatus::Cleared, introEnd + 86400},
        {"cleared comes back", "intro_01", waiting(EventStatus::Cleared, {0, 1, 2, 3}), introEnd + 86400,
         EventStatus::Available, -1},
        {"lotsa is back a second after its end", "lotsa", waiting(EventStatus::WaitingForRepetition), T + 450 + 1,
         EventStatus::Available, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from new states and a home level of 1. Clearing the list also ends the
        // states of the previous row, so no reference to them may be kept.
        States().clear();
        Home().MaxLevelReached = 1;
        EventFixture& fixture = *this;
        EventState& state = State(c.configId);
        c.prepare(fixture, state);
        // State() has already run a pass on the installed controller. A new one holds nothing from
        // it, so the next time due comes from this row alone.
        Game::Events::EventStatusControllerImpl fresh;
        fresh.UpdateAvailableEvents(States(), &Home(), c.now);
        EXPECT_EQ(state.Status, c.expected);
        EXPECT_EQ(fresh.NextEventStatusUpdateTimestamp(), c.next);
        // Picks the rows whose own state was played before. An event unlocked for the first time
        // has no repeats and nothing to reset; for early, lotsa and mid2 the repeat was set on the
        // intro and not on them.
        if (c.expected == EventStatus::Available && c.prepare != nullptr && state.NumRepeats > 0) {
            // A new play-through: no run, no start, fresh counters; the collected goals stay collected.
            EXPECT_EQ(state.GameState, nullptr);
            EXPECT_EQ(state.StartTimestamp, 0);
        }
    }
}

// The tutorial explains repeating when a cleared event first comes back from its cooldown, not before.
TEST_F(LiveEventStatusTest, AClearedEventBackFromItsCooldownOffersTheTutorialsWordOnRepeating) {
    constexpr int64_t T = Fakes::GameTestEnvironment::Now;
    Game::FTUEController ftue;
    // The tutorial is installed before any pass, so it is there when the status changes.
    Env.Install(Game::FTUEController::Instance, &ftue);
    EventState& intro = State("intro_01");
    // Prepares an intro whose four goals are all awarded, with the end of its play-through at T +
    // 14400.
    intro.Status = EventStatus::Cleared;
    intro.StartTimestamp = T;
    intro.NumRepeats = 1;
    intro.RewardedMilestones = {0, 1, 2, 3};
    // Counts the shown floaters by their term, so other notices do not disturb the result.
    const auto offered = [this] {
        return std::count_if(Env.Ui.TextFloaters.begin(), Env.Ui.TextFloaters.end(),
                             [](const auto& floater) { return floater.Term == "Tutorial/EventClearedTitle"; });
    };

    // One second before the cooldown is over the event is still cleared, and no word may have been
    // offered.
    Pass(T + 14400 + 86399);
    EXPECT_EQ(offered(), 0);
    // This pass makes the event available again, and that change brings the single offer.
    Pass(T + 14400 + 86400);
    EXPECT_EQ(intro.Status, EventStatus::Available);
    EXPECT_EQ(offered(), 1);
}

TEST_F(LiveEventStatusTest, AnEndedEventSendsItsUncollectedMilestoneRewardsHome) {
    EventState& intro = State("intro_01");
    auto run = Join(intro, Env.Now);
    auto milestoneReward = std::make_shared<Game::Reward>();
    // The flag decides what goes home. The gift's reward below lacks it and belongs to the event's
    // run alone.
    milestoneReward->IsIapReward = true;
    auto giftReward = std::make_shared<Game::Reward>();
    run->UncollectedRewards = {milestoneReward, giftReward};
    // One second past the end, because the end second itself still counts as active.
    Pass(intro.EndTimestamp() + 1);
    EXPECT_EQ(intro.Status, EventStatus::PendingFinish);
    ASSERT_EQ(Home().UncollectedRewards.size(), 1u);
    // Home gets the very same reward object and not a remade one.
    EXPECT_EQ(Home().UncollectedRewards[0], milestoneReward);
    // The run's own list keeps both rewards; sending one home does not take it out.
    EXPECT_EQ(run->UncollectedRewards.size(), 2u);
    EXPECT_EQ(StatusChanges.back(), "intro_01_0:3");
}

TEST_F(LiveEventStatusTest, FinishingCountsThePlayThroughOnceAndCarriesTheNextId) {
    EventState& intro = State("intro_01");
    auto run = Join(intro, Env.Now);
    run->MaxLevelReached = 130;
    intro.RewardedMilestones = {0, 1};
    // Finished is a passing status: the next pass counts the play-through, drops its run and moves
    // the state on to waiting or cleared.
    intro.Status = EventStatus::Finished;
    const int startsBefore = Env.Meta().MetaStatistics->NumEventStarts;
    // Empties the record, so front() below is the first notice of this pass.
    StatusChanges.clear();
    Pass(Env.Now + 100);
    EXPECT_EQ(intro.NumRepeats, 1);
    // The best level is taken over from the run before the run is dropped.
    EXPECT_EQ(intro.MaxLevelReached, 130);
    EXPECT_EQ(intro.GameState, nullptr);
    EXPECT_EQ(intro.Status, EventStatus::WaitingForRepetition);
    // The change is told under the id of the next play-through.
    ASSERT_FALSE(StatusChanges.empty());
    EXPECT_EQ(StatusChanges.front(), "intro_01_1:5");
    // Starts are counted when an event is joined, so finishing leaves the number alone.
    EXPECT_EQ(Env.Meta().MetaStatistics->NumEventStarts, startsBefore);
    // A second pass does not count it again.
    Pass(Env.Now + 200);
    EXPECT_EQ(intro.NumRepeats, 1);
    // One play-through is counted, yet this number stays 0 with only two of the four goals
    // awarded.
    EXPECT_EQ(Status().GetNumberOfFinishedEvents(), 0);
}

using LiveEventMilestoneTest = EventFixture;

TEST_F(LiveEventMilestoneTest, ReachedMilestonesAreAnnouncedOnceInIndexOrder) {
    EventState& intro = State("intro_01");
    auto run = Join(intro, Env.Now);
    // Names the event before the switch, so the milestone check knows whose goals the run's
    // changes belong to.
    Events().SetCurrentEventState(intro);
    Game::Run::Switch(run);
    run->MaxLevelReached = 130; // past the first two
    // The level 130 passes the goals 50 and 125. The same change is sent twice to show that the
    // second brings no new notices.
    EventBus::GameStateChanged(*run);
    EventBus::GameStateChanged(*run);
    EXPECT_EQ(Milestones, (std::vector<std::string>{"intro_01_0#0", "intro_01_0#1"}));
    // The home game's changes leave the announced list alone.
    EventBus::GameStateChanged(Home());
    // 210 passes the third goal at 200 but not the fourth at 250, so exactly one notice is added.
    run->MaxLevelReached = 210;
    EventBus::GameStateChanged(*run);
    EXPECT_EQ(Milestones.back(), "intro_01_0#2");
    EXPECT_EQ(Milestones.size(), 3u);
}

TEST_F(LiveEventMilestoneTest, ACollectedMilestoneHasNoRewardAndCannotBeCollectedAgain) {
    using Game::Events::EventMilestonesController;
    EventState& intro = State("intro_01");
    auto run = Join(intro, Env.Now);
    // Reaches the first goal at 50 only; the next one is at 125.
    run->MaxLevelReached = 60;
    EXPECT_TRUE(EventMilestonesController::HasReachedButUnawardedMilestones(intro, Env.Now));
    ASSERT_NE(EventMilestonesController::GetReward(&intro, 0), nullptr);
    EventMilestonesController::ConsumeReward(&intro, 0);
    // Consuming twice must not list the index twice, and index 9, which the event does not have,
    // must change nothing.
    EventMilestonesController::ConsumeReward(&intro, 0);
    EventMilestonesController::ConsumeReward(&intro, 9);
    EXPECT_EQ(intro.RewardedMilestones, std::vector<int>{0});
    EXPECT_EQ(EventMilestonesController::GetReward(&intro, 0), nullptr);
    EXPECT_EQ(EventMilestonesController::GetReward(&intro, 9), nullptr);
    // Goal 0 is reached but awarded, goal 1 is not reached, so nothing is left to collect.
    EXPECT_FALSE(EventMilestonesController::HasReachedButUnawardedMilestones(intro, Env.Now));
    EXPECT_FALSE(EventMilestonesController::Instance->CollectMilestone(intro, 0));
    EXPECT_FALSE(EventMilestonesController::Instance->CollectMilestone(intro, 1)); // not reached
}

// A reward collected from a milestone is saved with the milestone: the ceremony grants it once, a game closed while
// the ceremony shows hands it over at its next start, and collecting again gives nothing.
TEST_F(LiveEventMilestoneTest, ACollectedRewardIsGrantedOnceWhetherTheCeremonyEndsOrTheGameCloses) {
    using Game::Events::EventMilestonesController;
    struct Case {
        std::string name;
        bool collectTwice;
        bool ceremonyEnds; // else the game is closed while the ceremony shows
    };
    const std::vector<Case> cases = {
        {"the ceremony ends", false, true},
        {"closed mid-ceremony", false, false},
        {"collected twice", true, true},
        {"collected twice, closed mid-ceremony", true, false},
    };
    // Looks in the progress it is given. After the reload the states are new objects, and the
    // reference to the joined one belongs to the old progress, so both have to be found this way.
    const auto intro = [](Game::Persistence::Progress& progress) -> EventState& {
        for (const auto& state : progress.EventStates) {
            if (state->ConfigId == "intro_01") {
                return *state;
            }
        }
        throw std::runtime_error("no intro event");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a new save, so an award from the previous case cannot make the
        // collection fail.
        Game::Run::Begin(Game::Persistence::Progress::GetInitialProgress());
        Events().Initialize();
        Env.Ui.Ceremonies.clear();
        Env.Ui.PurchaseCeremonies.clear();
        Pass(Env.Now);
        EventState& joined = intro(*Game::Run::Root());
        auto run = Join(joined, Env.Now);
        Events().SetCurrentEventState(joined);
        Game::Run::Switch(run);
        run->MaxLevelReached = 60; // the first milestone: 50 prisms
        // Taken before collecting; the later checks compare with this amount because the account
        // may already own some.
        const int premium = Env.Meta().Premium;

        ASSERT_TRUE(EventMilestonesController::Instance->CollectMilestone(joined, 0));
        if (c.collectTwice) {
            // The second attempt is refused while the ceremony of the first still shows, and the
            // single ceremony expected below confirms that.
            EXPECT_FALSE(EventMilestonesController::Instance->CollectMilestone(joined, 0));
        }
        ASSERT_EQ(Env.Ui.Ceremonies.size(), 1u);
        EXPECT_EQ(Env.Meta().Premium, premium) << "granted by the ceremony, not before";
        if (c.ceremonyEnds) {
            // Plays the part of the ceremony: it grants the reward and then reports that it is
            // over, which sends the notice with the "+".
            Env.Ui.Ceremonies[0].Reward->Apply();
            Env.Ui.Ceremonies[0].Callback();
            EXPECT_EQ(Env.Meta().Premium, premium + 50);
            EXPECT_EQ(Milestones.back(), "intro_01_0#0+");
        }

        // Closed, and started again from what was saved, in the event's run.
        const std::shared_ptr<Game::Persistence::Progress> loaded =
            Game::Persistence::ProgressJson::Read(Game::Persistence::ProgressJson::Write(*Game::Run::Root()));
        ASSERT_NE(loaded, nullptr);
        EventState& restored = intro(*loaded);
        // As a load does: the home game first, then the event's run the save was left in.
        Game::Run::Begin(loaded);
        Events().Initialize();
        Events().SetCurrentEventState(restored);
        Game::Run::Switch(restored.GameState);
        Service::InAppPurchases::IapControllerImpl iap(std::make_unique<Service::InAppPurchases::StandInStore>(
            TestOutput::Folder() / "store", Service::InAppPurchases::StoreSetting{}));
        // Hands over rewards that were saved but not granted. After a finished ceremony there must
        // be none left.
        iap.CheckForUncollectedIapRewards();
        EXPECT_EQ(Env.Ui.PurchaseCeremonies.size(), c.ceremonyEnds ? 0u : 1u) << "handed over at the start";
        // Both ways lead to the same amount: 50 came from the ceremony, or 50 come now. A sum of
        // 100 would mean it was granted twice.
        EXPECT_EQ(Env.Meta().Premium, premium + 50);
        EXPECT_TRUE(Game::GameState::Instance->UncollectedRewards.empty());
        // The award was saved too, so the restored event refuses to give the reward once more.
        EXPECT_TRUE(EventMilestonesController::IsMilestoneAwarded(restored, 0));
        EXPECT_FALSE(EventMilestonesController::Instance->CollectMilestone(restored, 0));
        EXPECT_EQ(Env.Meta().Premium, premium + 50);
    }
}

TEST_F(LiveEventMilestoneTest, RandomBoostsAreDrawnAtLevelOneAndEveryTenthLevel) {
    EventState& lotsa = State("lotsa");
    auto run = Join(lotsa, Env.Now);
    Events().SetCurrentEventState(lotsa);
    Game::Run::Switch(run);
    const auto& pool = *Config("lotsa").RandomizedBoostEffectTypes;
    // The state stores the effect as a plain number, which has to be cast back before it can be
    // compared with the pool.
    const auto inPool = [&](int effect) {
        return std::find(pool.begin(), pool.end(), static_cast<Game::BoostEffectType>(effect)) != pool.end();
    };
    struct Step {
        int level;
        bool draws;
    };
    // The last row is a return to level 1 with a boost in force.
    const std::vector<Step> steps = {{1, true}, {2, false}, {9, false}, {10, true}, {11, false}, {1, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        const int before = lotsa.ActiveRandomizedBoostEffectType;
        // The fake records each call to the interface, so a longer list after the level start
        // means that the banner was shown.
        const size_t banners = Env.Ui.Calls.size();
        run->CurrentLevel = step.level;
        if (step.draws && step.level != 1) {
            // Forced apart so that a draw shows even when the same effect comes again.
            lotsa.ActiveRandomizedBoostEffectType = static_cast<int>(Game::BoostEffectType::GhostSpark);
        }
        EventBus::LevelStarted();
        EXPECT_TRUE(inPool(lotsa.ActiveRandomizedBoostEffectType));
        const bool bannerShown = Env.Ui.Calls.size() > banners;
        // Level 1 shows the banner again on re-entry; a level between the tenth ones shows nothing.
        EXPECT_EQ(bannerShown, step.draws || step.level == 1);
        // Between the draws the boost has to stay exactly the same, not merely remain one from the
        // pool.
        if (!step.draws) {
            EXPECT_EQ(lotsa.ActiveRandomizedBoostEffectType, before);
        }
    }
    // The drawn effect runs for the whole play-through.
    EXPECT_TRUE(
        lotsa.HasBoostEffectTypeActive(static_cast<Game::BoostEffectType>(lotsa.ActiveRandomizedBoostEffectType)));
}

using LiveEventSwitchTest = EventFixture;

// The event is played in a run of its own: joining, playing, leaving, coming back and finishing change nothing of
// the home game's saved state but the milestone rewards sent home.
TEST_F(LiveEventSwitchTest, TheHomeRunIsUntouchedByTheEventsPlay) {
    // 175 is the level at which the intro unlocks, so the pass below makes it available.
    Home().MaxLevelReached = 175;
    Home().CurrentLevel = 175;
    Home().Money = 12345.0;
    // Any save stamps the home game's last activity; the clock stands, so the stamp is this one.
    Home().LastActiveTimestamp = Env.Now;
    Pass(Env.Now);
    EventState& intro = State("intro_01");
    ASSERT_EQ(intro.Status, EventStatus::Available);
    // The home game as saved text, taken after the pass that unlocks the event. Later comparisons
    // cover each saved field without naming any.
    const std::string before = Game::Persistence::ProgressJson::ToText(Home());

    // Makes the event's run and switches to it, so the current game state is the event's from here
    // on.
    Events().StartNewEventGameState(intro);
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    EXPECT_EQ(*Game::GameState::Instance->EventId, "intro_01_0");
    EXPECT_EQ(Events().CurrentGameStateId(), "intro_01_0");
    EXPECT_EQ(intro.DurationBonusSeconds, -2);
    // This refers to the run owned by the event's state. Finishing drops that run, so the
    // reference is for use before then only.
    Game::GameState& run = *Game::GameState::Instance;
    // 130 passes the intro goals at 50 and 125, the two milestones collected at the end.
    run.CurrentLevel = 130;
    run.MaxLevelReached = 130;
    run.Money = 999.0;
    EXPECT_EQ(StatusChanges.back(), "intro_01_0:2");

    // "default" is the id of the home game.
    Events().SwitchToGameStateWithId("default", Game::Events::EventTransitionType::Switch, nullptr, true);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
    EXPECT_EQ(Game::Persistence::ProgressJson::ToText(Home()), before);
    // The joined event is still the current one while home.
    EXPECT_EQ(Events().CurrentEventState(), &intro);
    // Switching to the state already running does nothing.
    Events().SwitchToGameStateWithId("default", Game::Events::EventTransitionType::Switch, nullptr, true);
    // An unknown id changes nothing.
    Events().SwitchToGameStateWithId("intro_01_7", Game::Events::EventTransitionType::Switch, nullptr, true);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());

    Events().SwitchToGameStateWithId(intro.Id(), Game::Events::EventTransitionType::Switch, nullptr, true);
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    // The amount set before leaving is still there, so the run was kept while the home game was
    // on.
    EXPECT_EQ(Game::GameState::Instance->Money, 999.0);
    // An unknown id while in the event leaves the event's state in place.
    Events().SwitchToGameStateWithId("nothing_0", Game::Events::EventTransitionType::Switch, nullptr, true);
    EXPECT_EQ(Game::GameState::Instance->EventState(), &intro);

    // Time is up; finishing (as the details popup does) collects the two reached milestones at home.
    Pass(intro.EndTimestamp() + 1);
    ASSERT_EQ(intro.Status, EventStatus::PendingFinish);
    for (int i : {0, 1}) {
        // The reward must be fetched before it is consumed, because GetReward gives null for a
        // milestone already awarded.
        Home().UncollectedRewards.push_back(Game::Events::EventMilestonesController::GetReward(&intro, i));
        Game::Events::EventMilestonesController::ConsumeReward(&intro, i);
    }
    intro.Status = EventStatus::Finished;
    // Counts the play-through and drops its run while the event's run is still the current one;
    // only then does the switch bring the home game back.
    Status().UpdateEventStates();
    Events().SwitchToGameStateWithId("default", Game::Events::EventTransitionType::Finish, &intro, true);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
    EXPECT_EQ(intro.NumRepeats, 1);
    EXPECT_EQ(intro.GameState, nullptr);
    ASSERT_EQ(Home().UncollectedRewards.size(), 2u);
    // The two rewards are the one permitted difference. With them removed, the text must again
    // match the one taken before joining.
    Home().UncollectedRewards.clear();
    EXPECT_EQ(Game::Persistence::ProgressJson::ToText(Home()), before);
    // Leaving the event and coming back to it is not a new start, so the count is 1 after several
    // switches.
    EXPECT_EQ(Env.Meta().MetaStatistics->NumEventStarts, 1);
}

TEST_F(LiveEventSwitchTest, JoiningIsRefusedWhileAnotherEventIsJoined) {
    Home().MaxLevelReached = 400;
    // A finished intro lets the pass below make the early event available.
    State("intro_01").NumRepeats = 1;
    Pass(Env.Now);
    EventState& early = State("early");
    EventState& intro = State("intro_01");
    // The intro is made available so that its status cannot be the reason for the refusal; what
    // remains is the early event already joined.
    intro.Status = EventStatus::Available;
    Events().StartNewEventGameState(early);
    ASSERT_EQ(early.Status, EventStatus::Active);
    // The early event's start money came into its own run.
    EXPECT_GE(Game::GameState::Instance->Money, 1000000.0);
    EXPECT_LT(Home().Money, 1000000.0);
    // The refusal leaves the intro as it was: still available and without a run, so it can be
    // joined later.
    Events().StartNewEventGameState(intro);
    EXPECT_EQ(intro.Status, EventStatus::Available);
    EXPECT_EQ(intro.GameState, nullptr);
}
