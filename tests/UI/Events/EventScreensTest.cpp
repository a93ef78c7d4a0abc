/*
 * Checks the event screens at two levels. The tests of texts, badges, the transition's timeline
 * and particle colours call static functions with tables of inputs, so no screen or running game
 * is needed for them. The screen tests build the main screen, start a run and then drive the real
 * popups, controllers and the transition by clicks and simulated time. They follow an event from
 * the switch button through list, details and transition into its own game state, and back home
 * when it ends. The transition's clock links the two levels: the run times in the screen tests are
 * chosen around the middle and end times that the timeline test pins down.
 */
#include "EventBus.h"
#include "Game/Collectibles/Gradient.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventStateVisualModel.h"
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
#include "Platform/Text/FontLibrary.h"
#include "Platform/Text/Utf8.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Service/TimeController.h"
#include "UI/Events/EventParticleColors.h"
#include "UI/Events/EventScreenTexts.h"
#include "UI/Events/EventWidgets.h"
#include "UI/Events/EventsPopup.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/ScreenPicture.h"
#include "UI/Sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using Game::Events::EventStatus;
using Game::Events::EventTransitionType;
using Model::EventGameStates::EventState;
using UI::Events::EventScreenTexts;
using UI::Events::EventTransitionView;
using UI::Events::SwitchEventsButton;

