/*
 * Checks the texts the game puts together: random picks from term lists, filled placeholders, mail
 * links and the changelog. The fixture writes a small language file of its own into the test's
 * folder and loads it, so the expected strings depend on the terms above the tests and not on the
 * shipped wording. Terms left out of that file come back empty, which some tests use.
 * Localization, resource root, number format and random generator are shared by the whole process,
 * so SetUp puts them into a known state and TearDown resets the first three.
 */
#include "Texts.h"

#include "AppController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/Resources.h"
#include "Service/AuthController.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Our own wording, so the expectations show the placeholders that were filled.
constexpr std::string_view TestTerms = R"({
    "More/DescKeepScreenOn": "Keeps the screen on",
    "More/DescLightUI": "Light colours",
    "Stats/Fun1": "Sparks thrown/1,234", "Stats/Fun2": "Left/Right/Dropped", "Stats/Fun3": "No separator",
    "Stats/Fun4": "a/b", "Stats/Fun5": "a/b", "Stats/Fun6": "a/b", "Stats/Fun7": "a/b", "Stats/Fun8": "a/b",
    "Stats/Fun9": "a/b",
    "Shop/SafeDetailsBase": "Base {ICON}|{PRISM_GROWTH}|{SAFE_TOTAL}|{PRISMS_FROM_ACTIONS}|{PRISMS_LEVEL_BONUS}|{SAFE_LEVEL}",
    "Shop/SafeDetailsOtherBonus": "Other {PRISMS_OTHER_BONUS}",
    "Shop/SafeDetailsLevelInfo": "Level {SAFE_LEVEL} holds {SAFE_MAX}",
    "Shop/SafeDetailsHigherLevels": "L{CURRENT_LEVEL}: {SAFE_LEVEL_BONUS}",
    "Shop/AdsFreeBoostBundleDetails": "Lasts {DURATION} at level {LEVEL}",
    "Shop/ErrorDeveloperStuff": "Store not set up",
    "Main/GeneralHelp": "Sign in with {THIRD_PARTY_AUTH_PLATFORM}. Again: {THIRD_PARTY_AUTH_PLATFORM}.",
    "Main/EventsHelp": "Events help"
})";

// A sign-in that is switched by its user id alone: an empty id means signed out. CurrentUser stays
// null even when signed in, so code under test has to get the id from CurrentUserId.
class SignedInAuth final : public Service::AuthController {
public:
    bool IsSignedIn() const override { return !userId.empty(); }
    const Platform::AuthUser* CurrentUser() const override { return nullptr; }
    void Authenticate() override {}
    void UpdateLoop(int64_t /*nowTimestamp*/) override {}
    std::string CurrentUserId() const override { return userId; }
    // Public so that a test can sign in halfway through by assigning it.
    std::string userId;
};

class TextsTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = TestOutput::Folder() / "TextsTest";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Languages");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before LoadLanguage reads it.
        std::ofstream(root_ / "Languages" / "lang-en.json") << TestTerms;
        // Has to come before LoadLanguage, which looks for Languages/lang-en.json under this root.
        Platform::Resources::SetRoot(root_);
        ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
        Game::Format::ResetForTests();
        Game::Format::InitializePowers("default");
        // A fixed seed makes the draws the same on each run, so the tests that count them can't
        // fail by chance now and then.
        Platform::SharedRandom::InitState(20240611);
    }
    void TearDown() override {
        Game::Format::ResetForTests();
        Platform::Localization::ResetForTests();
        // Back to the real assets: a later test in this process would otherwise look for them in
        // this test's folder.
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    }

    std::filesystem::path root_;
    AppController root;
};

// How often each term comes up in that many draws.
std::map<std::string, int> Draw(const std::function<std::string_view()>& getter, int draws) {
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) {
        // The key is a copy of the text, and a term seen for the first time starts at 0 before it
        // is counted.
        ++counts[std::string(getter())];
    }
    return counts;
}

