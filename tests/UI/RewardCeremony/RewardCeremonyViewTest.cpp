/*
 * Drives the reward ceremony through the UI controller, with calls to Run standing in for passing
 * time and direct pointer calls for the player's finger. The fixture starts a run from the initial
 * game and meta state before it builds the main screen, and the tests compare the money and
 * premium held there before and after a ceremony. A ceremony goes from closed present to opened
 * present to a tap that sends the icons off, and its rewards are granted as they land. Two tests
 * skip the screen and check the call-to-action text straight from the static CtaText.
 */
#include "UI/RewardCeremony/RewardCeremonyView.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Run.h"
#include "Library/ColorExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreen.h"
#include "UI/RewardCeremony/RewardCeremonyLayout.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Game::RewardType;
using UI::RewardCeremony::RewardCeremonyView;

// Leaves the daily, purchase and gift flags to the caller, who has to set them before the reward
// is shown or its text is built.
std::shared_ptr<Game::Reward> MakeReward(RewardType type, double value) {
    Game::RewardModel model;
    model.RewardType = type;
    model.NumValue = value;
    return Game::Reward::FromRewardModel(model, false);
}

class RewardCeremonyViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Run::Play(Game::GameState::GetInitialGameState(), Game::Persistence::MetaState::GetInitialMetaState(0));
        ui = &root.BuildMainScreen(GetScene());
        Run(0.1);
    }
    // The product lookup is a static of the view, so one set by a test would outlive it and change
    // the texts of later tests in the same process.
    void TearDown() override {
        RewardCeremonyView::FindCatalogueProduct = nullptr;
        UiFixture::TearDown();
    }

    Game::GameState& State() { return *Game::GameState::Instance; }
    Game::Persistence::MetaState& Meta() { return *Game::Persistence::MetaState::Instance; }
    // Asks the controller afresh on each call, because a finished ceremony's view is destroyed and
    // the next ceremony brings its own; a reference kept across Run could dangle.
    RewardCeremonyView& View() {
        RewardCeremonyView* view = ui->RewardCeremonyView();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // Calls the view's handler directly, so neither the pointer's position nor what lies over the
    // view plays a part.
    void Press() { View().OnPointerDown(Platform::Ui::PointerData{}); }
    void Release() { View().OnPointerUp(Platform::Ui::PointerData{}); }
    // No time passes between the press and the release, so a tap cannot count as a hold.
    void Tap() {
        Press();
        Release();
    }
    // Compares pointers, so another reward of the same type and amount is not taken for this one.
    bool Pending(const std::shared_ptr<Game::Reward>& reward) {
        const auto& pending = State().UncollectedRewards;
        return std::find(pending.begin(), pending.end(), reward) != pending.end();
    }

    UI::UIController* ui = nullptr;
};

