/*
 * Checks the daily perks tab by setting the saved perk counters, opening the progress popup on
 * that tab and reading its cards. The login and premium tracks each have a panel whose cards start
 * at the day after the last one claimed. Taps on a card change the counters, and the tests watch
 * for the results in the recorded ceremonies, the popup queue and a count of update events.
 * Counters must be set before the tab opens, or be followed by an update event, for the cards to
 * show them.
 */
#include "UI/DailyPerks/DailyPerksPanel.h"
#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Service/DailyPerks/DailyPerkTables.h"
#include "Service/DailyPerks/DailyPerksRotation.h"
#include "UI/DailyPerks/DailyPerksTab.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/RewardSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Service::DailyPerks::DailyPerksRotation;
using UI::DailyPerks::DailyPerksPanel;
using UI::DailyPerks::DailyPerksTab;
using UI::Progress::ProgressPopup;

class DailyPerksPanelTest : public ProgressTestScreen {
protected:
    // The base class goes first because the canvas, popups and environment used here come from it.
    // The rotation is loaded and the perks replaced with fresh ones before a test can open the
    // tab, so each test starts from its own counters.
    void SetUp() override {
        ProgressTestScreen::SetUp();
        UI::UIController::SceneRefs refs;
        refs.popupsParent = popups;
        refs.genericPopup = &UI::GenericPopupV2::GenericPopupView::Create(canvas->GetGameObject());
        env.Ui.SetSceneRefs(refs);
        DailyPerksRotation::Initialize(Service::DailyPerks::DailyPerkTables::Load());
        env.Meta().DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
        EventBus::OnDailyPerksUpdated.Add(this, [this] { ++updates; });
    }
    // The event outlives the fixture and its listener captures this, so the listener is removed
    // before anything is torn down.
    void TearDown() override {
        EventBus::OnDailyPerksUpdated.Remove(this);
        ProgressTestScreen::TearDown();
    }
    Game::Persistence::DailyPerks& Perks() { return *env.Meta().DailyPerks; }
    // Opens the popup on the perks page and runs one frame before handing the page out. The
    // reference belongs to the popup, so a test that hides the popup opens the tab again for a new
    // one.
    DailyPerksTab& OpenTab() {
        ProgressPopup* popup = ProgressPopup::Open(env.Ui);
        popup->ShowDailyPerks();
        Frame();
        return *popup->DailyPerksPage();
    }

    int updates = 0;
};

TEST_F(DailyPerksPanelTest, TheCardsShowTheNextFourDaysOfEachTrackFromTheRotation) {
    struct Case {
        int login;
        int premium;
        bool ready;
    };
    for (const Case c : {Case{0, 0, true}, Case{6, 2, false}, Case{29, 13, true}}) {
        SCOPED_TRACE(c.login);
        Perks().UnlockedDailyPerks = c.login;
        Perks().UnlockedPremiumPerks = c.premium;
        Perks().HasNewDailyPerk = c.ready;
        DailyPerksTab& tab = OpenTab();
        for (const bool premium : {false, true}) {
            const DailyPerksPanel& panel = premium ? *tab.PremiumPanel() : *tab.LoginPanel();
            const int claimed = premium ? c.premium : c.login;
            for (int i = 0; i < 4; ++i) {
                const auto* card = panel.Carousel()->Item(i);
                // The cards start right after the last claimed day: with 6 login perks claimed
                // they show days 7 to 10, and with 2 premium perks days 3 to 6.
                const int day = claimed + 1 + i;
                EXPECT_NE(card->DayLabel()->Text().find(std::to_string(day)), std::string::npos);
                const auto expected = premium ? DailyPerksRotation::GetDailyPremiumReward(day)
                                              : DailyPerksRotation::GetDailyLoginReward(day);
                EXPECT_EQ(card->Slot()->IsHiddenOverlayShown(), i == 3) << "the fourth card is a mystery";
                // The mystery card hides its reward, so only the first three are compared with the
                // rotation.
                if (i < 3) {
                    EXPECT_NE(card->Slot()->DetailText().find(expected->TitleText()), std::string::npos)
                        << "day " << day;
                }
                // Only the login flag is set in this test, so no premium card may light up, and on
                // the login track only the next day's card can be claimed.
                EXPECT_EQ(card->IsHighlightShown(), !premium && c.ready && i == 0);
            }
        }
        ProgressPopup::HideProgressPopup();
        Frame();
    }
}

TEST_F(DailyPerksPanelTest, ClaimingALoginPerkCountsItOpensItsCeremonySavesAndRedrawsOnce) {
    Perks().HasNewDailyPerk = true;
    Perks().UnlockedDailyPerks = 4;
    DailyPerksTab& tab = OpenTab();
    // Taken after the tab is open, so only announcements caused by the claims are counted.
    const int before = updates;

    // While a ceremony is open a claim does nothing at all.
    env.Ui.CeremonyOpen = true;
    DailyPerksPanel::Claim(false);
    EXPECT_EQ(Perks().UnlockedDailyPerks, 4);
    EXPECT_EQ(updates, before);
    EXPECT_TRUE(env.Ui.Ceremonies.empty());
    env.Ui.CeremonyOpen = false;

    // The tap goes the whole way from the card's slot to the claim: the count moves from 4 to 5,
    // and the ceremony must carry the reward of day 5, the one just claimed.
    tab.LoginPanel()->Carousel()->Item(0)->Slot()->OnTap();
    EXPECT_EQ(Perks().UnlockedDailyPerks, 5);
    EXPECT_FALSE(Perks().HasNewDailyPerk);
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    EXPECT_EQ(env.Ui.Ceremonies[0].Reward->TitleText(), DailyPerksRotation::GetDailyLoginReward(5)->TitleText());
    EXPECT_EQ(updates, before + 1);

    // The redrawn first card is the next day, not claimable; a stale second claim gives nothing.
    EXPECT_FALSE(tab.LoginPanel()->Carousel()->Item(0)->IsHighlightShown());
    DailyPerksPanel::Claim(false);
    EXPECT_EQ(Perks().UnlockedDailyPerks, 5);
    EXPECT_EQ(env.Ui.Ceremonies.size(), 1u);
}

