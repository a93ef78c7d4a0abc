/*
 * Runs one skill pick from the reveal of the offers to the stored result. Open builds the popup,
 * registers it as the current one and calls Show, which fills the picker and starts the reveal. A
 * picked card goes through OnSkillPicked to the lift animation and then to OnIconLifted, which
 * stores the skill, passes the icon on and closes; a reroll refills the picker and plays the
 * reveal again. Callbacks of the animations hold a Ref to the popup, since it can be destroyed
 * while they are pending. Every ordinary way out ends in Hide, which tells listeners when nothing
 * was picked.
 */
#include "UI/Skills/PickSkillPopup.h"

#include "EventBus.h"
#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/GameState.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/Skills/ActiveSkillsTab.h"
#include "UI/Skills/SkillPickAnimationView.h"
#include "UI/Skills/SkillPickerUiView.h"
#include "UI/Skills/SkillTweens.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Skills/SkillsPopup.h"
#include "UI/Skills/UnlockedSkillAnimationUiView.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// The one place that remembers the open popup, shared by the static methods.
Platform::Ref<PickSkillPopup>& OpenPopup() {
    static Platform::Ref<PickSkillPopup> popup;
    return popup;
}

// Without a running game the normal speed applies.
bool IsFast() {
    const Game::GameState* state = Game::GameState::Instance.get();
    return state != nullptr && state->ComfortSkillPickMode == Game::Comforts::ComfortSkillPickMode::Fast;
}

// Both emitters share these settings and differ only in name and rate. They take no raycasts, so
// presses pass through to the cards.
Platform::Ui::UiParticleSystem& Sparkles(Platform::GameObject& parent, std::string name, float rate) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, std::move(name), {20.0f, 20.0f}, {0.0f, 80.0f}).GetGameObject();
    auto& emitter = object.AddComponent<Platform::Ui::UiParticleSystem>();
    emitter.sprite = Sprites::Get("skill_glow");
    emitter.rate = rate;
    emitter.lifetime = 2.2f;
    emitter.minSpeed = 60.0f;
    emitter.maxSpeed = 260.0f;
    emitter.startSize = 48.0f;
    emitter.endSize = 8.0f;
    emitter.startColor = Platform::Ui::Gradient(
        {{0.0f, {1.0f, 0.75f, 0.3f, 1.0f}}, {0.5f, {0.55f, 0.4f, 1.0f, 1.0f}}, {1.0f, {0.3f, 0.85f, 1.0f, 1.0f}}});
    emitter.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 0.9f}, {1, 1, 1, 0});
    emitter.raycastTarget = false;
    return emitter;
}

} // namespace

PickSkillPopup* PickSkillPopup::Current() {
    return OpenPopup().Get();
}

PickSkillPopup* PickSkillPopup::Open(UIController& ui, int ballMergeLevel,
                                     const Game::Skills::AvailableSkillPick& pick) {
    if (Current() != nullptr) {
        return nullptr;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: skill pick shown nowhere (no popup layer)");
        return nullptr;
    }
    PickSkillPopup& popup = Build(*parent);
    // Registered before Show, so that Current already finds the popup while Show runs.
    OpenPopup() = Platform::Ref<PickSkillPopup>(popup);
    popup.Show(ballMergeLevel, pick);
    return &popup;
}

