/*
 * Works out and shows how far a merge level is from its next skill pick. LookOf turns the running
 * game's state and an optional pick into plain values without touching the scene, and Initialize
 * copies those values into the widgets that Create built. Initialize also keeps its own copy of
 * the pick, which the button later hands to the UI controller. A tap disables the button, and it
 * takes another Initialize with a pick to enable it again.
 */
#include "UI/Skills/SkillUnlockProgressUiView.h"

#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillModel.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Skills {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};

// The label starts empty; Initialize supplies the text. Position is an offset within the parent,
// so the same helper serves the panel and the button.
Platform::Ui::Label& Text(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                          float fontSize, Platform::ColorF color,
                          Platform::Ui::HorizontalAlignment alignment = Platform::Ui::HorizontalAlignment::Left) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    return UiBuild::AddLabel(object, "", fontSize, color, alignment);
}

// Puts the formatted number in place of every "{REP}" in a translated text; a text without that
// mark passes through unchanged.
std::string WithRep(std::string text, int value) {
    return Library::StringExtensions::ReplaceAll(std::move(text), "{REP}", Game::Format::Number(value, 0));
}

} // namespace

// Has two cases. With a pick waiting, the bar is full and the button usable; without one, the bar
// shows the share of the current span already covered. With no game running, upgrades count as 0
// and no pending picks are found, so the call still gives a complete result.
SkillUnlockProgressUiView::Look SkillUnlockProgressUiView::LookOf(int ballMergeLevel,
                                                                  const Game::Skills::AvailableSkillPick* pick) {
    Look look;
    const Game::GameState* state = Game::GameState::Instance.get();
    const int upgrades = state != nullptr ? state->GetBallUpgradeLevel(ballMergeLevel) : 0;
    std::pair<int, int> levels;
    if (pick != nullptr) {
        // The lookup uses the level just below the pick's own, so a pick at level 10 asks with 9.
        // The present upgrade count is left out here, because it may already have passed that
        // level.
        levels = Game::Skills::SkillModel::GetCurrentAndNextUnlockLevels(ballMergeLevel, pick->BallUpgradeLevel - 1);
        look.Explainer = Library::Loca::Get("Skills/ChooseNewSkillCta").value_or("");
        int pending = 0;
        if (state != nullptr) {
            // Counts the waiting picks of this merge level alone; those of other levels do not
            // matter to this view.
            pending = static_cast<int>(std::count_if(state->Skills.AvailableSkillPicks.begin(),
                                                     state->Skills.AvailableSkillPicks.end(),
                                                     [ballMergeLevel](const Game::Skills::AvailableSkillPick& p) {
                                                         return p.BallMergeLevel == ballMergeLevel;
                                                     }));
        }
        // One waiting pick is the one on offer, so the ">>" mark needs at least two.
        look.MoreUnlocks = pending >= 2 ? ">>" : "";
        look.Slider = 1.0f;
    } else {
        levels = Game::Skills::SkillModel::GetCurrentAndNextUnlockLevels(ballMergeLevel, upgrades);
        look.Explainer = Library::Loca::Get("Skills/LevelUpHigherCta").value_or("");
        const double span = static_cast<double>(levels.second - levels.first);
        // With levels 10 and 20 and 13 upgrades this is 3 / 10, a bar at 0.3. An empty or negative
        // span counts as full, which also avoids dividing by zero.
        const double share = span > 0.0 ? static_cast<double>(upgrades - levels.first) / span : 1.0;
        // Upgrades past the end of the span would give more than 1, so the bar is capped at full.
        look.Slider = static_cast<float>(std::min(share, 1.0));
    }
    look.CanPick = pick != nullptr;
    look.Header = Library::Loca::GetSmallCaps("Skills/UnlockProgressHeader");
    look.NextUnlock = WithRep(Library::Loca::GetSmallCaps("Skills/NextUnlock"), levels.second);
    // Shows the real upgrade count even while a pick waits, whereas the next unlock above comes
    // from the looked-up span.
    look.CurrentLevel = WithRep(Library::Loca::GetSmallCaps("Skills/CurrentSparkLevel"), upgrades);
    look.Button = Library::Loca::GetUpper("Skills/ButtonPickLong");
    return look;
}

