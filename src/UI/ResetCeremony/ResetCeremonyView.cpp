/*
 * Builds the full-screen ceremony and runs it on a chain of tweens. Create assembles the object
 * tree, then the member Show picks the colours and one background animation and starts the three
 * texts. The call-to-tap text raises _canContinue when its tween starts; the next press runs
 * Continue, whose last text fade starts the fade of the whole view, and that ends in Hide. One
 * static reference to the shown view keeps a second ceremony from opening. Tween callbacks hold
 * Refs instead of raw pointers, because the view or a label may be destroyed while a tween is
 * still pending.
 */
#include "UI/ResetCeremony/ResetCeremonyView.h"

#include "Game/Balancing.h"
#include "Game/FlowPort.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/UpgradeController.h"
#include "Library/ListExtension.h"
#include "Library/Loca.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Texts.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Colored/ColoredElementsTheme.h"
#include "UI/LocaText.h"
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"
#include "UI/ResetCeremony/ResetAnimParticlesOne.h"
#include "UI/ResetCeremony/ResetAnimViewSunrise.h"
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"
#include "UI/Statistics/StatisticsDisplayHelper.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace UI::ResetCeremony {

namespace {

// The member Show sets this reference, not Create, so a view that was only built does not count as
// showing. No code here clears it: IsShowing relies on the Ref no longer being alive once the view
// is destroyed.
Platform::Ref<ResetCeremonyView>& ShownView() {
    static Platform::Ref<ResetCeremonyView> shown;
    return shown;
}

// Falls back to the dark theme without a theme controller, so the view can be built and shown
// either way.
const Colored::ColoredElementsTheme& CurrentTheme() {
    const auto* themes = Colored::ColoredElementsController::Instance;
    return themes != nullptr ? themes->CurrentTheme() : Colored::ColoredElementsTheme::Dark();
}

Platform::Ui::Label& Text(Platform::GameObject& parent, std::string name, Platform::Vec2 size, float y,
                          float fontSize) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, {0.0f, y}).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, {1.0f, 1.0f, 1.0f, 1.0f});
    // Presses are left to the view's own image, so a tap on a text counts like a tap beside it.
    label.raycastTarget = false;
    label.wrap = true;
    return label;
}

// Shared by AlphaTo and the fade of the view's group. Binding the tween to the graphic's anchor
// lets KillAll find it there and ends it with the graphic. The tween is returned so the caller can
// still add a delay or a completion callback.
template <class T>
Platform::Tween GraphicTween(const Platform::Ref<T>& graphic, std::function<float()> get,
                             std::function<void(float)> set, float to, float duration) {
    return Platform::Tweens::To<float>(std::move(get), std::move(set), to, duration)
        .SetTarget(graphic.Anchor(), [graphic] { return graphic.IsAlive(); });
}

// Tweens the text colour; the tween dies with the label.
Platform::Tween ColorTo(const Platform::Ref<Platform::Ui::Label>& label, Platform::ColorF to, float duration) {
    // Both lambdas hold the Ref by value and test it on each call, so neither touches a destroyed
    // label.
    return Platform::Tweens::To<Platform::ColorF>([label] { return label ? label->color : Platform::ColorF{}; },
                                                  [label](Platform::ColorF color) {
                                                      if (label) {
                                                          label->color = color;
                                                      }
                                                  },
                                                  to, duration)
        .SetTarget(label.Anchor(), [label] { return label.IsAlive(); });
}

// Moves alpha alone and leaves the other channels as they are. It needs a graphic with a colour; a
// CanvasGroup has a plain alpha, so Continue calls GraphicTween directly for it.
template <class T> Platform::Tween AlphaTo(const Platform::Ref<T>& graphic, float to, float duration) {
    return GraphicTween(
        graphic, [graphic] { return graphic ? graphic->color.a : 0.0f; },
        [graphic](float alpha) {
            if (graphic) {
                graphic->color.a = alpha;
            }
        },
        to, duration);
}

uint32_t ClockSeed() {
    // An uptime of 12.5 s gives 12500, which is cut to its low 32 bits and mixed with the device
    // clock's seconds. Two calls in the same millisecond get the same seed.
    const auto milliseconds = static_cast<uint64_t>(Platform::Time::RealSinceStartup() * 1000.0);
    return static_cast<uint32_t>(milliseconds) ^ static_cast<uint32_t>(Platform::Time::DeviceUnixSeconds());
}

} // namespace

void ResetCeremonyView::Show(UI::UIController& ui, int numAscensions,
                             const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                             const Game::Persistence::Statistics::MetaStatistics& metaStatistics) {
    // Tested before Create, so a refused request builds no objects.
    if (IsShowing()) {
        return;
    }
    if (ResetCeremonyView* view = Create(ui)) {
        view->Show(numAscensions, gameStatistics, metaStatistics);
    }
}

bool ResetCeremonyView::IsShowing() {
    return ShownView().IsAlive();
}

ResetCeremonyView* ResetCeremonyView::Shown() {
    return ShownView().Get();
}