// A term without a translation gives an empty string instead of an exception, so the comparison
// with the shown text is what fails or passes.
std::string T(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

// Pixels of a canvas-world rectangle drawn in one of the gradient's colours, seen through some opacity over one of
// the dark backings of the transition (its overlay or a card).
int PixelsInColours(const ScreenPicture& picture, const Platform::Ui::UiRect& world,
                    const Platform::Ui::Gradient& colours) {
    // A particle is blended over one of these two, so the same particle colour can reach the
    // picture as two different pixel colours. If the overlay or the card gets another backing
    // colour, this list has to follow.
    const std::vector<Platform::ColorF> backings = {{0.05f, 0.05f, 0.09f, 1.0f}, {0.16f, 0.17f, 0.26f, 1.0f}};
    int count = 0;
    // Sampling every second unit in both directions makes the result a count of samples, about a
    // quarter of the area. A band of 210 by 600 gives 105 * 300 = 31500 samples.
    for (float y = world.y; y < world.y + world.height; y += 2.0f) {
        for (float x = world.x; x < world.x + world.width; x += 2.0f) {
            const uint8_t* p = picture.At({x, y});
            bool matches = false;
            for (float t = 0.0f; t <= 1.0f && !matches; t += 0.05f) {
                const Platform::ColorF c = colours.Evaluate(t);
                // The opacity starts at 0.3 because at lower values the blend comes close to the
                // bare backing; at 0 it would be the backing itself, and the empty card would
                // count as particles. The gradient's own alpha is not used here, the sweep stands
                // in for it.
                for (float a = 0.3f; a <= 1.0f && !matches; a += 0.05f) {
                    for (const Platform::ColorF& back : backings) {
                        // Plain alpha blending scaled to bytes: a front of 1.0 over 0.05 at
                        // opacity 0.5 gives 255 * 0.525, about 134.
                        const auto channel = [&](float front, float behind) {
                            return 255.0f * (front * a + behind * (1.0f - a));
                        };
                        const float distance = std::abs(p[0] - channel(c.r, back.r)) +
                                               std::abs(p[1] - channel(c.g, back.g)) +
                                               std::abs(p[2] - channel(c.b, back.b));
                        // The limit is on the sum over the three channels, so 24 allows about 8
                        // per channel. The earlier result is kept in the condition because this
                        // innermost loop runs on after a hit, and the second backing must not wipe
                        // out a match with the first.
                        matches = matches || distance < 24.0f;
                    }
                }
            }
            // A sample counts once, however many points of the gradient, opacities or backings
            // would fit it.
            count += matches ? 1 : 0;
        }
    }
    return count;
}

// Adds a running game with initialized events to the picture fixture. The tests start with
// intro_01 available and early, lotsa and mid2 still locked, which the popup test checks by the
// list's order.
class EventScreensTest : public MainScreenPictureFixture {
protected:
    // The order matters: the run has to begin before the events are initialized and before the
    // home state's level is set, and the level has to be raised before the states are updated, so
    // that this update works with 175. The closing frame lets the screen take up the new states.
    void SetUp() override {
        MainScreenPictureFixture::SetUp();
        Game::Run::Begin(Game::Persistence::Progress::GetInitialProgress());
        Game::Events::EventsController::Instance->Initialize();
        Game::Persistence::StateLoader::DefaultGameState()->MaxLevelReached = 175;
        Game::Events::EventStatusController::Instance->UpdateEventStates();
        Frame();
    }
    // Looks up by config id, such as intro_01, not by the id with a suffix, such as intro_01_0,
    // that the popup's list and the game state use. The reference is to the state the loader
    // holds, so a test that changes it changes the game.
    EventState& State(std::string_view configId) {
        for (const auto& state : Game::Persistence::StateLoader::EventStates()) {
            if (state->ConfigId == configId) {
                return *state;
            }
        }
        // Throwing ends the test with an error, whereas a null result would have to be checked at
        // each use.
        throw std::runtime_error("no state");
    }
    int64_t Now() { return Service::TimeController::Instance().GetServerTimestamp(); }
    // The assertion returns from this helper only. With an empty picture the test is marked as
    // failed and nothing is saved, but the steps after the call still run.
    void Save(const std::string& name) {
        const ScreenPicture picture = ScreenPicture::Of(*canvas);
        ASSERT_FALSE(picture.Empty());
        picture.Save(name);
    }
};

// Covers one row of the events list: its text, its button and the group it is sorted under.
TEST(EventScreenTextsTest, RowsPerStatus) {
    struct Row {
        EventStatus status;
        bool anotherActive;
        std::string text;
        std::string button;
        bool shown;
        bool interactable;
    };
    // Available is listed twice because another active event changes its look: the button stays
    // visible but cannot be pressed until that event is done. In the rows without a button the
    // interactable flag stays true, so code that reads the flag has to look at the shown flag as
    // well.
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
        // Compares only the beginning, as long as the translated term, so the description may
        // carry more text after it.
        EXPECT_EQ(look.Description.substr(0, T(row.text).size()), T(row.text));
        EXPECT_EQ(look.ButtonTerm, row.button);
        EXPECT_EQ(look.ButtonShown, row.shown);
        EXPECT_EQ(look.ButtonInteractable, row.interactable);
    }
    using Group = EventScreenTexts::Group;
    // The groups are coarser than the statuses. An event waiting for its finish still counts as
    // active, while a finished one and one waiting to repeat go under Soon next to the locked
    // ones; Cleared alone is Past.
    const std::vector<std::pair<EventStatus, Group>> groups = {
        {EventStatus::NotUnlocked, Group::Soon}, {EventStatus::Available, Group::Available},
        {EventStatus::Active, Group::Active},    {EventStatus::PendingFinish, Group::Active},
        {EventStatus::Finished, Group::Soon},    {EventStatus::WaitingForRepetition, Group::Soon},
        {EventStatus::Cleared, Group::Past}};
    for (const auto& [status, group] : groups) {
        EXPECT_EQ(EventScreenTexts::GroupOf(status), group) << static_cast<int>(status);
    }
}

