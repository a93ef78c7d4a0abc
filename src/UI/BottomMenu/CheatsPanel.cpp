/*
 * Holds the debug actions and builds the button grid that fires them. Cheats() is the single table
 * of labels and actions: Create lays out one button per entry and stores them in the same order,
 * and ButtonFor relies on that shared index to find a button by its label. The actions look up the
 * game state and the controllers they need when pressed, not when the panel is built, so the panel
 * can exist before them. Many then raise EventBus events after the edit, so that listeners read
 * the new values.
 */
#include "UI/BottomMenu/CheatsPanel.h"

#if defined(VELMORA_DEV_TOOLS)

#include "AppInfo.h"
#include "EventBus.h"
#include "Game/BoostType.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/DebugStats.h"
#include "Game/Events/EventStatusController.h"
#include "Game/FloaterType.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/GiftObstacleRewardController.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Settings/AppAddresses.h"
#include "Game/SocialController.h"
#include "Game/Tutorial/FTUEController.h"
#include "Library/ListExtension.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Device/ShareSheet.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Store/Store.h"
#include "Platform/Text/TextLayoutCache.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/Notifications/NotificationControllerImpl.h"
#include "Service/TimeController.h"
#include "UI/DevTools/FieldEditorPopup.h"
#include "UI/DevTools/TrailPhotosPopup.h"
#include "UI/Floater/FloatersController.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <cctype>

