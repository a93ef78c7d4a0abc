#pragma once

#include "Platform/Consent/ConsentFlags.h"
#include "Platform/Scene/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class GameObject;
class ConsentFormView;

// The consent-management platform: it finds out whether the data-protection rules apply, asks the player for
// consent in its own form when they do and no answer is stored, and keeps the answer in the preferences under
// the standard transparency-and-consent keys. This stand-in has no region look-up: the rules always apply.
// The game reads the consent it may act on from ConsentInEffect, which denies everything until ApplyStoredConsent
// has read an answer.
class ConsentPlatform {
public:
    // Preference integer: 1 when the rules apply, 0 when not.
    static constexpr std::string_view GdprAppliesKey = "IABTCF_gdprApplies";
    // Preference text: one "0"/"1" digit per purpose, purpose 1 first.
    static constexpr std::string_view PurposeConsentsKey = "IABTCF_PurposeConsents";
    // What the form stores for its two answers.
    static constexpr std::string_view AllPurposesGranted = "1111111111";
    static constexpr std::string_view AllPurposesRefused = "0000000000";

    // An answer of the platform: empty on success, else the error's text.
    using Callback = std::function<void(const std::string& error)>;

    // The platform in use: the stand-in unless a test puts another here.
    static ConsentPlatform* Instance;
    static ConsentPlatform& Current();

    ConsentPlatform() = default;
    virtual ~ConsentPlatform();
    ConsentPlatform(const ConsentPlatform&) = delete;
    ConsentPlatform& operator=(const ConsentPlatform&) = delete;

    // Updates the consent information (whether the rules apply, stored at once) and answers; on the main thread.
    virtual void RequestConsentInfoUpdate(Callback done);
    // Shows the form under parent (a stretched panel over it) when IsConsentFormRequired, and answers when the
    // player has dismissed it; answers at once when no form is needed.
    virtual void LoadAndShowConsentFormIfRequired(GameObject& parent, Callback done);
    // The rules apply and the player has not answered the form yet.
    virtual bool IsConsentFormRequired() const;
    // Whether the player must be able to change the answer later (the rules apply here).
    virtual bool ArePrivacyOptionsRequired() const;
    // Shows the form again so the player can change the answer; answers when it is dismissed.
    virtual void ShowPrivacyOptionsForm(GameObject& parent, Callback done);
    // The form is on screen, waiting for the player.
    bool IsFormShowing() const;

    // On for runs with nobody to ask (headless): the form counts as answered with every purpose refused, for this
    // run only; nothing is stored.
    void SetAnswerWithoutAsking(bool on) { _answeredWithoutAsking = on; }
    // Reads the stored answer (or this run's refusal) into ConsentInEffect and returns it.
    const ConsentFlags& ApplyStoredConsent();
    // Denied in full until ApplyStoredConsent has run.
    const ConsentFlags& ConsentInEffect() const { return _inEffect; }

#if defined(VELMORA_DEV_TOOLS)
    // Forgets the stored answer and whether the rules apply, as on a new installation (the developer panel).
    void ResetConsentInformation();
#endif

    // The stand-in as a new process finds it: nothing answered, nothing in effect, no form.
    void ResetForTests();

private:
    friend class ConsentFormView;
    // The form's buttons: the purposes are stored and saved, the form goes, the caller hears of it.
    void OnFormAnswered(bool granted);

    ConsentFlags _inEffect;
    bool _answeredWithoutAsking = false;
    Ref<ConsentFormView> _form;
    Callback _formDone;
};

} // namespace Platform