// Sends no event and leaves the back button stack alone; Hide does both before it comes here. The
// reset lets a new popup open straight away, without relying on when the destruction takes effect.
void PickSkillPopup::HidePickSkillPopup() {
    if (PickSkillPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenPopup().Reset();
}

PickSkillPopup& PickSkillPopup::Build(Platform::GameObject& parent) {
    Platform::GameObject& root = UiBuild::Stretched(parent, "PickSkillPopup").GetGameObject();
    Platform::Ui::Image& background = UiBuild::AddImage(root, {0.02f, 0.02f, 0.05f, 0.0f});
    PickSkillPopup& popup = root.AddComponent<PickSkillPopup>();
    popup._background = Platform::Ref<Platform::Ui::Image>(background);
    popup._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(Sparkles(root, "Particles", 14.0f));
    popup._secondParticleSystem =
        Platform::Ref<Platform::Ui::UiParticleSystem>(Sparkles(root, "SecondParticles", 5.0f));

    Platform::GameObject& title = UiBuild::Rect(root, "Title", {960.0f, 120.0f}, {0.0f, 690.0f}).GetGameObject();
    popup._titleText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 72.0f, White));
    Platform::GameObject& cta = UiBuild::Rect(root, "Cta", {960.0f, 80.0f}, {0.0f, 560.0f}).GetGameObject();
    popup._ctaText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(cta, "", 44.0f, {0.9f, 0.88f, 1.0f, 1.0f}));

    popup._skillPickAnimationView = Platform::Ref<SkillPickAnimationView>(SkillPickAnimationView::Create(root));
    popup._skillPickerUiView = Platform::Ref<SkillPickerUiView>(SkillPickerUiView::Create(root));

    Platform::GameObject& back = UiBuild::Rect(root, "BackButton", {380.0f, 120.0f}, {0.0f, -800.0f}).GetGameObject();
    popup._backButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(back, {0.3f, 0.32f, 0.4f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(back, "Text").GetGameObject(), Library::Loca::GetUpper("Main/ButtonBack"),
                      40.0f, White);

    popup._unlockedSkillAnimationView =
        Platform::Ref<UnlockedSkillAnimationUiView>(UnlockedSkillAnimationUiView::Create(root));
    // Stays inactive until a card is picked.
    popup._unlockedSkillAnimationView->GetGameObject().SetActive(false);
    // Tied to the popup's lifetime, not to its being enabled: OnDestroy removes it.
    EventBus::OnGameStateSwitched.Add(&popup, &PickSkillPopup::OnGameStateSwitched);
    return popup;
}

float PickSkillPopup::FadeDuration() const {
    return IsFast() ? FastFadeSeconds : FadeSeconds;
}

void PickSkillPopup::SetBackButtonShown(bool shown) {
    if (Platform::Ui::Button* button = _backButton.Get()) {
        button->GetGameObject().SetActive(shown);
    }
}

void PickSkillPopup::Show(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick) {
    if (UIController* ui = UIController::Instance) {
        ui->PushToBackButtonStack(*this);
    }
    _availableSkillPick = availableSkillPick;
    _ballMergeLevel = ballMergeLevel;
    _hasPickedSkill = false;
    if (UnlockedSkillAnimationUiView* view = _unlockedSkillAnimationView.Get()) {
        view->GetGameObject().SetActive(false);
    }
    for (const auto& particles : {_particleSystem, _secondParticleSystem}) {
        if (Platform::Ui::UiParticleSystem* each = particles.Get()) {
            each->GetGameObject().SetActive(true);
        }
    }
    // Only the second emitter is started here; the first is handed to the reveal in
    // PlayRevealAnimation.
    if (Platform::Ui::UiParticleSystem* second = _secondParticleSystem.Get()) {
        second->Play();
    }
    if (Platform::Ui::Button* back = _backButton.Get()) {
        // Cleared first, so that showing the popup again does not leave two listeners that both
        // call Hide.
        back->onClick.RemoveAllListeners();
        back->onClick.AddListener([this] { Hide(); });
    }
    SetBackButtonShown(false);

    // With d = 1.0 the background darkens within 0.5 s and the title fades in over 1 s, while the
    // call to action waits 0.5 s plus the length of the reveal. In Fast mode d = 0.4, giving 0.2
    // s, 0.4 s and a wait of 0.2 s plus the reveal.
    const float d = FadeDuration();
    if (Platform::Ui::Image* background = _background.Get()) {
        background->color.a = 0.0f;
        _tweens.push_back(SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic>(background), 0.9f, d * 0.5f));
    }
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetUpper("Skills/PickSkillPopupTitle"));
        title->color.a = 0.0f;
        _tweens.push_back(SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic>(title), 1.0f, d));
    }
    SkillPickAnimationView* reveal = _skillPickAnimationView.Get();
    const Game::GameState* state = Game::GameState::Instance.get();
    if (reveal != nullptr) {
        // Set before AnimDuration is read below, so the delay is taken from the reveal as it will
        // play. The speed-up applies from the fourth ascension on.
        reveal->SetAnimationSpeedUp(state != nullptr && state->NumAscensions > 3);
    }
    if (Platform::Ui::Label* cta = _ctaText.Get()) {
        cta->SetText(Library::Loca::GetSmallCaps("Skills/PickSkillPopupCta"));
        cta->color.a = 0.0f;
        _tweens.push_back(SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic>(cta), 1.0f, d)
                              .SetDelay(d * 0.5f + (reveal != nullptr ? reveal->AnimDuration() : 0.0f)));
    }
    if (SkillPickerUiView* picker = _skillPickerUiView.Get()) {
        picker->Initialize(
            ballMergeLevel, availableSkillPick,
            [this](const Game::Skills::ActiveSkill& skill, SkillUiView& view) { OnSkillPicked(skill, view); },
            [this] { OnReroll(); });
    }
    PlayRevealAnimation();
    // Holds until OnIconLifted or Hide clears it. The on-screen back button calls Hide directly
    // and so does not depend on this flag.
    _isBlockingForAnimation = true;
}