namespace UI::BottomMenu {

namespace {

using Game::Persistence::MetaState;

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int Columns = 4;
constexpr Platform::Vec2 ButtonSize{228.0f, 118.0f};
// Each step is the button size plus a gap of 10: 118 + 10 down and 228 + 10 across. Change
// ButtonSize and both steps together, or the buttons overlap.
constexpr float RowStep = 128.0f;
constexpr float ColumnStep = 238.0f;

// The {0} has to stay in the text: ShowNewThemesPopup passes the result of find straight to
// replace, which throws std::out_of_range for a position that was not found.
const std::string NewThemesText =
    "You've progressed further than ever before and <b>unlocked {0} theme(s)</b>!\n\nCheck out the "
    "<smallcaps>Gallery</smallcaps> to style the game to your preference.";

// Exact, case-sensitive search from the front. The unlock actions call it before each push_back to
// keep the saved lists free of duplicate ids.
bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The count is inserted as given and not worked out from the saved state, so the caller answers
// for the number the player reads.
void ShowNewThemesPopup(const std::string& count) {
    std::string text = NewThemesText;
    text.replace(text.find("{0}"), 3, count);
    GenericPopupV2::GenericPopupData data;
    data.SetupExplicitly("New Themes")
        .AddTextExplicitly(text)
        .AddButton("Later", {})
        .AddButton("Take me there!",
                   [] {
                       // Looked up when the button is pressed, since the popup can stay open for a
                       // while after this function has returned.
                       if (UIController* ui = UIController::Instance) {
                           ui->ShowCollectionLevelThemes();
                       }
                   })
        .Show();
}

// The product passes through ClampCredit before it is stored, so even repeated presses of the
// large factor stay subject to the game's own limit. A balance of 250 with factor 2.0 hands 500 to
// the clamp; a balance of 0 hands over 0 whatever the factor.
void ScaleMoney(double factor) {
    const std::shared_ptr<Game::GameState>& state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    state->Money = Game::Money::ClampCredit(state->Money * factor);
    EventBus::MoneyChanged(state->Money, false);
}

void GetPrisms() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    // The balance and the lifetime total grow by the same amount so that the statistics account
    // for the gift. Without a statistics object only the balance changes.
    meta->Premium += 100;
    if (meta->MetaStatistics != nullptr) {
        meta->MetaStatistics->TotalPremiumEarned += 100;
    }
    EventBus::MetaStateChanged(*meta);
}

// The save is reset before the app is asked to quit. QuitApp is empty until the boot code sets it,
// and calling an empty std::function throws, hence the check; without a hook the reset still
// happens and the app keeps running.
void ResetProgress() {
    Game::Persistence::SavegameController::CheatReset();
    if (CheatsPanel::QuitApp) {
        CheatsPanel::QuitApp();
    }
}

// This clears every preference, including the hint keys that ResetEvents sets to 0. Save comes
// after the deletion so that the emptied set is what gets written.
void ResetPlayerPreferences() {
    Platform::Preferences::DeleteAll();
    Platform::Preferences::Save();
}

void TestNotifications() {
    // The test schedule is reached through the concrete class, not the interface. The cast gives
    // null both when there is no controller and when another implementation is installed, so one
    // check covers both.
    if (auto* notifications = dynamic_cast<Service::Notifications::NotificationControllerImpl*>(
            Service::Notifications::NotificationController::Instance)) {
        notifications->ScheduleTestNotifications();
    }
}

void RequestNotificationAuth() {
    if (auto* notifications = Service::Notifications::NotificationController::Instance) {
        notifications->RequestNotificationPermission();
    }
}

void TestAppUrl() {
    Platform::ShareSheet::Share("Velmora", "Check out this game I've been playing!",
                                Game::Settings::AppAddresses::ShareLink(), [](bool shared, const std::string& target) {
                                    // The outcome arrives through a callback, so this popup is
                                    // built only once the share call reports back. A dismissed
                                    // share with no target reads "ShareResult=Dismissed,
                                    // shareTarget=".
                                    GenericPopupV2::GenericPopupData data;
                                    data.SetupExplicitly("Callback from Sharing")
                                        .AddPlainText(std::string("ShareResult=") +
                                                      (shared ? "Completed" : "Dismissed") + ", shareTarget=" + target)
                                        .AddButton("kk", {})
                                        .Show();
                                });
}

void TestAppRating() {
    // The market scheme is Android's link to a store listing, found by package name.
    Platform::UrlOpener::Open(std::string("market://details?id=") + std::string(AppInfo::PackageName));
}

// The first level theme of ids the player has not unlocked, unlocked and queued; empty when every one is.
std::string UnlockFirstLevelTheme(const std::vector<std::string>& ids) {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return {};
    }
    // The order of ids decides which theme is unlocked: AddRandomLevelTheme shuffles the list
    // first, while TestThemeFoo passes it in database order. At most one theme is unlocked per
    // call.
    for (const std::string& id : ids) {
        if (!Contains(meta->UnlockedLevelThemes, id)) {
            Platform::Log::Info("ADD! " + id);
            // The id joins the unlocked list before it is activated, and the event goes out last,
            // so listeners find both steps done.
            meta->UnlockedLevelThemes.push_back(id);
            meta->ActivateLevelThemeModel(id);
            EventBus::LevelThemesChanged();
            return id;
        }
    }
    return {};
}

void AddRandomLevelTheme() {
    std::vector<std::string> ids =
        Game::Collectibles::LevelThemeController::Current().Database().AvailableLevelThemeModels();
    // The list is a local copy, so shuffling it leaves the database order alone. Taking the first
    // locked id of a shuffled list amounts to a random pick among the locked ones.
    Library::ListExtension::Shuffle(ids);
    // An empty id means nothing was unlocked, so there must be no highlight and no floater
    // announcing a theme.
    if (UnlockFirstLevelTheme(ids).empty()) {
        return;
    }
    Game::Collectibles::LevelThemeController::Current().SetHighlightOn();
    if (auto* floaters = Floater::FloatersController::Instance) {
        // The popup is not opened here but from the floater's callback. The text says "1" because
        // UnlockFirstLevelTheme adds a single theme.
        floaters->AddFloater(Game::FloaterType::ThemeUnlocked, "THEME", [] {
            ShowNewThemesPopup("1");
            return true;
        });
    }
}

void AddAllLevelThemes() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    for (const std::string& id :
         Game::Collectibles::LevelThemeController::Current().Database().AvailableLevelThemeModels()) {
        // Themes already owned are skipped, so pressing the button again adds nothing.
        if (!Contains(meta->UnlockedLevelThemes, id)) {
            Platform::Log::Info("ADD! " + id);
            meta->UnlockedLevelThemes.push_back(id);
        }
    }
    // Raised once after the loop, not per theme, so listeners refresh a single time with the full
    // list in place.
    EventBus::LevelThemesChanged();
}

