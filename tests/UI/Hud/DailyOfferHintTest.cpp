/*
 * Drives the daily offer hint and the sliding banner on a bare canvas and checks what they show.
 * For the hint, a test changes the flags in the shared DailyPerks object and then fires
 * EventBus::DailyPerksUpdated, since the flags are plain data and the event carries the news to
 * the view. Time passes only when a test calls Frame or Run, so each wait counts from the last
 * Show or event. The wording tests read the texts directly, one of them without creating a view.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Format.h"
#include "Game/Persistence/MetaState.h"
#include "Library/ColorExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Banderole.h"
#include "UI/DailyOfferHintView.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using UI::Banderole;
using UI::DailyOfferHintView;

class DailyOfferHintTest : public UiFixture {
protected:
    // The base SetUp comes first because the canvas is created in the fixture's scene. DailyPerks
    // is replaced by a fresh object, so a test starts with no offer waiting and the first check of
    // a hidden hint holds.
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen").GetGameObject();
        env.Meta().DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
    }

    Fakes::GameTestEnvironment env;
    Platform::GameObject* canvas = nullptr;
};

TEST_F(DailyOfferHintTest, TheHintTellsTheTimeToTheResetExactlyWithinTheLastHourAndVaguelyBefore) {
    struct Case {
        int seconds;
        const char* duration;
    };
    // The cases sit on both sides of the switch at one hour: 3600 still counts as the last hour
    // and shows its minutes, while 3601 shows hours alone. From a full day on, 86400 shows days.
    for (const Case c : {Case{3601, "01h"}, Case{3600, "01h 00m"}, Case{59, "59s"}, Case{86400, "01d"}}) {
        SCOPED_TRACE(c.seconds);
        const std::string body = DailyOfferHintView::BodyText(c.seconds);
        EXPECT_NE(body.find(Library::ColorExtensions::Highlight(c.duration)), std::string::npos) << body;
        // A placeholder left in the text would mean that the duration was never filled in.
        EXPECT_EQ(body.find("{DURATION}"), std::string::npos);
    }
}

TEST_F(DailyOfferHintTest, TheHintShowsWhileAnOfferWaitsAndHidesAndStopsWhenBothAreTaken) {
    DailyOfferHintView& hint = DailyOfferHintView::Create(*canvas);
    EXPECT_FALSE(hint.GetGameObject().ActiveSelf()) << "no offer waits";
    auto& perks = *env.Meta().DailyPerks;
    perks.HasNewDailyAdOffer = true;
    perks.HasNewDailyPremiumOffer = true;
    // Without this event the hint would not be told that the flags above have changed.
    EventBus::DailyPerksUpdated();
    Frame();
    EXPECT_TRUE(hint.GetGameObject().ActiveSelf());
    EXPECT_TRUE(hint.IsCounting());
    EXPECT_FALSE(hint.Body()->Text().empty());

    // From here no frame runs between the event and the checks, so the view has to show, hide and
    // stop counting inside the event itself.
    perks.HasNewDailyAdOffer = false;
    EventBus::DailyPerksUpdated();
    EXPECT_TRUE(hint.GetGameObject().ActiveSelf()) << "the premium offer still waits";
    perks.HasNewDailyPremiumOffer = false;
    EventBus::DailyPerksUpdated();
    EXPECT_FALSE(hint.GetGameObject().ActiveSelf());
    EXPECT_FALSE(hint.IsCounting());
}

TEST_F(DailyOfferHintTest, TheHintSaysAnOfferWaitsNowInEveryLanguage) {
    // It shows because an offer is there: its words name the waiting offer, not a perk still to come.
    struct Case {
        const char* language;
        const char* titleWord;
        const char* bodyWord;
    };
    // The search is exact, byte for byte and case-sensitive, so each word must be written as it
    // stands in that language's text: "Offer" in the English title, but "offer" in the body.
    const Case cases[] = {{"en", "Offer", "offer waits in the shop"}, {"de", "angebot", "wartet ein neues Angebot"},
                          {"fr", "Offre", "offre t'attend"},          {"es", "Oferta", "oferta nueva en la tienda"},
                          {"pt", "Oferta", "oferta espera"},          {"ko", "제안", "새 제안이 기다립니다"}};
    // The destructor also runs when ASSERT_TRUE leaves the test early, so a failed load does not
    // hand its language on to the next test.
    struct ResetTexts {
        ~ResetTexts() { Platform::Localization::ResetForTests(); }
    } reset;
    env.Meta().DailyPerks->HasNewDailyAdOffer = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Platform::Localization::LoadLanguage(c.language));
        DailyOfferHintView& hint = DailyOfferHintView::Create(*canvas);
        Run(0.2);
        EXPECT_NE(hint.Title()->Text().find(c.titleWord), std::string::npos) << hint.Title()->Text();
        EXPECT_NE(hint.Body()->Text().find(c.bodyWord), std::string::npos) << hint.Body()->Text();
        // Each language gets its own hint, created after its texts are loaded. The old one is
        // destroyed and a frame run before the next is created.
        hint.GetGameObject().Destroy();
        Frame();
    }
}

TEST_F(DailyOfferHintTest, TheBannerSlidesInStaysAndFadesWithOneOrTwoLines) {
    Banderole& banner = Banderole::Create(*canvas);
    EXPECT_FALSE(banner.GetGameObject().ActiveSelf());
    banner.Show("Cloud save restored", "");
    EXPECT_EQ(banner.Text()->Text(), "Cloud save restored");
    EXPECT_EQ(banner.Headline()->Text(), "");
    // No time has passed yet, so Show itself must put the banner at its start.
    EXPECT_FLOAT_EQ(banner.X(), Banderole::StartX);
    Run(1.0);
    EXPECT_FLOAT_EQ(banner.X(), 0.0f) << "in place after 0.6 s";
    // The waits add up from Show: 1.0 s is after the slide, 2.4 s just before the fade, 3.0 s in
    // the middle of it and 4.0 s past its end at 3.5 s.
    Run(1.4);
    EXPECT_FLOAT_EQ(banner.Alpha(), 1.0f) << "fully shown until 2.5 s";
    Run(0.6);
    EXPECT_LT(banner.Alpha(), 1.0f);
    EXPECT_TRUE(banner.GetGameObject().ActiveSelf());
    Run(1.0);
    EXPECT_FALSE(banner.GetGameObject().ActiveSelf()) << "gone 1 s later";

    // With a second text the first becomes the headline and the single-line label is emptied. With
    // an empty second text it is the other way round.
    banner.Show("Sale", "Spark drills half price");
    EXPECT_EQ(banner.Text()->Text(), "");
    EXPECT_EQ(banner.Headline()->Text(), "Sale");
    EXPECT_EQ(banner.Subtext()->Text(), "Spark drills half price");
    // After 2.0 s the banner stands at 0 and has not begun to fade, so finding it at StartX next
    // proves that Show restarted the slide.
    Run(2.0);
    banner.Show("Again", "");
    EXPECT_FLOAT_EQ(banner.X(), Banderole::StartX) << "a second banner starts over from the right";
    EXPECT_FLOAT_EQ(banner.Alpha(), 1.0f);
}

} // namespace
