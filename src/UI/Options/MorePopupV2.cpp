/*
 * Builds the options popup, fills it with rows and overlays, and takes it down again. A file-wide
 * Ref holds the popup on show: Open hides an earlier one, then builds and stores the new popup and
 * puts it on the back button stack. The rows stand in the list in the order BuildRows adds them,
 * and their callbacks pass a change on to whichever game controllers exist at that moment. Hide is
 * the ordinary way out, as it tells the UIController before destroying the object; OnDestroy then
 * runs the callback that ShowChangelogAlone may have left.
 */
#include "UI/Options/MorePopupV2.h"

#include "EventBus.h"
#include "Game/AutoMergeController.h"
#include "Game/BatterySaverController.h"
#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/ChapterController.h"
#include "Game/Comforts/ComfortsController.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Settings/AppAddresses.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Library/Loca.h"
#include "Platform/App/AppHost.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Device/ShareSheet.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "Service/Analytics.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/Notifications/NotificationSettings.h"
#include "Texts.h"
#include "UI/BottomMenu/CheatsPanel.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/Options/CloudSyncView.h"
#include "UI/Options/MorePopupOverlays.h"
#include "UI/Options/MorePopupRows.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Sprites.h"
#include "UI/TopPanelController.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Options {

namespace {

// The pictures of the action rows, by row.
std::string_view RowIcon(std::string_view row) {
    // The first column has to match the names BuildRows gives to AddMiscView. A row without an
    // entry, such as Cheats, gets no picture.
    static constexpr std::pair<std::string_view, std::string_view> Icons[] = {
        {"TellAFriend", "options_share"},
        {"Language", "options_language"},
        {"NumberFormat", "options_number_format"},
        {"ResetHintPanels", "options_help"},
        {"Help", "options_help"},
        {"Changelog", "options_changelog"},
        {"Feedback", "options_feedback"},
        {"About", "options_about"},
        {"Privacy", "options_help"},
    };
    for (const auto& [name, icon] : Icons) {
        if (name == row) {
            return icon;
        }
    }
    return {};
}

// A Ref and not a plain pointer, so Current gives null once the popup has been destroyed by
// whatever route.
Platform::Ref<MorePopupV2>& OpenPopup() {
    static Platform::Ref<MorePopupV2> popup;
    return popup;
}

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// The masked, vertically scrolling list the rows stack in, top down in the order they are added.
Platform::GameObject& AddColumn(Platform::GameObject& views) {
    return UiBuild::AddVerticalScrollColumn(views, "Rows", 12.0f);
}

} // namespace

MorePopupV2* MorePopupV2::Current() {
    return OpenPopup().Get();
}

// Returns null when there is no popup layer, and in that case leaves a popup that is already open
// alone. Callers have to check the result.
MorePopupV2* MorePopupV2::Open(UIController& ui) {
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: options popup shown nowhere (no popup layer)");
        return nullptr;
    }
    // The earlier popup goes while the Ref still names it, so its Hide takes the path that also
    // clears the Ref; storing the new one first would break that.
    if (MorePopupV2* open = Current()) {
        open->Hide();
    }
    MorePopupV2& popup = Build(*parent);
    OpenPopup() = Platform::Ref<MorePopupV2>(popup);
    ui.PushToBackButtonStack(popup);
    return &popup;
}