ResetCeremonyView* ResetCeremonyView::Create(UI::UIController& ui) {
    Platform::GameObject* popups = ui.PopupsParent();
    if (popups == nullptr) {
        return nullptr;
    }
    Platform::GameObject& object = UiBuild::Stretched(*popups, "ResetCeremony").GetGameObject();
    // Below every other open popup.
    object.SetAsFirstSibling();
    // The view's own image takes every press on the screen.
    Platform::Ui::Image& image = UiBuild::AddImage(object, CurrentTheme().Background());
    // The group sits on the root, so its alpha fades the view together with all its children.
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    auto& view = object.AddComponent<ResetCeremonyView>();
    view._ui = Platform::Ref<UI::UIController>(ui);
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._canvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(group);

    Platform::Ui::Image& fade =
        UiBuild::AddImage(UiBuild::Stretched(object, "Fade").GetGameObject(), CurrentTheme().Background());
    fade.raycastTarget = false;
    view._fade = Platform::Ref<Platform::Ui::Image>(fade);

    Platform::GameObject& animations = UiBuild::Stretched(object, "Animations").GetGameObject();
    // All three are built up front although Show plays just one of them.
    view._resetAnimations = {
        Platform::Ref<ResetCeremonyAnimation>(ResetAnimLinearMovement::Create(animations)),
        Platform::Ref<ResetCeremonyAnimation>(ResetAnimParticlesOne::Create(animations)),
        Platform::Ref<ResetCeremonyAnimation>(ResetAnimViewSunrise::Create(animations)),
    };

    view._mainText = Platform::Ref<Platform::Ui::Label>(Text(object, "MainText", {960.0f, 200.0f}, 420.0f, 84.0f));
    view._randomStatText =
        Platform::Ref<Platform::Ui::Label>(Text(object, "RandomStatText", {900.0f, 420.0f}, 40.0f, 46.0f));
    view._ctaText = Platform::Ref<Platform::Ui::Label>(Text(object, "CtaText", {900.0f, 120.0f}, -560.0f, 56.0f));
    return &view;
}

void ResetCeremonyView::Show(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                             const Game::Persistence::Statistics::MetaStatistics& metaStatistics) {
    Platform::SeededRandom random(ClockSeed());
    Show(numAscensions, gameStatistics, metaStatistics, random);
}

void ResetCeremonyView::Show(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                             const Game::Persistence::Statistics::MetaStatistics& metaStatistics,
                             Platform::SeededRandom& random) {
    // From here on IsShowing answers true and further static calls to Show are refused.
    ShownView() = Platform::Ref<ResetCeremonyView>(this);
    if (UI::UIController* ui = _ui.Get()) {
        // Paired with OnPopupClose in Hide.
        ui->PushToBackButtonStack(*this);
    }

    const Colored::ColoredElementsTheme& theme = CurrentTheme();
    // Kept for Start, which derives the root image's colour from it, so Show has to run before
    // Start does.
    _backgroundColor = theme.Background();
    if (_fade) {
        _fade->color = _backgroundColor;
    }
    _overrideAnimation.Reset();
    // Cleared first, so that with an empty list Continue and Hide find no animation and skip it.
    _currentAnimation.Reset();
    if (!_resetAnimations.empty()) {
        _currentAnimation = Library::ListExtension::RandomElement(_resetAnimations, random);
        if (_currentAnimation) {
            _currentAnimation->Play();
        }
    }
    ShowTexts(_backgroundColor, theme.TextTitle(), theme.TextHighlight(), numAscensions, gameStatistics,
              metaStatistics);
}

// Multiplies the soul sparks by the bonus each one gives: 40 collected plus 10 bonus at 0.1 each
// pass 5.0 to Percent. Without a game state the count is 0 and the line still appears, with a zero
// bonus.
std::string ResetCeremonyView::BonusText() {
    const auto& gameState = Game::GameState::Instance;
    const double soulSparks = gameState != nullptr ? gameState->CollectedSoulballs + gameState->SoulballsBonus : 0.0;
    const double bonusPerSoulSpark =
        Game::Balancing::Instance().BonusPerSoulBall + Game::UpgradeController::Current().SoulSparksEffectBonus;
    return "\n\n" + LocaText::Get("Main/ResetFlasherBonusText") + " +" +
           Game::Format::Percent(soulSparks * bonusPerSoulSpark, 0);
}

