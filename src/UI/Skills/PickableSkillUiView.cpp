/*
 * Builds and drives the card for one offered skill. Create assembles the children and leaves the
 * card invisible; SetSkill stores the offer, merge level and callback, then UpdateContent fills
 * the labels and hides the card again, so AnimateReveal has to follow before the player sees it. A
 * click hands the stored offer and the inner skill card to the callback. AnimateReveal and
 * AnimateVanish both fade the same canvas group and keep their tweens in one list, which OnDisable
 * empties.
 */
#include "UI/Skills/PickableSkillUiView.h"

#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Game/Skills/SkillTypeExtensions.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Skills/SkillTweens.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// Adds a label 400 wide, 40 less than the card, at the given height offset. It starts empty
// because UpdateContent writes the texts once an offer is known.
Platform::Ui::Label& Text(Platform::GameObject& parent, std::string name, float y, float height, float fontSize,
                          Platform::ColorF color) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, std::move(name), {PickableSkillUiView::Width - 40.0f, height}, {0.0f, y}).GetGameObject();
    return UiBuild::AddLabel(object, "", fontSize, color);
}

} // namespace

PickableSkillUiView& PickableSkillUiView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    UiBuild::AddImage(object, {0.13f, 0.14f, 0.22f, 1.0f}).raycastTarget = false;
    // One group alpha stands for the whole card, so a reveal or vanish needs a single tween
    // instead of one for each image and label.
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    group.alpha = 0.0f;
    PickableSkillUiView& view = object.AddComponent<PickableSkillUiView>();
    view._canvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(group);

    SkillUiView& card = SkillUiView::Create(object, "SkillUiView", 210.0f, {false, false, false});
    Platform::Ui::RectTransform::Of(card.GetGameObject()).anchoredPosition = {0.0f, 170.0f};
    view._skillUiView = Platform::Ref<SkillUiView>(card);
    view._titleText = Platform::Ref<Platform::Ui::Label>(Text(object, "Title", 20.0f, 64.0f, 44.0f, White));
    view._rarityText = Platform::Ref<Platform::Ui::Label>(Text(object, "Rarity", -40.0f, 50.0f, 34.0f, White));
    view._effectText =
        Platform::Ref<Platform::Ui::Label>(Text(object, "Effect", -120.0f, 100.0f, 36.0f, {0.85f, 0.87f, 0.93f, 1.0f}));

    Platform::GameObject& button = UiBuild::Rect(object, "Button", {320.0f, 110.0f}, {0.0f, -245.0f}).GetGameObject();
    view._button = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(button, {0.95f, 0.62f, 0.15f, 1.0f}));
    view._buttonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 40.0f, White));
    // The listener holds a plain reference to the view, so it must not outlive it; OnDestroy
    // removes it from the button.
    view._button->onClick.AddListener([&view] { view.OnButtonClick(); });

    Platform::GameObject& particles = UiBuild::Stretched(object, "VanishParticles").GetGameObject();
    auto& emitter = particles.AddComponent<Platform::Ui::UiParticleSystem>();
    emitter.sprite = Sprites::Get("skill_glow");
    // AnimateVanish reads this value too: half of it, 0.3 s, is the wait between the end of the
    // fade and the vanish callback. Changing it for looks also changes that timing.
    emitter.lifetime = 0.6f;
    emitter.minSpeed = 150.0f;
    emitter.maxSpeed = 420.0f;
    emitter.startSize = 40.0f;
    emitter.endSize = 4.0f;
    emitter.startColor = Platform::Ui::Gradient::Between({1.0f, 0.85f, 0.4f, 1.0f}, {0.6f, 0.45f, 1.0f, 1.0f});
    // The particles fade to alpha 0 by the end of their life while they shrink from 40 to 4, so
    // they do not pop out of view.
    emitter.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    emitter.space = Platform::Ui::UiParticleSystem::Space::World;
    emitter.raycastTarget = false;
    view._vanishParticleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(emitter);
    return view;
}

// Ends the fades still running when the card is disabled. The list is moved into a local first, so
// whatever a kill triggers can touch _tweens without disturbing this loop; the clear is there
// because a moved-from vector is not guaranteed to be empty. Tweens that have finished stay in the
// list until now, hence the IsActive check.
void PickableSkillUiView::OnDisable() {
    std::vector<Platform::Tween> tweens = std::move(_tweens);
    _tweens.clear();
    for (Platform::Tween& tween : tweens) {
        if (tween.IsActive()) {
            tween.Kill(true);
        }
    }
}

void PickableSkillUiView::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveAllListeners();
    }
}

// Takes over a new offer and may be called again on the same view. An empty offer is accepted: the
// card then shows the texts of a default ActiveSkill, and a click on it only logs a warning.
void PickableSkillUiView::SetSkill(std::optional<Game::Skills::ActiveSkill> availableSkillItem, int ballMergeLevel,
                                   PickedCallback callback) {
    _availableSkillItem = availableSkillItem;
    _ballMergeLevel = ballMergeLevel;
    _callback = std::move(callback);
    UpdateContent();
}

