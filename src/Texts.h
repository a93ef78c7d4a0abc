#pragma once

#include "Platform/Random/SharedRandom.h"
#include "UI/GenericPopupListEntryData.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Game::Persistence {
class MetaState;
} // namespace Game::Persistence

// The display name of the platform game service the player signs in with; a packaging build may pass its own.
#ifndef VELMORA_AUTH_PLATFORM_NAME
#define VELMORA_AUTH_PLATFORM_NAME "Game Services"
#endif

// The game's fixed word lists and composed texts: random flavour lines and footers (as untranslated terms), the
// options popup's setting descriptions and version line, the shop offers' information texts, the feedback mail
// links, the release notes and the help texts.
class Texts {
public:
    Texts() = delete;

    // The first welcome-back line is meant to come up 5 times in 11.
    static constexpr std::array<std::string_view, 11> WelcomeBackTerms{
        "OfflineProgress/WelcomeBack1", "OfflineProgress/WelcomeBack1", "OfflineProgress/WelcomeBack1",
        "OfflineProgress/WelcomeBack1", "OfflineProgress/WelcomeBack1", "OfflineProgress/WelcomeBack2",
        "OfflineProgress/WelcomeBack3", "OfflineProgress/WelcomeBack4", "OfflineProgress/WelcomeBack5",
        "OfflineProgress/WelcomeBack6", "OfflineProgress/WelcomeBack7"};
    static constexpr std::array<std::string_view, 10> RestartTerms{
        "Main/RestartFlavour1", "Main/RestartFlavour2", "Main/RestartFlavour3", "Main/RestartFlavour4",
        "Main/RestartFlavour5", "Main/RestartFlavour6", "Main/RestartFlavour7", "Main/RestartFlavour8",
        "Main/RestartFlavour9", "Main/RestartFlavour10"};
    static constexpr std::array<std::string_view, 4> RestartFooterTerms{
        "Footer/RestartFooter1", "Footer/RestartFooter2", "Footer/RestartFooter3", "Footer/RestartFooter4"};
    static constexpr std::array<std::string_view, 3> ActiveSkillsFooterTerms{
        "Footer/ActiveSkillsFooter1", "Footer/ActiveSkillsFooter2", "Footer/ActiveSkillsFooter3"};
    static constexpr std::array<std::string_view, 3> SkillCollectionFooterTerms{
        "Footer/SkillCollectionFooter1", "Footer/SkillCollectionFooter2", "Footer/SkillCollectionFooter3"};
    static constexpr std::array<std::string_view, 3> DailyPerksFooterTerms{
        "Footer/DailyPerksFooter1", "Footer/DailyPerksFooter2", "Footer/DailyPerksFooter3"};
    static constexpr std::array<std::string_view, 5> EventGameStatesFooterTerms{
        "Footer/EventsFooter1", "Footer/EventsFooter2", "Footer/EventsFooter3", "Footer/EventsFooter4",
        "Footer/EventsFooter5"};
    static constexpr std::array<std::string_view, 3> ChaptersFooterTerms{
        "Footer/ChaptersFooter1", "Footer/ChaptersFooter2", "Footer/ChaptersFooter3"};
    static constexpr std::array<std::string_view, 3> EventDetailsFooterTerms{
        "Footer/EventDetailsFooter1", "Footer/EventDetailsFooter2", "Footer/EventDetailsFooter3"};
    // Each translation holds a left and a right column separated by "/".
    static constexpr std::array<std::string_view, 9> FunStatTerms{"Stats/Fun1", "Stats/Fun2", "Stats/Fun3",
                                                                  "Stats/Fun4", "Stats/Fun5", "Stats/Fun6",
                                                                  "Stats/Fun7", "Stats/Fun8", "Stats/Fun9"};
    static constexpr std::array<std::string_view, 6> AcceptTerms{"Main/ButtonAccept1", "Main/ButtonAccept2",
                                                                 "Main/ButtonAccept3", "Main/ButtonAccept4",
                                                                 "Main/ButtonAccept5", "Main/ButtonAccept6"};
    static constexpr std::array<std::string_view, 3> CollectionLevelThemesFooterTerms{
        "Footer/LevelThemesFooter1", "Footer/LevelThemesFooter2", "Footer/LevelThemesFooter3"};
    static constexpr std::array<std::string_view, 3> CollectionSparkThemesFooterTerms{
        "Footer/SparkThemesFooter1", "Footer/SparkThemesFooter2", "Footer/SparkThemesFooter3"};
    // The trail-theme list borrows the last level-theme footer.
    static constexpr std::array<std::string_view, 2> CollectionTrailThemesFooterTerms{"Footer/TrailThemesFooter1",
                                                                                      "Footer/LevelThemesFooter3"};
    static constexpr std::array<std::string_view, 4> MarketplaceShopFooterTerms{
        "Footer/IapShopFooter1", "Footer/IapShopFooter2", "Footer/IapShopFooter3", "Footer/IapShopFooter4"};
    static constexpr std::array<std::string_view, 3> MarketplaceEnhancementFooterTerms{
        "Footer/EnhancementsFooter1", "Footer/EnhancementsFooter2", "Footer/EnhancementsFooter3"};
    static constexpr std::array<std::string_view, 3> MarketplaceBoostItemsFooterTerms{
        "Footer/BoostItemsFooter1", "Footer/BoostItemsFooter2", "Footer/BoostItemsFooter3"};
    static constexpr std::array<std::string_view, 5> AdThanksTitleTerms{"Main/AdThanksTitle1", "Main/AdThanksTitle2",
                                                                        "Main/AdThanksTitle3", "Main/AdThanksTitle4",
                                                                        "Main/AdThanksTitle5"};
    static constexpr std::array<std::string_view, 5> AdThanksBodyTerms{
        "Main/AdThanksSubtitle1", "Main/AdThanksSubtitle2", "Main/AdThanksSubtitle3", "Main/AdThanksSubtitle4",
        "Main/AdThanksSubtitle5"};
    static constexpr std::array<std::string_view, 4> IdleProgressStoppedNotificationTitleTerms{
        "Notification/IdleProgressStoppedTitle1", "Notification/IdleProgressStoppedTitle2",
        "Notification/IdleProgressStoppedTitle3", "Notification/IdleProgressStoppedTitle4"};
    static constexpr std::array<std::string_view, 4> IdleProgressStoppedNotificationBodyTerms{
        "Notification/IdleProgressStoppedBody1", "Notification/IdleProgressStoppedBody2",
        "Notification/IdleProgressStoppedBody3", "Notification/IdleProgressStoppedBody4"};
    static constexpr std::array<std::string_view, 4> RetentionNotificationTitleTerms{
        "Notification/RetentionTitle1", "Notification/RetentionTitle2", "Notification/RetentionTitle3",
        "Notification/RetentionTitle4"};
    static constexpr std::array<std::string_view, 4> RetentionNotificationBodyTerms{
        "Notification/RetentionBody1", "Notification/RetentionBody2", "Notification/RetentionBody3",
        "Notification/RetentionBody4"};
    static constexpr std::array<std::string_view, 3> BoostEndedNotificationBodyTerms{
        "Notification/BoostEndedBody1", "Notification/BoostEndedBody2", "Notification/BoostEndedBody3"};

