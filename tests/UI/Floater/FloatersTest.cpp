/*
 * Tests the floaters on the main screen: which kinds survive a clearing, what a tap does, how they
 * enter and light up, and where they stand in their row. The tests add floaters through the
 * controller, let simulated time pass or raise notices on the event bus, and then look at what the
 * controller still lists. The gift tests go through a longer chain, from the flying gift to a
 * mystery floater, the reward ceremony and the money in the game state.
 */
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Floater/Floater.h"
#include "UI/Floater/FloaterHighlight.h"
#include "UI/Floater/FloatersController.h"
#include "UI/MainScreen.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::FloaterType;
using Game::RewardType;
using UI::Floater::Floater;
using UI::Floater::FloatersController;

// The value of 50 is the amount the gift test finds as money at the end. The bought flag matters
// for cash: it turns a floater that would be cleared into one that stays.
std::shared_ptr<Game::Reward> MakeReward(RewardType type, bool bought = false) {
    auto reward = std::make_shared<Game::Reward>();
    reward->RewardType = type;
    reward->Value = 50.0;
    reward->IsIapReward = bought;
    return reward;
}

// Holds borrowed pointers to the screen and its controller; the tests do not delete them.
class FloatersTest : public UiFixture {
protected:
    // The controller is fetched after the main screen has been built, so the pointer is the one
    // that goes with this screen.
    void SetUp() override {
        UiFixture::SetUp();
        ui = &root.BuildMainScreen(GetScene());
        floaters = FloatersController::Instance;
    }
    // Keeps the controller's order, so comparing with a list checks the order as well as the
    // kinds.
    std::vector<Game::FloaterType> Types() const {
        std::vector<Game::FloaterType> types;
        for (Floater* floater : floaters->Floaters()) {
            types.push_back(floater->Type());
        }
        return types;
    }

    UI::UIController* ui = nullptr;
    FloatersController* floaters = nullptr;
};

TEST_F(FloatersTest, VolatileAreUnboughtCashAndTheGiftHintAndThemeKinds) {
    struct Case {
        Game::FloaterType type;
        std::shared_ptr<Game::Reward> reward;
        bool isVolatile;
    };
    // For random rewards and ad offers the reward decides: unbought cash is volatile, while bought
    // cash, premium and ghosts are not. A mystery floater is volatile even with a premium reward,
    // which the gift test on clearing depends on. Kinds without a reward are called with a null
    // pointer.
    const std::vector<Case> cases{
        {Game::FloaterType::RandomReward, MakeReward(RewardType::Cash), true},
        {Game::FloaterType::RandomReward, MakeReward(RewardType::Cash, true), false},
        {Game::FloaterType::RandomReward, MakeReward(RewardType::Premium), false},
        {Game::FloaterType::AdOffer, MakeReward(RewardType::Cash), true},
        {Game::FloaterType::AdOffer, MakeReward(RewardType::Ghost), false},
        {Game::FloaterType::MysteryReward, MakeReward(RewardType::Premium), true},
        {Game::FloaterType::Tutorial, nullptr, true},
        {Game::FloaterType::ThemeUnlocked, MakeReward(RewardType::LevelTheme), true},
        {Game::FloaterType::IapReward, nullptr, false},
        {Game::FloaterType::Technical, nullptr, false},
        {Game::FloaterType::NotificationPermissionRequest, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatersController::IsVolatile(c.type, c.reward.get()), c.isVolatile)
            << static_cast<int>(c.type) << " with " << (c.reward ? Game::ToString(c.reward->RewardType) : "none");
    }
}

