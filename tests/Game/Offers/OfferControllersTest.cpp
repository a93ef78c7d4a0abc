/*
 * Plays the random find, ghost spark and random ad offer controllers through a fake UI. A test
 * sets the device clock and the last offer times in the game state, then calls Update until a
 * floater appears; tapping the floater opens a popup, whose buttons, video callbacks and OnClose
 * the test calls as the player would. The outcome is read from the game state, the meta state and
 * the controllers' getters. The clock and the time passed to Update have to be moved together,
 * because waits are measured on the device clock. Table choice and reward eligibility are checked
 * directly, without any floater.
 */
#include "Game/Offers/OfferControllers.h"

#include "Fakes/FakeAdsService.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/GameState.h"
#include "Game/Loot.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/Tutorial/FTUEStep.h"
#include "Library/Loca.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Game::FloaterType;
using Game::GameState;

// Every time in these tests is an offset in seconds from this fixed moment, so no result depends
// on when they run.
constexpr int64_t Now = Fakes::GameTestEnvironment::Now;
// The fixture makes both placements available; the ad offer's video button must carry the second
// one.
constexpr const char* VideoPlacement = "DefaultRewardedVideo";
constexpr const char* OfferPlacement = "randomOffer_capped";

// Sets up the state so that level, waiting time and ads are all that can hold back an offer. Tests
// create the controllers themselves, after preparing the state they need.
class OfferControllersTest : public testing::Test {
protected:
    OfferControllersTest() {
        Env.Install(Service::Ads::AdsServiceV2::Instance, &Ads);
        Ads.Available = {VideoPlacement, OfferPlacement};
        // Bonus actions and fragments are eligible, so every draw gives an offer.
        Env.State().FTUESteps = static_cast<int>(Game::FTUEStep::ReceiveBonusPlayerActions);
        Env.State().HasUnlockedSkills = true;
    }

    // Updates until a floater comes (an ineligible draw waits for the next call) or the tries run out.
    template <class Controller> bool UpdateUntilFloater(Controller& controller, int64_t now, int tries = 40) {
        // Compares with the count at entry, so floaters left from earlier offers do not matter.
        // The time stays the same in every try: more tries give more draws but never shorten a
        // wait, which is why false means that something blocks the offer.
        const std::size_t before = Env.Ui.Floaters.size();
        for (int i = 0; i < tries && Env.Ui.Floaters.size() == before; ++i) {
            controller.Update(now);
        }
        return Env.Ui.Floaters.size() > before;
    }

    Game::GameState& State() { return Env.State(); }
    void SetNow(int64_t now) { Env.Clock.SetDeviceUnixSeconds(now); }

    Fakes::GameTestEnvironment Env;
    Fakes::FakeAdsService Ads;
};

// The levels are 10, 35 and 50, each tried one below and exactly on the limit. One ascension lifts
// the limit even at level 1.
TEST_F(OfferControllersTest, EachOfferWaitsForItsLevelUnlessTheRunHasAscended) {
    struct Case {
        const char* offer;
        int level;
        int ascensions;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"find", 9, 0, false},   {"find", 10, 0, true},  {"find", 1, 1, true},
        {"ghost", 34, 0, false}, {"ghost", 35, 0, true}, {"ghost", 1, 1, true},
        {"ad", 49, 0, false},    {"ad", 50, 0, true},    {"ad", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offer) + " level " + std::to_string(c.level) + " ascensions " +
                     std::to_string(c.ascensions));
        State().CurrentLevel = c.level;
        State().NumAscensions = c.ascensions;
        // Far beyond the waits, so that only the level and the ascensions can decide.
        const int64_t later = Now + 100'000;
        SetNow(Now);
        Env.Ui.Floaters.clear();
        bool offered = false;
        if (std::string(c.offer) == "find") {
            Game::RandomFindControllerImpl finds;
            SetNow(later);
            offered = UpdateUntilFloater(finds, later);
            EXPECT_EQ(finds.HasPendingFind(), offered);
        } else if (std::string(c.offer) == "ghost") {
            // A set time marks the first, free spark as past, so this tests the regular offer.
            State().LastGhostSpark = Now;
            Game::GhostSparkControllerImpl ghosts;
            SetNow(later);
            offered = UpdateUntilFloater(ghosts, later);
        } else {
            Game::RandomAdOfferControllerImpl offers;
            State().LastRandomAdOffer = Now;
            SetNow(later);
            offered = UpdateUntilFloater(offers, later);
        }
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(OfferControllersTest, ANewRunFindsItsFirstRewardAfterTheDrawPlusTheStartDelay) {
    State().CurrentLevel = 10;
    Game::RandomFindControllerImpl finds;
    // Marks a run that has had no find yet; the first Update then draws the time of the first one.
    State().LastRandomFind = -1;
    finds.Update(Now);
    // The draw is stored as a moment in the future, 90 to 300 s ahead, and the start delay of 30 s
    // is added to it. With a draw of 100 s, nothing comes at Now + 130 and the find comes at Now +
    // 131.
    const int64_t drawn = State().LastRandomFind;
    EXPECT_GE(drawn, Now + 90);
    EXPECT_LE(drawn, Now + 300);
    // The wait is the draw plus the first 30 s, measured on the device clock.
    SetNow(drawn + 30);
    EXPECT_FALSE(UpdateUntilFloater(finds, drawn + 30));
    SetNow(drawn + 31);
    ASSERT_TRUE(UpdateUntilFloater(finds, drawn + 31));
    EXPECT_EQ(Env.Ui.Floaters.back().Type, FloaterType::RandomReward);
    // Showing the floater leaves the stored time alone.
    EXPECT_EQ(State().LastRandomFind, drawn);
}

