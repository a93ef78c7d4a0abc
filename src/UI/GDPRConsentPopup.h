#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <functional>
#include <string_view>

namespace Platform {
class GameObject;
class Scene;
} // namespace Platform
namespace Platform::Ui {
class Button;
class Canvas;
class Label;
} // namespace Platform::Ui
namespace UI {

class HighlightButton;

// The splash: asks for privacy consent where the data-protection rules apply (the
// game's accept screen, then the consent platform's form) and then has the main scene loaded. The consent the
// game may act on is read only once the form is answered; until then everything is denied.
class GDPRConsentPopup : public Platform::Component {
public:
    // Preference integer, non-zero once the player accepted the privacy policy.
    static constexpr std::string_view PP_KEY = "privacy_policy_accepted";

    // The splash's canvas, named Splash, with the loading label and the accept screen (Splash/AcceptScreen, buttons
    // Panel/AcceptButton and Panel/PrivacyPolicyButton under it), and this component on the canvas object.
    // loadMainScene runs once, when the splash is done; the splash object should go with it. With
    // acceptWithoutAsking (a run with nobody to ask) the privacy policy counts as accepted for this run only.
    static GDPRConsentPopup& Create(Platform::Scene& scene, std::function<void()> loadMainScene,
                                    bool acceptWithoutAsking = false);

    // The consent rules apply: the consent platform stored "rules apply" as 1.
    static bool IsGdprApplicable();

    void OnAcceptButton();
    void OnPPButton();
    void OnConsentInfoUpdated();

    Platform::Ui::Canvas* Canvas() const;
    bool IsAcceptScreenShown() const;
    // The splash waits for a press of the player: the accept screen or the consent form is up.
    bool IsWaitingForPlayer() const;
    bool HasLoadedMainScene() const { return _hasLoadedMain; }

protected:
    void Start() override;

private:
    // What the splash does when it is made, once its screen is bound: the app-wide start, the accept screen
    // hidden when it is not needed, the buttons connected and the loading text set.
    void Initialize();
    Platform::Routine Show();
    Platform::Routine SwitchToMainWhenReady();
    bool IsPolicyAccepted() const;

    Platform::Ref<Platform::Ui::Canvas> _canvas;
    Platform::Ref<Platform::GameObject> _popup;
    Platform::Ref<Platform::Ui::Button> _ppButton;
    Platform::Ref<Platform::Ui::Button> _acceptButton;
    Platform::Ref<HighlightButton> _acceptButtonHighlight;
    Platform::Ref<Platform::Ui::Label> _welcomeText;
    Platform::Ref<Platform::Ui::Label> _privacyConfirmationText;
    Platform::Ref<Platform::Ui::Label> _acceptButtonText;
    Platform::Ref<Platform::Ui::Label> _privacyPolicyButtonText;
    Platform::Ref<Platform::Ui::Label> _loadingText;
    bool _isAttUndetermined = true;
    bool _isGdprUndetermined = true;
    bool _accepted = false;
    bool _waitingForAdsConsentUpdate = true;
    bool _waitingForSwitchToMain = true;
    bool _acceptedWithoutAsking = false;
    bool _hasLoadedMain = false;
    std::function<void()> _loadMainScene;
};

} // namespace UI