void UnlockSparkThemes() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    auto* themes = Game::Collectibles::SparkThemeController::Instance;
    // The saved state holds what is owned and the controller knows what exists; both are needed to
    // work out the missing ids.
    if (meta == nullptr || themes == nullptr) {
        return;
    }
    for (const auto& theme : themes->SparkThemes()) {
        if (!Contains(meta->UnlockedSparkThemes, theme.Id)) {
            meta->UnlockedSparkThemes.push_back(theme.Id);
        }
    }
    EventBus::SparkThemeCollectionChanged();
}

// The owned list and the active id are reset together, because an active theme that is missing
// from the owned list would leave the two out of step. Each has its own event, and both are raised
// only after both fields are set.
void ResetSparkThemes() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    meta->UnlockedSparkThemes = {"default"};
    meta->ActiveSparkTheme = "default";
    EventBus::SparkThemeCollectionChanged();
    EventBus::ActiveSparkThemeChanged();
}

void UnlockTrailThemes() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    auto* themes = Game::Collectibles::TrailThemeController::Instance;
    if (meta == nullptr || themes == nullptr) {
        return;
    }
    // Works like UnlockSparkThemes on the trail lists: only missing ids are appended, so the order
    // of the themes already owned is kept.
    for (const auto& theme : themes->TrailThemes()) {
        if (!Contains(meta->UnlockedTrailThemes, theme.Id)) {
            meta->UnlockedTrailThemes.push_back(theme.Id);
        }
    }
    EventBus::TrailThemeCollectionChanged();
}

void ResetTrailThemes() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    // As with the spark themes, "default" has to be both the one owned id and the active one
    // before either event is raised.
    meta->UnlockedTrailThemes = {"default"};
    meta->ActiveTrailTheme = "default";
    EventBus::TrailThemeCollectionChanged();
    EventBus::ActiveTrailThemeChanged();
}

void AddGiftReward() {
    // The reward is not fixed: a fresh random value is passed on each press. The back-button
    // handling below runs after the reward has been emitted, and is skipped when there is no UI
    // controller.
    Game::GiftObstacleRewardController::Instance().EmitReward({0.0f, 1.0f}, Platform::SharedRandom::Value());
    if (UIController* ui = UIController::Instance) {
        ui->OnBackButton();
    }
}

void TestThemeFoo() {
    // The result is ignored on purpose of the test flow: the floater is added even when every
    // theme is already owned, and its popup always shows 666 instead of a real count.
    UnlockFirstLevelTheme(Game::Collectibles::LevelThemeController::Current().Database().AvailableLevelThemeModels());
    if (auto* floaters = Floater::FloatersController::Instance) {
        floaters->AddFloater(Game::FloaterType::ThemeUnlocked, "THEME", [] {
            ShowNewThemesPopup("666");
            return true;
        });
    }
}

void TestIap() {
    auto* iap = Service::InAppPurchases::IapController::Instance;
    // The null controller is folded into a null config, so the single check below covers a missing
    // controller, a missing config and, through empty(), a config without products. Calling
    // front() on an empty list would be undefined.
    const Service::InAppPurchases::IapShopConfig* config = iap != nullptr ? iap->ShopConfig() : nullptr;
    if (config != nullptr && !config->IapProducts.empty()) {
        // The first product in the config is the one bought, so the order of IapProducts decides
        // what this button tests.
        iap->InitiatePurchase(config->IapProducts.front());
    }
}

void MaxLevelPlus100() {
    const std::shared_ptr<Game::GameState>& state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    // A maximum of 250 becomes 350. The level-start events are raised too, although no level
    // starts here, so that code which reacts to level starts also sees the new maximum.
    state->MaxLevelReached += 100;
    EventBus::GameStateChanged(*state);
    EventBus::LevelStarted();
    EventBus::LevelStartedDelayed();
}