TEST_F(RewardCeremonyViewTest, AHeldPresentOpensAndEachRewardIsAppliedOnceWhenItsIconLands) {
    const double money = State().Money;
    const int64_t premium = Meta().Premium;
    auto cash = MakeReward(RewardType::Cash, 100.0);
    auto prisms = MakeReward(RewardType::Premium, 5.0);
    int closed = 0;
    ui->ShowRewardCeremony(
        {cash, prisms}, [&] { ++closed; }, "");
    ASSERT_TRUE(ui->HasRewardCeremony());
    ASSERT_EQ(View().RewardIcons().size(), 2u);
    const Platform::Vec2 first =
        View().RewardIcons()[0]->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->anchoredPosition;
    EXPECT_EQ(first.x, -128.0f);
    EXPECT_TRUE(Pending(cash) && Pending(prisms)) << "kept in the saved list until they land";

    // Let go just before the hold time: nothing opens, the present fills up again.
    Press();
    // The hold time lies between this 1.6 s and the 1.8 s used below. The fill runs down from 1
    // while the present is held, so it is nearly empty here.
    Run(1.6);
    EXPECT_LT(View().LockedRewardIcon()->fillAmount, 0.2f);
    Release();
    EXPECT_FALSE(View().IsUnlocked());
    EXPECT_EQ(View().LockedRewardIcon()->fillAmount, 1.0f);
    // If the 1.6 s of the broken hold still counted, another 0.5 s would make 2.1 s and open the
    // present.
    Run(0.5);
    EXPECT_FALSE(View().IsUnlocked()) << "a new hold starts again from zero";

    Press();
    Run(1.8);
    EXPECT_TRUE(View().IsUnlocked());
    Release();
    Run(1.0);
    EXPECT_FALSE(View().LockedRewardIcon()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(View().RewardIcons()[1]->GetGameObject().ActiveSelf());
    EXPECT_EQ(State().Money, money) << "nothing is granted before the icons land";

    Tap();
    Tap();     // ignored: the reveal plays already
    Run(1.76); // the first icon lands 0.5 + 1.25 s after the tap
    EXPECT_EQ(State().Money, money + 100.0);
    EXPECT_EQ(Meta().Premium, premium);
    EXPECT_EQ(closed, 0);
    // Brings the time since the tap to 1.96 s, enough for the second icon. The callback fires only
    // now, so it waits for the last icon and not the first.
    Run(0.2);
    EXPECT_EQ(Meta().Premium, premium + 5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui->HasRewardCeremony());
    EXPECT_FALSE(Pending(cash) || Pending(prisms));
    // Time enough for a repeated grant or a second callback to show up.
    Run(2.0);
    EXPECT_EQ(State().Money, money + 100.0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui->RewardCeremonyView(), nullptr) << "the controller destroys the finished view";
}

TEST_F(RewardCeremonyViewTest, PurchasesAndDailyRewardsOpenWithoutAHold) {
    struct Case {
        const char* name;
        std::string productId;
        bool daily;
        bool opensAtOnce;
        std::string title;
        // Whether the call to action carries the long thanks; the check below fails when it is
        // missing and also when it appears unasked.
        bool longThanks;
    };
    const std::vector<Case> cases{
        {"purchase", "com.kestrune9090.tumblor.1.xs", false, true, "<smallcaps>Thank you!</smallcaps>", true},
        {"daily reward", "", true, true, "UNLOCKED!", false},
        {"ordinary gift", "", false, false, "HOLD TO OPEN", false},
    };
    // The cases share one screen, so each ceremony has to be finished before the next turn; one
    // still open would make the next wait behind it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reward = MakeReward(RewardType::Premium, 3.0);
        reward->IsDailyReward = c.daily;
        ui->ShowRewardCeremony(reward, nullptr, c.productId);
        Run(0.1);
        EXPECT_EQ(View().IsUnlocked(), c.opensAtOnce);
        EXPECT_EQ(View().TitleText()->Text(), c.title);
        const std::string cta = View().CtaLabel()->Text();
        EXPECT_EQ(cta.find("Thank you so much") != std::string::npos, c.longThanks) << cta;
        if (!c.opensAtOnce) {
            Press();
            Run(1.8);
            Release();
        }
        Tap();
        // A lone icon lands 1.75 s after the tap, so 2 s sees the ceremony through.
        Run(2.0);
        EXPECT_FALSE(ui->HasRewardCeremony());
        EXPECT_TRUE(reward->IsApplied());
    }
}

TEST_F(RewardCeremonyViewTest, CeremoniesWaitForEachOtherAndAnEnqueuedRewardLosesOnlyItsCallback) {
    std::vector<std::string> calls;
    // Marked as daily so that each present opens without a hold and the loop below needs only a
    // tap.
    auto daily = [](double prisms) {
        auto reward = MakeReward(RewardType::Premium, prisms);
        reward->IsDailyReward = true;
        return reward;
    };
    const int64_t premium = Meta().Premium;
    ui->ShowRewardCeremony(
        daily(1.0), [&] { calls.push_back("first"); }, "");
    ui->ShowRewardCeremony(
        daily(10.0), [&] { calls.push_back("second"); }, "");
    ui->EnqueueRewardCeremony(
        daily(100.0), [&] { calls.push_back("enqueued"); }, "");
    RewardCeremonyView* first = ui->RewardCeremonyView();

    // Each turn opens, collects and closes one ceremony, and the 2 s also let the waiting one take
    // its place before the next turn asks for it.
    for (int ceremony = 0; ceremony < 3; ++ceremony) {
        ASSERT_TRUE(ui->HasRewardCeremony()) << ceremony;
        Run(0.1);
        Tap();
        Run(2.0);
    }
    EXPECT_NE(first, nullptr);
    EXPECT_FALSE(ui->HasRewardCeremony());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The amounts 1, 10 and 100 each fill their own digit: 111 means every reward was granted
    // once, while 121 would mean the second was granted twice.
    EXPECT_EQ(Meta().Premium, premium + 111);
}