// Destroys the popup without telling the UIController; Hide does that before calling this. With no
// popup open it just resets the Ref.
void MorePopupV2::HideMorePopup() {
    if (MorePopupV2* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenPopup().Reset();
}

// Makes the tree from back to front: dimmed backdrop, panel, title, list, footer, overlays.
// _viewsParent has to be set before BuildRows, which dereferences it without a check.
MorePopupV2& MorePopupV2::Build(Platform::GameObject& parent) {
    // First among the popups, as the options open under whatever else is queued.
    Platform::GameObject& root = UiBuild::Stretched(parent, "MorePopup").GetGameObject();
    root.SetSiblingIndex(0);
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    MorePopupV2& popup = root.AddComponent<MorePopupV2>();
    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}).GetGameObject();
    popup._title = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 56.0f, White));
    popup._title->autoSize = true;
    popup._title->maxSize = 56.0f;
    popup._title->SetText(Library::Loca::GetSmallCaps("More/PopupTitle"));
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, White);
    // Offsets count from the panel's middle. The list covers -720 to 680, between the footer's top
    // at -735 and the close button's bottom at 705; its 960 of width leave room for rows of 920.
    Platform::GameObject& views = UiBuild::Rect(panel, "Views", {960.0f, 1400.0f}, {0.0f, -20.0f}).GetGameObject();
    popup._viewsParent = Platform::Ref<Platform::GameObject>(AddColumn(views));
    Platform::GameObject& footer = UiBuild::Rect(panel, "Footer", {900.0f, 70.0f}, {0.0f, -770.0f}).GetGameObject();
    popup._footerText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(footer, "", 30.0f, White));
    popup._footerText->autoSize = true;
    popup._footerText->maxSize = 30.0f;
    popup._footerText->wrap = true;
    popup._footerText->SetText(Texts::GetRandomMorePopupFooterText());
    popup.BuildRows();
    // Made after the rows and under the same panel, so that an open overlay lies over the list.
    // The rows' callbacks look the overlays up at tap time.
    popup._overlay = Platform::Ref<MorePopupSimpleOverlay>(MorePopupSimpleOverlay::Create(panel));
    popup._languageOverlay = Platform::Ref<LanguageOverlay>(LanguageOverlay::Create(panel));
    popup._numberFormatOverlay = Platform::Ref<NumberFormatOverlay>(NumberFormatOverlay::Create(panel));
#if defined(VELMORA_DEV_TOOLS)
    popup._cheatsPanel = Platform::Ref<BottomMenu::CheatsPanel>(BottomMenu::CheatsPanel::Create(panel));
#endif
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    return popup;
}

void MorePopupV2::AddHeader(std::string_view labelTerm) {
    // Headers have no key of their own, so the running row count makes the object name distinct:
    // after TellAFriend, Language and AudioSettingsView the next is Header3, or Header4 with the
    // Cheats row. _rowNames gets the term, not this name.
    const std::string name = "Header" + std::to_string(_rowNames.size());
    Platform::GameObject& object = UiBuild::Rect(*_viewsParent.Get(), name, {RowWidth, 80.0f}).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", 46.0f, White, Platform::Ui::HorizontalAlignment::Left);
    label.autoSize = true;
    label.maxSize = 46.0f;
    label.verticalAlignment = Platform::Ui::VerticalAlignment::Bottom;
    label.SetText(Library::Loca::GetSmallCaps(labelTerm));
    _rowNames.push_back(std::string(labelTerm));
}

SettingView& MorePopupV2::AddSettingView(std::string_view settingsKey, std::string_view labelTerm,
                                         std::function<void(bool)> callback, std::function<bool()> settingCheckOverride,
                                         std::function<bool()> unlockCallback, std::string lockedDescriptionTerm) {
    SettingView& view = SettingView::Create(*_viewsParent.Get(), settingsKey);
    view.Initialize(settingsKey, labelTerm, std::move(callback), std::move(settingCheckOverride),
                    std::move(unlockCallback), std::move(lockedDescriptionTerm));
    _settingViews.emplace_back(view);
    _rowNames.push_back(std::string(settingsKey));
    return view;
}

MorePopupMiscView& MorePopupV2::AddMiscView(std::string name, std::string_view labelTerm,
                                            std::string_view buttonLabelTerm, std::function<void()> callback,
                                            std::string_view secondButtonLabelTerm,
                                            std::function<void()> secondCallback) {
    _rowNames.push_back(name);
    // Looked up before name is moved away in the next line. The result points into the literals of
    // RowIcon and not into name, so it stays valid.
    const std::string_view icon = RowIcon(name);
    MorePopupMiscView& view = MorePopupMiscView::Create(*_viewsParent.Get(), std::move(name));
    view.Initialize(labelTerm, buttonLabelTerm, std::move(callback), secondButtonLabelTerm, std::move(secondCallback));
    if (!icon.empty()) {
        view.SetIcon(Sprites::Get(icon));
    }
    return view;
}

