/*
 * Runs one boost row: its texts, its ad button, its sparkles and the countdown of a running boost.
 * Create builds the parts, Initialize binds a boost and hands the ad button its callbacks, and
 * UpdateBuyButton works out the row's state from the game and meta state and redraws everything.
 * While a boost can be prolonged, a routine calls UpdateBuyButton again at intervals, and the same
 * method ends that routine once the state changes. An ad's outcome comes back through OnAdSuccess,
 * OnAdFailure and OnAdDone, which share the _adFailure flag.
 */
#include "UI/Boosts/BoostView.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventsController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Service/TimeController.h"
#include "Texts.h"
#include "UI/AdButton.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <memory>

namespace UI::Boosts {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF RowColor{0.13f, 0.14f, 0.2f, 1.0f};
// The burst a row's sparkles open with when its boost starts.
constexpr int ParticleBurst = 20;

// Falls back to the term itself, so a missing translation shows its key instead of an empty text.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// Looks in the meta state's global boosts, not in the run's own list. An entry counts by being
// there; its end time is not examined here.
bool HasAdsFreeBundle(const Game::Persistence::MetaState& meta) {
    return std::any_of(meta.ActiveGlobalBoosts.begin(), meta.ActiveGlobalBoosts.end(),
                       [](const Game::ActiveBoost& boost) { return boost.Type == Game::BoostType::AdsFreeBoosts5d; });
}

} // namespace

// Active means there is nothing to tap for: the bundle covers the boost even if its effect is not
// running, and a boost that lasts until used up has no time to extend. A timed boost gives Prolong
// while its effect runs and Activate otherwise.
BoostView::State BoostView::StateOf(bool adsFreeBundle, bool effectActive, int durationSeconds) {
    if (adsFreeBundle || (effectActive && durationSeconds == Game::BoostModel::UntilUsedUp)) {
        return State::Active;
    }
    return effectActive ? State::Prolong : State::Activate;
}

// Returns the row still inactive and without a boost. The caller binds one with Initialize and
// switches the row on; OnEnable then draws it.
BoostView& BoostView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    // Built inactive, so that the view's OnEnable finds its parts.
    row.SetActive(false);
    UiBuild::AddImage(row, RowColor);

    // Behind the icon, so that the sparkles rise from around it.
    Platform::GameObject& sparkles = UiBuild::Rect(row, "Particles", {10.0f, 10.0f}, {0.0f, 130.0f}).GetGameObject();
    auto& particles = sparkles.AddComponent<Platform::Ui::UiParticleSystem>();
    particles.sprite = Sprites::Get("glow");
    particles.rate = 8.0f;
    particles.lifetime = 1.1f;
    particles.minSpeed = 40.0f;
    particles.maxSpeed = 120.0f;
    particles.startSize = 24.0f;
    particles.endSize = 6.0f;
    particles.startColor = Platform::Ui::Gradient::Between({1.0f, 0.9f, 0.5f, 1.0f}, {0.6f, 0.85f, 1.0f, 1.0f});
    // The alpha runs from 1 to 0, so a spark fades out over its life instead of vanishing at the
    // end.
    particles.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    particles.raycastTarget = false;
    Platform::GameObject& icon = UiBuild::Rect(row, "Icon", {100.0f, 100.0f}, {0.0f, 130.0f}).GetGameObject();
    Platform::Ui::Image& background = UiBuild::AddImage(icon, {0.3f, 0.32f, 0.45f, 1.0f});
    background.raycastTarget = false;
    Platform::Ui::Image& image =
        UiBuild::AddImage(UiBuild::Rect(icon, "Symbol", {76.0f, 76.0f}).GetGameObject(), White);
    image.raycastTarget = false;
    Platform::Ui::Label& title = UiBuild::AddLabel(
        UiBuild::Rect(row, "Title", {Width - 20.0f, 56.0f}, {0.0f, 50.0f}).GetGameObject(), "", 32.0f, White);
    UiBuild::FitToBox(title, 18.0f);
    // Between the title and the button, shrinking a long description to stay clear of the button.
    Platform::Ui::Label& description =
        UiBuild::AddLabel(UiBuild::Rect(row, "Description", {Width - 24.0f, 100.0f}, {0.0f, -29.0f}).GetGameObject(),
                          "", 24.0f, {0.82f, 0.84f, 0.9f, 1.0f});
    description.wrap = true;
    description.autoSize = true;
    description.minSize = 14.0f;
    description.maxSize = 24.0f;
    Platform::GameObject& buttonParent =
        UiBuild::Rect(row, "Button", {Width - 24.0f, 100.0f}, {0.0f, -135.0f}).GetGameObject();
    AdButton& adButton = AdButton::Create(buttonParent, {Width - 24.0f, 100.0f});

    // Added after the parts it points to. The button's label belongs to the AdButton, so its
    // reference is taken from there.
    BoostView& view = row.AddComponent<BoostView>();
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._imageBackground = Platform::Ref<Platform::Ui::Image>(background);
    view._title = Platform::Ref<Platform::Ui::Label>(title);
    view._description = Platform::Ref<Platform::Ui::Label>(description);
    view._adButton = Platform::Ref<AdButton>(adButton);
    view._buttonText = Platform::Ref<Platform::Ui::Label>(adButton.ButtonText());
    view._particles = Platform::Ref<Platform::Ui::UiParticleSystem>(particles);
    return view;
}