void PickableSkillUiView::UpdateContent() {
    const auto set = [](const Platform::Ref<Platform::Ui::Label>& label, const std::string& text) {
        if (Platform::Ui::Label* target = label.Get()) {
            target->SetText(text);
        }
    };
    // The display offset changes just the rarity text. The card and the effect value get the
    // offer's own rarity, so shifting that as well would show the numbers of another rarity.
    // Without a model the effect value falls back to 0 and the offset to 0.
    const Game::Skills::ActiveSkill offer = _availableSkillItem.value_or(Game::Skills::ActiveSkill{});
    const Game::Skills::SkillModel* model = Game::Skills::SkillModelDatabase::ModelOf(offer.SkillType);
    if (SkillUiView* card = _skillUiView.Get()) {
        card->Initialize(offer.SkillType, offer.SkillRarity, _ballMergeLevel, -1);
    }
    set(_titleText,
        Library::Loca::GetSmallCaps(Game::Skills::SkillTypeExtensions::GetDisplayNameTerm(offer.SkillType)));
    set(_effectText, Game::Skills::SkillModel::GetSkillEffectDescription(
                         offer.SkillType, model != nullptr ? model->GetEffectValue(offer.SkillRarity) : 0.0, ""));
    set(_rarityText, "<smallcaps>" + Game::Skills::SkillRarityExtensions::GetDisplayText(
                                         Game::Skills::SkillRarityExtensions::Offset(
                                             offer.SkillRarity, model != nullptr ? model->SkillRarityDisplayOffset : 0),
                                         true));
    set(_buttonText, Library::Loca::GetUpper("Skills/ButtonPick"));
    // A view that is used again may have been locked or left visible by the previous offer, so
    // both states are reset here. Calling UpdateContent on a visible card therefore hides it until
    // the next AnimateReveal.
    SetInteractable(true);
    if (Platform::Ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->alpha = 0.0f;
    }
}

void PickableSkillUiView::SetInteractable(bool interactable) {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->SetInteractable(interactable);
    }
}

// The callback takes both arguments by reference, so the offer and the card must exist before it
// is called. The offer it receives is the view's own stored one; copy it if it is needed after the
// next SetSkill. The button stays interactable, and locking it is up to the caller through
// SetInteractable.
void PickableSkillUiView::OnButtonClick() {
    SkillUiView* card = _skillUiView.Get();
    if (!_availableSkillItem.has_value() || card == nullptr) {
        Platform::Log::Warning("This shouldn't happen?! No Available Skill Item?!");
        return;
    }
    if (_callback) {
        _callback(*_availableSkillItem, *card);
    }
}

// With index 2 the fade waits 0.5 s and takes 0.3 s, ending at 0.8 s; with the 0.6 s particle life
// set in Create, the callback follows 0.3 s later, at about 1.1 s.
void PickableSkillUiView::AnimateVanish(int index, std::function<void()> callback, bool withParticles) {
    // The start handler captures this copy of the reference instead of the view, and tests it
    // again when it runs.
    const Platform::Ref<Platform::Ui::UiParticleSystem> particles = _vanishParticleSystem;
    Platform::Tween fade = SkillTweens::GroupAlpha(_canvasGroup, 0.0f, VanishSeconds);
    fade.SetDelay(static_cast<float>(index) * VanishStaggerSeconds);
    if (withParticles) {
        fade.OnStart([particles] {
            if (particles) {
                particles->Emit(24);
            }
        });
    }
    if (callback) {
        // The lifetime is read now and captured by value, so the completion handler does not need
        // the emitter. If the emitter is missing the wait is 0 and the callback is still
        // scheduled.
        const float lifetime = particles ? particles->lifetime : 0.0f;
        fade.OnComplete([callback = std::move(callback), lifetime] {
            // This delayed call is not put in _tweens, so OnDisable does not reach it, and the
            // callback may run after the card has been disabled. It ignores the time scale, so
            // slowed or paused game time does not hold it back.
            Platform::Tweens::DelayedCall(lifetime * 0.5f, callback).SetIgnoreTimeScale();
        });
    }
    _tweens.push_back(fade);
}

// The alpha is set to 0 at once because the tween starts only after the delay; without it a card
// that was already visible would stay on screen while it waits its turn.
void PickableSkillUiView::AnimateReveal(float delay, float duration) {
    if (Platform::Ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->alpha = 0.0f;
    }
    Platform::Tween reveal = SkillTweens::GroupAlpha(_canvasGroup, 1.0f, duration);
    reveal.SetDelay(delay);
    _tweens.push_back(reveal);
}

} // namespace UI::Skills