void ResetEvents() {
    // The event objects stay in the list and only their contents go back to the start, so pointers
    // held elsewhere to the same objects see the reset. Null entries are skipped.
    for (const auto& event : Game::Persistence::StateLoader::EventStates()) {
        if (event == nullptr) {
            continue;
        }
        event->Status = Game::Events::EventStatus::NotUnlocked;
        event->GameState = nullptr;
        event->NumRepeats = 0;
        event->MaxLevelReached = 0;
        event->ActiveRandomizedBoostEffectType = Model::EventGameStates::EventState::NoRandomizedBoostEffect;
        event->RewardedMilestones = {};
        // A new, empty statistics object replaces the old one, where GameState is simply set to
        // null; code that reads the statistics after a reset still finds an object.
        event->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    }
    if (auto* status = Game::Events::EventStatusController::Instance) {
        // Runs after the loop so that the controller works from events that have all been reset,
        // not from a mix of old and new.
        status->UpdateEventStates();
    }
    // Sets the hint counters for events back to 0 one by one, leaving all other preferences alone,
    // unlike ResetPlayerPreferences.
    for (const char* key : {"hint.welcome_to_events", "hint.first_event_hint", "hint.collision_events"}) {
        Platform::Preferences::SetInt(key, 0);
    }
    Platform::Preferences::Save();
}

void UnlockEvents() {
    for (const auto& event : Game::Persistence::StateLoader::EventStates()) {
        // Only events that are still locked move to Available. One with any other status keeps it,
        // so the button does not set back an event that is further along.
        if (event != nullptr && event->Status == Game::Events::EventStatus::NotUnlocked) {
            event->Status = Game::Events::EventStatus::Available;
        }
    }
}

void FinishAdBundle() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    for (Game::ActiveBoost& boost : meta->ActiveGlobalBoosts) {
        if (boost.Type == Game::BoostType::AdsFreeBoosts5d) {
            // The boost is not removed but given an end 10 units past the current timestamp, so
            // 5000 becomes 5010 and the ordinary expiry can be watched. The loop takes a reference
            // because the edit must reach the saved entry; only the first match is changed, and
            // without one no event is raised.
            boost.EndsAtTimestamp = Service::TimeController::Instance().GetTimestamp() + 10;
            EventBus::BoostsChanged();
            return;
        }
    }
}

void ResetAdBundle() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    // Removes every matching entry, where FinishAdBundle touches only the first, and puts the
    // level back to 1. The events are raised even if no bundle was active, since the level may
    // have changed.
    std::erase_if(meta->ActiveGlobalBoosts,
                  [](const Game::ActiveBoost& boost) { return boost.Type == Game::BoostType::AdsFreeBoosts5d; });
    meta->CurrentAdsFreeBoostsLevel = 1;
    EventBus::BoostsChanged();
    EventBus::MetaStateChanged(*meta);
}

void ShowPrivacyOptions() {
    Platform::ConsentPlatform& consent = Platform::ConsentPlatform::Current();
    Platform::Log::Info(std::string("Consent FOO Privacy Options Required: ") +
                        (consent.ArePrivacyOptionsRequired() ? "Required" : "NotRequired"));
    // Ads may be asked for once the player has answered, or when nobody has to be asked.
    Platform::Log::Info(std::string("Consent FOO CanRequestAds?! ") +
                        (consent.IsConsentFormRequired() ? "False" : "True"));
    UIController* ui = UIController::Instance;
    Platform::GameObject* parent = ui != nullptr ? ui->PopupsParent() : nullptr;
    // The form needs the popup layer as its parent. Without one the button still does something
    // useful, as both consent states have been logged by now.
    if (parent == nullptr) {
        return;
    }
    // The callback receives an error text, and an empty one means there is nothing to report.
    consent.ShowPrivacyOptionsForm(*parent, [](const std::string& error) {
        if (!error.empty()) {
            Platform::Log::Warning("Show Form Error: " + error);
        }
    });
}