TEST_F(FloatersTest, AscensionAndSwitchesClearTheRunsFloatersAndAdOffersGoWhenSwitchedOff) {
    floaters->AddFloater(Game::FloaterType::RandomReward, MakeReward(RewardType::Cash), nullptr);
    floaters->AddFloater(Game::FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr);
    floaters->AddFloater(Game::FloaterType::AdOffer, MakeReward(RewardType::Ghost), nullptr);
    floaters->AddFloater(Game::FloaterType::Tutorial, "Tutorial/SpeedUp", nullptr);

    // Of the four, the cash and the tutorial hint are volatile and go; the premium reward and the
    // ghost offer stay in their old order.
    EventBus::Ascended(12);
    EXPECT_EQ(Types(), (std::vector<Game::FloaterType>{Game::FloaterType::RandomReward, Game::FloaterType::AdOffer}));
    // Both random rewards have the same type in the list, so the reward itself has to show that
    // the right one was kept.
    EXPECT_EQ(floaters->Floaters()[0]->Reward()->RewardType, RewardType::Premium);

    floaters->AddFloater(Game::FloaterType::Tutorial, "Tutorial/Events", nullptr);
    EventBus::GameStateSwitched();
    // The second notice finds nothing volatile left and must leave the rest untouched.
    EventBus::GameStateSwitched();
    EXPECT_EQ(Types(), (std::vector<Game::FloaterType>{Game::FloaterType::RandomReward, Game::FloaterType::AdOffer}));

    // Ghost offers outlive a clearing, so switching off ads needs this separate removal.
    floaters->RemoveAllAdOffers();
    EXPECT_EQ(Types(), std::vector<Game::FloaterType>{Game::FloaterType::RandomReward});
}

TEST_F(FloatersTest, ATapRemovesTheFloaterOnlyWhenItsHandlerSaysSo) {
    int taps = 0;
    bool usedUp = false;
    // The handler captures by reference, so setting usedUp later changes the answer of the handler
    // already attached. Its return value tells whether the floater is used up.
    Floater* floater = floaters->AddFloater(Game::FloaterType::AdOffer, MakeReward(RewardType::Ghost), [&] {
        ++taps;
        return usedUp;
    });
    floater->TapTarget()->onClick.Invoke();
    floater->TapTarget()->onClick.Invoke();
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(floaters->Floaters().size(), 1u);

    usedUp = true;
    // The floater is gone after this tap, so its pointer must not be used below.
    floater->TapTarget()->onClick.Invoke();
    EXPECT_EQ(taps, 3);
    EXPECT_TRUE(floaters->Floaters().empty());
    EXPECT_EQ(floaters->EntryCount(), 1u) << "the destroyed entry waits for the next clearing";
    // The ghost offer would not count as volatile, yet its entry goes: a clearing also drops
    // entries whose floater has been destroyed.
    floaters->ClearVolatileFloaters();
    EXPECT_EQ(floaters->EntryCount(), 0u);
}

TEST_F(FloatersTest, AFloaterSlidesInThenLightsUp) {
    Floater* floater = floaters->AddFloater(Game::FloaterType::RandomReward, MakeReward(RewardType::Cash), nullptr);
    auto* group = floater->Holder()->GetGameObject().GetComponent<Platform::Ui::CanvasGroup>();
    // These values hold right after adding, before a frame has run, so the floater does not flash
    // up at its final place.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(floater->Holder()->LocalPosition().y, -Floater::RiseDistance);
    EXPECT_EQ(floater->Icon()->ShownPictures(), std::vector<UI::RewardIcon::Picture>{UI::RewardIcon::Picture::Credits});
    EXPECT_FALSE(floater->Title()->GetGameObject().ActiveSelf());

    Run(0.1);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_FALSE(floater->Highlight()->IsPlaying());
    // 0.34 in total is enough for the entrance to end. The highlight was still off at 0.1, so it
    // waits for the floater to arrive.
    Run(0.24);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(floater->Holder()->LocalPosition().y, 0.0f);
    EXPECT_TRUE(floater->Highlight()->IsPlaying());
}