TEST_F(RewardCeremonyViewTest, ARandomFragmentShowsTheSkillItResolvedToAndIsGrantedOnce) {
    Game::RewardModel model;
    model.RewardType = RewardType::RandomSkillFragment;
    model.NumValue = 4.0;
    auto reward = Game::Reward::FromRewardModel(model, false);
    reward->IsDailyReward = true;
    ui->ShowRewardCeremony(reward, nullptr, "");
    Run(0.8);
    // The shown reward object itself changes type, and does so before it is granted, so the icon
    // and the later grant speak of the same skill.
    EXPECT_EQ(reward->RewardType, RewardType::SkillFragment);
    EXPECT_FALSE(reward->IsApplied());
    const UI::RewardIcon& icon = *View().RewardIcons()[0].Get();
    EXPECT_EQ(icon.SkillViewAmount(), 4);
    Tap();
    Run(2.0);
    EXPECT_TRUE(reward->IsApplied());
    // IsApplied reads the same after one grant or two, so the log is searched for a repeated one.
    EXPECT_FALSE(Logged("already applied"));
}

TEST_F(RewardCeremonyViewTest, AnEmptyCeremonyEndsAtOnce) {
    int closed = 0;
    ui->ShowRewardCeremony(
        std::vector<std::shared_ptr<Game::Reward>>{}, [&] { ++closed; }, "");
    // No Run comes before this check: with nothing to show, the callback fires inside the call
    // itself.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui->HasRewardCeremony());
}

TEST_F(RewardCeremonyViewTest, TheCallToActionNamesTheFirstRewardOrTheBoughtProduct) {
    // Knows two products and returns nothing for others. The starter bundle gets a description
    // here too, so its case proves that the text drops it and not that there was none.
    RewardCeremonyView::FindCatalogueProduct =
        [](std::string_view id) -> std::optional<RewardCeremonyView::CatalogueProduct> {
        if (id == "com.kestrune9090.tumblor.1.m" ||
            id == UI::RewardCeremony::RewardCeremonyLayout::StarterBundleProductId) {
            return RewardCeremonyView::CatalogueProduct{"Big Pack", "Lots of prisms"};
        }
        return std::nullopt;
    };
    auto cash = MakeReward(RewardType::Cash, 5.0);
    auto prisms = MakeReward(RewardType::Premium, 5.0);
    // Holding the same reward twice does no harm, since these cases only build text and grant
    // nothing.
    const std::vector<std::shared_ptr<Game::Reward>> three{cash, prisms, prisms};
    const std::string tap = "<smallcaps>Tap to collect</smallcaps>";
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Game::Reward>> rewards;
        std::string productId;
        std::string title; // empty: the call to action alone
        std::string description;
    };
    const std::vector<Case> cases{
        {"two rewards name the first", {cash, prisms}, "", cash->TitleText(), cash->DescriptionText()},
        {"three gifts", three, "", "", ""},
        {"three bought", three, "com.kestrune9090.tumblor.1.m", "Big Pack", "Lots of prisms"},
        {"the starter bundle has no description", three,
         std::string(UI::RewardCeremony::RewardCeremonyLayout::StarterBundleProductId), "Big Pack", ""},
        {"a product not in the catalogue", three, "com.kestrune9090.tumblor.1.gone", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bought = !c.productId.empty();
        std::string expected = tap;
        // The reward or product part is added only with a title. An empty description still leaves
        // its pair of size tags, as the starter bundle's case expects.
        if (!c.title.empty()) {
            expected = "<smallcaps><color=" + Library::ColorExtensions::ToHex(UI::UIController::TextHighlightColor()) +
                       ">" + c.title + "</color></smallcaps>\n<size=75%>" + c.description + "</size>\n\n" + tap;
        }
        if (bought) {
            expected += "\n\n<size=75%>Thank you so much for your support!</size>";
        }
        EXPECT_EQ(RewardCeremonyView::CtaText(c.rewards, c.productId, bought), expected);
    }
}

} // namespace

namespace {

TEST_F(RewardCeremonyViewTest, AnOperatorsFreeGiftIsThankedAsAGiftAndAPurchaseForTheSupport) {
    auto bought = MakeReward(RewardType::Premium, 50.0);
    bought->IsIapReward = true;
    // Carries the purchase flag as well, so IsGift alone decides between the two thanks.
    auto gift = MakeReward(RewardType::Premium, 50.0);
    gift->IsIapReward = true;
    gift->IsGift = true;
    struct Case {
        const char* name;
        std::shared_ptr<Game::Reward> reward;
        std::string thanks;
    };
    for (const Case& c : {Case{"a purchase", bought, "Thank you so much for your support!"},
                          Case{"a free gift", gift, "A gift for you from the Velmora team!"}}) {
        SCOPED_TRACE(c.name);
        // The product id is empty in both cases, so the wording can only come from the reward's
        // own flags.
        const std::string text = RewardCeremonyView::CtaText({c.reward}, "", true);
        EXPECT_TRUE(text.ends_with("\n\n<size=75%>" + c.thanks + "</size>")) << text;
    }
}

} // namespace