// The pointer is borrowed from the saved state, which keeps ownership, so use it at once and do
// not store it. Null stands for a missing state as well as for a state without perks.
Game::Persistence::DailyPerks* Perks() {
    const std::shared_ptr<MetaState>& meta = MetaState::Instance;
    return meta != nullptr ? meta->DailyPerks.get() : nullptr;
}

// All the perk buttons go through here, so their lambdas need no null check and the update event
// follows each edit. Without perks neither the edit nor the event happens.
void EditPerks(const std::function<void(Game::Persistence::DailyPerks&)>& edit) {
    if (Game::Persistence::DailyPerks* perks = Perks()) {
        edit(*perks);
        EventBus::DailyPerksUpdated();
    }
}

void ScaleTotalDamage() {
    if (const std::shared_ptr<Game::GameState>& state = Game::GameState::Instance) {
        // A total of 2000 becomes 200000, while a total of 0 stays 0, so deal some damage first.
        state->TotalDamageDealt *= 100.0;
    }
}

void ShowStarterBundleOffer() {
    using Service::InAppPurchases::IapShopConfig;
    const IapShopConfig& config = IapShopConfig::DefaultIapShopConfig();
    const Service::InAppPurchases::IapProduct* product = config.FindProduct(IapShopConfig::StarterBundleProductId);
    auto* floaters = Floater::FloatersController::Instance;
    // Checked before the floater is added, so that nothing is offered when there is no product to
    // show.
    if (config.Offers.empty() || product == nullptr || floaters == nullptr) {
        return;
    }
    // The callback runs later, so it captures a copy of the id and looks the product up again,
    // holding no pointer into the config.
    const std::string productId = product->ProductId;
    floaters->AddFloater(Game::FloaterType::Tutorial, product->Title(), [productId] {
        using Service::InAppPurchases::IapController;
        const IapShopConfig& shop = IapShopConfig::DefaultIapShopConfig();
        const Service::InAppPurchases::IapProduct* offered = shop.FindProduct(productId);
        if (offered == nullptr) {
            return true;
        }
        // The store entry may be absent, for example without a purchase controller; the prompt
        // then shows "?" as the price.
        const Platform::StoreProduct* stored =
            IapController::Instance != nullptr ? IapController::Instance->GetProduct(productId) : nullptr;
        // Stays null when no offer names this product. The check above only made sure that the
        // list of offers is not empty, so a null card is a normal case here. With several matches
        // the first one wins.
        const Service::InAppPurchases::IapOffer* card = nullptr;
        for (const Service::InAppPurchases::IapOffer& offer : shop.Offers) {
            if (offer.ProductId == productId) {
                card = &offer;
                break;
            }
        }
        if (UIController* ui = UIController::Instance) {
            ui->ShowGenericPopup(Game::FTUEController::StarterBundlePrompt(
                *offered, card, stored != nullptr ? stored->PriceText : std::string("?"),
                [] { return &IapShopConfig::DefaultIapShopConfig(); }));
        }
        return true;
    });
}

void OpenFieldEditor() {
    if (UIController* ui = UIController::Instance) {
        DevTools::FieldEditorPopup::Open(*ui);
    }
}

} // namespace