TEST_F(TextsTest, EveryRandomTermComesFromItsOwnList) {
    struct Case {
        std::string_view name;
        std::function<std::string_view()> getter;
        std::span<const std::string_view> list;
    };
    const Case cases[] = {
        {"WelcomeBack", Texts::GetRandomWelcomeBackScriptTerm, Texts::WelcomeBackTerms},
        {"Restart", Texts::GetRandomRestartScriptTerm, Texts::RestartTerms},
        {"RestartFooter", Texts::GetRandomRestartFooterTerm, Texts::RestartFooterTerms},
        {"ActiveSkillsFooter", Texts::GetRandomActiveSkillsFooterTerm, Texts::ActiveSkillsFooterTerms},
        {"SkillCollectionFooter", Texts::GetRandomSkillCollectionFooterTerm, Texts::SkillCollectionFooterTerms},
        {"DailyPerksFooter", Texts::GetRandomDailyPerksFooterTerm, Texts::DailyPerksFooterTerms},
        {"EventsFooter", Texts::GetRandomEventGameStatesFooterTerm, Texts::EventGameStatesFooterTerms},
        {"ChaptersFooter", Texts::GetRandomChaptersFooterTerm, Texts::ChaptersFooterTerms},
        {"EventDetailsFooter", Texts::GetRandomEventDetailsFooterTerm, Texts::EventDetailsFooterTerms},
        {"Accept", Texts::GetRandomAcceptScriptTerm, Texts::AcceptTerms},
        {"LevelThemesFooter", Texts::GetRandomCollectionsPopupLevelThemeFooterTerm,
         Texts::CollectionLevelThemesFooterTerms},
        {"SparkThemesFooter", Texts::GetRandomCollectionsPopupSparkThemeFooterTerm,
         Texts::CollectionSparkThemesFooterTerms},
        {"TrailThemesFooter", Texts::GetRandomCollectionsPopupTrailThemeFooterTerm,
         Texts::CollectionTrailThemesFooterTerms},
        {"IapShopFooter", Texts::GetRandomMarketplaceShopFooterTerm, Texts::MarketplaceShopFooterTerms},
        {"EnhancementsFooter", Texts::GetRandomMarketplaceEnhancementsFooterTerm,
         Texts::MarketplaceEnhancementFooterTerms},
        {"BoostItemsFooter", Texts::GetRandomMarketplaceBoostItemsFooterTerm, Texts::MarketplaceBoostItemsFooterTerms},
        {"AdThanksTitle", Texts::GetRandomAdThanksTitleScriptTerm, Texts::AdThanksTitleTerms},
        {"AdThanksBody", Texts::GetRandomAdThanksBodyScriptTerms, Texts::AdThanksBodyTerms},
        {"IdleStoppedTitle", Texts::GetRandomIdleProgressStoppedNotificationTitle,
         Texts::IdleProgressStoppedNotificationTitleTerms},
        {"IdleStoppedBody", Texts::GetRandomIdleProgressStoppedNotificationBody,
         Texts::IdleProgressStoppedNotificationBodyTerms},
        {"RetentionTitle", Texts::GetRandomRetentionNotificationTitleTerm, Texts::RetentionNotificationTitleTerms},
        {"RetentionBody", Texts::GetRandomRetentionNotificationBodyTerm, Texts::RetentionNotificationBodyTerms},
        {"BoostEndedBody", Texts::GetRandomBoostEndedNotificationBodyTerm, Texts::BoostEndedNotificationBodyTerms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each term must turn up at least once, so the number of draws has to be large against the
        // length of the lists. A much longer list needs more draws.
        const std::map<std::string, int> counts = Draw(c.getter, 400);
        // A list may name a term more than once to make it likelier, so it is reduced to distinct
        // terms before its size is compared with what was drawn. Sorting comes first because
        // unique removes only neighbours that are equal.
        std::vector<std::string> distinct(c.list.begin(), c.list.end());
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // Every term of the list comes up, and nothing else does.
        EXPECT_EQ(counts.size(), distinct.size());
        for (const std::string& term : distinct) {
            // Together with the equal sizes this proves that both sets are the same: nothing is
            // missing, so there is no room for a stranger either.
            EXPECT_GT(counts.count(term), 0U) << term;
        }
    }
}

TEST_F(TextsTest, ListsWithDeliberateOddities) {
    // The first welcome-back line is drawn 5 times in 11.
    const int draws = 11000;
    const std::map<std::string, int> counts = Draw(Texts::GetRandomWelcomeBackScriptTerm, draws);
    // The list has 11 entries, five of them the first line and one for each of the other six.
    // 11000 draws therefore give about 5000 and 1000. The tolerances are roughly five standard
    // deviations, which are about 52 and 30.
    EXPECT_NEAR(counts.at("OfflineProgress/WelcomeBack1"), 5000, 250);
    for (int i = 2; i <= 7; ++i) {
        EXPECT_NEAR(counts.at("OfflineProgress/WelcomeBack" + std::to_string(i)), 1000, 150) << i;
    }
    // The trail-theme footers borrow a level-theme footer.
    const std::map<std::string, int> trail = Draw(Texts::GetRandomCollectionsPopupTrailThemeFooterTerm, 200);
    // Exactly these two terms and no third; the borrowed one is intended and must not be tidied
    // away.
    EXPECT_EQ(trail.size(), 2U);
    EXPECT_EQ(trail.count("Footer/TrailThemesFooter1"), 1U);
    EXPECT_EQ(trail.count("Footer/LevelThemesFooter3"), 1U);
}

TEST_F(TextsTest, FunStatSplitsAtTheSlash) {
    std::map<std::string, std::string> seen;
    // Nine terms and 500 draws, so each one is practically certain to come up. A missing one would
    // make at() below throw and so fail the test.
    for (int i = 0; i < 500; ++i) {
        const UI::GenericPopupListEntryData entry = Texts::GetRandomFunStat();
        // Keyed by the left column. The six "a/b" terms share one entry, which leaves the three
        // special ones apart.
        seen[entry.TextLeft] = entry.TextRight;
    }
    EXPECT_EQ(seen.at("Sparks thrown"), "1,234");
    // A second slash cuts off the rest; without one the whole text is the left column.
    EXPECT_EQ(seen.at("Left"), "Right");
    EXPECT_EQ(seen.at("No separator"), "");
}

TEST_F(TextsTest, SettingDescriptions) {
    EXPECT_EQ(Texts::GetSettingDetailsTerm("opt.keepscreenon"), "Keeps the screen on");
    EXPECT_EQ(Texts::GetSettingDetailsTerm("opt.lightmode"), "Light colours");
    // A known key whose term has no translation here.
    EXPECT_EQ(Texts::GetSettingDetailsTerm("opt.lowfps"), "");
    const std::string unknown = "no text for this setting - please tell your favourite developer :D";
    // Keys are compared exactly, so "opt.KeepScreenOn" with capitals is as unknown as an empty
    // key.
    for (const char* key : {"opt.KeepScreenOn", "opt.numberformat", "", "hint.speedup"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Texts::GetSettingDetailsTerm(key), unknown);
    }
}

TEST_F(TextsTest, SafeOfferInformation) {
    Game::Persistence::MetaState metaState;
    metaState.CurrentSafeLevel = 2;
    const std::string withoutBonus = Texts::IapShopSafeOfferInfoText(metaState);
    // With no bonus from other sources the "Other" line is left out completely, so a single blank
    // line follows the base text. The level lines start at the current level, 2, and the next two
    // follow. Amounts carry their sprite in front and a thousands separator.
    EXPECT_EQ(withoutBonus, "<size=90%>Base <sprite name=\"prism_effect\">|<sprite name=\"prism_effect\">3|"
                            "<sprite name=\"prism\">0|<sprite name=\"prism\">0|<sprite name=\"prism\">0|2\n"
                            "\n"
                            "Level 2 holds <sprite name=\"prism\">12,500\n"
                            "\n"
                            "L2: 25%\n"
                            "L3: 40%\n"
                            "L4: 50%\n"
                            "...\n");

    metaState.CurrentSafeLevel = 0;
    // Any amount above zero here brings in the "Other" line that was absent above.
    metaState.PlayerActionsBonus = 1500;
    const std::string withBonus = Texts::IapShopSafeOfferInfoText(metaState);
    EXPECT_NE(withBonus.find("\nOther <sprite name=\"prism\">1,500\n\n"), std::string::npos) << withBonus;
    // Three level lines starting at the current level; the factor below level 2 shows as 5 %.
    EXPECT_NE(withBonus.find("\nL0: 5%\nL1: 5%\nL2: 25%\n...\n"), std::string::npos) << withBonus;
    // Level 0 shows L0 to L2, so an L3 would mean a fourth line.
    EXPECT_EQ(withBonus.find("L3:"), std::string::npos);
}

TEST_F(TextsTest, AdsFreeOfferAndStoreTexts) {
    Game::Persistence::MetaState metaState;
    metaState.CurrentAdsFreeBoostsLevel = 1;
    // Level 1 lasts 86400 + 345600 seconds: five days.
    EXPECT_EQ(Texts::IapShopAdsFreeBoostOfferInfoText(metaState), "<size=90%>Lasts 05d 00h at level 1");
    EXPECT_EQ(Texts::IAPShopErrorDeveloperStuff(), "Store not set up");
    // The term for this message is not among the test terms, so it comes back empty.
    EXPECT_EQ(Texts::IAPShopErrorBillingDisabled(), "");
    EXPECT_EQ(Texts::GetRandomMorePopupFooterText(), "Version 0.23.1 (b1796/s63)");
    // The placeholder occurs twice in the term and both have to be filled, not just the first.
    EXPECT_EQ(Texts::HelpText(), "Sign in with Game Services. Again: Game Services.");
    EXPECT_EQ(Texts::EventsHelpText(), "Events help");
}

TEST_F(TextsTest, EscapeKeepsOutsideTextInsideItsField) {
    struct Case {
        std::string_view text;
        std::string_view escaped;
    };
    // Letters, digits and - . _ ~ stay as they are; every other byte becomes % and two capital hex
    // digits. Escaping goes by UTF-8 bytes, not characters: "ö" gives %C3%B6 and "한" gives the
    // three groups %ED%95%9C. A space becomes %20, not "+", which mail programs may show as a plus
    // sign.
    const Case cases[] = {
        {"Velmora Feedback", "Velmora%20Feedback"},
        {"a-b.c_d~e", "a-b.c_d~e"},
        {"x&cc=evil@example.com", "x%26cc%3Devil%40example.com"},
        {"?#%+:/", "%3F%23%25%2B%3A%2F"},
        {"line\r\nbreak", "line%0D%0Abreak"},
        {"Größe 한", "Gr%C3%B6%C3%9Fe%20%ED%95%9C"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts::Escape(c.text), c.escaped);
    }
}

TEST_F(TextsTest, MailLinks) {
    // Subject and body are escaped but the address is not: its "@" stays.
    EXPECT_EQ(Texts::MailTo("me@example.com", "Hi there", "a b"),
              "mailto:me@example.com?subject=Hi%20there&body=a%20b");

    // Without a running game or sign-in both ids read "null".
    EXPECT_EQ(Texts::MailToDebugInfo(), "(Technical Debug Info 0.23.1 (1796) null null ANDROID)");
    // Gives the run a game state, so that Instance below is not null. The first of the two ids
    // comes from there.
    Game::Run::Switch(std::make_shared<Game::GameState>());
    Game::GameState::Instance->LegacyUserId = "legacy-7";
    SignedInAuth auth;
    root.Use(Service::AuthController::Instance, &auth);
    // An auth service is installed now, but its user id is still empty, which reads "null" just as
    // having no service did.
    EXPECT_EQ(Texts::MailToDebugInfo(), "(Technical Debug Info 0.23.1 (1796) legacy-7 null ANDROID)");
    auth.userId = "u123";
    EXPECT_EQ(Texts::MailToDebugInfo(), "(Technical Debug Info 0.23.1 (1796) legacy-7 u123 ANDROID)");

    const std::string prefix = "mailto:" + Texts::FeedbackAddress() + "?subject=";
    // Built only after the sign-in above, because the debug text is read afresh on each call. The
    // mails below contain "u123", so an earlier copy would not match. The three line breaks leave
    // room for the user to write above the technical line.
    const std::string debugBody = Texts::Escape("\n\n\n" + Texts::MailToDebugInfo());
    EXPECT_EQ(Texts::FeedbackMailtoText(), prefix + "Velmora%20Feedback&body=" + debugBody);
    EXPECT_EQ(Texts::EventsFeedbackMailtoText(), prefix + "Velmora%20Events%20Feedback&body=" + debugBody);
    const std::string shopMail = Texts::ShopErrorMail("order=5&bcc=x");
    // A position of 0 means that the mail begins with this text; what follows is checked
    // separately.
    EXPECT_EQ(shopMail.find(prefix + "Velmora%20In-App%20Purchase%20Issue&body=--------%0APlease%20add"), 0U);
    // The outside text stays inside the body: its "&" is escaped, so the link has only the one body field.
    EXPECT_NE(shopMail.find("%0Aorder%3D5%26bcc%3Dx"), std::string::npos) << shopMail;
    // The one "&" left is the separator between subject and body.
    EXPECT_EQ(std::count(shopMail.begin(), shopMail.end(), '&'), 1);
    EXPECT_FALSE(Texts::FeedbackAddress().empty());
    // MailTo puts the scheme in front itself, so an address that already had it would end up with
    // two.
    EXPECT_EQ(Texts::FeedbackAddress().find("mailto:"), std::string::npos);
}

TEST_F(TextsTest, ChangelogHasTheFiveNotesNewestFirst) {
    const std::string changelog = Texts::Changelog();
    // A single line break separates the title from the first note, unlike the blank line between
    // notes, so the paragraph loop below does not stop at the first heading.
    EXPECT_EQ(changelog.find("<smallcaps>Recent changes</smallcaps>\nVERSION 0.23.0\n\n- "), 0U);
    std::vector<std::size_t> headings;
    for (const char* version : {"0.23.0", "0.22.2", "0.21.0", "0.20.0", "0.19.1"}) {
        // The search includes the blank line and the first "- ", so a version number mentioned
        // inside some change is not taken for a heading.
        headings.push_back(changelog.find(std::string("VERSION ") + version + "\n\n- "));
        EXPECT_NE(headings.back(), std::string::npos) << version;
    }
    // Positions that rise in the order of the versions above mean that the newest note comes
    // first.
    EXPECT_TRUE(std::is_sorted(headings.begin(), headings.end()));
    EXPECT_EQ(changelog.substr(changelog.size() - 1), "\n");
    // Each note is its own paragraph, and every change line begins with "- ".
    for (std::size_t at = changelog.find("\n\nVERSION"); at != std::string::npos;
         at = changelog.find("\n\nVERSION", at + 1)) {
        // A line break just before the blank line would mean that two blank lines separate the
        // notes.
        EXPECT_NE(changelog[at - 1], '\n');
    }
    for (const std::string_view note : {Texts::Changelog_0_23_0, Texts::Changelog_0_22_0, Texts::Changelog_0_21_0,
                                        Texts::Changelog_0_20_0, Texts::Changelog_0_19_1}) {
        // Skips the heading: the changes begin after the first blank line of the note.
        const std::string_view changes = note.substr(note.find("\n\n") + 2);
        for (std::size_t start = 0; start < changes.size();) {
            // The last line may have no line break. find then returns npos, and min turns that
            // into the end of the text.
            const std::size_t end = std::min(changes.find('\n', start), changes.size());
            EXPECT_EQ(changes.substr(start, 2), "- ") << note;
            // Steps over the line break. For "- a\n- b" start goes 0, 4, 8, and 8 lies beyond the
            // length of 7, so the loop ends. An empty line between changes would fail the check,
            // as it doesn't begin with "- ".
            start = end + 1;
        }
    }
}

} // namespace
