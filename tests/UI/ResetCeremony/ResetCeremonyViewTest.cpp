/*
 * Plays the ceremony that follows a reset on the fixture's manual clock and checks its texts, its
 * taps, its place on the back button stack and its clean-up. The tests show the view through the
 * UI controller, the static Show or an explicit Create, then advance time with Run and sample
 * colours and flags at chosen moments. A tap counts only from about four seconds on, so tests that
 * dismiss the view run 4.1 s first. The recording game controller counts the "Unpause" calls that
 * a dismissal causes, and IsRunning tells whether the chosen background animation is still going.
 */
#include "UI/ResetCeremony/ResetCeremonyView.h"

#include "Library/ListExtension.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"
#include "UI/ResetCeremony/ResetAnimParticlesOne.h"
#include "UI/ResetCeremony/ResetAnimViewSunrise.h"
#include "UI/ResetCeremony/ResetCeremonyFixture.h"
#include "UI/UiBuild.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using UI::ResetCeremony::ResetAnimLinearMovement;
using UI::ResetCeremony::ResetAnimParticlesOne;
using UI::ResetCeremony::ResetAnimViewSunrise;
using UI::ResetCeremony::ResetCeremonyAnimation;
using UI::ResetCeremony::ResetCeremonyView;

// A popup left open under the ceremony; counts how often it is closed.
class OpenPopup final : public Platform::Component, public UI::IBackButtonStackObject {
public:
    bool IsBlockingForAnimation() override { return false; }
    // Only counts and leaves the popup on the stack, so the count shows exactly how many back
    // presses got through.
    void Hide() override { ++hides; }
    int hides = 0;
};

// Each animation keeps different evidence of being active, so the check goes by concrete type. A
// type without a branch here counts as stopped, which makes the tests that expect a running
// animation fail until one is added.
bool IsRunning(const ResetCeremonyAnimation& animation) {
    if (const auto* arrows = dynamic_cast<const ResetAnimLinearMovement*>(&animation)) {
        // all_of is true for an empty list, so the emptiness check keeps an animation without
        // arrows from passing as running.
        return !arrows->Arrows().empty() &&
               std::all_of(arrows->Arrows().begin(), arrows->Arrows().end(), [](const auto& a) { return a.IsAlive(); });
    }
    if (const auto* particles = dynamic_cast<const ResetAnimParticlesOne*>(&animation)) {
        return particles->ParticleSystem() != nullptr && particles->ParticleSystem()->IsPlaying();
    }
    if (const auto* sunrise = dynamic_cast<const ResetAnimViewSunrise*>(&animation)) {
        return sunrise->ArrowParent() != nullptr;
    }
    return false;
}

class ResetCeremonyViewTest : public ResetCeremonyFixture {
protected:
    const UI::Colored::ColoredElementsTheme& Theme() const {
        return UI::Colored::ColoredElementsController::Instance->CurrentTheme();
    }
};

TEST_F(ResetCeremonyViewTest, TheTextsFadeInOneAfterTheOtherAndTapsCountFromTheCallToTap) {
    ui->ShowResetCeremony(1, run, lifetime);
    ResetCeremonyView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject().Path(), "MainScreen/Popups/ResetCeremony");
    EXPECT_EQ(view->GetGameObject().SiblingIndex(), 0U);
    ASSERT_NE(view->CurrentAnimation(), nullptr);
    EXPECT_TRUE(IsRunning(*view->CurrentAnimation()));

    const Platform::ColorF background = Theme().Background();
    const Platform::ColorF title = Theme().TextTitle();
    const Platform::ColorF highlight = Theme().TextHighlight();
    EXPECT_TRUE(view->MainText()->Text().starts_with("<smallcaps>"));
    EXPECT_TRUE(view->RandomStatText()->Text().ends_with("\n\nRestart bonus +120%")) << view->RandomStatText()->Text();
    EXPECT_EQ(view->CtaText()->Text(), "<smallcaps>Tap to continue</smallcaps>");

    struct Moment {
        double at;
        // None while the colour is on its way.
        std::optional<Platform::ColorF> main;
        std::optional<Platform::ColorF> stat;
        std::optional<Platform::ColorF> cta;
        bool canContinue;
    };
    // A text waiting for its fade-in is clear (no dark letters over the rays).
    const Platform::ColorF unseen{background.r, background.g, background.b, 0.0f};
    // Each text is sampled shortly before and after its change: the flavour line settles between
    // 1.9 and 2.1 s, the statistic between 3.9 and 4.04 s, and the call to tap by 6.1 s. Settled
    // colours are compared exactly, so a sample has to stay outside the fade it brackets.
    const std::vector<Moment> moments{
        {0.0, unseen, unseen, unseen, false},      {1.9, std::nullopt, unseen, unseen, false},
        {2.1, title, std::nullopt, unseen, false}, {3.9, title, std::nullopt, unseen, false},
        {4.04, title, title, std::nullopt, true},  {6.1, title, title, highlight, true},
    };
    double now = 0.0;
    for (const Moment& m : moments) {
        // Moments hold absolute times while Run takes a duration, so the rows must stay in
        // ascending order: the step from 1.9 to 2.1 runs 0.2 s.
        Run(m.at - now);
        now = m.at;
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        if (m.main.has_value()) {
            EXPECT_EQ(view->MainText()->color, *m.main);
        }
        if (m.stat.has_value()) {
            EXPECT_EQ(view->RandomStatText()->color, *m.stat);
        }
        if (m.cta.has_value()) {
            EXPECT_EQ(view->CtaText()->color, *m.cta);
        }
        EXPECT_EQ(view->CanContinue(), m.canContinue);
        // Taps go in only while they must be ignored; one at 4.04 s would dismiss the view and
        // spoil the last row.
        if (!m.canContinue) {
            TapScreen();
        }
    }
    EXPECT_EQ(Unpauses(), 0) << "taps before the call to tap are ignored";
    EXPECT_TRUE(ResetCeremonyView::IsShowing());
}