// The order of the calls is the order on screen. Callbacks fetch their controllers anew and check
// them for null, because they run on a later tap.
void MorePopupV2::BuildRows() {
    using Game::Settings::SettingsController;
    using Game::Settings::SettingsKey;
    AddMiscView("TellAFriend", "More/TellAFriend", "More/ButtonShare", [this] { Share(); });
    AddMiscView("Language", "More/Language", "Main/ButtonShow", [this] { ShowLanguageOverlay(); });
#if defined(VELMORA_DEV_TOOLS)
    AddMiscView("Cheats", "More/LabelDeveloperCheats", "Main/ButtonShow", [this] { ShowCheats(); });
#endif
    _audioSettingsView = Platform::Ref<AudioSettingsView>(AudioSettingsView::Create(*_viewsParent.Get()));
    // AudioSettingsView, SkillPickMode and CloudSyncView are made without an Add helper, so their
    // names are entered by hand to keep _rowNames in screen order.
    _rowNames.push_back("AudioSettingsView");

    AddHeader("More/SettingsGameplay");
    // The switch shows the live GameState and not the stored setting, and is off while there is no
    // GameState.
    AddSettingView(
        SettingsKey::AutoMerge, "More/LabelAutoMerge",
        [](bool isOn) {
            // The flag is set before CheckForAutoMerge, so that the check already runs with auto
            // merge on; switching off needs no check.
            if (Game::GameState::Instance != nullptr) {
                Game::GameState::Instance->IsAutoMerge = isOn;
            }
            if (isOn && Game::AutoMergeController::Instance != nullptr) {
                Game::AutoMergeController::Instance->CheckForAutoMerge();
            }
        },
        [] { return Game::GameState::Instance != nullptr && Game::GameState::Instance->IsAutoMerge; },
        [] {
            // Without a chapter controller the row counts as locked.
            return Game::ChapterController::Instance != nullptr &&
                   Game::ChapterController::Instance->IsAutoMergeUnlocked;
        },
        "More/DescAutoMergeLocked");
    // The switch matters only while the ads-free bundle runs: before, the offers always come, so it shows on (and
    // locked, its text saying when it can be turned off).
    const auto bundleRuns = [] {
        return Game::BoostController::Current().IsBoostTypeActive(Game::BoostType::AdsFreeBoosts5d);
    };
    // bundleRuns serves as the unlock test and inside the override. Without the bundle the row
    // shows on and is locked, whatever is stored; with it the row is open and shows the stored
    // value. Showing on this way stores nothing.
    AddSettingView(
        SettingsKey::ShowAdOffers, "More/LabelRandomizedAdOffers",
        [](bool isOn) {
            // Offers already floating would outlive the switch, so turning it off clears them.
            // Turning it on needs no action here.
            if (!isOn && Floater::FloatersController::Instance != nullptr) {
                Floater::FloatersController::Instance->RemoveAllAdOffers();
            }
        },
        [bundleRuns] { return !bundleRuns() || Game::Settings::SettingsController::IsOn(SettingsKey::ShowAdOffers); },
        bundleRuns, "More/DescRandomizedAdOffersLocked");

    AddNotificationRows();

    Game::Comforts::ComfortsController* comforts = Game::Comforts::ComfortsController::Instance;
    // Judged once while building: a change while the popup is open shows at the next opening. The
    // header belongs inside the condition, or it would stand over an empty section.
    if (comforts != nullptr && comforts->IsBallComfortControlsEnabled()) {
        AddHeader("NimbraControls/Title");
        AddSettingView(SettingsKey::ComfortBallsVisible, "NimbraControls/SettingComfortBallsVisible", [](bool isOn) {
            if (auto* controller = Game::Comforts::ComfortsController::Instance) {
                controller->SetComfortBallsVisible(isOn);
            }
        });
        AddSettingView(SettingsKey::ComfortUpgradesVisible, "NimbraControls/SettingComfortUpgradesVisible",
                       [](bool isOn) {
                           if (auto* controller = Game::Comforts::ComfortsController::Instance) {
                               controller->SetComfortUpgradesVisible(isOn);
                           }
                       });
        // The mode is used as an index into the lists below: 0 default, 1 fast, 2 random pick.
        // Without a GameState it falls back to 0.
        const int mode = Game::GameState::Instance != nullptr
                             ? static_cast<int>(Game::GameState::Instance->ComfortSkillPickMode)
                             : 0;
        // Initialize hands the starting index to the callback at once, so building the popup
        // already calls SetSkillPickMode. The count of 3 has to match both lists.
        MorePopupCyclingOptionsView::Create(*_viewsParent.Get(), "SkillPickMode")
            .Initialize("NimbraControls/SkillPickTitle",
                        [](int index) {
                            if (auto* controller = Game::Comforts::ComfortsController::Instance) {
                                controller->SetSkillPickMode(index);
                            }
                        },
                        3, mode,
                        {"NimbraControls/SkillPickModeDefault", "NimbraControls/SkillPickModeFast",
                         "NimbraControls/SkillPickModeRandomPick"},
                        {"skill_pick_default", "skill_pick_fast", "skill_pick_random"});
        _rowNames.push_back("SkillPickMode");
    }

    AddHeader("More/SettingsVisuals");
    AddSettingView(SettingsKey::LightMode, "More/LabelLightUI", [](bool isOn) {
        if (auto* themes = Colored::ColoredElementsController::Instance) {
            themes->Toggle(isOn);
        }
    });
    AddSettingView(SettingsKey::BackgroundGlow, "More/LabelBackgroundGlow", [](bool isOn) {
        if (auto* field = Game::FieldController::Instance) {
            field->SetBackgroundGlow(isOn);
        }
    });
    AddSettingView(SettingsKey::UnicolorExplosions, "More/LabelUnicolorExplosions", [](bool isOn) {
        if (auto* field = Game::FieldController::Instance) {
            field->SetUnicolorExplosions(isOn);
        }
    });
    AddSettingView(SettingsKey::AnimateCredits, "More/LabelAnimatedCredits", [](bool isOn) {
        if (auto* panel = TopPanelController::Instance) {
            panel->SetIsAnimateCredits(isOn);
        }
    });
    // No callback: SettingView stores the value and skips the empty function.
    AddSettingView(SettingsKey::NoFlashes, "More/LabelNoFlashingUI", {});

    AddHeader("More/SettingsEnergy");
    AddSettingView(SettingsKey::BatterySaver, "More/LabelBatterySaver", [](bool isOn) {
        if (auto* saver = Game::BatterySaverController::Instance) {
            saver->Toggle(isOn);
        }
    });
    // CheckFps gets no value; it relies on SettingView having stored the new one before the
    // callback.
    AddSettingView(SettingsKey::LowFps, "More/LabelLimitFPS", [](bool) { SettingsController::CheckFps(); });
    AddSettingView(SettingsKey::KeepScreenOn, "More/LabelKeepScreenOn",
                   [](bool isOn) { Platform::AppHost::SetKeepScreenOn(isOn); });

    AddHeader("More/SettingsMisc");
    AddMiscView("NumberFormat", "More/NumberFormat", "Main/ButtonShow", [this] { ShowNumberFormatOverlay(); });
    AddMiscView("ResetHintPanels", "More/LabelResetHintPanels", "Main/ButtonReset", [] { ResetHintPanels(); });
    AddMiscView("Help", "More/LabelHelp", "Main/ButtonShow", [this] { ShowHelp(); });
    AddMiscView("Changelog", "More/LabelChangelog", "Main/ButtonShow", [this] { ShowChangelog(); });
    AddMiscView("Feedback", "More/LabelFeedback", "More/ButtonEmail",
                [] { Platform::UrlOpener::Open(Texts::FeedbackMailtoText()); });
    AddMiscView("About", "More/LabelAbout", "Main/ButtonShow", [this] { ShowAbout(); });
    // Asked once per build. If not required, the empty term and empty function make
    // MorePopupMiscView leave out the second button. Both branches name std::function<void()>
    // since the conditional needs one common type.
    const bool privacyOptions = Platform::ConsentPlatform::Current().ArePrivacyOptionsRequired();
    AddMiscView(
        "Privacy", "More/LabelPrivacy", "More/ButtonPrivacyPolicy",
        [] { Platform::UrlOpener::Open(Game::Settings::AppAddresses::PrivacyPolicy()); },
        privacyOptions ? "More/ButtonPrivacySettings" : "",
        privacyOptions ? std::function<void()>([this] { OpenPrivacyOptions(); }) : std::function<void()>());

    _cloudSyncView = Platform::Ref<CloudSyncView>(CloudSyncView::Create(*_viewsParent.Get()));
    _rowNames.push_back("CloudSyncView");
}