// Used by Show and again after a reroll; the picker must have been initialised with the current
// pick beforehand.
void PickSkillPopup::PlayRevealAnimation() {
    SkillPickAnimationView* reveal = _skillPickAnimationView.Get();
    SkillPickerUiView* picker = _skillPickerUiView.Get();
    if (reveal == nullptr || picker == nullptr) {
        return;
    }
    const Platform::Ref<PickSkillPopup> self(*this);
    reveal->Show(*picker, _particleSystem.Get(), [self] {
        PickSkillPopup* popup = self.Get();
        if (popup == nullptr) {
            return;
        }
        if (Platform::Ui::Label* cta = popup->_ctaText.Get()) {
            // After a reroll the label still holds the rerolling text, so the normal one is put
            // back.
            cta->SetText(Library::Loca::GetSmallCaps("Skills/PickSkillPopupCta"));
        }
        for (const auto& particles : {popup->_particleSystem, popup->_secondParticleSystem}) {
            if (Platform::Ui::UiParticleSystem* each = particles.Get()) {
                each->Stop();
            }
        }
        // If a card was picked before the reveal ended, the button stays hidden, because the pick
        // can no longer be abandoned.
        if (!popup->_hasPickedSkill) {
            popup->SetBackButtonShown(true);
        }
    });
}

void PickSkillPopup::OnSkillPicked(const Game::Skills::ActiveSkill& activeSkill, SkillUiView& skillUiView) {
    // The first card wins; later calls are ignored. The flag also keeps Hide from reporting the
    // popup as closed without a pick.
    if (_hasPickedSkill) {
        return;
    }
    _hasPickedSkill = true;
    SkillPickerUiView* picker = _skillPickerUiView.Get();
    if (picker != nullptr) {
        picker->SetInteractable(false);
        picker->AnimateVanishOnSkillPicked();
    }
    for (const auto& label : {_titleText, _ctaText}) {
        if (Platform::Ui::Label* each = label.Get()) {
            _tweens.push_back(SkillTweens::Alpha(Platform::Ref<Platform::Ui::Graphic>(each), 0.0f, 0.5f));
        }
    }
    SetBackButtonShown(false);
    UnlockedSkillAnimationUiView* lift = _unlockedSkillAnimationView.Get();
    // Without the lift animation the skill is stored immediately, so the pick is not lost.
    if (lift == nullptr) {
        OnIconLifted(activeSkill);
        return;
    }
    lift->GetGameObject().SetActive(true);
    const Platform::Ref<PickSkillPopup> self(*this);
    // The skill is captured by value, since the reference passed in need not live until the
    // animation ends.
    lift->SetSkillUiView(
        skillUiView,
        [self, activeSkill] {
            if (PickSkillPopup* popup = self.Get()) {
                popup->OnIconLifted(activeSkill);
            }
        },
        IsFast());
}

void PickSkillPopup::OnIconLifted(const Game::Skills::ActiveSkill& activeSkill) {
    const Game::Skills::AvailableSkillPick pick = _availableSkillPick;
    // Holding the shared pointer keeps this game state alive for the whole of the call.
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    // False when there is no running game or PickSkill refuses; then nothing is handed over or
    // announced and the popup just closes.
    const bool stored = state != nullptr && state->Skills.PickSkill(pick, activeSkill);
    UnlockedSkillAnimationUiView* lift = _unlockedSkillAnimationView.Get();
    if (stored && lift != nullptr) {
        // The icon goes to the open skills tab if there is one, otherwise to the bottom panel.
        // Only when neither exists is the update event sent from here; in the other two cases the
        // refresh is left to the receiver.
        ActiveSkillsTab* tab = SkillsPopup::Current() != nullptr ? ActiveSkillsTab::Current() : nullptr;
        if (tab != nullptr) {
            tab->HandOverUnlockedSkillView(pick, activeSkill, *lift);
        } else if (Main::BottomPanelView* menu = Main::BottomPanelView::Instance) {
            menu->HandOverUnlockedSkillView(pick, activeSkill, *lift);
        } else {
            EventBus::ActiveSkillsUpdated(pick.BallMergeLevel, pick.BallUpgradeLevel);
        }
    } else if (stored) {
        // Nothing can fly without the lift view, but listeners still have to learn of the new
        // skill. Hide will not tell them, because _hasPickedSkill is set.
        EventBus::ActiveSkillsUpdated(pick.BallMergeLevel, pick.BallUpgradeLevel);
    }
    _isBlockingForAnimation = false;
    Hide();
}

