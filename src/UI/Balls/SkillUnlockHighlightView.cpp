/*
 * Builds the marker of a sparks row and keeps it in step with the running game state. Create makes
 * the parts hidden, Initialize binds a merge level, and from then on the event handlers bound in
 * OnEnable funnel into CheckVisibility, which starts or ends the fade of the whole group. The glow
 * pulse and the next-level hint are separate tweens on their own alpha values, so they run
 * independently of that fade. The handlers compare the notice's level with the bound one, except
 * for ascension and mode changes, which concern every row.
 */
#include "UI/Balls/SkillUnlockHighlightView.h"

#include "EventBus.h"
#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Balls {

namespace {

// The pulse swings the glow's alpha between these two values.
constexpr float GlowStartAlpha = 0.1f;
constexpr float GlowEndAlpha = 0.7f;
// Extra delay of the pulse per merge level, so that neighbouring rows glow in a wave: level 0
// starts at once, level 3 after 0.75 s.
constexpr float GlowStaggerSeconds = 0.25f;

// Tweens one float field, picked by member pointer. The getter and setter hold a Ref and test it
// at each call, because the target can be destroyed while the tween is still running.
template <class T>
Platform::Tween FloatTween(const Platform::Ref<T>& target, float T::*member, float end, float seconds) {
    Platform::Tween tween =
        Platform::Tweens::To<float>([target, member] { return target ? (*target.Get()).*member : 0.0f; },
                                    [target, member](float value) {
                                        if (target) {
                                            (*target.Get()).*member = value;
                                        }
                                    },
                                    end, seconds);
    tween.SetTarget(target.Anchor(), [target] { return target.IsAlive(); });
    return tween;
}

// Takes the base type Graphic so that the glow image and the hint label can share it. It writes
// the alpha alone and leaves the tint as it is.
Platform::Tween ColorAlphaTween(const Platform::Ref<Platform::Ui::Graphic>& graphic, float end, float seconds) {
    Platform::Tween tween = Platform::Tweens::To<float>([graphic] { return graphic ? graphic->color.a : 0.0f; },
                                                        [graphic](float value) {
                                                            if (graphic) {
                                                                graphic->color.a = value;
                                                            }
                                                        },
                                                        end, seconds);
    tween.SetTarget(graphic.Anchor(), [graphic] { return graphic.IsAlive(); });
    return tween;
}

} // namespace

// The hint label hangs under parent, not under the marker's object, so the group's alpha does not
// touch it and it can show while the marker is hidden. The view has no level until Initialize is
// called.
SkillUnlockHighlightView& SkillUnlockHighlightView::Create(Platform::GameObject& parent, Platform::Vec2 size,
                                                           Platform::Vec2 at) {
    Platform::GameObject& object = UiBuild::Rect(parent, "SkillUnlock", size, at).GetGameObject();
    // Starts invisible, and lets taps through to the row's own button at any alpha.
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    Platform::GameObject& glow = UiBuild::Stretched(object, "Glow").GetGameObject();
    Platform::Ui::Image& glowImage = UiBuild::AddImage(glow, {1.0f, 0.85f, 0.45f, GlowStartAlpha});
    glowImage.sprite = Sprites::Get("glow");
    glowImage.raycastTarget = false;
    // The badge at the picture's lower left, clear of the spark count above it on the right and of the level text.
    Platform::GameObject& icon =
        UiBuild::Rect(object, "Icon", {size.x * 0.38f, size.y * 0.38f}, {-size.x * 0.34f, -size.y * 0.2f})
            .GetGameObject();
    Platform::Ui::Image& iconImage = UiBuild::AddImage(icon, {1.0f, 1.0f, 1.0f, 1.0f});
    iconImage.raycastTarget = false;
    // Beside the picture's lower right, under the spark count.
    Platform::GameObject& label =
        UiBuild::Rect(parent, "NextSkillPick", {size.x * 0.46f, 36.0f}, {at.x + size.x * 0.59f, at.y - size.y * 0.23f})
            .GetGameObject();
    // Alpha 0 keeps the label unseen until a level-up raises it.
    Platform::Ui::Label& text = UiBuild::AddLabel(label, "", 30.0f, {1.0f, 0.9f, 0.55f, 0.0f});
    text.autoSize = true;
    text.minSize = 14.0f;
    text.maxSize = 30.0f;

    SkillUnlockHighlightView& view = object.AddComponent<SkillUnlockHighlightView>();
    view._group = Platform::Ref<Platform::Ui::CanvasGroup>(group);
    view._glow = Platform::Ref<Platform::Ui::Image>(glowImage);
    view._highlightIcon = Platform::Ref<Platform::Ui::Image>(iconImage);
    view._nextSkillPickLevelText = Platform::Ref<Platform::Ui::Label>(text);
    return view;
}