TEST_F(DailyPerksPanelTest, PremiumPerksNeedATicketAndShowTheLockOnCardsBeyondTheTicketsHeld) {
    Perks().HasNewPremiumPerk = true;
    Perks().NumPremiumPerkTickets = 0;
    DailyPerksTab& tab = OpenTab();
    const DailyPerksPanel& premium = *tab.PremiumPanel();
    EXPECT_TRUE(premium.Carousel()->Item(0)->IsHighlightShown()) << "claimable even without a ticket";
    EXPECT_NE(premium.StatusText().find(Library::Loca::GetSmallCaps("DailyPerks/PremiumPerkTicketHint")),
              std::string::npos);

    // Without a ticket the tap explains tickets, and still saves and announces.
    const std::size_t queued = env.Ui.QueuedGenericPopupCount();
    const int before = updates;
    premium.Carousel()->Item(0)->Slot()->OnTap();
    EXPECT_EQ(env.Ui.QueuedGenericPopupCount(), queued + 1);
    EXPECT_EQ(Perks().UnlockedPremiumPerks, 0);
    EXPECT_EQ(updates, before + 1);

    // The new-perk flag is not raised again, so the refused tap must have left the perk claimable
    // for the claim below to work.
    Perks().NumPremiumPerkTickets = 2;
    EventBus::DailyPerksUpdated();
    for (int i = 0; i < 4; ++i) {
        // Each ticket opens one card from the left: with 2 held, cards 0 and 1 are open and cards
        // 2 and 3 are locked.
        EXPECT_EQ(premium.Carousel()->Item(i)->IsLockShown(), i >= 2) << i;
    }
    EXPECT_NE(tab.Tickets()->Text()->Text().find("2 "), std::string::npos);
    premium.Carousel()->Item(0)->Slot()->OnTap();
    EXPECT_EQ(Perks().UnlockedPremiumPerks, 1);
    EXPECT_EQ(Perks().NumPremiumPerkTickets, 1);
    EXPECT_FALSE(Perks().HasNewPremiumPerk);
    // One ceremony in total, so the earlier tap without a ticket opened none.
    EXPECT_EQ(env.Ui.Ceremonies.size(), 1u);
}

TEST_F(DailyPerksPanelTest, TheTicketExplainerNamesTheTicketItAsksForInEveryLanguage) {
    struct Case {
        const char* language;
        const char* shown;
    };
    // The part shared by all languages: the ticket's icon, the start of the small capitals and the
    // amount. Each translation supplies the ticket's name and closes the small capitals itself.
    const std::string ticket = "<sprite name=premium_ticket><smallcaps>1 ";
    const Case cases[] = {
        {"en", "Spend {T}Perk Ticket</smallcaps> to unlock the next premium perk."},
        {"de", "Setze {T}Bonus-Ticket</smallcaps> ein, um den nächsten Premium-Bonus freizuschalten."},
        {"fr", "Utilise {T}Ticket bonus</smallcaps> pour débloquer le prochain bonus premium."},
        {"es", "Usa {T}Ticket de ventaja</smallcaps> para desbloquear la siguiente ventaja premium."},
        {"pt", "Use {T}Tíquete de vantagem</smallcaps> para liberar a próxima vantagem premium."},
        {"ko", "{T}혜택 티켓</smallcaps>을 써서 다음 프리미엄 혜택을 여세요."},
    };
    // A destructor does the reset because a failing ASSERT returns early; the language would
    // otherwise carry over into later tests.
    struct ResetTexts {
        ~ResetTexts() { Platform::Localization::ResetForTests(); }
    } reset;
    Perks().NumPremiumPerkTickets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Platform::Localization::LoadLanguage(c.language));
        Perks().HasNewPremiumPerk = true;
        // With no tickets held, this tap queues the explainer instead of claiming. The progress
        // popup is then hidden and a frame run before the explainer is read.
        OpenTab().PremiumPanel()->Carousel()->Item(0)->Slot()->OnTap();
        ProgressPopup::HideProgressPopup();
        Frame();
        UI::GenericPopupV2::GenericPopupView* view = env.Ui.GenericPopupView();
        ASSERT_NE(view, nullptr);
        Platform::GameObject* text = view->ContentParent()->GetGameObject().Find("Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<Platform::Ui::Label>()->Text(),
                  Library::StringExtensions::ReplaceAll(c.shown, "{T}", ticket));
        // Closed before the next language, so each round reads its own explainer and not the
        // previous one.
        view->Hide();
        Frame();
    }
}

// The input is in seconds, and the limit itself counts as the last hour: 3600 gives hours and
// minutes, while 3601 gives hours alone. A full day, 86400, switches to days.
TEST_F(DailyPerksPanelTest, TheCountdownIsExactWithinTheLastHourAndVagueBefore) {
    EXPECT_EQ(DailyPerksPanel::CountdownText(3600), "01h 00m");
    EXPECT_EQ(DailyPerksPanel::CountdownText(3601), "01h");
    EXPECT_EQ(DailyPerksPanel::CountdownText(59), "59s");
    EXPECT_EQ(DailyPerksPanel::CountdownText(86400), "01d");
}

} // namespace
