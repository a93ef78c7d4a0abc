/*
 * Turns term lists, fixed English texts and build constants into the strings that popups,
 * notifications and mail links show. The random getters return untranslated terms through
 * RandomElement, while the functions returning std::string or list data mostly hand out finished
 * text. Finished game texts are fetched through Translated and then have their {PLACEHOLDER} marks
 * filled in place by ReplaceAll. Mail links take another path: FeedbackAddress gives the
 * recipient, MailToDebugInfo the closing line of the body, and MailTo joins them with Escape
 * applied to subject and body. Nothing is cached, so each call reads the current translation and
 * game state again.
 */
#include "Texts.h"

#include "AppInfo.h"
#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/RewardType.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Service/AuthController.h"

#include <utility>

namespace {

// A term without a translation becomes an empty string, so the texts built on it lose that part
// but still appear. Callers cannot tell a missing translation from an empty one.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

// Fills a placeholder in place.
constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAllIn;

// The options popup's rows, in its order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> SettingDetailTerms{{
    {"opt.automerge", "More/DescAutoMerge"},
    {"opt.showadoffers", "More/DescRandomizedAdOffers"},
    {"notif.ison", "More/DescNotificationsGlobal"},
    {"notif.reminders", "More/DescNotificationsReminders"},
    {"notif.boosts", "More/DescNotificationsBoosts"},
    {"opt.cft.balls", "More/DescComfortBallsVisible"},
    {"opt.cft.upgrades", "More/DescComfortUpgradesVisible"},
    {"opt.lightmode", "More/DescLightUI"},
    {"opt.backgroundGlow", "More/DescBackgroundGlow"},
    {"opt.unicolorExplosions", "More/DescUnicolorExplosions"},
    {"opt.animateCredits", "More/DescAnimateCredits"},
    {"opt.noflashes", "More/DescNoFlashingUI"},
    {"opt.batterySaver", "More/DescBatterySaver"},
    {"opt.lowfps", "More/DescLimitFPS"},
    {"opt.keepscreenon", "More/DescKeepScreenOn"},
}};

// Shown when a key is not in the table above. It is plain text and not a term, so
// GetSettingDetailsTerm returns it without translating it.
constexpr std::string_view UnknownSettingText = "no text for this setting - please tell your favourite developer :D";

} // namespace

// These constants are views of string literals and are initialised at compile time, so they can be
// read at any point of start-up. A further release needs three changes: a definition here, a
// declaration in the class, and an entry in the array in Changelog, whose size is written out.
const std::string_view Texts::Changelog_0_23_0 = "VERSION 0.23.0\n"
                                                 "\n"
                                                 "- Nimbra controls: add sparks and level them up from one panel\n"
                                                 "- Skill picks can now be made at random with one tap\n"
                                                 "- Boost items go on sale from time to time\n"
                                                 "- Faster start-up on older devices";
const std::string_view Texts::Changelog_0_22_0 = "VERSION 0.22.2\n"
                                                 "\n"
                                                 "- Trail themes: give your sparks a tail of their own\n"
                                                 "- Chapter rewards now show what they unlock\n"
                                                 "- Fixed a rare case where offline gains were counted twice";
const std::string_view Texts::Changelog_0_21_0 = "VERSION 0.21.0\n"
                                                 "\n"
                                                 "- Live events: four new fields with their own milestones\n"
                                                 "- Event rewards wait for you until you collect them\n"
                                                 "- Light mode for the whole interface";
const std::string_view Texts::Changelog_0_20_0 = "VERSION 0.20.0\n"
                                                 "\n"
                                                 "- Daily perks: a reward for every day you drop by\n"
                                                 "- Premium perk tickets unlock the premium track\n"
                                                 "- New number formats in the options";
const std::string_view Texts::Changelog_0_19_1 = "VERSION 0.19.1\n"
                                                 "\n"
                                                 "- Cloud save keeps your progress across devices\n"
                                                 "- Smoother sparks at high speed\n"
                                                 "- Many small fixes";

// The adjacent literals join into one string with nothing between them, so each line has to bring
// its own "\n". A lone "\n" makes the blank line between sections.
const std::string_view Texts::AboutText =
    "<smallcaps>Velmora</smallcaps>\n"
    "An idle game about sparks, prisms and the cells they break.\n"
    "\n"
    "<smallcaps>How it is made</smallcaps>\n"
    "Built by a small team in spare evenings, one level at a time.\n"
    "\n"
    "<smallcaps>Technology</smallcaps>\n"
    "Written in C++ with SDL2, Box2D, RapidJSON, Boost, OpenSSL, ICU and libpng.\n"
    "\n"
    "<smallcaps>Thanks</smallcaps>\n"
    "To everyone who played the early builds, sent feedback and kept the sparks bouncing.\n"
    "\n"
    "<smallcaps>Years</smallcaps>\n"
    "2021 - 2024";