void MorePopupV2::AddNotificationRows() {
    using Service::Notifications::NotificationSettings;
    AddHeader("More/SettingsNotifications");
    // An absent value counts as on, as the reminders read it.
    AddSettingView(
        NotificationSettings::IsOnKey, "More/LabelNotificationsGlobal",
        [this](bool isOn) { AllNotificationsCallback(isOn); }, [] { return NotificationSettings::GetIsOn(); });
    _notificationSettingViewReminders = Platform::Ref<SettingView>(AddSettingView(
        NotificationSettings::RemindersKey, "More/LabelNotificationsReminders",
        [](bool isOn) { NotificationSettings::SetReminders(isOn); },
        [] { return NotificationSettings::GetReminders(); }));
    _notificationSettingViewBoosts = Platform::Ref<SettingView>(AddSettingView(
        NotificationSettings::BoostsKey, "More/LabelNotificationsBoosts",
        [](bool isOn) { NotificationSettings::SetBoosts(isOn); }, [] { return NotificationSettings::GetBoosts(); }));
    // Run last, when both Refs are set, so the two toggles start hidden if notifications are off.
    // It does the full work of a tap: it writes back the value just read and may request the
    // permission on opening.
    AllNotificationsCallback(NotificationSettings::GetIsOn());
}

// Serves the master switch and the first showing. The permission is requested only for on and if
// ShouldRequest agrees; the setting is stored whatever comes of the request.
void MorePopupV2::AllNotificationsCallback(bool isOn) {
    Service::Notifications::NotificationController* notifications =
        Service::Notifications::NotificationController::Instance;
    if (isOn && notifications != nullptr && notifications->ShouldRequest()) {
        notifications->RequestNotificationPermission();
    }
    Service::Notifications::NotificationSettings::SetIsOn(isOn);
    // The two switches under the master one mean nothing while it is off; their labels stay.
    for (SettingView* row : {_notificationSettingViewReminders.Get(), _notificationSettingViewBoosts.Get()}) {
        if (row != nullptr) {
            row->SetToggleHidden(!isOn);
        }
    }
}

