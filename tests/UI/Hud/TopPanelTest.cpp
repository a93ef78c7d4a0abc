/*
 * Checks the top panel's money, collect button, level, chapter and safe line against a fake game
 * state. Most tests write the state first, build a panel on its own canvas, then raise hub events
 * and step simulated time to watch the labels follow. Writing the state alone redraws nothing; the
 * matching event has to come after it. Two tests skip the panel and call its static functions on a
 * bare state. Expected amounts go through the game's own formatter, which the fixture initializes
 * before any panel exists.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Audio/UIAudioClipType.h"
#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/TopPanelController.h"
#include "UI/UiFixture.h"

#include <string>
#include <vector>

namespace {

using Game::Audio::UIAudioClipType;

class TopPanelTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
    }

    // Builds a new canvas with a panel and runs its first frame, so the state it should start from
    // must be written before this call. The canvas belongs to the scene; a test that builds
    // several panels destroys each canvas itself.
    UI::TopPanelController& MakePanel() {
        Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(GetScene(), "Hud");
        UI::TopPanelController& made = UI::TopPanelController::Create(canvas.GetGameObject());
        Frame();
        return made;
    }
    std::string Money() const { return panel->MoneyText()->Text(); }
    static std::string Shown(double money) { return Game::Format::LongMoney(money, false); }
    // A money change as the game state announces it.
    void Earn(double amount, bool autoCollect = false) {
        // The event carries the new total, not the difference, so Earn(0.0) simply announces the
        // current total again.
        env.State().Money += amount;
        EventBus::MoneyChanged(env.State().Money, autoCollect);
    }

    Fakes::GameTestEnvironment env;
    // Takes effect only in tests that install it as the instance or pass it on.
    Game::BoostController boosts;
    UI::TopPanelController* panel = nullptr;
};

TEST_F(TopPanelTest, FirstFrameShowsTheSavedStateAtOnce) {
    // The fields up to isEvent are written to the game state; collect, level_ and chapter are the
    // texts expected from them.
    struct Case {
        const char* name;
        double money;
        double uncollected;
        int premium;
        int level;
        int ascensions;
        bool isEvent;
        std::string collect;
        std::string level_;
        std::string chapter;
    };
    // A chapter spans a hundred levels: 99 gives I, 100 gives II and 250 gives III. It stays empty
    // before the first ascension and in an event, even with two ascensions behind the player.
    const std::vector<Case> cases{
        {"new run", 0.0, 0.0, 0, 1, 0, false, "COLLECT 0.00", "<smallcaps>#1", ""},
        {"before any ascension", 1234.0, 250.0, 1500, 250, 0, false, "COLLECT 250", "<smallcaps>#250", ""},
        {"last level of chapter one", 5e6, 0.0, 3, 99, 1, false, "COLLECT 0.00", "<smallcaps>#99",
         "<smallcaps>Chapter</smallcaps> I"},
        {"first level of chapter two", 5e6, 0.0, 3, 100, 1, false, "COLLECT 0.00", "<smallcaps>#100",
         "<smallcaps>Chapter</smallcaps> II"},
        {"chapter three", 7.5e12, 3e9, 20, 250, 2, false, "COLLECT 3.000B", "<smallcaps>#250",
         "<smallcaps>Chapter</smallcaps> III"},
        {"event", 42.0, 0.0, 7, 250, 2, true, "COLLECT 0.00", "<smallcaps>#250", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tweens are global, so those of the previous case's panel are dropped before a new one is
        // built.
        Platform::Tweens::Reset();
        env.State().Money = c.money;
        env.State().UncollectedMoney = c.uncollected;
        env.State().CurrentLevel = c.level;
        env.State().NumAscensions = c.ascensions;
        env.State().EventId = c.isEvent ? std::optional<std::string>("ev") : std::nullopt;
        env.Meta().Premium = c.premium;
        audio.Played.clear();
        panel = &MakePanel();

        EXPECT_EQ(Money(), Shown(c.money));
        EXPECT_FALSE(panel->IsCountingUp());
        EXPECT_TRUE(audio.Played.empty()) << "no sound for what was already there";
        EXPECT_EQ(panel->PremiumText()->Text(), Game::Format::PremiumWithIcon(c.premium));
        EXPECT_EQ(panel->CollectButtonText()->Text(), c.collect);
        EXPECT_TRUE(panel->CollectButton()->Interactable());
        EXPECT_EQ(panel->LevelTextLabel()->Text(), c.level_);
        EXPECT_EQ(panel->LevelNameTextLabel()->Text(), c.chapter);
        // The parent is the canvas, so the panel goes with it. The frame completes this before the
        // next case; until MakePanel runs again the panel pointer must not be used.
        panel->GetGameObject().Parent()->Destroy();
        Frame();
    }
}

// A player action shows the safe's prisms for 3 s, then the line fades over 1 s; a full safe says so in warning
// red. A player who has not restarted yet (outside events) never sees it.
TEST_F(TopPanelTest, ThePlayerActionsShowTheSafeLineForAMoment) {
    struct Case {
        const char* name;
        int ascensions;
        bool isEvent;
        int64_t actions;
        bool shown;
        bool full;
    };
    // With nothing paid out yet, 10 actions leave the safe partly filled and 5000 fill it. An
    // event shows the line even without an ascension.
    const Case cases[] = {
        {"before the first restart", 0, false, 10, false, false},
        {"after a restart", 1, false, 10, true, false},
        {"a full safe", 1, false, 5000, true, true},
        {"in an event", 0, true, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Tweens::Reset();
        env.State().NumAscensions = c.ascensions;
        env.State().EventId = c.isEvent ? std::optional<std::string>("ev") : std::nullopt;
        env.Meta().PlayerActions = c.actions;
        env.Meta().PlayerActionsPayedOut = 0;
        panel = &MakePanel();
        Platform::Ui::Label& safe = *panel->SafeText();
        // Building the panel leaves the line empty; it takes a player action to fill it.
        EXPECT_EQ(safe.Text(), "");

        EventBus::PlayerActionsChanged();
        if (!c.shown) {
            EXPECT_EQ(safe.Text(), "");
        } else {
            const std::string prisms =
                Game::Format::SafePremiumWithIcon(Game::Calculate::CurrentSafeReward(env.Meta()));
            // A search from the back limited to position 0 means the text must start with the
            // prisms.
            EXPECT_EQ(safe.Text().rfind(prisms, 0), 0U) << safe.Text();
            EXPECT_EQ(safe.Text().find("Safe full") != std::string::npos, c.full) << safe.Text();
            EXPECT_EQ(safe.Text().find("<color=#") != std::string::npos, c.full) << safe.Text();
            EXPECT_FLOAT_EQ(safe.color.a, 1.0f);
            // The samples fall at 2.9 s, still whole, at 3.5 s, half way through the fade, and at
            // 4.1 s, after its end.
            Run(2.9);
            EXPECT_FLOAT_EQ(safe.color.a, 1.0f);
            Run(0.6);
            EXPECT_GT(safe.color.a, 0.0f);
            EXPECT_LT(safe.color.a, 1.0f);
            Run(0.6);
            EXPECT_FLOAT_EQ(safe.color.a, 0.0f);
            // Another action shows it whole again.
            EventBus::PlayerActionsChanged();
            EXPECT_FLOAT_EQ(safe.color.a, 1.0f);
        }
        panel->GetGameObject().Parent()->Destroy();
        Frame();
    }
}

TEST_F(TopPanelTest, LevelProgressIsThePartDestroyed) {
    struct Case {
        double current;
        double total;
        float progress;
    };
    // Progress is one minus the share left: 2.5 of 10 hit points left gives 1 - 0.25 = 0.75.
    const std::vector<Case> cases{
        {10.0, 10.0, 0.0f}, {2.5, 10.0, 0.75f},
        {0.0, 10.0, 1.0f},  {15.0, 10.0, 0.0f}, // more left than the total (healed): clamped
        {0.0, 0.0, 0.0f},                       // no level built yet: 0 / 0 counts as nothing destroyed
    };
    for (const Case& c : cases) {
        Game::GameState state;
        state.CurrentLevelState.TotalHitpoints = c.total;
        state.CurrentLevelState.Sites[0] = Game::ObstacleState{c.current};
        EXPECT_FLOAT_EQ(UI::TopPanelController::LevelProgress(state), c.progress) << c.current << " / " << c.total;
    }
}

TEST_F(TopPanelTest, MoneyCountsUpFallsAtOnceAndDrawsOncePerFrame) {
    env.State().Money = 1000.0;
    panel = &MakePanel();

    // The total goes from 1000 to 2000 in two events with no frame between them, so one count-up
    // and one sound must cover both.
    Earn(500.0);
    Earn(500.0);
    Frame();
    EXPECT_EQ(audio.Played, (std::vector<UIAudioClipType>{UIAudioClipType::Collect}))
        << "two changes in one frame are one count-up";
    EXPECT_TRUE(panel->IsCountingUp());
    Run(0.4);
    EXPECT_NE(Money(), Shown(1000.0));
    EXPECT_NE(Money(), Shown(2000.0)) << "half way through the count-up";
    // 0.84 s after the first frame the count-up must have ended exactly on the total.
    Run(0.44);
    EXPECT_FALSE(panel->IsCountingUp());
    EXPECT_EQ(Money(), Shown(2000.0));

    // A rise during a count-up goes on from the value shown, never back to the old total.
    Earn(8000.0, true);
    Run(0.4);
    const std::string halfway = Money();
    // The target moves from 10000 to 20000 in mid-count. One frame later the label may show
    // neither the old start of 2000 nor the old target of 10000.
    Earn(10000.0, true);
    Frame();
    EXPECT_NE(Money(), Shown(2000.0));
    EXPECT_NE(Money(), Shown(10000.0));
    EXPECT_EQ(audio.Played.size(), 1u) << "auto-collected money counts up silently";

    // A purchase shows the lower total at once and stops the count-up.
    env.State().Money = 50.0;
    EventBus::MoneyChanged(50.0, false);
    Frame();
    EXPECT_FALSE(panel->IsCountingUp());
    EXPECT_EQ(Money(), Shown(50.0));
    // A count-up that was still running would overwrite the 50 within this second.
    Run(1.0);
    EXPECT_EQ(Money(), Shown(50.0));
    EXPECT_EQ(audio.Played.size(), 1u);
}

TEST_F(TopPanelTest, HiddenPanelIgnoresTheHubUntilShownAgain) {
    env.State().Money = 10.0;
    panel = &MakePanel();
    panel->GetGameObject().SetActive(false);
    // The state's money rises to 100 while the label keeps 10. The uncollected amount is only
    // announced, not stored, so the state still holds 0.
    Earn(90.0);
    EventBus::UncollectedMoneyChanged(70.0);
    Frame();
    panel->GetGameObject().SetActive(true);
    EXPECT_EQ(Money(), Shown(10.0));
    EXPECT_EQ(panel->CollectButtonText()->Text(), "COLLECT 0.00");
    // Showing the panel did not catch up on the missed change; this announcement does, and the
    // label counts up to 100 within the second.
    Earn(0.0);
    Run(1.0);
    EXPECT_EQ(Money(), Shown(100.0));
}

TEST_F(TopPanelTest, CollectButtonFollowsAutoCollect) {
    env.Install(Game::BoostController::Instance, &boosts);
    env.State().UncollectedMoney = 300.0;
    panel = &MakePanel();
    Platform::Ui::Button* button = panel->CollectButton();
    Platform::Ui::Label* text = panel->CollectButtonText();
    EXPECT_EQ(text->Text(), "COLLECT 300");

    // The click moves the 300 into the money, which started at 0, and redraws the button before it
    // returns.
    button->OnPointerClick(Platform::Ui::PointerData{});
    EXPECT_EQ(env.State().Money, 300.0);
    EXPECT_EQ(env.State().UncollectedMoney, 0.0);
    EXPECT_EQ(text->Text(), "COLLECT 0.00");
    panel->ShopButton()->OnPointerClick(Platform::Ui::PointerData{});
    EXPECT_EQ(env.Ui.Calls, (std::vector<std::string>{"ShowIapShop"}));

    // The boost list supplies the end time, here 90 s from now, and the flag switches the button
    // over; both are set before the event.
    env.State().ActiveBoosts.push_back({Game::BoostType::ItemAutoCollect, Fakes::GameTestEnvironment::Now + 90});
    Game::BoostController::Instance->AutoCollect = true;
    EventBus::BoostsChanged();
    EXPECT_EQ(text->Text(), "COLLECTING...\n" + Game::Format::Time(90.0f));
    EXPECT_FALSE(button->Interactable());
    // The game clock jumps by 30 s without any event, so the panel has to refresh the text by
    // itself during the 0.3 s run.
    env.Clock.Advance(30.0);
    Run(0.3);
    EXPECT_EQ(text->Text(), "COLLECTING...\n" + Game::Format::Time(60.0f)) << "the remaining time runs down";

    env.State().ActiveBoosts.clear();
    Game::BoostController::Instance->AutoCollect = false;
    env.State().UncollectedMoney = 40.0;
    EventBus::BoostsChanged();
    EXPECT_EQ(text->Text(), "COLLECT 40.00");
    EXPECT_TRUE(button->Interactable());
    Run(0.5);
    EXPECT_EQ(text->Text(), "COLLECT 40.00") << "the refresh stopped with the boost";
}

TEST_F(TopPanelTest, AutoCollectWithoutATimedBoostStillSaysCollecting) {
    Game::GameState state;
    state.UncollectedMoney = 5.0;
    env.Install(Game::BoostController::Instance, &boosts);
    // The flag is on but no boost is listed, so there is no end time and the text gets no second
    // line.
    boosts.AutoCollect = true;
    const auto look = UI::TopPanelController::CollectButtonLook(state, &boosts, 5.0, 0);
    EXPECT_EQ(look.text, "COLLECTING...");
    EXPECT_FALSE(look.interactable);
}

} // namespace