TEST_F(ResetCeremonyViewTest, ATapFadesOutResumesPlayAfterPointEightSecondsAndRemovesTheViewAfterTwoPointThree) {
    ui->ShowResetCeremony(1, run, lifetime);
    ResetCeremonyView* view = View();
    ASSERT_NE(view, nullptr);
    // The raw pointer dangles once the view is destroyed; this reference can still be asked
    // whether it is alive.
    const Platform::Ref<ResetCeremonyView> viewRef(view);
    ResetCeremonyAnimation* animation = view->CurrentAnimation();
    ASSERT_NE(animation, nullptr);
    Run(4.1);

    TapScreen();
    EXPECT_FALSE(view->CanContinue());
    // Taken right after the tap, as the baseline that proves the call to tap has not begun to fade
    // 0.2 s later.
    const float ctaAlpha = view->CtaText()->color.a;
    Run(0.2);
    // A second tap during the fade-out must not start another dismissal, which the final count of
    // one unpause confirms.
    TapScreen();
    EXPECT_LT(view->MainText()->color.a, 0.5f) << "the flavour line fades first";
    EXPECT_EQ(view->CtaText()->color.a, ctaAlpha) << "the call to tap fades last";
    // Time since the first tap is now 0.2 + 0.56 = 0.76 s, just short of the 0.8 s mark; the next
    // step reaches 0.86 s and passes it.
    Run(0.56);
    EXPECT_EQ(Unpauses(), 0);
    Run(0.1);
    EXPECT_EQ(Unpauses(), 1) << "play resumes under the fading view";
    EXPECT_EQ(view->CtaText()->color.a, 0.0f);
    Run(1.3);
    ASSERT_TRUE(viewRef.IsAlive()) << "still fading at 2.2 s";
    EXPECT_GT(view->Group()->alpha, 0.0f);
    EXPECT_TRUE(IsRunning(*animation));
    // This brings the time since the tap from 2.16 s to 2.36 s, across the 2.3 s at which the view
    // goes.
    Run(0.2);
    EXPECT_FALSE(viewRef.IsAlive());
    EXPECT_FALSE(ResetCeremonyView::IsShowing());
    EXPECT_TRUE(ui->BackButtonStack().empty());
    EXPECT_EQ(Unpauses(), 1) << "the second tap changed nothing";
    Run(1.0);
    EXPECT_EQ(ui->PopupsParent()->Children().size(), 0U) << "the view is freed";
}

TEST_F(ResetCeremonyViewTest, TheBackKeyNeitherClosesTheCeremonyNorThePopupBeneathIt) {
    Platform::GameObject& below = UI::UiBuild::Stretched(*ui->PopupsParent(), "Below").GetGameObject();
    OpenPopup& popup = below.AddComponent<OpenPopup>();
    // Pushed before the ceremony is shown, so the ceremony's entry lies above it on the stack
    // although its object is drawn beneath.
    ui->PushToBackButtonStack(popup);

    ui->ShowResetCeremony(1, run, lifetime);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetGameObject().SiblingIndex(), 0U) << "drawn below the open popup";
    // The presses fall at 0.5 s and 5.5 s, one before and one after the view starts to accept
    // taps, since the back key must do nothing in either phase.
    for (const double wait : {0.5, 5.0}) {
        Run(wait);
        ui->OnBackButton();
        EXPECT_TRUE(ResetCeremonyView::IsShowing());
        EXPECT_EQ(popup.hides, 0);
    }

    TapScreen();
    Run(2.5);
    EXPECT_FALSE(ResetCeremonyView::IsShowing());
    ui->OnBackButton();
    EXPECT_EQ(popup.hides, 1) << "once the ceremony is gone the back key reaches the popup again";
}