TEST_F(OfferControllersTest, AResumeRestartsTheWaits) {
    State().CurrentLevel = 40;
    Game::RandomFindControllerImpl finds;
    // By the clock set next, this find is 6000 s old and long overdue. The resume has to move it
    // to the present, or a reward would greet the player at once.
    State().LastRandomFind = Now - 1000;
    SetNow(Now + 5000);
    finds.OnApplicationResumed();
    // The absence does not count.
    EXPECT_EQ(State().LastRandomFind, Now + 5000);
    EXPECT_FALSE(UpdateUntilFloater(finds, Now + 5000));

    Game::GhostSparkControllerImpl ghosts;
    // The delay is drawn at random on each resume, so thirty draws are checked against the range
    // of 60 to 299 s.
    for (int i = 0; i < 30; ++i) {
        State().LastGhostSpark = Now - 1000;
        ghosts.OnApplicationResumed();
        EXPECT_EQ(State().LastGhostSpark, Now + 5000);
        EXPECT_GE(ghosts.NextDelay(), 60);
        EXPECT_LE(ghosts.NextDelay(), 299);
    }
    // Before the first spark the time stays unset.
    State().LastGhostSpark = -1;
    ghosts.OnApplicationResumed();
    EXPECT_EQ(State().LastGhostSpark, -1);

    Game::RandomAdOfferControllerImpl offers;
    SetNow(Now + 9000);
    // With false the next offer's time is left in the past; with true it is drawn anew, 90 to 180
    // s after the resume.
    offers.OnApplicationResumed(false);
    EXPECT_LT(offers.NextAdOfferTimestamp(), Now + 9000);
    offers.OnApplicationResumed(true);
    EXPECT_GE(offers.NextAdOfferTimestamp(), Now + 9000 + 90);
    EXPECT_LE(offers.NextAdOfferTimestamp(), Now + 9000 + 180);
}

TEST_F(OfferControllersTest, TheFirstGhostSparkIsFreeAndComesAtItsDrawnTime) {
    State().CurrentLevel = 35;
    State().LastGhostSpark = -1;
    // With no video to show, an offer can come only if the first spark really is free of ads.
    Ads.Available.clear();
    Game::GhostSparkControllerImpl ghosts;
    ghosts.Update(Now);
    const int64_t at = ghosts.FirstOfferAt();
    EXPECT_GE(at, Now + 40);
    EXPECT_LE(at, Now + 400);
    // The drawn second itself counts: nothing comes one second earlier, and the floater comes
    // exactly at that time.
    EXPECT_FALSE(UpdateUntilFloater(ghosts, at - 1));
    // The free one needs no video.
    ASSERT_TRUE(UpdateUntilFloater(ghosts, at));
    ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    const Game::GenericPopupContent& popup = Env.Ui.Popups.back();
    // A single button and no video button: the player can only accept the gift.
    ASSERT_EQ(popup.Buttons.size(), 1u);
    EXPECT_TRUE(popup.VideoButtons.empty());
    EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonLetsGo");
    EXPECT_EQ(popup.IconSprite, Game::BoostModel::ItemGhostSparkBoostModel().Sprite);
}