TEST_F(FloatersTest, TitleFloatersShowTheUpperCasedTermExceptThePermissionRequest) {
    Floater* hint = floaters->AddFloater(Game::FloaterType::Tutorial, "Main/ButtonShop", nullptr);
    EXPECT_EQ(hint->Title()->Text(), "SHOP");
    EXPECT_TRUE(hint->Title()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(hint->Icon()->GetGameObject().ActiveSelf());

    Floater* permission =
        floaters->AddFloater(Game::FloaterType::NotificationPermissionRequest, "Main/ButtonShop", nullptr);
    // The request is given a term like the hint above but shows an icon in place of the title.
    EXPECT_FALSE(permission->Title()->GetGameObject().ActiveSelf());
    EXPECT_EQ(permission->Icon()->ShownPictures(),
              std::vector<UI::RewardIcon::Picture>{UI::RewardIcon::Picture::RemoteEventAnnouncementOnly});
}

TEST_F(FloatersTest, RaysTurnAlternatelyWithPeriodsGrowingBySevenSeconds) {
    Floater* floater = floaters->AddFloater(Game::FloaterType::Technical, "Main/ButtonOk", nullptr);
    // The rays turn only once the floater has come in, so the starting angles are taken after the
    // entrance.
    Run(0.4);
    const auto& rays = floater->Highlight()->Rays();
    ASSERT_EQ(rays.size(), 3u);
    std::vector<float> start;
    for (const auto& ray : rays) {
        start.push_back(ray->localRotation);
    }
    Run(9.0);
    const std::vector<float> periods{36.0f, 43.0f, 50.0f};
    for (std::size_t i = 0; i < rays.size(); ++i) {
        // Even rays turn one way and odd ones the other. After 9 the first has turned 360 * 9 / 36
        // = 90 degrees, the second about -75.3 and the third 64.8.
        const float expected = (i % 2 == 0 ? 360.0f : -360.0f) * 9.0f / periods[i];
        EXPECT_NEAR(rays[i]->localRotation - start[i], expected, 0.5f) << "ray " << i;
    }
    floater->Highlight()->Stop();
    const float stopped = rays[0]->localRotation;
    Run(1.0);
    // Stopping leaves the ray at its angle and does not turn it back.
    EXPECT_FLOAT_EQ(rays[0]->localRotation, stopped);
}

class GiftFloaterTest : public FloatersTest {
protected:
    // Playing fresh states makes the money start at 0. The handler is registered after that, so
    // notices from setting up the run are not counted.
    void SetUp() override {
        FloatersTest::SetUp();
        Game::Run::Play(std::make_shared<Game::GameState>(), std::make_shared<Game::Persistence::MetaState>());
        EventBus::OnUncollectedRewardsChanged.Add(this, [this] { ++rewardNotices; });
    }
    void TearDown() override {
        // The handler refers to this fixture and the event bus outlives it, so it has to be
        // removed under the same key before the fixture goes.
        EventBus::OnUncollectedRewardsChanged.Remove(this);
        FloatersTest::TearDown();
    }
    // Runs the gift's flight and the floater's entrance; the gift's floater.
    Floater* FlyGift(const std::shared_ptr<Game::Reward>& gift) {
        // Marks the gift as displayed before it is handed over, which is the mark that a clearing
        // must take back.
        gift->IsBeingDisplayed = true;
        ui->ShowGiftObstacleReward({1.0f, -1.0f}, gift, [this] { ++doneCalls; });
        Run(1.1);
        const std::vector<Floater*> shown = floaters->Floaters();
        // Null means that no floater came, so callers have to check the result before using it.
        return shown.empty() ? nullptr : shown.back();
    }

    int doneCalls = 0;
    int rewardNotices = 0;
};

TEST_F(GiftFloaterTest, TheGiftFliesInBecomesAMysteryFloaterAndATapGrantsIt) {
    const auto gift = MakeReward(RewardType::Cash);
    Floater* floater = FlyGift(gift);
    ASSERT_NE(floater, nullptr);
    EXPECT_EQ(floater->Type(), Game::FloaterType::MysteryReward);
    ASSERT_NE(floater->FloatingIcon(), nullptr);
    // Gives the flying icon time to reach the floater, which then takes it over as a child of its
    // holder.
    Run(1.5);
    EXPECT_EQ(floater->FloatingIcon()->GetGameObject().Parent(), &floater->Holder()->GetGameObject())
        << "the floater caught the flying icon";
    EXPECT_NEAR(floater->FloatingIcon()->localScale.x, 1.0f, 1e-4f);

    // One tap reports the gift as done and removes the floater, but grants nothing yet.
    floater->TapTarget()->onClick.Invoke();
    EXPECT_EQ(doneCalls, 1);
    EXPECT_TRUE(floaters->Floaters().empty());

    // The tap opens the reward ceremony; the money arrives when the opened present's icon lands on the HUD.
    ASSERT_TRUE(ui->HasRewardCeremony());
    UI::RewardCeremony::RewardCeremonyView* ceremony = ui->RewardCeremonyView();
    ASSERT_NE(ceremony, nullptr);
    EXPECT_DOUBLE_EQ(Game::GameState::Instance->Money, 0.0);
    // A press held for 1.8 is followed by a short one, and the last wait lets the icon land and
    // the ceremony close.
    ceremony->OnPointerDown(Platform::Ui::PointerData{});
    Run(1.8);
    ceremony->OnPointerUp(Platform::Ui::PointerData{});
    ceremony->OnPointerDown(Platform::Ui::PointerData{});
    ceremony->OnPointerUp(Platform::Ui::PointerData{});
    Run(2.5);
    EXPECT_DOUBLE_EQ(Game::GameState::Instance->Money, 50.0);
    EXPECT_FALSE(ui->HasRewardCeremony());
}

TEST_F(GiftFloaterTest, ClearingAGiftsFloaterFreesTheKeptRewardToBeShownAgain) {
    const auto gift = MakeReward(RewardType::Premium);
    Floater* floater = FlyGift(gift);
    ASSERT_NE(floater, nullptr);
    // The reference can be asked whether its object still exists. The raw pointer could not be
    // used for that once the icon is destroyed.
    Platform::Ref<Platform::Ui::RectTransform> icon(floater->FloatingIcon());
    ASSERT_TRUE(icon.IsAlive());

    // A premium reward would survive as a random reward, but as a mystery floater it is cleared
    // with the others.
    EventBus::Ascended(30);
    EXPECT_TRUE(floaters->Floaters().empty());
    EXPECT_FALSE(icon.IsAlive()) << "no flying icon is left behind";
    EXPECT_FALSE(gift->IsBeingDisplayed);
    EXPECT_EQ(rewardNotices, 1) << "the gift controller is told so that it shows the gift anew";
}

// Taps land on the floater aimed at: a floater that comes takes a free place and one that goes leaves its place
// free, while the others stay where they are, flying in or out; past the row's places the row grows.
TEST_F(FloatersTest, FloatersKeepTheirPlacesWhileOthersComeAndGo) {
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(*ui);
    // The layout is rebuilt before reading, so the position belongs to the floaters present now
    // and not to the last frame.
    const auto x = [&](Floater* floater) {
        canvas->RebuildLayout();
        return Platform::Ui::RectTransform::Of(floater->GetGameObject()).WorldPosition().x;
    };
    Floater* first = floaters->AddFloater(FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr);
    Run(0.1);
    const float firstAt = x(first);
    Floater* second = floaters->AddFloater(FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr);
    Run(0.05);
    // Exact equality is intended here and below: a place must not shift even slightly while others
    // fly in or out.
    EXPECT_EQ(x(first), firstAt) << "the first one stays while the second flies in";
    const float secondAt = x(second);
    // The second stands at least one floater's width to the right, with 1 unit of tolerance.
    EXPECT_GT(secondAt, firstAt + Floater::Size - 1.0f);
    Floater* third = floaters->AddFloater(FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr);
    Run(0.5);
    const float thirdAt = x(third);

    // The second one is taken: the first and the third stay, and the next one to come takes the second's place.
    floaters->Remove(*second);
    Run(0.05);
    EXPECT_EQ(x(first), firstAt);
    EXPECT_EQ(x(third), thirdAt);
    Floater* fourth = floaters->AddFloater(FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr);
    Run(0.05);
    // The new floater gets the very position that was freed, instead of a place at the end of the
    // row.
    EXPECT_EQ(x(fourth), secondAt);
    EXPECT_EQ(x(first), firstAt);
    EXPECT_EQ(x(third), thirdAt);

    // More floaters than places: the row grows by the extra ones, and shrinks back to its places when they go.
    std::vector<Floater*> more;
    for (int k = 0; k < FloatersController::Places; ++k) {
        more.push_back(floaters->AddFloater(FloaterType::RandomReward, MakeReward(RewardType::Premium), nullptr));
    }
    Run(0.5);
    // The three are the first, the third and the fourth, which are still there beside the added
    // ones.
    EXPECT_EQ(floaters->Floaters().size(), static_cast<std::size_t>(FloatersController::Places + 3));
    for (Floater* floater : more) {
        floaters->Remove(*floater);
    }
    Run(0.1);
    // Counts the row's children, not the floaters: the row goes back to its fixed number of
    // places, however many of them are taken.
    EXPECT_EQ(first->GetGameObject().Parent()->Children().size(), static_cast<std::size_t>(FloatersController::Places));
    EXPECT_EQ(x(first), firstAt);
}

} // namespace