// Binding the same boost again changes nothing. Null unbinds: the old pictures and callbacks stay,
// but the methods below return early without a boost. The model is kept by pointer and must stay
// alive while bound.
void BoostView::Initialize(const Game::BoostModel* boostModel) {
    if (boostModel == _boostModel) {
        return;
    }
    _boostModel = boostModel;
    if (boostModel == nullptr) {
        return;
    }
    if (AdButton* button = _adButton.Get()) {
        // The first callback decides whether the ad may go ahead, the second redraws the row, and
        // the other three report the ad's outcome. They capture this; the button is a child of
        // this row.
        button->Initialize(
            boostModel->Placement, std::string(), [this] { return CheckForEventConditions(); },
            [this] { UpdateBuyButton(); }, [this] { OnAdSuccess(); },
            [this](const std::string& reason) { OnAdFailure(reason); }, [this] { OnAdDone(); });
    }
    if (Platform::Ui::Image* image = _image.Get()) {
        image->sprite = Sprites::Get(boostModel->Sprite);
    }
    if (Platform::Ui::Image* background = _imageBackground.Get()) {
        background->sprite = Sprites::Get(boostModel->SpriteBackground);
    }
    UpdateBuyButton();
}

// Recomputes the row from scratch, so it can be called at any time and any number of times. In an
// inactive row it does nothing, which is why OnEnable calls it again.
void BoostView::UpdateBuyButton() {
    const auto& state = Game::GameState::Instance;
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (_boostModel == nullptr || !GetGameObject().ActiveInHierarchy() || Game::BoostController::Instance == nullptr ||
        state == nullptr || meta == nullptr) {
        return;
    }
    const Game::BoostController& boosts = *Game::BoostController::Instance;
    _title->SetText("<smallcaps>" + _boostModel->Title());
    _description->SetText(_boostModel->Description());
    const int duration = _boostModel->DurationSeconds();
    // Asks by effect, not by boost type: a different boost with the same effect also turns this
    // row to Prolong.
    _state = StateOf(HasAdsFreeBundle(*meta), boosts.IsBoostEffectActive(_boostModel->Effect), duration);
    AdButton* button = _adButton.Get();
    switch (_state) {
    case State::Activate:
        _buttonText->SetText(Library::Loca::GetUpper("Boosts/BoostView/ButtonActivate"));
        SetParticles(false);
        StopCountdown();
        break;
    case State::Prolong: {
        // Finds the entry by effect, as the running boost may be of another type than this row's.
        // If none is found, the button keeps its previous text.
        const auto running = std::find_if(state->ActiveBoosts.begin(), state->ActiveBoosts.end(),
                                          [&boosts, this](const Game::ActiveBoost& boost) {
                                              const Game::BoostModel* model = boosts.GetBoostModel(boost.Type);
                                              return model != nullptr && model->Effect == _boostModel->Effect;
                                          });
        if (running != state->ActiveBoosts.end()) {
            // With an end at 1000 and a clock of 940 the label shows 60 seconds. At 1005 the
            // difference is -5 and is shown as 0.
            const int64_t left = running->EndsAtTimestamp - Service::TimeController::Instance().GetTimestamp();
            _buttonText->SetText(Game::Format::Time(static_cast<float>(std::max<int64_t>(left, 0))) + "\n" +
                                 Library::Loca::GetUpper("Boosts/BoostView/ButtonProlong"));
        }
        SetParticles(true);
        // The countdown itself calls this method, so without the check each tick would start one
        // more routine.
        if (!IsRoutineRunning(_timerUpdate) && IsActiveAndEnabled()) {
            _timerUpdate = StartRoutine(TimerUpdate());
        }
        break;
    }
    case State::Active:
        _buttonText->SetText(Library::Loca::GetUpper("Boosts/BoostView/ButtonActive"));
        if (button != nullptr) {
            button->SetInteractable(false);
        }
        SetParticles(true);
        StopCountdown();
        break;
    }
}

Platform::Ui::UiParticleSystem* BoostView::Particles() const {
    return _particles.Get();
}

// Called with true on each countdown tick; the IsPlaying test limits the opening burst to the
// moment the sparkles start.
void BoostView::SetParticles(bool running) {
    Platform::Ui::UiParticleSystem* particles = _particles.Get();
    if (particles == nullptr) {
        return;
    }
    if (!running) {
        particles->Stop();
    } else if (!particles->IsPlaying()) {
        // Sparks of a stop moments ago may still fly; a new start plays again all the same.
        particles->Emit(ParticleBurst);
        particles->Play();
    }
}

