/*
 * Holds a button with simulated pointer events and 20 ms frames and counts how often it acts or
 * denies. The fixture's listeners feed `acts` and `denials`, which add up over a test unless set
 * back, so later checks include earlier presses. The repeat interval is static and would carry
 * over into the next test, hence its reset in TearDown.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/LongPressButton.h"

namespace {

using Platform::PointerPhase;
using Platform::Ui::LongPressButton;

class LongPressButtonTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& image = Panel(Root(), "Buy", 100, 100, 200, 100);
        button = &image.GetGameObject().AddComponent<LongPressButton>();
        button->onInterval.AddListener([this] { ++acts; });
        button->onDeny.AddListener([this] { ++denials; });
        Frame();
    }
    void TearDown() override { LongPressButton::SetIntervalSeconds(LongPressButton::DefaultIntervalSeconds); }

    // Holds the button for `seconds` of 20 ms frames.
    void Hold(double seconds) {
        Input().Handle(At(PointerPhase::Down, 150, 150));
        // Adding 0.5 rounds to the nearest frame count, since 0.32 / 0.02 may come out just under
        // 16. Zero seconds gives a press without a frame, and the pointer stays down until the
        // caller releases it.
        for (int frames = static_cast<int>(seconds / 0.02 + 0.5); frames > 0; --frames) {
            Frame(0.02);
        }
    }

    LongPressButton* button = nullptr;
    int acts = 0;
    int denials = 0;
};

TEST_F(LongPressButtonTest, ActsAtThePressAfterTheFirstDelayThenEveryInterval) {
    struct Case {
        double interval;
        double held;
        int acts;
    };
    const Case cases[] = {
        {0.16, 0.0, 1},  {0.16, 0.30, 1}, {0.16, 0.32, 2},
        {0.16, 0.46, 2}, {0.16, 0.48, 3}, {0.16, 0.80, 5}, // 0, 0.32, 0.48, 0.64, 0.80
        {0.08, 0.48, 4},                                   // a halved interval: 0, 0.32, 0.40, 0.48
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s held " << c.held);
        LongPressButton::SetIntervalSeconds(c.interval);
        acts = 0;
        // The first delay stays 0.32 s when the interval is halved: only the later repeats come
        // faster.
        Hold(c.held);
        EXPECT_EQ(acts, c.acts);
        Input().Handle(At(PointerPhase::Up, 150, 150));
        Frame(1.0);
        EXPECT_EQ(acts, c.acts) << "nothing after the release";
    }
    EXPECT_EQ(denials, 0);
}

TEST_F(LongPressButtonTest, DeniesOncePerPressWhenNotInteractable) {
    button->SetInteractable(false);
    Hold(1.0);
    EXPECT_EQ(acts, 0);
    EXPECT_EQ(denials, 1);
    Input().Handle(At(PointerPhase::Up, 150, 150));

    // Losing interactability while held stops the repeats with one denial.
    button->SetInteractable(true);
    Hold(0.32);
    EXPECT_EQ(acts, 2);
    button->SetInteractable(false);
    Frame(0.5);
    EXPECT_EQ(acts, 2);
    EXPECT_EQ(denials, 2);
}

TEST_F(LongPressButtonTest, DisablingWhileHeldEndsTheRepeatsForGood) {
    Hold(0.1);
    // Off and on with no frame between, so the button must drop its press on the disable itself.
    button->GetGameObject().SetActive(false);
    button->GetGameObject().SetActive(true);
    Frame(1.0);
    EXPECT_EQ(acts, 1);
    // The stale press is gone: the next press starts afresh.
    Input().Handle(At(PointerPhase::Up, 150, 150));
    Hold(0.32);
    EXPECT_EQ(acts, 3);
}

} // namespace