// Covers the details popup, whose texts depend on more than the status: whether the event's game
// is the one being played, whether rewards are pending and whether the event's game is still
// running.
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
    // Where a status appears twice, a flag decides. Active offers the way home if the event is
    // current and the way into it if not. PendingFinish with pending set asks to stash and finish;
    // without it, it reads as Finished with a plain finish button. Cleared has a clear button
    // while running, and otherwise an empty term and a button that cannot be pressed.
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
        // The status text gets only the status and the pending flag; the other two flags act on
        // the button alone.
        EXPECT_EQ(EventScreenTexts::DetailsStatusTerm(row.status, row.pending), row.statusTerm);
        const auto look = EventScreenTexts::DetailsButton(row.status, row.isCurrent, row.pending, row.running);
        EXPECT_EQ(look.Term, row.button);
        EXPECT_EQ(look.Interactable, row.interactable);
    }
}

TEST(EventScreenTextsTest, EveryBadgeMarkIsDrawnWithTheGamesFontsAndAtlas) {
    using Badge = SwitchEventsButton::Badge;
    // None and OtherGame are left out of this loop, so the demand for a text that is not empty
    // covers the three badges named here.
    for (const Badge badge : {Badge::New, Badge::Time, Badge::Milestone}) {
        const std::string text(SwitchEventsButton::BadgeText(badge));
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        // Inline pictures come from the atlas; every other character from a font of the game, else it would be
        // drawn as a missing-glyph box.
        static const std::regex sprite(R"(<sprite name=([a-z_]+)>)");
        // The iterator keeps positions inside text, so text has to be a named string that lives as
        // long as the loop. The first capture group is the bare sprite name to look up in the
        // atlas.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), sprite); it != std::sregex_iterator(); ++it) {
            EXPECT_NE(UI::Sprites::Get((*it)[1].str()), nullptr) << (*it)[1].str();
        }
        // The sprite tags go first, otherwise their letters and angle brackets would be tested as
        // if they were drawn.
        const std::string glyphs = std::regex_replace(text, sprite, "");
        // The loop has no step of its own: decoding a character moves the position past it, by as
        // many bytes as it takes in UTF-8.
        for (std::size_t at = 0; at < glyphs.size();) {
            const char32_t c = Platform::Text::Utf8::Next(glyphs, at);
            EXPECT_TRUE(Platform::Text::FontLibrary::Shared().Measure(false, false, 40, c).provided)
                << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

// The look of the switch button is decided from plain flags, so its order of precedence can be
// tested without a screen.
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
    // The icon follows inEvent in these rows. Badges are settled by priority: an active event
    // short of time beats reached milestones, and these beat the plain OtherGame mark. The last
    // row sets both flags with PendingFinish and still expects OtherGame without a ring, so the
    // two warnings need an active event. With no current event, only one to join brings a badge.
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
        // The index is traced instead of the status because several rows share the same status.
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        const auto look =
            SwitchEventsButton::LookFor(r.hasCurrent, r.inEvent, r.toJoin, r.status, r.leftTooLong, r.milestones);
        EXPECT_EQ(look.IconIsEvent, r.iconIsEvent);
        EXPECT_EQ(look.BadgeShown, r.badge);
        EXPECT_EQ(look.RingShown, r.ring);
    }
    // The countdown window is open at both ends: 86400 and 0 give no text, 86399 and 1 do. The
    // event HUD check further down relies on the same upper limit.
    EXPECT_EQ(EventScreenTexts::Countdown(86400), std::nullopt);
    EXPECT_EQ(EventScreenTexts::Countdown(86399), Game::Format::Time(86399.0f));
    EXPECT_EQ(EventScreenTexts::Countdown(1), Game::Format::Time(1.0f));
    EXPECT_EQ(EventScreenTexts::Countdown(0), std::nullopt);
}

