/*
 * Builds the start-up splash and takes the player through the consent steps before the main scene
 * loads. Create makes the objects, binds them to the component and calls Initialize; Start later
 * requests the consent information and starts two routines. Show waits for that answer, asks for
 * the privacy policy where needed and then hands over to the platform's form. The form's callback
 * releases SwitchToMainWhenReady, which calls the loader. The steps communicate only through
 * boolean flags that the routines poll, so a flag that is never cleared or set keeps the splash
 * up.
 */
#include "UI/GDPRConsentPopup.h"

#include "Game/Settings/AppAddresses.h"
#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/HighlightButton.h"
#include "UI/LocaText.h"
#include "UI/UiBuild.h"

#include <string>
#include <utility>

namespace UI {

namespace {

constexpr Platform::ColorF Backdrop{0.06f, 0.07f, 0.13f, 1.0f};
constexpr Platform::ColorF Text{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF AcceptLook{0.2f, 0.72f, 0.42f, 1.0f};
constexpr Platform::ColorF PolicyLook{0.24f, 0.27f, 0.38f, 1.0f};

// A term's text, or the term itself when it has none.
constexpr auto Term = &LocaText::Get;

Platform::Ui::Label& ButtonLabel(Platform::GameObject& button, float fontSize) {
    return UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", fontSize, Text);
}

} // namespace

GDPRConsentPopup& GDPRConsentPopup::Create(Platform::Scene& scene, std::function<void()> loadMainScene,
                                           bool acceptWithoutAsking) {
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(scene, "Splash");
    Platform::GameObject& root = canvas.GetGameObject();
    UiBuild::AddImage(UiBuild::Stretched(root, "Backdrop").GetGameObject(), Backdrop).raycastTarget = false;
    Platform::Ui::Label& loading =
        UiBuild::AddLabel(UiBuild::Rect(root, "Loading", {900.0f, 120.0f}, {0.0f, -760.0f}).GetGameObject(), "", 44.0f,
                          {1.0f, 1.0f, 1.0f, 0.7f});

    Platform::GameObject& popup = UiBuild::Stretched(root, "AcceptScreen").GetGameObject();
    // The screen takes every press: nothing behind it is for the player yet.
    UiBuild::AddImage(popup, Backdrop);
    Platform::GameObject& panel = UiBuild::Rect(popup, "Panel", {960.0f, 1300.0f}).GetGameObject();
    Platform::Ui::Label& welcome = UiBuild::AddLabel(
        UiBuild::Rect(panel, "Headline", {940.0f, 220.0f}, {0.0f, 420.0f}).GetGameObject(), "", 84.0f, Text);
    Platform::Ui::Label& notice =
        UiBuild::AddLabel(UiBuild::Rect(panel, "Notice", {860.0f, 320.0f}, {0.0f, 130.0f}).GetGameObject(), "", 46.0f,
                          {0.85f, 0.87f, 0.95f, 1.0f});

    Platform::GameObject& policy =
        UiBuild::Rect(panel, "PrivacyPolicyButton", {620.0f, 120.0f}, {0.0f, -200.0f}).GetGameObject();
    Platform::Ui::Button& policyButton = UiBuild::AddButton(policy, PolicyLook);
    Platform::Ui::Label& policyText = ButtonLabel(policy, 42.0f);

    Platform::GameObject& accept =
        UiBuild::Rect(panel, "AcceptButton", {760.0f, 180.0f}, {0.0f, -430.0f}).GetGameObject();
    Platform::Ui::Button& acceptButton = UiBuild::AddButton(accept, AcceptLook);
    Platform::GameObject& highlightObject = UiBuild::Stretched(accept, "Highlight").GetGameObject();
    Platform::Ui::Image& highlightImage = UiBuild::AddImage(highlightObject, {1.0f, 1.0f, 1.0f, 0.0f});
    // The highlight is stretched over the whole accept button, so it must not be a target for
    // presses that are meant for the button beneath it.
    highlightImage.raycastTarget = false;
    auto& highlight = highlightObject.AddComponent<HighlightButton>();
    highlight.SetHighlight(highlightImage);
    Platform::Ui::Label& acceptText = ButtonLabel(accept, 60.0f);

    GDPRConsentPopup* splash = &root.AddComponent<GDPRConsentPopup>();
    splash->_canvas = Platform::Ref<Platform::Ui::Canvas>(canvas);
    splash->_popup = Platform::Ref<Platform::GameObject>(popup);
    splash->_ppButton = Platform::Ref<Platform::Ui::Button>(policyButton);
    splash->_acceptButton = Platform::Ref<Platform::Ui::Button>(acceptButton);
    splash->_acceptButtonHighlight = Platform::Ref<HighlightButton>(highlight);
    splash->_welcomeText = Platform::Ref<Platform::Ui::Label>(welcome);
    splash->_privacyConfirmationText = Platform::Ref<Platform::Ui::Label>(notice);
    splash->_acceptButtonText = Platform::Ref<Platform::Ui::Label>(acceptText);
    splash->_privacyPolicyButtonText = Platform::Ref<Platform::Ui::Label>(policyText);
    splash->_loadingText = Platform::Ref<Platform::Ui::Label>(loading);
    splash->_loadMainScene = std::move(loadMainScene);
    splash->_acceptedWithoutAsking = acceptWithoutAsking;
    // Initialize comes last because it reads the references and _acceptedWithoutAsking set above;
    // called earlier, it would find no buttons to connect and no screen to hide.
    splash->Initialize();
    return *splash;
}

Platform::Ui::Canvas* GDPRConsentPopup::Canvas() const {
    return _canvas.Get();
}

// A missing entry reads as 0, so until the consent platform has stored its answer the rules count
// as not applying.
bool GDPRConsentPopup::IsGdprApplicable() {
    return Platform::Preferences::GetInt(Platform::ConsentPlatform::GdprAppliesKey, 0) == 1;
}

void GDPRConsentPopup::Initialize() {
    // This decision rests on what earlier runs stored and is provisional. On a first start nothing
    // is stored, so the screen is hidden here, and Show brings it up again if the update then
    // reports that the rules apply.
    if (IsPolicyAccepted() || !IsGdprApplicable()) {
        if (Platform::GameObject* popup = _popup.Get()) {
            popup->SetActive(false);
        }
    }
    if (Platform::Ui::Button* button = _ppButton.Get()) {
        button->onClick.AddListener([this] { OnPPButton(); });
    }
    if (Platform::Ui::Button* button = _acceptButton.Get()) {
        button->onClick.AddListener([this] { OnAcceptButton(); });
    }
    if (Platform::Ui::Label* loading = _loadingText.Get()) {
        loading->SetText(Library::Loca::GetSmallCaps("Shop/LoadingSpinner"));
    }
}

// Starts the update request and both routines. The callback holds a Ref instead of a bare pointer,
// because the answer may arrive after the splash has been destroyed.
void GDPRConsentPopup::Start() {
    Game::Settings::SettingsController::CheckFps();
    // The answer may come at once, before the routines below start: it only clears the flag they read.
    Platform::ConsentPlatform::Current().RequestConsentInfoUpdate(
        [self = Platform::Ref<GDPRConsentPopup>(this)](const std::string& error) {
            // An error is only logged and the flow goes on: Show then decides by whatever value is
            // stored, so a failed update does not hold the player on the splash.
            if (!error.empty()) {
                Platform::Log::Warning("Consent information update failed: " + error);
            }
            if (GDPRConsentPopup* splash = self.Get()) {
                splash->OnConsentInfoUpdated();
            }
        });
    StartRoutine(SwitchToMainWhenReady());
    StartRoutine(Show());
}

// Only records the press; Show does the saving. The flag stays set, so a press made before Show
// reaches its wait still counts.
void GDPRConsentPopup::OnAcceptButton() {
    _accepted = true;
}

void GDPRConsentPopup::OnPPButton() {
    Platform::UrlOpener::Open(Game::Settings::AppAddresses::PrivacyPolicy());
}

void GDPRConsentPopup::OnConsentInfoUpdated() {
    _waitingForAdsConsentUpdate = false;
}

// Either source is enough. The flag from Create is not written to the preferences, which is why it
// holds for this run only.
bool GDPRConsentPopup::IsPolicyAccepted() const {
    return _acceptedWithoutAsking || Platform::Preferences::GetInt(PP_KEY, 0) != 0;
}

bool GDPRConsentPopup::IsAcceptScreenShown() const {
    const Platform::GameObject* popup = _popup.Get();
    return popup != nullptr && popup->ActiveInHierarchy();
}

// The accept screen stays active after the press until SwitchToMainWhenReady hides it, so
// _accepted is needed to tell a screen that still waits from one already answered.
bool GDPRConsentPopup::IsWaitingForPlayer() const {
    return (IsAcceptScreenShown() && !_accepted) || Platform::ConsentPlatform::Current().IsFormShowing();
}

// Runs the consent steps in order: update answered, policy accepted where needed, form handled. It
// ends once the form has been requested; the form's callback carries on from there.
Platform::Routine GDPRConsentPopup::Show() {
    co_await Platform::WaitUntil([this] { return !_waitingForAdsConsentUpdate; });
    // The consent in effect is read only after the form below is answered; until then it stays denied.
    _isAttUndetermined = false;
    // An accepted policy skips only the game's own screen; the platform's form is still requested
    // below.
    if (IsPolicyAccepted()) {
        _isGdprUndetermined = false;
    } else {
        _isGdprUndetermined = IsGdprApplicable();
        // Read anew here because the update may have changed the stored value since Initialize.
        // Where the rules do not apply, nothing is asked and no acceptance is saved.
        if (_isGdprUndetermined) {
            if (Platform::Ui::Label* label = _welcomeText.Get()) {
                label->SetText(Library::Loca::GetSmallCaps("SplashScreen/Headline"));
            }
            if (Platform::Ui::Label* label = _privacyConfirmationText.Get()) {
                label->SetText(Term("SplashScreen/PrivacyPolicyNotice"));
            }
            if (Platform::Ui::Label* label = _privacyPolicyButtonText.Get()) {
                label->SetText(Term("SplashScreen/ButtonPrivacyPolicy"));
            }
            if (Platform::Ui::Label* label = _acceptButtonText.Get()) {
                label->SetText(Library::Loca::GetUpper("SplashScreen/ButtonAccept"));
            }
            if (HighlightButton* highlight = _acceptButtonHighlight.Get()) {
                highlight->Play();
            }
            if (Platform::GameObject* popup = _popup.Get()) {
                popup->SetActive(true);
            }
            // The routine rests here without a time limit; only OnAcceptButton lets it continue.
            co_await Platform::WaitUntil([this] { return _accepted; });
            if (HighlightButton* highlight = _acceptButtonHighlight.Get()) {
                highlight->Stop();
            }
            Platform::Preferences::SetInt(PP_KEY, 1);
            // A failed save does not block the player: the acceptance still carries this run
            // forward.
            if (!Platform::Preferences::Save()) {
                Platform::Log::Warning("The privacy-policy acceptance could not be saved; it is asked for again "
                                       "at the next start");
            }
        }
    }
    Platform::GameObject& formParent = GetGameObject();
    Platform::ConsentPlatform::Current().LoadAndShowConsentFormIfRequired(
        formParent, [self = Platform::Ref<GDPRConsentPopup>(this)](const std::string& error) {
            if (!error.empty()) {
                Platform::Log::Warning("Consent form failed: " + error);
            }
            // An unanswered or failed form leaves no stored answer, which reads as denied.
            Platform::ConsentPlatform::Current().ApplyStoredConsent();
            // The flag is cleared only after the stored consent has been applied, so the main
            // scene cannot begin to load before that. Applying it does not depend on the splash,
            // which may be gone by now.
            if (GDPRConsentPopup* splash = self.Get()) {
                splash->_waitingForSwitchToMain = false;
            }
        });
}

// Waits for the form's callback, hides the accept screen and calls the loader at most once.
Platform::Routine GDPRConsentPopup::SwitchToMainWhenReady() {
    co_await Platform::WaitUntil([this] { return !_waitingForSwitchToMain; });
    if (Platform::GameObject* popup = _popup.Get()) {
        popup->SetActive(false);
    }
    if (_hasLoadedMain) {
        co_return;
    }
    // Set before the loader runs, so HasLoadedMainScene already answers true for code called from
    // within it.
    _hasLoadedMain = true;
    if (_loadMainScene) {
        // The loader is moved into a local because it may destroy the splash, and with it the
        // member, while the call is still running. After load() no member may be touched.
        std::function<void()> load = std::move(_loadMainScene);
        load();
    }
}

} // namespace UI