// Gives -1 while no model is bound, which matches no merge level, as those count from 0.
int SkillUnlockHighlightView::Level() const {
    return _ballModel != nullptr ? _ballModel->Level : -1;
}

bool SkillUnlockHighlightView::HasPick() const {
    const Game::GameState* state = Game::GameState::Instance.get();
    return state != nullptr && state->Skills.HasAvailablePick(Level());
}

// Keeps a pointer to the model, so the model must outlive this view or be replaced by another
// call.
void SkillUnlockHighlightView::Initialize(const Game::BallModel& ballModel) {
    _ballModel = &ballModel;
    CheckVisibility(HasPick());
    if (Platform::Ui::Label* text = _nextSkillPickLevelText.Get()) {
        text->color.a = 0.0f;
    }
    OnComfortSkillPickModeChanged();
}

// The tween counts too, because the alpha is still 0 in the moment between the start of the
// fade-in and its first step.
bool SkillUnlockHighlightView::IsShown() const {
    const Platform::Ui::CanvasGroup* group = _group.Get();
    return group != nullptr && (group->alpha > 0.0f || _fadeTween.IsActive());
}

// Showing fades in, hiding is immediate. A pending pick is not enough: the run must also have
// skills unlocked.
void SkillUnlockHighlightView::CheckVisibility(bool hasAvailablePick) {
    const Game::GameState* state = Game::GameState::Instance.get();
    const bool show = hasAvailablePick && state != nullptr && state->HasUnlockedSkills;
    Platform::Ui::CanvasGroup* group = _group.Get();
    // Comes before the hide below, since a fade still running would raise the alpha again
    // afterwards.
    _fadeTween.Kill();
    if (group == nullptr) {
        return;
    }
    if (!show) {
        group->alpha = 0.0f;
        return;
    }
    if (group->alpha <= 0.0f) {
        _fadeTween = FloatTween(_group, &Platform::Ui::CanvasGroup::alpha, 1.0f, FadeInSeconds);
    }
    // The pulse loops forever and is not stopped by hiding, so it is started once and a later show
    // finds it running. The max keeps an unbound level of -1 from giving a negative delay.
    if (!_highlightTween.IsActive()) {
        if (Platform::Ui::Image* glow = _glow.Get()) {
            glow->color.a = GlowStartAlpha;
            _highlightTween = ColorAlphaTween(Platform::Ref<Platform::Ui::Graphic>(glow), GlowEndAlpha, GlowSeconds);
            _highlightTween.SetEase(Platform::Ease::InOutCubic)
                .SetDelay(static_cast<float>(std::max(Level(), 0)) * GlowStaggerSeconds)
                .SetLoops(-1, Platform::LoopType::Yoyo);
        }
    }
    if (Platform::Ui::Image* icon = _highlightIcon.Get()) {
        icon->SetEnabled(true);
    }
}

// The clamp keeps the index inside the three entries of ModeSprites: a mode value of 5 would use
// entry 2. Without a game state entry 0 is used.
void SkillUnlockHighlightView::OnComfortSkillPickModeChanged() {
    const Game::GameState* state = Game::GameState::Instance.get();
    const int mode = state != nullptr ? std::clamp(static_cast<int>(state->ComfortSkillPickMode), 0, 2) : 0;
    if (Platform::Ui::Image* icon = _highlightIcon.Get()) {
        icon->sprite = Sprites::Get(ModeSprites[mode]);
    }
}