// Pins down the transition as a function of type, direction and time. The screen tests choose
// their waiting times by these numbers, so a change here means going through their Run calls too.
TEST(EventTransitionTimelineTest, TheStepsOfEachKindAndTheCardsMoves) {
    struct Row {
        EventTransitionType type;
        float mid;
        float end;
    };
    // Start takes longer than the other two, 7.0 against 3.25, and has its middle at 3.0 instead
    // of 2.5. The middle is when the game behind the overlay is exchanged.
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
    // Position 0 is a card's place in view and 800 to either side is its place outside. Going in,
    // the left card moves from 0 to -800 and the right one from 800 to 0, both done by the middle
    // at 2.5.
    EXPECT_FLOAT_EQ(into(0.0f).LeftX, 0.0f);
    EXPECT_FLOAT_EQ(into(0.0f).RightX, 800.0f);
    EXPECT_FLOAT_EQ(into(2.5f).LeftX, -800.0f);
    EXPECT_FLOAT_EQ(into(2.5f).RightX, 0.0f);
    // On the way back the home card still waits outside at 1.75 and has arrived at 2.5, when the
    // event's card is out on the right.
    EXPECT_FLOAT_EQ(back(1.75f).LeftX, -800.0f);
    EXPECT_FLOAT_EQ(back(2.5f).LeftX, 0.0f);
    EXPECT_FLOAT_EQ(back(2.5f).RightX, 800.0f);
    EXPECT_FLOAT_EQ(into(1.0f).OverlayAlpha, 1.0f);
    // Half of the icon is uncovered at 2.5, still ahead of the middle at 3.0. The popup test takes
    // its picture of the burst at this very moment.
    EXPECT_FLOAT_EQ(EventTransitionView::At(EventTransitionType::Start, true, 2.5f).Reveal, 0.5f);
}

// Particles use the platform's gradient while the art is authored in the game's own type. The
// expected colours are written out by hand and not read from the source gradient, so the
// conversion is checked against fixed values.
TEST(EventParticleColorsTest, TheParticlesStartInTheAuthoredColourAtEveryPoint) {
    using Gradient = Game::Collectibles::Gradient;
    const Platform::ColorF red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    struct Row {
        std::string name;
        Gradient gradient;
        std::vector<std::pair<float, Platform::ColorF>> expected;
    };
    // Colour and alpha keys are evaluated separately. In the second case 0.1 lies before the first
    // colour key and stays red, while alpha has fallen from 1 to 0.8 on its way to 0 at 0.5. At
    // 0.5 the colour is (0.5 - 0.2) / 0.6, half way to blue. In fixed mode a key's colour holds up
    // to its time, so 0.45 takes the green key at 0.6 and 0.7 the blue one at 1.0. Times outside
    // the range take the nearest end.
    const std::vector<Row> rows = {
        {"two blended keys",
         Gradient({{0.0f, red}, {1.0f, blue}}, {}),
         {{0.0f, red}, {0.25f, {0.75f, 0, 0.25f, 1}}, {1.0f, blue}}},
        {"keys inside, alpha keys of their own",
         Gradient({{0.2f, red}, {0.8f, blue}}, {{0.0f, 1.0f}, {0.5f, 0.0f}}),
         {{0.1f, {1, 0, 0, 0.8f}}, {0.5f, {0.5f, 0, 0.5f, 0}}, {0.9f, {0, 0, 1, 0}}}},
        {"fixed steps",
         Gradient({{0.3f, red}, {0.6f, green}, {1.0f, blue}}, {}, Gradient::Mode::Fixed),
         {{0.1f, red}, {0.45f, green}, {0.7f, blue}, {0.95f, blue}}},
        {"outside 0 to 1", Gradient({{0.0f, red}, {1.0f, blue}}, {}), {{-1.0f, red}, {2.0f, blue}}},
    };
    for (const Row& row : rows) {
        const Platform::Ui::Gradient particles = UI::Events::ParticleGradientOf(row.gradient);
        for (const auto& [t, colour] : row.expected) {
            SCOPED_TRACE(row.name + " at " + std::to_string(t));
            const Platform::ColorF at = particles.Evaluate(t);
            EXPECT_NEAR(at.r, colour.r, 1e-4f);
            EXPECT_NEAR(at.g, colour.g, 1e-4f);
            EXPECT_NEAR(at.b, colour.b, 1e-4f);
            EXPECT_NEAR(at.a, colour.a, 1e-4f);
        }
    }
}