// The table is built on the first call and the same one is returned from then on, which keeps the
// indices used by Create and ButtonFor in step. The position of an entry sets the place of its
// button, so inserting one in the middle shifts all that follow.
const std::vector<CheatsPanel::Cheat>& CheatsPanel::Cheats() {
    static const std::vector<Cheat> cheats{
        {"AdsHelper",
         [] {
             if (auto* ads = Service::Ads::AdsServiceV2::Instance) {
                 ads->LaunchTestSuite();
             }
         }},
        {"Double Credits", [] { ScaleMoney(2.0); }},
        {"Massive Credits", [] { ScaleMoney(1000000.0); }},
        {"Get 100 Prisms", GetPrisms},
        {"Reset Progress", ResetProgress},
        {"Reset Player\nPrefs", ResetPlayerPreferences},
        {"Test Notifications", TestNotifications},
        {"Request Notification\nAuth", RequestNotificationAuth},
        {"Test App URL", TestAppUrl},
        {"Test App Rating", TestAppRating},
        {"Add random\nlevel theme", AddRandomLevelTheme},
        {"Add all\nlevel themes", AddAllLevelThemes},
        {"Unlock SparkThemes", UnlockSparkThemes},
        {"Reset SparkThemes", ResetSparkThemes},
        {"Unlock TrailThemes", UnlockTrailThemes},
        {"Reset TrailThemes", ResetTrailThemes},
        {"Add random\ngift obst reward", AddGiftReward},
        {"Quick Level\nSwitch",
         [] {
             // Flips a static flag, so a second press undoes the first and the setting outlives
             // this panel. The button does not show which state is in force.
             Game::Collectibles::LevelThemeController::QuickLevelSwitch =
                 !Game::Collectibles::LevelThemeController::QuickLevelSwitch;
         }},
        {"Test Theme Foo", TestThemeFoo},
        {"Test IAP", TestIap},
        {"MaxLevel\n+100", MaxLevelPlus100},
        {"Free Unused\nAssets", [] { Platform::Text::TextLayoutCache::Shared().Clear(); }},
        {"Test Review",
         [] {
             if (auto* ftue = Game::FTUEController::Instance) {
                 ftue->TestReviewFlow();
             }
         }},
        {"Reset Events", ResetEvents},
        {"Unlock Events", UnlockEvents},
        {"Finish Ad Bundle", FinishAdBundle},
        {"Reset Ad Bundle", ResetAdBundle},
        {"Show Privacy Options", ShowPrivacyOptions},
        {"Reset Privacy Options", [] { Platform::ConsentPlatform::Current().ResetConsentInformation(); }},
        {"Reset Daily Perks",
         [] {
             EditPerks([](Game::Persistence::DailyPerks& perks) {
                 perks.UnlockedDailyPerks = 0;
                 perks.UnlockedPremiumPerks = 0;
             });
         }},
        {"Unlock Daily Perk",
         [] {
             EditPerks([](Game::Persistence::DailyPerks& perks) {
                 // Sets just the two flags; the unlocked counts that "Reset Daily Perks" clears
                 // are left as they are.
                 perks.HasNewDailyPerk = true;
                 perks.HasNewPremiumPerk = true;
             });
         }},
        {"Add Premium Perk Ticket",
         [] { EditPerks([](Game::Persistence::DailyPerks& perks) { perks.NumPremiumPerkTickets += 1; }); }},
        {"Remove Premium Perk Tickets",
         [] { EditPerks([](Game::Persistence::DailyPerks& perks) { perks.NumPremiumPerkTickets = 0; }); }},
        {"Reset Achievements\n(iOS only)",
         [] {
             if (auto* social = Game::SocialController::Instance) {
                 social->CheatResetAchievements();
             }
         }},
        {"TotalDamageDealt\n*=100", ScaleTotalDamage},
        {"ShowStarterBundleOffer", ShowStarterBundleOffer},
        // The developer field tools.
        {"Field Editor", OpenFieldEditor},
        {"Trail Photos",
         [] {
             if (UIController* ui = UIController::Instance) {
                 DevTools::TrailPhotosPopup::Open(*ui);
             }
         }},
        {"Print Damage\nStats", [] { Game::DebugStats::Instance.Print(); }},
    };
    return cheats;
}

// "TotalDamageDealt\n*=100" becomes "TotalDamageDealt100". Labels that differ only in spaces or
// signs would get the same object name, so keep their letters and digits distinct.
std::string CheatsPanel::ButtonName(std::string_view label) {
    std::string name;
    for (const char c : label) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name.push_back(c);
        }
    }
    return name;
}