TEST_F(ResetCeremonyViewTest, ASecondShowWhileOneIsShownDoesNothing) {
    ui->ShowResetCeremony(1, run, lifetime);
    // Past the point where taps count, so a restart by the second show would be visible as
    // CanContinue falling back to false.
    Run(4.1);
    ResetCeremonyView* first = View();
    ASSERT_NE(first, nullptr);
    const std::string stat = first->RandomStatText()->Text();

    ui->ShowResetCeremony(2, run, lifetime);
    ResetCeremonyView::Show(*ui, 3, run, lifetime);

    EXPECT_EQ(View(), first);
    EXPECT_EQ(ui->PopupsParent()->Children().size(), 1U);
    EXPECT_TRUE(first->CanContinue()) << "the texts were not started again";
    EXPECT_EQ(first->RandomStatText()->Text(), stat);
    EXPECT_EQ(ui->BackButtonStack().size(), 1U);
}

TEST_F(ResetCeremonyViewTest, TheStatisticLineComesOnlyAfterAnAscensionAndTheBonusAlwaysFollows) {
    for (const int ascensions : {0, 1}) {
        SCOPED_TRACE("ascensions " + std::to_string(ascensions));
        ResetCeremonyView::Show(*ui, ascensions, run, lifetime);
        ASSERT_NE(View(), nullptr);
        const std::string text = View()->RandomStatText()->Text();
        const std::size_t blank = text.find("\n\nRestart bonus +120%");
        ASSERT_NE(blank, std::string::npos) << text;
        // Without an ascension the text opens directly with the blank line and the bonus, so the
        // match is at 0; with one, the statistic comes first and pushes it further in.
        EXPECT_EQ(blank == 0, ascensions == 0) << text;
        Run(4.1);
        TapScreen();
        // Outlasts the fade-out, because a Show while the previous view is still up would be
        // ignored and the next pass would read the old text.
        Run(2.5);
        ASSERT_FALSE(ResetCeremonyView::IsShowing());
    }
}

TEST_F(ResetCeremonyViewTest, EveryAnimationFadesWithTheTapAndStopsWhenTheViewHides) {
    // Each of the animations in turn, chosen through the generator the view draws with.
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE("animation " + std::to_string(index));
        uint32_t seed = 0;
        for (;; ++seed) {
            Platform::SeededRandom probe(seed);
            // The list's values equal their indices, so the probe's first draw names the animation
            // that a fresh generator with the same seed will pick. This holds only while the
            // view's first draw is that choice; the assertion after Show catches a change.
            if (Library::ListExtension::RandomElement(std::vector<int>{0, 1, 2}, probe) == static_cast<int>(index)) {
                break;
            }
        }
        ResetCeremonyView* view = ResetCeremonyView::Create(*ui);
        ASSERT_NE(view, nullptr);
        Platform::SeededRandom random(seed);
        view->Show(1, run, lifetime, random);
        ASSERT_EQ(view->CurrentAnimation(), view->Animations()[index].Get());
        ResetCeremonyAnimation& animation = *view->CurrentAnimation();
        Run(4.1);
        EXPECT_TRUE(IsRunning(animation));
        TapScreen();
        // Past 0.8 s, so play has already resumed in this pass, but well before the view's own
        // fade ends at 2.3 s.
        Run(0.86);
        EXPECT_LT(animation.CanvasGroup()->alpha, 0.01f) << "faded in half a second";
        EXPECT_TRUE(IsRunning(animation)) << "it plays on until the view hides";

        // What the end of the view's own fade does; the animation is still in memory until the frame ends.
        view->Hide();
        // Must come before the next Run, after which the reference to the animation is no longer
        // valid.
        EXPECT_FALSE(IsRunning(animation));
        EXPECT_FALSE(ResetCeremonyView::IsShowing());
        Run(2.0);
        EXPECT_EQ(ui->PopupsParent()->Children().size(), 0U);
    }
    // One unpause for each of the three passes: hiding the view directly adds none.
    EXPECT_EQ(Unpauses(), 3);
}

} // namespace