// Every event's card and the home game's take their particle colours from their art; a start card bursts only as
// its icon is uncovered and keeps the burst round the icon, the cards of a switch stream theirs in the canvas's space.
TEST_F(EventScreensTest, TheCardsParticlesWearTheirGamesColoursAndBurstAsTheIconIsUncovered) {
    using Space = Platform::Ui::UiParticleSystem::Space;
    // Plays a transition straight through the UI with empty callbacks, without joining the event
    // first, so events that are still locked can be shown too. A null state stands for the home
    // game.
    const auto play = [&](EventTransitionType type, EventState* from, EventState* to) {
        EXPECT_TRUE(ui->PlayEventTransition(static_cast<int>(type), from, to, {}, {}, {}));
        return EventTransitionView::Current();
    };
    const auto* configs = Game::Events::EventConfigController::Instance;
    // The two sides are different gradient types, so they are compared by sampling. The inner
    // points 0.3 and 0.5 catch gradients that agree only at their ends.
    const auto sameColours = [](const Platform::Ui::Gradient& a, const Game::Collectibles::Gradient& b) {
        for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
            const Platform::ColorF x = a.Evaluate(t), y = b.Evaluate(t);
            if (std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b) + std::abs(x.a - y.a) > 1e-4f) {
                return false;
            }
        }
        return true;
    };
    for (const std::string_view id : {"intro_01", "early", "lotsa", "mid2"}) {
        SCOPED_TRACE(id);
        EventState& state = State(id);
        // From home into the event puts the home card on the left and the event's card on the
        // right.
        EventTransitionView* view = play(EventTransitionType::Switch, nullptr, &state);
        ASSERT_NE(view, nullptr);
        UI::Events::EventTransitionViewItem* home = view->LeftViewItem();
        UI::Events::EventTransitionViewItem* event = view->RightViewItem();
        ASSERT_NE(home, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(
            sameColours(event->Particles()->startColor, configs->GetVisualModel(id)->EventIconParticleGradient));
        EXPECT_TRUE(
            sameColours(home->Particles()->startColor, configs->GetVisualModel("default")->EventIconParticleGradient));
        for (auto* card : {home, event}) {
            EXPECT_EQ(card->Particles()->space, Space::World);
            EXPECT_TRUE(card->Particles()->IsPlaying());
        }
        // A switch ends at 3.25, so 4.0 is enough to finish it before the next one in the loop
        // begins.
        Run(4.0);
        EXPECT_FALSE(view->IsPlaying());
    }
    // A start card is quiet until its icon is uncovered, then bursts at once round it.
    EventState& intro = State("intro_01");
    EventTransitionView* view = play(EventTransitionType::Start, nullptr, &intro);
    ASSERT_NE(view, nullptr);
    UI::Events::EventTransitionViewItem* card = view->LeftViewItem();
    EXPECT_EQ(card->Particles()->ParticleCount(), 0u) << "the last switch's particles went with it";
    EXPECT_FALSE(card->Particles()->IsPlaying());
    // A start shows one card only, the left one; the right card stays switched off.
    EXPECT_FALSE(view->RightViewItem()->GetGameObject().ActiveSelf());
    // The two runs enclose the moment of uncovering: nothing at 1.9, the burst at 2.05. Longer
    // steps would no longer show that the burst comes with the uncovering.
    Run(1.9);
    EXPECT_EQ(card->Particles()->ParticleCount(), 0u);
    Run(0.15);
    // At least the burst, not exactly it, as the system keeps playing and may have added particles
    // by then.
    EXPECT_GE(card->Particles()->ParticleCount(),
              static_cast<std::size_t>(UI::Events::EventTransitionViewItem::RevealBurst));
    EXPECT_EQ(card->Particles()->space, Space::Local);
    EXPECT_TRUE(card->Particles()->IsPlaying());
    // 2.05 and 6.0 add up to 8.05, past the end of a start at 7.0.
    Run(6.0);
    EXPECT_FALSE(view->IsPlaying());
}