void PickSkillPopup::OnReroll() {
    SkillPickerUiView* picker = _skillPickerUiView.Get();
    if (picker == nullptr) {
        return;
    }
    // Blocks further picks and rerolls on cards that are about to leave.
    picker->SetInteractable(false);
    // The pick's new seed is the state's: the popup's copy follows it.
    if (const Game::GameState* state = Game::GameState::Instance.get()) {
        if (const Game::Skills::AvailableSkillPick* pending =
                state->Skills.FindPick(_availableSkillPick.BallMergeLevel, _availableSkillPick.BallUpgradeLevel)) {
            _availableSkillPick = *pending;
        }
    }
    if (Platform::Ui::Label* cta = _ctaText.Get()) {
        cta->SetText(Library::Loca::GetSmallCaps("Skills/PickSkillPopupRerolling"));
    }
    for (const auto& particles : {_particleSystem, _secondParticleSystem}) {
        if (Platform::Ui::UiParticleSystem* each = particles.Get()) {
            each->Play();
        }
    }
    const Platform::Ref<PickSkillPopup> self(*this);
    // The old cards leave first; only then is the picker filled from the updated copy of the pick,
    // so the new offers come from the new seed. If the popup or picker is gone by then, nothing
    // happens.
    picker->AnimateRemoveOldSkillsForReroll([self] {
        PickSkillPopup* popup = self.Get();
        SkillPickerUiView* current = popup != nullptr ? popup->_skillPickerUiView.Get() : nullptr;
        if (current == nullptr) {
            return;
        }
        current->Initialize(
            popup->_ballMergeLevel, popup->_availableSkillPick,
            [popup](const Game::Skills::ActiveSkill& skill, SkillUiView& view) { popup->OnSkillPicked(skill, view); },
            [popup] { popup->OnReroll(); });
        popup->PlayRevealAnimation();
    });
}

void PickSkillPopup::OnGameStateSwitched() {
    // The pick belongs to the run that was running: it stays pending there, and this popup must not store it in
    // the run that runs now.
    Hide();
}

// Calling it on a destroyed popup does nothing, so several triggers may end up here.
void PickSkillPopup::Hide() {
    if (IsDestroyed()) {
        return;
    }
    _isBlockingForAnimation = false;
    // Nothing was stored, yet the event is sent so that listeners look at the pending pick again;
    // the toggle bar, for one, refreshes its markers on it.
    if (!_hasPickedSkill) {
        EventBus::ActiveSkillsUpdated(_availableSkillPick.BallMergeLevel, _availableSkillPick.BallUpgradeLevel);
    }
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    // Only the registered popup may clear the shared reference; any other destroys just itself and
    // leaves the current one in place.
    if (Current() == this) {
        HidePickSkillPopup();
    } else {
        GetGameObject().Destroy();
    }
}

void PickSkillPopup::OnDisable() {
    // Moved to a local list first, so that code run by Kill can touch _tweens without disturbing
    // the loop.
    std::vector<Platform::Tween> tweens = std::move(_tweens);
    _tweens.clear();
    for (Platform::Tween& tween : tweens) {
        if (tween.IsActive()) {
            tween.Kill(true);
        }
    }
}

void PickSkillPopup::OnDestroy() {
    EventBus::OnGameStateSwitched.Remove(this, &PickSkillPopup::OnGameStateSwitched);
    // The listener captures this, so it is dropped together with the popup.
    if (Platform::Ui::Button* back = _backButton.Get()) {
        back->onClick.RemoveAllListeners();
    }
}

} // namespace UI::Skills