// Builds the widgets with empty texts and an empty bar. The button has no click listener yet, so
// Initialize must follow before the view is of use.
SkillUnlockProgressUiView& SkillUnlockProgressUiView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "UnlockProgress", {Width, Height}).GetGameObject();
    UiBuild::AddImage(object, {0.14f, 0.15f, 0.22f, 1.0f}).raycastTarget = false;
    SkillUnlockProgressUiView& view = object.AddComponent<SkillUnlockProgressUiView>();
    view._headerText =
        Platform::Ref<Platform::Ui::Label>(Text(object, "Header", {560.0f, 56.0f}, {-150.0f, 95.0f}, 36.0f, White));

    Platform::GameObject& bar = UiBuild::Rect(object, "Progress", {560.0f, 30.0f}, {-150.0f, 40.0f}).GetGameObject();
    UiBuild::AddImage(bar, {0.07f, 0.08f, 0.12f, 1.0f}).raycastTarget = false;
    auto& slider = bar.AddComponent<Platform::Ui::Slider>();
    // The slider serves purely as a progress bar, so the player must not be able to drag it.
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fill = UiBuild::Stretched(bar, "Fill");
    UiBuild::AddImage(fill.GetGameObject(), {0.62f, 0.45f, 0.98f, 1.0f}).raycastTarget = false;
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
    slider.SetValue(0.0f);
    view._slider = Platform::Ref<Platform::Ui::Slider>(slider);

    view._currentLevelText = Platform::Ref<Platform::Ui::Label>(
        Text(object, "CurrentLevel", {280.0f, 44.0f}, {-290.0f, -8.0f}, 28.0f, Soft));
    view._nextUnlockLevelText = Platform::Ref<Platform::Ui::Label>(Text(
        object, "NextUnlock", {280.0f, 44.0f}, {-10.0f, -8.0f}, 28.0f, Soft, Platform::Ui::HorizontalAlignment::Right));
    view._explainerText =
        Platform::Ref<Platform::Ui::Label>(Text(object, "Explainer", {560.0f, 70.0f}, {-150.0f, -80.0f}, 30.0f, White));

    Platform::GameObject& button =
        UiBuild::Rect(object, "PickSkillButton", {260.0f, 150.0f}, {300.0f, -10.0f}).GetGameObject();
    Platform::GameObject& particles = UiBuild::Stretched(button, "Particles").GetGameObject();
    auto& emitter = particles.AddComponent<Platform::Ui::UiParticleSystem>();
    emitter.sprite = Sprites::Get("skill_glow");
    emitter.rate = 6.0f;
    emitter.lifetime = 1.2f;
    emitter.minSpeed = 40.0f;
    emitter.maxSpeed = 110.0f;
    emitter.startSize = 34.0f;
    emitter.endSize = 6.0f;
    emitter.startColor = Platform::Ui::Gradient::Between({1.0f, 0.9f, 0.5f, 1.0f}, {0.7f, 0.5f, 1.0f, 1.0f});
    // White keeps the start colour as it is, while alpha runs from 1 to 0 so that particles fade
    // out instead of vanishing at once.
    emitter.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    // The particles cover the whole button and would otherwise take its taps.
    emitter.raycastTarget = false;
    view._pickSkillButtonParticleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(emitter);
    view._pickSkillButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(button, {0.55f, 0.35f, 0.9f, 1.0f}));
    view._pickSkillButtonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 34.0f, White));
    view._moreUnlocksText =
        Platform::Ref<Platform::Ui::Label>(Text(button, "MoreUnlocks", {80.0f, 50.0f}, {105.0f, 55.0f}, 36.0f, White));
    return view;
}

// The listener holds a raw this and must not outlive the view.
void SkillUnlockProgressUiView::OnDestroy() {
    if (Platform::Ui::Button* button = _pickSkillButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}

// Can be called again whenever the level or its picks change; a null pick puts the view in its
// progress state.
void SkillUnlockProgressUiView::Initialize(int ballMergeLevel, const Game::Skills::AvailableSkillPick* pick) {
    _ballMergeLevel = ballMergeLevel;
    // Copied because the tap comes later, when the caller's pointer may no longer be valid.
    _availableSkillPick = pick != nullptr ? std::optional(*pick) : std::nullopt;
    const Look look = LookOf(ballMergeLevel, pick);
    if (Platform::Ui::Slider* slider = _slider.Get()) {
        slider->SetValue(look.Slider);
    }
    if (Platform::Ui::UiParticleSystem* particles = _pickSkillButtonParticleSystem.Get()) {
        // Play is skipped while the effect already runs, so refreshing the view does not start it
        // over.
        if (look.CanPick && !particles->IsPlaying()) {
            particles->Play();
        } else if (!look.CanPick) {
            particles->Stop();
        }
    }
    const auto set = [](const Platform::Ref<Platform::Ui::Label>& label, const std::string& text) {
        if (Platform::Ui::Label* target = label.Get()) {
            target->SetText(text);
        }
    };
    set(_headerText, look.Header);
    set(_nextUnlockLevelText, look.NextUnlock);
    set(_currentLevelText, look.CurrentLevel);
    set(_moreUnlocksText, look.MoreUnlocks);
    set(_explainerText, look.Explainer);
    set(_pickSkillButtonText, look.Button);
    if (Platform::Ui::Button* button = _pickSkillButton.Get()) {
        // Also undoes the disabling done by an earlier tap, provided a pick is waiting.
        button->SetInteractable(look.CanPick);
        // Removing the old listener first keeps repeated calls from opening the pick popup more
        // than once per tap.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnPickSkillButton(); });
    }
}

void SkillUnlockProgressUiView::OnPickSkillButton() {
    if (Platform::Ui::Button* button = _pickSkillButton.Get()) {
        // Done before the popup opens, so a quick second tap cannot ask for another one.
        button->SetInteractable(false);
    }
    // Without a stored pick or a UI controller the tap has no further effect.
    if (_availableSkillPick.has_value() && UIController::Instance != nullptr) {
        UIController::Instance->ShowPickSkillPopup(_ballMergeLevel, *_availableSkillPick);
    }
}

} // namespace UI::Skills