TEST_F(OfferControllersTest, TheOfferTextsSayWhatTheButtonsDoInEveryLanguage) {
    // How each language says "video" and "boost".
    struct Case {
        const char* language;
        const char* video;
        const char* boost;
    };
    const Case cases[] = {{"en", "video", "boost"},       {"de", "Video", "Boost"},   {"fr", "vidéo", "boost"},
                          {"es", "vídeo", "potenciador"}, {"pt", "vídeo", "impulso"}, {"ko", "영상", "부스트"}};
    // The language is global. A failed ASSERT leaves the test function at once, so the reset sits
    // in a destructor, which runs on that path too.
    struct ResetTexts {
        ~ResetTexts() { Platform::Localization::ResetForTests(); }
    } reset;
    State().CurrentLevel = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Platform::Localization::LoadLanguage(c.language));
        Env.Ui.Popups.clear();
        const std::string sparkTitle = Library::Loca::GetSmallCaps("Boosts/Title/ItemGhostSpark");

        // The first special spark is a gift with one button: its text asks for no video.
        State().LastGhostSpark = -1;
        Game::GhostSparkControllerImpl ghosts;
        ghosts.Update(Now);
        ASSERT_TRUE(UpdateUntilFloater(ghosts, ghosts.FirstOfferAt()));
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        // A copy, so that its texts and its button stay usable after further popups are added to
        // the list.
        const Game::GenericPopupContent free = Env.Ui.Popups.back();
        ASSERT_EQ(free.Texts.size(), 1u);
        EXPECT_EQ(free.Texts[0].find(c.video), std::string::npos) << free.Texts[0];
        EXPECT_NE(free.Texts[0].find(sparkTitle), std::string::npos) << "the spark's name in small caps";
        EXPECT_EQ(free.Title, sparkTitle);
        // A brace left in the text would be a placeholder that was not filled in.
        EXPECT_EQ(free.Texts[0].find("{"), std::string::npos) << free.Texts[0];
        // Ends the free offer; the same controller can then make its next one, which is paid.
        free.Buttons[0].Action();

        // Later ones are paid with a video, and say so.
        SetNow(State().LastGhostSpark + 1000);
        ASSERT_TRUE(UpdateUntilFloater(ghosts, State().LastGhostSpark + 1000));
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        const Game::GenericPopupContent paid = Env.Ui.Popups.back();
        ASSERT_FALSE(paid.VideoButtons.empty());
        EXPECT_NE(paid.Texts[0].find(c.video), std::string::npos) << paid.Texts[0];
        paid.Buttons[0].Action();

        // The random ad offer pays prisms, fragments or a boost: its text promises no boost.
        Game::RandomAdOfferControllerImpl offers;
        State().LastRandomAdOffer = Now;
        SetNow(Now + 10'000);
        ASSERT_TRUE(UpdateUntilFloater(offers, Now + 10'000));
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        const Game::GenericPopupContent offer = Env.Ui.Popups.back();
        ASSERT_FALSE(offer.Texts.empty());
        EXPECT_NE(offer.Texts[0].find(c.video), std::string::npos) << offer.Texts[0];
        // Checked with each language's own word, since a translation may promise a boost even
        // where the English text does not.
        EXPECT_EQ(offer.Texts[0].find(c.boost), std::string::npos) << offer.Texts[0];
        offer.Buttons[0].Action();
        // The next language starts again from the same moment, as its first spark is drawn from
        // Now.
        SetNow(Now);
    }
}

// The wait grows with the number of refusals: 90 to 300 s after the first, 180 to 600 s after the
// second and 270 to 900 s after the third.
TEST_F(OfferControllersTest, EachRefusalMakesTheNextAdOfferWaitLonger) {
    State().CurrentLevel = 50;
    Game::RandomAdOfferControllerImpl offers;
    State().LastRandomAdOffer = Now;
    int64_t now = Now + 1000;
    for (int refusal = 1; refusal <= 3; ++refusal) {
        SCOPED_TRACE("refusal " + std::to_string(refusal));
        SetNow(now);
        ASSERT_TRUE(UpdateUntilFloater(offers, now));
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        Game::GenericPopupContent& popup = Env.Ui.Popups.back();
        ASSERT_EQ(popup.Buttons.size(), 1u);
        ASSERT_EQ(popup.VideoButtons.size(), 1u);
        EXPECT_EQ(popup.VideoButtons[0].Placement, OfferPlacement);
        popup.Buttons[0].Action();
        // The popup also closes after the button was pressed. Together the two count as one
        // refusal, which the exact comparison of AdOffersDenied checks.
        popup.OnClose();
        EXPECT_FALSE(offers.HasPendingOffer());
        EXPECT_EQ(Env.Meta().AdOffersDenied, refusal);
        EXPECT_GE(offers.NextAdOfferTimestamp(), now + refusal * 90);
        EXPECT_LE(offers.NextAdOfferTimestamp(), now + refusal * 300);
        // One second past the drawn time, so the next round starts as soon as an offer is allowed.
        now = offers.NextAdOfferTimestamp() + 1;
    }
}

// Both conditions must hold: fewer than three videos watched, and a number of refusals divisible
// by eleven. Zero refusals count, so {0, 0} draws from the conversion table; {2, 12} fails on the
// refusals and {3, 0} on the videos.
TEST_F(OfferControllersTest, FewVideosWatchedDrawFromTheConversionTableAtEveryEleventhRefusal) {
    struct Case {
        int adsWatched;
        int denied;
        bool conversion;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, true}, {2, 0, true}, {0, 1, false}, {2, 11, true}, {1, 22, true}, {2, 12, false}, {3, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.adsWatched) + " watched, " + std::to_string(c.denied) + " denied");
        const Game::LootTable& table = Game::RandomAdOfferControllerImpl::TableFor(c.adsWatched, c.denied);
        // Compares addresses, which shows that the very table was chosen and not one with equal
        // contents.
        EXPECT_EQ(&table,
                  c.conversion ? &Game::Loot::ConversionAdOfferLootTable() : &Game::Loot::RandomAdOfferLootTable());
    }
}