void MorePopupV2::Share() {
    // The callback captures nothing of the popup, so it can run after the popup is closed.
    // EventBus hears of both outcomes; the confirmation popup appears only when sharing succeeded.
    Platform::ShareSheet::Share(
        "Velmora", "Check out this game I've been playing!", Game::Settings::AppAddresses::ShareLink(),
        [](bool shared, const std::string& target) {
            EventBus::SharedApp(shared, target);
            if (shared) {
                GenericPopupV2::GenericPopupData data;
                data.Setup("More/TellAFriend").AddText("More/ShareCopied").AddButton("Main/ButtonOk", {}).Show();
            }
        });
}

void MorePopupV2::OpenPrivacyOptions() {
    // An error is logged but doesn't stop the rest: the stored consent is applied either way, and
    // only then does analytics process the consent string.
    Platform::ConsentPlatform::Current().ShowPrivacyOptionsForm(GetGameObject(), [](const std::string& error) {
        if (!error.empty()) {
            Platform::Log::Warning("Consent Show Form Error: " + error);
        }
        Platform::ConsentPlatform::Current().ApplyStoredConsent();
        if (Service::Analytics::Instance != nullptr) {
            Service::Analytics::Instance->ProcessIABConsentString();
        }
    });
}

void MorePopupV2::ResetHintPanels() {
    for (const std::string_view key : PaginatedHelpViewKeys::All) {
        Platform::Preferences::DeleteKey(key);
    }
    // One save after the loop instead of one per key.
    Platform::Preferences::Save();
}

