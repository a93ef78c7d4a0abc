/*
 * Finds out whether the player must be asked for consent, shows the form, and turns the stored
 * answer into the flags in effect. RequestConsentInfoUpdate stores that the rules apply, a form
 * request parks its callback in _formDone, and OnFormAnswered stores the digits and then calls it.
 * Answering does not change the flags by itself: ApplyStoredConsent has to run afterwards to read
 * the new answer.
 */
#include "Platform/Consent/ConsentPlatform.h"

#include "Platform/Consent/ConsentFormView.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"

#include <optional>
#include <utility>

namespace Platform {

namespace {

ConsentPlatform standIn;

} // namespace

ConsentPlatform* ConsentPlatform::Instance = &standIn;

ConsentPlatform& ConsentPlatform::Current() {
    return Instance != nullptr ? *Instance : standIn;
}

ConsentPlatform::~ConsentPlatform() = default;

void ConsentPlatform::RequestConsentInfoUpdate(Callback done) {
    Preferences::SetInt(GdprAppliesKey, 1);
    if (done) {
        done(std::string());
    }
}

void ConsentPlatform::LoadAndShowConsentFormIfRequired(GameObject& parent, Callback done) {
    if (!IsConsentFormRequired()) {
        if (done) {
            done(std::string());
        }
        return;
    }
    if (IsFormShowing()) {
        // One form at a time: the earlier caller is told it went unanswered, the new one waits for the answer.
        if (Callback earlier = std::exchange(_formDone, {})) {
            earlier("the consent form was asked for again");
        }
    } else {
        _form = Ref<ConsentFormView>(&ConsentFormView::Show(parent, *this));
    }
    _formDone = std::move(done);
}

bool ConsentPlatform::IsConsentFormRequired() const {
    // Only the presence of the purposes key is tested, so a stored refusal counts as an answer
    // too. Before the first update the missing key reads as 0 and no form is required.
    return !_answeredWithoutAsking && Preferences::GetInt(GdprAppliesKey, 0) == 1 &&
           !Preferences::HasKey(PurposeConsentsKey);
}

bool ConsentPlatform::ArePrivacyOptionsRequired() const {
    return Preferences::GetInt(GdprAppliesKey, 0) == 1;
}

void ConsentPlatform::ShowPrivacyOptionsForm(GameObject& parent, Callback done) {
    if (IsFormShowing()) {
        if (Callback earlier = std::exchange(_formDone, {})) {
            earlier("the consent form was asked for again");
        }
    } else {
        _form = Ref<ConsentFormView>(&ConsentFormView::Show(parent, *this));
    }
    _formDone = std::move(done);
}

bool ConsentPlatform::IsFormShowing() const {
    return static_cast<bool>(_form);
}

const ConsentFlags& ConsentPlatform::ApplyStoredConsent() {
    // A stored answer wins over this run's refusal, which stands in only while the key is missing.
    if (_answeredWithoutAsking && !Preferences::HasKey(PurposeConsentsKey)) {
        _inEffect = ConsentFlags::FromPurposes(AllPurposesRefused);
        return _inEffect;
    }
    // The optionals keep "nothing stored" apart from a stored 0 or an empty text.
    std::optional<int> applies;
    if (Preferences::HasKey(GdprAppliesKey)) {
        // Stored as text by something else, it reads as neither 0 nor 1: denied.
        applies = Preferences::GetInt(GdprAppliesKey, -1);
    }
    std::optional<std::string> purposes;
    if (Preferences::HasKey(PurposeConsentsKey)) {
        purposes = Preferences::GetString(PurposeConsentsKey, "");
    }
    _inEffect = ConsentFlags::FromStoredAnswer(applies, std::move(purposes));
    return _inEffect;
}

#if defined(VELMORA_DEV_TOOLS)
void ConsentPlatform::ResetConsentInformation() {
    Preferences::DeleteKey(GdprAppliesKey);
    Preferences::DeleteKey(PurposeConsentsKey);
    Preferences::Save();
    _inEffect = {};
}
#endif

void ConsentPlatform::ResetForTests() {
    _inEffect = {};
    _answeredWithoutAsking = false;
    if (ConsentFormView* form = _form.Get()) {
        form->GetGameObject().Destroy();
    }
    // Clearing the reference makes IsFormShowing false at once; the parked callback below is
    // dropped without being called.
    _form = {};
    _formDone = {};
}

void ConsentPlatform::OnFormAnswered(bool granted) {
    Preferences::SetString(PurposeConsentsKey, granted ? AllPurposesGranted : AllPurposesRefused);
    if (!Preferences::Save()) {
        Log::Warning("The consent answer could not be saved; the form will ask again at the next start");
    }
    if (ConsentFormView* form = _form.Get()) {
        form->GetGameObject().Destroy();
    }
    _form = {};
    // The answer is stored and both members are emptied before the call, so the callback can apply
    // the consent or open another form whose own callback is kept.
    if (Callback done = std::exchange(_formDone, {})) {
        done(std::string());
    }
}

} // namespace Platform