TEST_F(OfferControllersTest, TheAdsFreeBundleKeepsVideoOffersAwayUnlessThePlayerAskedForThem) {
    Game::BoostController boosts;
    Env.Install(Game::BoostController::Instance, &boosts);
    State().CurrentLevel = 60;
    struct Case {
        bool adsFree;
        bool showAdOffers;
        bool offered;
    };
    for (const Case& c : std::vector<Case>{{false, false, true}, {true, false, false}, {true, true, true}}) {
        SCOPED_TRACE(std::string(c.adsFree ? "ads-free" : "with ads") + (c.showAdOffers ? ", offers on" : ""));
        // Removes the bundle activated by an earlier case, so that each row decides for itself
        // whether ads are off.
        Env.Meta().ActiveGlobalBoosts.clear();
        if (c.adsFree) {
            boosts.ActivateBoost(Game::BoostModel::AdsFreeBoosts5DaysBoostModel());
        }
        Game::Settings::SettingsController::Set(Game::Settings::SettingsKey::ShowAdOffers, c.showAdOffers);
        Env.Ui.Floaters.clear();
        SetNow(Now);
        // Set so that the spark is a later one, paid by video; the free first spark would not show
        // the effect of the bundle.
        State().LastGhostSpark = Now;
        Game::GhostSparkControllerImpl ghosts;
        Game::RandomAdOfferControllerImpl offers;
        State().LastRandomAdOffer = Now;
        SetNow(Now + 10'000);
        EXPECT_EQ(UpdateUntilFloater(ghosts, Now + 10'000), c.offered);
        EXPECT_EQ(UpdateUntilFloater(offers, Now + 10'000), c.offered);
    }
}

TEST_F(OfferControllersTest, AnOfferClosedWithoutAnAnswerOrWhoseFloaterWentIsOver) {
    State().CurrentLevel = 60;
    // The back key on a find's popup still hands the find over.
    {
        Game::RandomFindControllerImpl finds;
        SetNow(Now + 10'000);
        ASSERT_TRUE(UpdateUntilFloater(finds, Now + 10'000));
        // Keeps a share of the reward, so that it can still be examined after the popup has
        // closed.
        std::shared_ptr<Game::Reward> reward = Env.Ui.Floaters.back().Reward;
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        // Closes the popup with no button pressed, which is what the back key does. The find is
        // applied all the same, and the next wait of at least 90 s is drawn.
        Env.Ui.Popups.back().OnClose();
        EXPECT_TRUE(reward->IsApplied());
        EXPECT_FALSE(finds.HasPendingFind());
        EXPECT_GE(finds.NextDelay(), 90.0f);
    }
    // The back key on an ad offer is a refusal.
    {
        Game::RandomAdOfferControllerImpl offers;
        State().LastRandomAdOffer = Now;
        SetNow(Now + 15'000);
        ASSERT_TRUE(UpdateUntilFloater(offers, Now + 15'000));
        ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
        // The same gesture has the opposite meaning here: an offer that costs a video is refused,
        // and the refusal is counted once.
        Env.Ui.Popups.back().OnClose();
        EXPECT_FALSE(offers.HasPendingOffer());
        EXPECT_EQ(offers.DenialCounter(), 1);
    }
    // A floater cleared by a switch or an ascension frees each controller for its next offer.
    {
        Game::RandomFindControllerImpl finds;
        Game::GhostSparkControllerImpl ghosts;
        Game::RandomAdOfferControllerImpl offers;
        State().LastGhostSpark = Now;
        State().LastRandomAdOffer = Now;
        SetNow(Now + 20'000);
        ASSERT_TRUE(UpdateUntilFloater(finds, Now + 20'000));
        ASSERT_TRUE(UpdateUntilFloater(ghosts, Now + 20'000));
        ASSERT_TRUE(UpdateUntilFloater(offers, Now + 20'000));
        for (const auto& floater : Env.Ui.Floaters) {
            if (floater.OnRemoved) {
                floater.OnRemoved();
            }
        }
        // No popup was opened for these three, so the removal of the floater alone must end what
        // is pending; otherwise a controller would wait forever for a tap.
        EXPECT_FALSE(finds.HasPendingFind());
        EXPECT_FALSE(ghosts.HasPendingFind());
        EXPECT_FALSE(offers.HasPendingOffer());
    }
}

TEST_F(OfferControllersTest, AWatchedVideoPaysTheOfferAndThanksThePlayer) {
    State().CurrentLevel = 60;
    Game::RandomAdOfferControllerImpl offers;
    State().LastRandomAdOffer = Now;
    SetNow(Now + 10'000);
    ASSERT_TRUE(UpdateUntilFloater(offers, Now + 10'000));
    std::shared_ptr<Game::Reward> reward = Env.Ui.Floaters.back().Reward;
    ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
    Game::GenericPopupContent& popup = Env.Ui.Popups.back();
    const int64_t actionsBefore = Env.Meta().PlayerActions;
    // The order of a watched video: Success pays the reward, AllDone follows, and the popup closes
    // last. That close must not be taken for a refusal, so the counter stays at 0.
    popup.VideoButtons[0].Success();
    popup.VideoButtons[0].AllDone();
    popup.OnClose();
    EXPECT_TRUE(reward->IsApplied());
    EXPECT_EQ(Env.Meta().PlayerActions, actionsBefore + 1);
    EXPECT_EQ(offers.DenialCounter(), 0);
    EXPECT_FALSE(offers.HasPendingOffer());
    EXPECT_EQ(Env.Ui.Banderoles.size(), 1u);

    // A failed video thanks nobody and pays nothing.
    SetNow(offers.NextAdOfferTimestamp() + 1);
    ASSERT_TRUE(UpdateUntilFloater(offers, offers.NextAdOfferTimestamp() + 1));
    std::shared_ptr<Game::Reward> second = Env.Ui.Floaters.back().Reward;
    ASSERT_TRUE(Env.Ui.Floaters.back().OnTap());
    // AllDone follows a failure as well, so it cannot be taken as a sign of success. The count of
    // banderoles stays at 1, from the first video.
    Env.Ui.Popups.back().VideoButtons[0].Failure("no fill");
    Env.Ui.Popups.back().VideoButtons[0].AllDone();
    EXPECT_FALSE(second->IsApplied());
    EXPECT_EQ(Env.Ui.Banderoles.size(), 1u);
    EXPECT_TRUE(Env.Logged("Ad error: no fill"));
}

// Builds its own environment, because the fixture above makes these rewards eligible from the
// outset. Each kind looks at its own condition only: bonus actions stay out with skills unlocked
// but the step missing, fragments stay out with the step done but skills locked, and premium needs
// neither.
TEST(RewardModelEligibility, BonusActionsWaitForTheirTutorialStepAndFragmentsForSkills) {
    Fakes::GameTestEnvironment env;
    struct Case {
        Game::RewardType type;
        bool bonusStepDone;
        bool skillsUnlocked;
        bool eligible;
    };
    for (const Case& c : std::vector<Case>{
             {Game::RewardType::PlayerActionsBonus, false, true, false},
             {Game::RewardType::PlayerActionsBonus, true, false, true},
             {Game::RewardType::SkillFragment, true, false, false},
             {Game::RewardType::RandomSkillFragment, true, false, false},
             {Game::RewardType::RandomSkillFragment, false, true, true},
             {Game::RewardType::Premium, false, false, true},
         }) {
        SCOPED_TRACE(std::string(Game::ToString(c.type)));
        env.State().FTUESteps = c.bonusStepDone ? static_cast<int>(Game::FTUEStep::ReceiveBonusPlayerActions) : 0;
        env.State().HasUnlockedSkills = c.skillsUnlocked;
        Game::RewardModel model;
        model.RewardType = c.type;
        EXPECT_EQ(model.IsEligibleAsRandomOffer(), c.eligible);
    }
}

} // namespace