// Returns a term that the caller still has to translate; the view points at a literal and stays
// valid for the whole run. Each call draws anew, so a caller needing the same line twice must keep
// the result. Repeating an entry in the list raises its odds, which is how the first line gets its
// larger share.
std::string_view Texts::GetRandomWelcomeBackScriptTerm() {
    return RandomElement(WelcomeBackTerms);
}
std::string_view Texts::GetRandomRestartScriptTerm() {
    return RandomElement(RestartTerms);
}
std::string_view Texts::GetRandomRestartFooterTerm() {
    return RandomElement(RestartFooterTerms);
}
std::string_view Texts::GetRandomActiveSkillsFooterTerm() {
    return RandomElement(ActiveSkillsFooterTerms);
}
std::string_view Texts::GetRandomSkillCollectionFooterTerm() {
    return RandomElement(SkillCollectionFooterTerms);
}
std::string_view Texts::GetRandomDailyPerksFooterTerm() {
    return RandomElement(DailyPerksFooterTerms);
}
std::string_view Texts::GetRandomEventGameStatesFooterTerm() {
    return RandomElement(EventGameStatesFooterTerms);
}
std::string_view Texts::GetRandomChaptersFooterTerm() {
    return RandomElement(ChaptersFooterTerms);
}
std::string_view Texts::GetRandomEventDetailsFooterTerm() {
    return RandomElement(EventDetailsFooterTerms);
}
std::string_view Texts::GetRandomAcceptScriptTerm() {
    return RandomElement(AcceptTerms);
}
std::string_view Texts::GetRandomCollectionsPopupLevelThemeFooterTerm() {
    return RandomElement(CollectionLevelThemesFooterTerms);
}
std::string_view Texts::GetRandomCollectionsPopupSparkThemeFooterTerm() {
    return RandomElement(CollectionSparkThemesFooterTerms);
}
// Draws from two entries, so the footer shared with the level themes comes up about half the time
// here, against a third of the time in its own list.
std::string_view Texts::GetRandomCollectionsPopupTrailThemeFooterTerm() {
    return RandomElement(CollectionTrailThemesFooterTerms);
}
std::string_view Texts::GetRandomMarketplaceShopFooterTerm() {
    return RandomElement(MarketplaceShopFooterTerms);
}
std::string_view Texts::GetRandomMarketplaceEnhancementsFooterTerm() {
    return RandomElement(MarketplaceEnhancementFooterTerms);
}
std::string_view Texts::GetRandomMarketplaceBoostItemsFooterTerm() {
    return RandomElement(MarketplaceBoostItemsFooterTerms);
}
std::string_view Texts::GetRandomAdThanksTitleScriptTerm() {
    return RandomElement(AdThanksTitleTerms);
}
// Drawn independently of the title, so any of the 5 titles can meet any of the 5 bodies: 25
// pairings, and each body has to read well under each title.
std::string_view Texts::GetRandomAdThanksBodyScriptTerms() {
    return RandomElement(AdThanksBodyTerms);
}
// Like its neighbours this returns a term and not finished text, although its name lacks the
// "Term" ending. The notification's body is a separate draw, giving 4 x 4 = 16 possible pairings.
std::string_view Texts::GetRandomIdleProgressStoppedNotificationTitle() {
    return RandomElement(IdleProgressStoppedNotificationTitleTerms);
}
std::string_view Texts::GetRandomIdleProgressStoppedNotificationBody() {
    return RandomElement(IdleProgressStoppedNotificationBodyTerms);
}
std::string_view Texts::GetRandomRetentionNotificationTitleTerm() {
    return RandomElement(RetentionNotificationTitleTerms);
}
// Not tied to the title drawn above: title 1 may appear with body 3, so translations must not rely
// on matching numbers.
std::string_view Texts::GetRandomRetentionNotificationBodyTerm() {
    return RandomElement(RetentionNotificationBodyTerms);
}
std::string_view Texts::GetRandomBoostEndedNotificationBodyTerm() {
    return RandomElement(BoostEndedNotificationBodyTerms);
}

// Unlike the other random getters, this one translates the drawn term itself, because the split
// into columns depends on the translated text.
UI::GenericPopupListEntryData Texts::GetRandomFunStat() {
    const std::string text = Translated(RandomElement(FunStatTerms));
    const std::size_t first = text.find('/');
    if (first == std::string::npos) {
        return {text, std::string()};
    }
    // The right column ends at a second "/" if there is one. For "a/b/c" the slashes are at 1 and
    // 3, so the length is 3 - 1 - 1 = 1 and the columns are "a" and "b". For "a/b" the length is
    // npos and substr takes the rest.
    const std::size_t second = text.find('/', first + 1);
    const std::size_t rightLength = second == std::string::npos ? std::string::npos : second - first - 1;
    return {text.substr(0, first), text.substr(first + 1, rightLength)};
}