// Follows a player's whole path: the switch button, the list, the details and the start button,
// then the transition. The clock is counted from the click on the start button, and the comments
// on the waiting times below give the time reached since then.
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
    // The click itself makes the event active and closes both popups, without a frame in between.
    // The game state follows much later, at the transition's middle.
    EXPECT_EQ(State("intro_01").Status, EventStatus::Active);
    EXPECT_EQ(UI::Events::EventsPopup::Current(), nullptr);
    EXPECT_EQ(UI::Events::EventDetailsPopup::Current(), nullptr);
    EventTransitionView* transition = EventTransitionView::Current();
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->IsPlaying());
    // In bands left and right of the card's icon, clear of its picture and of the texts: no particles before it is
    // uncovered, then the burst in the event's colours (and not in the home game's).
    const std::vector<Platform::Ui::UiRect> besideTheIcon{{140.0f, 740.0f, 210.0f, 600.0f},
                                                          {730.0f, 740.0f, 210.0f, 600.0f}};
    // The state's gradient is compared with the home game's, which a null state stands for.
    const Platform::Ui::Gradient eventColours = UI::Events::EventIconParticleColors(&State("intro_01"));
    const Platform::Ui::Gradient homeColours = UI::Events::EventIconParticleColors(nullptr);
    const auto particlePixels = [&](const Platform::Ui::Gradient& colours) {
        const ScreenPicture picture = ScreenPicture::Of(*canvas);
        // A fatal assertion cannot be used in a function that returns a value, so the lambda goes
        // on after an empty picture and has to skip the counting itself.
        EXPECT_FALSE(picture.Empty());
        int count = 0;
        for (const Platform::Ui::UiRect& band : besideTheIcon) {
            count += picture.Empty() ? 0 : PixelsInColours(picture, band, colours);
        }
        return count;
    };
    // The card comes in with the overlay, not ahead of it.
    const auto overlayAlpha = [] {
        return EventTransitionView::At(EventTransitionType::Start, true, 0.2f).OverlayAlpha;
    };
    Run(0.2);
    ASSERT_NE(transition->LeftViewItem(), nullptr);
    EXPECT_LT(overlayAlpha(), 1.0f);
    EXPECT_NEAR(transition->LeftViewItem()->Alpha(), overlayAlpha(), 0.1f);
    // Reaches 1.5, before the icon is uncovered. Pixels that match by chance are counted here and
    // serve as the base for the later count.
    Run(1.3);
    const int beforeTheReveal = particlePixels(eventColours);
    // The home game runs until the middle of the transition.
    Run(1.0);
    // The clock stands at 2.5, short of the middle at 3.0, so the home game is still the current
    // one.
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
    Save("transition-mid-way.png");
    const int inTheBurst = particlePixels(eventColours);
    // The margin of 200 samples is added to the earlier count, so colours that were already there
    // cannot pass for the burst.
    EXPECT_GT(inTheBurst, beforeTheReveal + 200) << beforeTheReveal;
    EXPECT_LT(particlePixels(homeColours), inTheBurst / 10) << inTheBurst;
    Run(1.0);
    // At 3.5 the middle has passed. The check is fatal because the event id is dereferenced next.
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    EXPECT_EQ(*Game::GameState::Instance->EventId, "intro_01_0");
    // A second switch while it plays is refused.
    Game::Events::EventsController::Instance->SwitchToGameStateWithId("default", EventTransitionType::Switch, nullptr,
                                                                      false);
    // And fades out with it at the end.
    const float end = EventTransitionView::EndTime(EventTransitionType::Start);
    // 3.5 have passed, so this leads to 0.15 before the end, 6.85 of 7.0, while the overlay is
    // fading.
    Run(end - 3.5 - 0.15);
    EXPECT_LT(transition->LeftViewItem()->Alpha(), 0.6f);
    EXPECT_NEAR(transition->LeftViewItem()->Alpha(),
                EventTransitionView::At(EventTransitionType::Start, true, end - 0.15f).OverlayAlpha, 0.15f);
    Run(4.0);
    EXPECT_FALSE(transition->IsPlaying());
    // Still being in the event also shows that the refused switch to the home game was not carried
    // out later.
    EXPECT_TRUE(Game::GameState::Instance->IsEvent());
    Save("event-hud.png");
    const int64_t left = State("intro_01").EndTimestamp() - Now();
    // The 10 leave room for server time that passes while the test runs.
    EXPECT_GE(left, 14400 - 10);
    ASSERT_NE(button->CountdownText(), nullptr);
    // The label must be visible exactly when the time left is inside the window tested for the
    // countdown text.
    EXPECT_EQ(button->CountdownText()->GetGameObject().ActiveSelf(), left <= 86399);
}