    // English release notes, newest first; not translated.
    static const std::string_view Changelog_0_23_0;
    static const std::string_view Changelog_0_22_0;
    static const std::string_view Changelog_0_21_0;
    static const std::string_view Changelog_0_20_0;
    static const std::string_view Changelog_0_19_1;
    // The credits of the options popup; not translated.
    static const std::string_view AboutText;
    static constexpr std::string_view THIRD_PARTY_AUTH_PLATFORM = VELMORA_AUTH_PLATFORM_NAME;

    // One element at a uniform index of the shared generator.
    template <class T, std::size_t N> static const T& RandomElement(const std::array<T, N>& elements) {
        static_assert(N > 0);
        return elements[static_cast<std::size_t>(Platform::SharedRandom::Range(0, static_cast<int>(N)))];
    }

    // Untranslated terms, each drawn from its list.
    static std::string_view GetRandomWelcomeBackScriptTerm();
    static std::string_view GetRandomRestartScriptTerm();
    static std::string_view GetRandomRestartFooterTerm();
    static std::string_view GetRandomActiveSkillsFooterTerm();
    static std::string_view GetRandomSkillCollectionFooterTerm();
    static std::string_view GetRandomDailyPerksFooterTerm();
    static std::string_view GetRandomEventGameStatesFooterTerm();
    static std::string_view GetRandomChaptersFooterTerm();
    static std::string_view GetRandomEventDetailsFooterTerm();
    static std::string_view GetRandomAcceptScriptTerm();
    static std::string_view GetRandomCollectionsPopupLevelThemeFooterTerm();
    static std::string_view GetRandomCollectionsPopupSparkThemeFooterTerm();
    static std::string_view GetRandomCollectionsPopupTrailThemeFooterTerm();
    static std::string_view GetRandomMarketplaceShopFooterTerm();
    static std::string_view GetRandomMarketplaceEnhancementsFooterTerm();
    static std::string_view GetRandomMarketplaceBoostItemsFooterTerm();
    static std::string_view GetRandomAdThanksTitleScriptTerm();
    static std::string_view GetRandomAdThanksBodyScriptTerms();
    static std::string_view GetRandomIdleProgressStoppedNotificationTitle();
    static std::string_view GetRandomIdleProgressStoppedNotificationBody();
    static std::string_view GetRandomRetentionNotificationTitleTerm();
    static std::string_view GetRandomRetentionNotificationBodyTerm();
    static std::string_view GetRandomBoostEndedNotificationBodyTerm();
    // A translated fun stat as two columns: the text before the first "/" and the text up to the next one. A
    // translation without "/" fills the left column alone.
    static UI::GenericPopupListEntryData GetRandomFunStat();

    // The translated description of an options-popup setting; an unknown key (letter case counts) gives a fixed
    // English note.
    static std::string GetSettingDetailsTerm(std::string_view settingsKey);
    static std::string IapShopSafeOfferInfoText(const Game::Persistence::MetaState& metaState);
    static std::string IapShopAdsFreeBoostOfferInfoText(const Game::Persistence::MetaState& metaState);
    static std::string IAPShopErrorDeveloperStuff();
    static std::string IAPShopErrorBillingDisabled();
    // "Version 0.23.1 (b1796/s63)": the options popup's footer.
    static std::string GetRandomMorePopupFooterText();

    // Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ (a blank is "%20"), so outside text cannot add mail
    // headers or break the link.
    static std::string Escape(std::string_view text);
    static std::string MailTo(std::string_view recipient, std::string_view subject, std::string_view body);
    // Version, build, the run's legacy user id and the signed-in user id ("null" where there is none), platform.
    static std::string MailToDebugInfo();
    static std::string FeedbackMailtoText();
    static std::string EventsFeedbackMailtoText();
    static std::string ShopErrorMail(std::string_view additionalText);
    // The address of all feedback mails, from the build's feedback link.
    static std::string FeedbackAddress();

    static std::string Changelog();
    static std::string HelpText();
    static std::string EventsHelpText();
};