// Also reached from inside TimerUpdate, when a tick finds that the boost has run out. With no
// routine running it only clears the handle.
void BoostView::StopCountdown() {
    if (IsRoutineRunning(_timerUpdate)) {
        StopRoutine(_timerUpdate);
    }
    _timerUpdate = {};
}

// Waits before the first redraw because UpdateBuyButton, which starts it, has just set the text.
// The loop has no end of its own; StopCountdown ends it.
Platform::Routine BoostView::TimerUpdate() {
    while (true) {
        co_await Platform::WaitSeconds(CountdownSeconds);
        UpdateBuyButton();
    }
}

// True lets the ad go ahead. It refuses with a popup when the current event already gives this
// effect, so the player does not watch an ad for nothing.
bool BoostView::CheckForEventConditions() {
    const auto& state = Game::GameState::Instance;
    if (state == nullptr || _boostModel == nullptr) {
        return false;
    }
    if (!state->IsEvent() || Game::Events::EventsController::Instance == nullptr ||
        Game::Events::EventConfigController::Instance == nullptr) {
        return true;
    }
    // EventId may be dereferenced here because runs outside an event have returned above.
    const Model::EventGameStates::EventState* event =
        Game::Events::EventsController::Instance->GetEventStateWithId(*state->EventId);
    const Model::EventGameStates::EventConfiguration* config =
        event != nullptr ? Game::Events::EventConfigController::Instance->Get(event->ConfigId) : nullptr;
    // No configuration, or one without an effect list, sets no limit.
    if (config == nullptr || !config->ActiveBoostEffectTypes.has_value()) {
        return true;
    }
    const auto& effects = *config->ActiveBoostEffectTypes;
    const bool always = std::find(effects.begin(), effects.end(), _boostModel->Effect) != effects.end();
    // The effect drawn at random for the event is let through even if it is listed. With A and B
    // listed and B drawn, A is refused, while B and an unlisted C pass. event is not null here,
    // since a null event leaves config null and has returned above.
    if (!always || event->ActiveRandomizedBoostEffectType == static_cast<int>(_boostModel->Effect)) {
        return true;
    }
    // Without a UI controller the ad is still refused, only without the explanation.
    if (UIController* ui = UIController::Instance) {
        auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
        data->Setup("Boosts/BoostView/PopupTitleNotNecessary")
            .AddTextExplicitly(Translated("Boosts/BoostView/PopupBodyAlreadyInEvent") + "\n\n" +
                               Translated("Boosts/BoostView/PopupBodyNoAd"))
            .AddButton(std::string(Texts::GetRandomAcceptScriptTerm()), nullptr);
        ui->AddGenericPopupToStack(std::move(data));
    }
    return false;
}

void BoostView::OnAdSuccess() {
    if (_boostModel == nullptr || Game::BoostController::Instance == nullptr) {
        return;
    }
    // Has to come before the redraw, which reads the boost's new state from the controller. The
    // result tells a prolonged boost from a fresh one for the notice below.
    const bool prolonged = Game::BoostController::Instance->ActivateBoost(*_boostModel);
    UpdateBuyButton();
    if (const auto& meta = Game::Persistence::MetaState::Instance) {
        meta->CountPlayerAction();
    }
    // Boosts with a cost above 0 pass through here too but are not reported as a watched ad.
    if (_boostModel->Cost <= 0) {
        EventBus::AdWatched(_boostModel->Placement, Game::ToString(_boostModel->Type),
                            prolonged ? "prolong" : "activate");
    }
    _adFailure = false;
}

// Leaves the flag for OnAdDone, which withholds the thanks.
void BoostView::OnAdFailure(const std::string& reason) {
    Platform::Log::Warning("Ad failed! " + reason);
    _adFailure = true;
}

// Thanks the player unless a failure was noted, then resets the flag so that one failure does not
// silence the thanks for the next ad.
void BoostView::OnAdDone() {
    if (!_adFailure) {
        if (UIController* ui = UIController::Instance) {
            ui->ShowBanderole(std::string(Texts::GetRandomAdThanksTitleScriptTerm()),
                              std::string(Texts::GetRandomAdThanksBodyScriptTerms()));
        }
    }
    _adFailure = false;
}

// The lambda is registered under this, and OnDisable removes it by that owner alone.
void BoostView::OnEnable() {
    EventBus::OnLanguageChanged.Add(this, [this] { UpdateBuyButton(); });
    UpdateBuyButton();
}

// A countdown stopped here starts again through the redraw in OnEnable if the boost is still
// running by then.
void BoostView::OnDisable() {
    EventBus::OnLanguageChanged.Remove(this);
    StopCountdown();
}

} // namespace UI::Boosts