CheatsPanel& CheatsPanel::Create(Platform::GameObject& panel) {
    Platform::GameObject& root = UiBuild::Stretched(panel, "CheatsPanel").GetGameObject();
    UiBuild::AddImage(root, {0.08f, 0.09f, 0.13f, 1.0f});
    CheatsPanel& cheats = root.AddComponent<CheatsPanel>();
    UiBuild::AddLabel(UiBuild::Rect(root, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}).GetGameObject(), "Cheats", 56.0f,
                      White);
    Platform::GameObject& back = UiBuild::Rect(root, "BackButton", {200.0f, 100.0f}, {-380.0f, 760.0f}).GetGameObject();
    cheats._backButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(back, {0.3f, 0.4f, 0.7f, 1.0f}));
    // The text covers the whole button, so it is taken out of hit testing to let presses reach the
    // button beneath.
    UiBuild::AddLabel(UiBuild::Stretched(back, "Text").GetGameObject(), "Back", 44.0f, White).raycastTarget = false;
    // The listener holds a reference to the panel, so its id is kept and OnDestroy removes it
    // before the panel is gone.
    cheats._backListener = cheats._backButton->onClick.AddListener([&cheats] { cheats.Hide(); });

    Platform::GameObject& grid = UiBuild::Rect(root, "Grid", {960.0f, 1440.0f}, {0.0f, -40.0f}).GetGameObject();
    cheats._buttonsParent = Platform::Ref<Platform::GameObject>(grid);
    const std::vector<Cheat>& all = Cheats();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int column = static_cast<int>(i) % Columns;
        const int row = static_cast<int>(i) / Columns;
        // Subtracting 1.5 centres the four columns on 0, at -357, -119, 119 and 357. Entry 6 falls
        // in column 2 of row 1, at (119, 532). The grid is 1440 high, so row 10 at -620 is the
        // last that fits: up to 44 entries.
        const Platform::Vec2 at{(static_cast<float>(column) - 1.5f) * ColumnStep,
                                660.0f - static_cast<float>(row) * RowStep};
        Platform::GameObject& object = UiBuild::Rect(grid, ButtonName(all[i].first), ButtonSize, at).GetGameObject();
        Platform::Ui::Button& button = UiBuild::AddButton(object, {0.2f, 0.24f, 0.36f, 1.0f});
        Platform::Ui::Label& label =
            UiBuild::AddLabel(UiBuild::Stretched(object, "Text").GetGameObject(), all[i].first, 28.0f, White);
        label.raycastTarget = false;
        // Long labels shrink or wrap to fit the button, and short ones never exceed size 28.
        label.autoSize = true;
        label.maxSize = 28.0f;
        label.wrap = true;
        const uint64_t listener = button.onClick.AddListener(all[i].second);
        // One entry is added per cheat, in table order; ButtonFor depends on it. The listener id
        // is stored with its button for OnDestroy.
        cheats._buttons.emplace_back(Platform::Ref<Platform::Ui::Button>(button), listener);
    }
    root.SetActive(false);
    return cheats;
}

void CheatsPanel::Show() {
    GetGameObject().SetActive(true);
}

void CheatsPanel::Hide() {
    // Only deactivates the object. The buttons and their listeners survive, so Show needs no
    // rebuild.
    GetGameObject().SetActive(false);
}

// Takes the label exactly as in the table, line break included, such as "MaxLevel\n+100", not the
// shortened ButtonName. Returns null for an unknown label or a button that no longer exists.
Platform::Ui::Button* CheatsPanel::ButtonFor(std::string_view label) const {
    const std::vector<Cheat>& all = Cheats();
    for (std::size_t i = 0; i < all.size() && i < _buttons.size(); ++i) {
        if (all[i].first == label) {
            return _buttons[i].first.Get();
        }
    }
    return nullptr;
}

// Buttons may already be gone when the panel is torn down, so each reference is checked first.
// Removing by id leaves listeners added by others in place.
void CheatsPanel::OnDestroy() {
    if (Platform::Ui::Button* back = _backButton.Get()) {
        back->onClick.RemoveListener(_backListener);
    }
    for (const auto& [button, listener] : _buttons) {
        if (Platform::Ui::Button* alive = button.Get()) {
            alive->onClick.RemoveListener(listener);
        }
    }
}

} // namespace UI::BottomMenu

#endif