// Returns translated text despite the name. A listed key whose translation is missing gives an
// empty string; the fixed note is kept for keys outside the table.
std::string Texts::GetSettingDetailsTerm(std::string_view settingsKey) {
    for (const auto& [key, term] : SettingDetailTerms) {
        if (key == settingsKey) {
            return Translated(term);
        }
    }
    return std::string(UnknownSettingText);
}

// Builds the text in order: the safe's present content, an optional line for other bonuses, the
// level and its maximum, then a preview of the level bonuses. The opening size tag is not closed,
// so whatever a caller appends comes after a tag that is still open.
std::string Texts::IapShopSafeOfferInfoText(const Game::Persistence::MetaState& metaState) {
    using Game::Calculate;
    using Game::Format;
    const std::string safeLevel = std::to_string(metaState.CurrentSafeLevel);
    std::string text = "<size=90%>";

    std::string base = Translated("Shop/SafeDetailsBase");
    ReplaceAll(base, "{ICON}", "<sprite name=\"prism_effect\">");
    ReplaceAll(base, "{PRISM_GROWTH}", Game::Format::SafePremiumWithIcon(3));
    ReplaceAll(base, "{SAFE_TOTAL}", Game::Format::PremiumWithIcon(Calculate::CurrentSafeReward(metaState)));
    ReplaceAll(base, "{PRISMS_FROM_ACTIONS}",
               Game::Format::PremiumWithIcon(Calculate::CurrentSafeNumActions(metaState)));
    ReplaceAll(base, "{PRISMS_LEVEL_BONUS}", Game::Format::PremiumWithIcon(Calculate::CurrentSafeBonus(metaState)));
    ReplaceAll(base, "{SAFE_LEVEL}", safeLevel);
    text += base + "\n";

    // With no bonus from this source the whole line is dropped, so the player does not see an
    // entry of zero.
    if (metaState.PlayerActionsBonus > 0) {
        std::string other = Translated("Shop/SafeDetailsOtherBonus");
        ReplaceAll(other, "{PRISMS_OTHER_BONUS}", Game::Format::PremiumWithIcon(metaState.PlayerActionsBonus));
        text += other + "\n";
    }
    text += "\n";

    // This is a separate translation with its own {SAFE_LEVEL}, so the level has to be filled in
    // again. The base size is widened to 64 bits before the bonus is added, which keeps the sum
    // out of a narrower integer type.
    std::string levelInfo = Translated("Shop/SafeDetailsLevelInfo");
    ReplaceAll(levelInfo, "{SAFE_LEVEL}", safeLevel);
    ReplaceAll(levelInfo, "{SAFE_MAX}",
               Game::Format::PremiumWithIcon(static_cast<int64_t>(Calculate::BaseMaxSafeSize(metaState)) +
                                             Calculate::CurrentSafeSizeBonus(metaState)));
    text += levelInfo + "\n\n";

    // Lists the current level and the two after it: at level 4 the lines are for 4, 5 and 6. The
    // "..." below hints that the levels go on.
    for (int level = metaState.CurrentSafeLevel; level <= metaState.CurrentSafeLevel + 2; ++level) {
        std::string line = Translated("Shop/SafeDetailsHigherLevels");
        ReplaceAll(line, "{CURRENT_LEVEL}", std::to_string(level));
        // The factor minus one is taken in single precision, as the safe's formulas are.
        const float bonus = Calculate::SafeBonusPrismsPercentageByLevel(level) - 1.0f;
        // Percent receives the gain alone, as a fraction: a factor of 1.25 leaves 0.25. The second
        // argument is 0.
        ReplaceAll(line, "{SAFE_LEVEL_BONUS}", Game::Format::Percent(static_cast<double>(bonus), 0));
        text += line + "\n";
    }
    text += "...\n";
    return text;
}

std::string Texts::IapShopAdsFreeBoostOfferInfoText(const Game::Persistence::MetaState& metaState) {
    std::string details = Translated("Shop/AdsFreeBoostBundleDetails");
    // The duration depends on the player's state as well as on the reward type, so the offer's
    // text has to be built again after the level changes.
    const int seconds = Game::Calculate::CurrentAdsFreeBoostDuration(metaState, Game::RewardType::AdsFreeBoosts5d);
    ReplaceAll(details, "{DURATION}", Game::Format::Time(static_cast<float>(seconds)));
    ReplaceAll(details, "{LEVEL}", std::to_string(metaState.CurrentAdsFreeBoostsLevel));
    return "<size=90%>" + details;
}