// Staggers the fade-ins: the main text starts at 0 s, the statistic at 2 s and the call to tap at
// 4 s, each taking 2 s, so one text is fully in when the next begins. A missing label is skipped.
void ResetCeremonyView::ShowTexts(Platform::ColorF backgroundColor, Platform::ColorF textColor,
                                  Platform::ColorF textHighlightColor, int numAscensions,
                                  const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                                  const Game::Persistence::Statistics::MetaStatistics& metaStatistics) {
    // Each text waits unseen (the backdrop's colour, clear) until its own fade-in, never dark over the rays.
    const Platform::ColorF unseen{backgroundColor.r, backgroundColor.g, backgroundColor.b, 0.0f};
    if (_mainText) {
        _mainText->SetText(Library::Loca::GetSmallCaps(Texts::GetRandomRestartScriptTerm()));
        _mainText->color = unseen;
        ColorTo(_mainText, textColor, TextFadeInSeconds);
    }
    if (_randomStatText) {
        _randomStatText->SetText(Statistics::StatisticsDisplayHelper::GetRandomStatsTextForResetCeremony(
                                     numAscensions, gameStatistics, metaStatistics) +
                                 BonusText());
        _randomStatText->color = unseen;
        ColorTo(_randomStatText, textColor, TextFadeInSeconds).SetDelay(StatTextDelaySeconds);
    }
    if (_ctaText) {
        _ctaText->SetText(Library::Loca::GetSmallCaps("Main/TapToContinue"));
        _ctaText->color = unseen;
        const Platform::Ref<ResetCeremonyView> self(this);
        // Taps are accepted once the delayed fade-in starts, at about 4 s, not when the text is
        // fully visible at 6 s. No other code here sets _canContinue to true.
        ColorTo(_ctaText, textHighlightColor, TextFadeInSeconds).SetDelay(CtaTextDelaySeconds).OnStart([self] {
            if (ResetCeremonyView* view = self.Get()) {
                view->_canContinue = true;
            }
        });
    }
}

void ResetCeremonyView::Start() {
    if (_image) {
        const Platform::ColorF background = _backgroundColor;
        // The backdrop colour at 90 percent, so a channel of 0.5 becomes 0.45, and fully opaque.
        // It lies beneath the Fade image and shows through as that one clears.
        _image->color = {background.r * 0.9f, background.g * 0.9f, background.b * 0.9f, 1.0f};
    }
}

void ResetCeremonyView::OnPointerDown(const Platform::Ui::PointerData& /*data*/) {
    if (_canContinue) {
        // Continue tests _canContinue itself, so the flag is lowered only after the call; the
        // other way round it would return at once. Lowering it keeps later taps from starting a
        // second fade-out.
        Continue();
        _canContinue = false;
    }
}

// The texts fade one after another, starting at 0, 0.25 and 0.5 s and taking 0.3 s each. The last
// completes at 0.8 s and starts the view's fade of 1.5 s, so Hide runs about 2.3 s after the tap.
void ResetCeremonyView::Continue() {
    if (!_canContinue) {
        return;
    }
    if (_ctaText) {
        // The call to tap may still be fading in, and that colour tween writes alpha too, so it
        // would fight the fade-out. The other two fade-ins are over by the time a tap is accepted.
        Platform::Tweens::KillAll(_ctaText.Anchor());
    }
    if (ResetCeremonyAnimation* animation = _currentAnimation.Get()) {
        animation->Fade(AnimationFadeSeconds);
    }
    AlphaTo(_mainText, 0.0f, TextFadeOutSeconds);
    AlphaTo(_randomStatText, 0.0f, TextFadeOutSeconds).SetDelay(TextFadeOutStaggerSeconds);

    const Platform::Ref<ResetCeremonyView> self(this);
    // Held in a variable because it runs either when the last text has faded or, without that
    // label, at once.
    auto fadeOutView = [self] {
        ResetCeremonyView* view = self.Get();
        if (view == nullptr) {
            return;
        }
        // The backdrop clears in 1 s and the whole group in 1.5 s, so the longer of the two fades
        // is the one that ends the view.
        AlphaTo(view->_fade, 0.0f, BackdropFadeSeconds);
        const Platform::Ref<Platform::Ui::CanvasGroup> group = view->_canvasGroup;
        GraphicTween(
            group, [group] { return group ? group->alpha : 0.0f; },
            [group](float alpha) {
                if (group) {
                    group->alpha = alpha;
                }
            },
            0.0f, ViewFadeSeconds)
            .OnComplete([self] {
                if (ResetCeremonyView* ceremony = self.Get()) {
                    ceremony->Hide();
                }
            });
        // The game plays on under the fading view.
        if (Game::FlowPort::Instance != nullptr) {
            // Ends the pause as the view's fade starts, about 1.5 s before the view is gone. Hide
            // does not unpause, so closing the view by another path leaves the pause to the
            // caller.
            Game::FlowPort::Instance->Unpause();
        }
    };
    if (_ctaText) {
        AlphaTo(_ctaText, 0.0f, TextFadeOutSeconds)
            .SetDelay(2.0f * TextFadeOutStaggerSeconds)
            .OnComplete(std::move(fadeOutView));
    } else {
        fadeOutView();
    }
}

void ResetCeremonyView::Hide() {
    // A repeated call is ignored, so the controller is not told twice about the same popup.
    if (IsDestroyed()) {
        return;
    }
    if (ResetCeremonyAnimation* animation = _currentAnimation.Get()) {
        animation->Stop();
    }
    if (UI::UIController* ui = _ui.Get()) {
        ui->OnPopupClose(*this);
    }
    // Comes last, because the controller is handed this view just above and needs it intact.
    GetGameObject().Destroy();
}

} // namespace UI::ResetCeremony