// Tells a rebuild from an update in place by the identity of the Rows object. The notices are
// raised directly on the event bus, so the popup's reaction is tested without a change in the
// game.
TEST_F(EventScreensTest, AMilestoneNoticeLeavesTheEventsListAsItIsAndAStatusChangeRebuildsIt) {
    SwitchEventsButton::Instance->Button()->onClick.Invoke();
    ASSERT_NE(UI::Events::EventsPopup::Current(), nullptr);
    Frame();
    // Looked up again each time, because a rebuild replaces the object. The old pointer is only
    // compared after that, not dereferenced.
    const auto column = [this] { return GetScene().Find("MainScreen/Popups/EventsPopup/Panel/Views/Tab/Rows"); };
    const Platform::GameObject* before = column();
    ASSERT_NE(before, nullptr);
    EventBus::EventMilestoneReached("intro_01_0", 0, false);
    Frame();
    EXPECT_EQ(column(), before) << "the rows follow their milestones themselves";
    EventBus::EventStatusChanged("intro_01_0", EventStatus::Available);
    Frame();
    // Without this check a column that was not found would also differ from the old one and pass.
    ASSERT_NE(column(), nullptr);
    EXPECT_NE(column(), before) << "the rows are grouped by status";
}

TEST_F(EventScreensTest, ClosingTheDetailsOfAnEndedEventFinishesItAndCollectsAtHome) {
    EventState& intro = State("intro_01");
    Game::Events::EventsController::Instance->StartNewEventGameState(intro);
    // Runs past the 7.0 of a start, so the event's own state is the current one when its level is
    // set below.
    Run(8.0);
    ASSERT_TRUE(Game::GameState::Instance->IsEvent());
    Game::GameState::Instance->MaxLevelReached = 130; // two milestones reached, none collected
    // Taken before the event ends, so the two stashed rewards can be counted as a difference.
    const size_t homeRewards = Game::Persistence::StateLoader::DefaultGameState()->UncollectedRewards.size();
    // Moving the start into the past ends the event without waiting for it. The status changes
    // only with the update that follows.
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
    // Hiding the popup has to do the same as its action button. The repeat count, the rewarded
    // milestones and the stashed rewards are checked right after it, with no frame run, so they
    // must be settled within this call.
    details->Hide();
    EXPECT_EQ(intro.NumRepeats, 1);
    EXPECT_EQ(intro.RewardedMilestones, (std::vector<int>{0, 1}));
    // Both milestone rewards move to the home state, where the player can still collect them after
    // the event's game is gone.
    EXPECT_EQ(Game::Persistence::StateLoader::DefaultGameState()->UncollectedRewards.size(), homeRewards + 2);
    // Long enough for the way home, whose middle is at 2.5 and whose end is at 3.25.
    Run(4.0);
    EXPECT_FALSE(Game::GameState::Instance->IsEvent());
}

} // namespace