std::string Texts::IAPShopErrorDeveloperStuff() {
    return Translated("Shop/ErrorDeveloperStuff");
}

std::string Texts::IAPShopErrorBillingDisabled() {
    return Translated("Shop/ErrorBillingDisabled");
}

// Nothing is drawn at random here: the line is made from build constants alone and stays the same
// for a given build.
std::string Texts::GetRandomMorePopupFooterText() {
    return "Version " + std::string(AppInfo::VersionString) + " (b" + std::to_string(AppInfo::InternalVersion) + "/s" +
           std::to_string(AppInfo::SavegameVersion) + ")";
}

// Works byte by byte, so a UTF-8 character of several bytes becomes several escapes: "é" is C3 A9
// and comes out as "%C3%A9". Text that is already escaped gets escaped again, since "%" becomes
// "%25"; call this once per value.
std::string Texts::Escape(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        // Where char is signed, bytes from 0x80 up are negative, and shifting them would give an
        // index outside Hex. As unsigned, 0xC3 splits into 12 and 3, giving "C" and "3".
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            escaped += character;
        } else {
            escaped += '%';
            escaped += Hex[byte >> 4U];
            escaped += Hex[byte & 0x0FU];
        }
    }
    return escaped;
}

// Subject and body are escaped here, so callers pass plain text. The recipient goes in as it is
// and must be a bare address without a query part, which is what FeedbackAddress returns.
std::string Texts::MailTo(std::string_view recipient, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(recipient) + "?subject=" + Escape(subject) + "&body=" + Escape(body);
}

std::string Texts::MailToDebugInfo() {
    // The local shared_ptr keeps the game state alive while its id is read. Both this and the auth
    // controller may be absent, so the debug line can be built before either exists.
    const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance;
    const std::string legacyUserId = gameState != nullptr ? gameState->LegacyUserId : "null";
    std::string userId = Service::AuthController::Instance != nullptr
                             ? Service::AuthController::Instance->CurrentUserId()
                             : std::string();
    // One check covers two cases, no auth controller and a controller that returns an empty id,
    // and keeps the place of this field in the line filled.
    if (userId.empty()) {
        userId = "null";
    }
    return "(Technical Debug Info " + std::string(AppInfo::VersionString) + " (" +
           std::to_string(AppInfo::InternalVersion) + ") " + legacyUserId + " " + userId + " " +
           std::string(AppInfo::Platform) + ")";
}

// The leading line breaks leave the player room to write above the debug line; Escape turns each
// into "%0A".
std::string Texts::FeedbackMailtoText() {
    return MailTo(FeedbackAddress(), "Velmora Feedback", "\n\n\n" + MailToDebugInfo());
}

std::string Texts::EventsFeedbackMailtoText() {
    return MailTo(FeedbackAddress(), "Velmora Events Feedback", "\n\n\n" + MailToDebugInfo());
}

// The additional text comes last, below the debug line, and is escaped with the rest of the body,
// so it may hold line breaks or "&".
std::string Texts::ShopErrorMail(std::string_view additionalText) {
    return MailTo(FeedbackAddress(), "Velmora In-App Purchase Issue",
                  "--------\nPlease add a description of your issue above the line. Thanks!\n\n\n" + MailToDebugInfo() +
                      "\n" + std::string(additionalText));
}

// Reduces the link to its address: "mailto:NAME?subject=x" becomes "NAME". A link without the
// scheme is accepted too, and without "?" find returns npos, so substr keeps everything. The
// scheme is compared with letter case.
std::string Texts::FeedbackAddress() {
    std::string_view url = AppInfo::FeedbackUrl;
    static constexpr std::string_view Scheme = "mailto:";
    if (url.substr(0, Scheme.size()) == Scheme) {
        url.remove_prefix(Scheme.size());
    }
    return std::string(url.substr(0, url.find('?')));
}

std::string Texts::Changelog() {
    std::string text = "<smallcaps>Recent changes</smallcaps>\n";
    const std::array<std::string_view, 5> notes{Changelog_0_23_0, Changelog_0_22_0, Changelog_0_21_0, Changelog_0_20_0,
                                                Changelog_0_19_1};
    // The separator goes before every note but the first, so the heading is followed directly by
    // the newest version and a blank line stands between notes.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        text += (i > 0 ? "\n\n" : "") + std::string(notes[i]);
    }
    return text + "\n";
}

std::string Texts::HelpText() {
    std::string text = Translated("Main/GeneralHelp");
    // The platform name is a build setting, so translations carry a placeholder for it and need no
    // change between builds.
    ReplaceAll(text, "{THIRD_PARTY_AUTH_PLATFORM}", THIRD_PARTY_AUTH_PLATFORM);
    return text;
}

std::string Texts::EventsHelpText() {
    return Translated("Main/EventsHelp");
}