// Notices raised while the view was disabled were missed, so the state is read again here. Before
// Initialize there is no level to ask about and the read is skipped.
void SkillUnlockHighlightView::OnEnable() {
    EventBus::OnBallLevelChange.Add(this, &SkillUnlockHighlightView::OnBallLevelChange);
    EventBus::OnNewSkillPickAvailable.Add(this, &SkillUnlockHighlightView::OnPickChange);
    EventBus::OnActiveSkillsUpdated.Add(this, &SkillUnlockHighlightView::OnPickChange);
    EventBus::OnComfortSkillPickModeChanged.Add(this, &SkillUnlockHighlightView::OnComfortSkillPickModeChanged);
    EventBus::OnAscended.Add(this, &SkillUnlockHighlightView::OnAscended);
    if (_ballModel != nullptr) {
        CheckVisibility(HasPick());
        OnComfortSkillPickModeChanged();
    }
}

// Mirrors the list in OnEnable; a handler added there needs its removal here. The tweens are left
// alone and end in OnDestroy.
void SkillUnlockHighlightView::OnDisable() {
    EventBus::OnBallLevelChange.Remove(this, &SkillUnlockHighlightView::OnBallLevelChange);
    EventBus::OnNewSkillPickAvailable.Remove(this, &SkillUnlockHighlightView::OnPickChange);
    EventBus::OnActiveSkillsUpdated.Remove(this, &SkillUnlockHighlightView::OnPickChange);
    EventBus::OnComfortSkillPickModeChanged.Remove(this, &SkillUnlockHighlightView::OnComfortSkillPickModeChanged);
    EventBus::OnAscended.Remove(this, &SkillUnlockHighlightView::OnAscended);
}

void SkillUnlockHighlightView::OnDestroy() {
    _fadeTween.Kill();
    _highlightTween.Kill();
    _nextSkillPickTween.Kill();
}

// Serves both the new-pick and the skills-updated notice. It asks the game state again, as the
// notice may mean a pick was gained or used up.
void SkillUnlockHighlightView::OnPickChange(int ballLevel, int /*upgradeLevel*/) {
    if (ballLevel == Level()) {
        CheckVisibility(HasPick());
    }
}

void SkillUnlockHighlightView::OnBallLevelChange(int ballLevel, int upgradeLevel) {
    if (ballLevel != Level()) {
        return;
    }
    CheckVisibility(HasPick());
    const Game::GameState* state = Game::GameState::Instance.get();
    Platform::Ui::Label* text = _nextSkillPickLevelText.Get();
    // Events show the hint even before skills are unlocked, unlike the marker itself.
    if (state == nullptr || text == nullptr || !(state->IsEvent() || state->HasUnlockedSkills)) {
        return;
    }
    const int next = Game::Skills::SkillModel::GetCurrentAndNextUnlockLevels(ballLevel, upgradeLevel).second;
    text->SetText("> " + std::to_string(next));
    // An older hint may still be fading and would pull the alpha down again, so it is killed
    // before the alpha is set. Quick level-ups therefore restart the hold time.
    _nextSkillPickTween.Kill();
    text->color.a = 1.0f;
    _nextSkillPickTween = ColorAlphaTween(Platform::Ref<Platform::Ui::Graphic>(text), 0.0f, NextLevelFadeSeconds);
    // The hint stays 1.5 s, then fades for 1 s, so it is gone 2.5 s after the last level-up.
    _nextSkillPickTween.SetDelay(NextLevelHoldSeconds);
}

// Hides the marker without asking for picks; a later pick notice for this level brings it back.
void SkillUnlockHighlightView::OnAscended(int /*levelBefore*/) {
    CheckVisibility(false);
}

} // namespace UI::Balls