#if defined(VELMORA_DEV_TOOLS)
void MorePopupV2::ShowCheats() {
    if (BottomMenu::CheatsPanel* cheats = _cheatsPanel.Get()) {
        cheats->Show();
    }
}

BottomMenu::CheatsPanel* MorePopupV2::Cheats() const {
    return _cheatsPanel.Get();
}
#endif

void MorePopupV2::ShowLanguageOverlay() {
    if (LanguageOverlay* overlay = _languageOverlay.Get()) {
        // The overlay gets a way to close the whole popup. The title and the row labels are
        // translated once, while building, so a new popup is what shows them in another language.
        overlay->Initialize([this] { Hide(); });
        overlay->Show();
    }
}

void MorePopupV2::ShowNumberFormatOverlay() {
    if (NumberFormatOverlay* overlay = _numberFormatOverlay.Get()) {
        overlay->Initialize();
        overlay->Show();
    }
}

void MorePopupV2::ShowChangelog() {
    if (MorePopupSimpleOverlay* overlay = _overlay.Get()) {
        // Changelog, help and about share this one overlay and differ in the text they pass.
        overlay->Show(Texts::Changelog());
    }
}

// Opens the popup's changelog for a caller who wants nothing else of the options. closed is kept
// until OnDestroy, so it isn't tied to one way of closing, and going back from the overlay hides
// the whole popup.
void MorePopupV2::ShowChangelogAlone(std::function<void()> closed) {
    _closed = std::move(closed);
    ShowChangelog();
    if (MorePopupSimpleOverlay* overlay = _overlay.Get()) {
        overlay->SetBack([this] { Hide(); });
    }
}

void MorePopupV2::ShowHelp() {
    if (MorePopupSimpleOverlay* overlay = _overlay.Get()) {
        overlay->Show(Texts::HelpText());
    }
}

void MorePopupV2::ShowAbout() {
    if (MorePopupSimpleOverlay* overlay = _overlay.Get()) {
        overlay->Show(std::string(Texts::AboutText));
    }
}

void MorePopupV2::HideOverlay() {
    // The element type is spelled out because the three pointers have different types. The
    // overlays are switched off, not destroyed, so they can be shown again; the cheats panel is
    // not among them.
    for (Platform::Component* overlay : std::initializer_list<Platform::Component*>{
             _overlay.Get(), _languageOverlay.Get(), _numberFormatOverlay.Get()}) {
        if (overlay != nullptr) {
            overlay->GetGameObject().SetActive(false);
        }
    }
}

LanguageOverlay* MorePopupV2::Languages() const {
    return _languageOverlay.Get();
}

NumberFormatOverlay* MorePopupV2::NumberFormats() const {
    return _numberFormatOverlay.Get();
}

MorePopupSimpleOverlay* MorePopupV2::TextOverlay() const {
    return _overlay.Get();
}

CloudSyncView* MorePopupV2::CloudSync() const {
    return _cloudSyncView.Get();
}

// Compares with the object name that SettingView::Create took from the key. Null for a key without
// a row, such as the comfort switches when their section was not built.
SettingView* MorePopupV2::Setting(std::string_view settingsKey) const {
    for (const auto& view : _settingViews) {
        if (SettingView* alive = view.Get(); alive != nullptr && alive->GetGameObject().Name() == settingsKey) {
            return alive;
        }
    }
    return nullptr;
}

void MorePopupV2::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    // Moved into a local, so the callable stays alive for the length of the call whatever happens
    // to the popup meanwhile. An empty function makes the condition false and is skipped.
    if (const std::function<void()> closed = std::move(_closed)) {
        closed();
    }
}

void MorePopupV2::Hide() {
    // The UIController is told while the popup still exists, since it is given a reference to it.
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    // The popup in the Ref goes through HideMorePopup, which also clears the Ref. One that is no
    // longer current destroys just itself, so that its successor stays registered.
    if (Current() == this) {
        HideMorePopup();
    } else {
        GetGameObject().Destroy();
    }
}

} // namespace UI::Options
