/*
 * Builds timelines of tweens, pauses and callbacks, advances the engine by hand and checks the
 * values and the order of the callbacks. The fixture keeps its own clock beside the engine's, and
 * Note stores each callback's name with that clock. Time moves just when a test calls Step,
 * StepUntil or Tweens::Update, so results are repeatable. A sequence has to be fully built before
 * the first update, because its timeline is fixed from then on. The base fixture resets the engine
 * and collects the warnings that refused changes produce.
 */
#include "Platform/Tween/Sequence.h"

#include "Platform/Tween/TweenFixture.h"
#include "Platform/Tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::Ease;
using Platform::LoopType;
using Platform::Sequence;
using Platform::Tween;
using Platform::Tweens;

// Both lambdas hold a reference, so the variable must outlive the tween's last update. Linear
// easing keeps the expected values plain fractions of the time.
Tween FloatTo(float& property, float end, float duration) {
    return Tweens::To<float>([&property] { return property; }, [&property](float v) { property = v; }, end, duration)
        .SetEase(Ease::Linear);
}

using Event = std::pair<std::string, double>;

class TweenSequence : public TweenFixture {
protected:
    // Advances the engine and the test's clock together, so events can be stamped with the time they fired.
    void Step(float dt) {
        // The clock moves first, so a callback fired during the update is stamped with the end of
        // the step: "start" comes at 0.125, not 0.
        clock += dt;
        Tweens::Update(dt);
    }
    void StepUntil(double time, float dt) {
        // Stopping within half a step of the target keeps rounding from adding or losing a step.
        while (clock + dt / 2.0 < time) {
            Step(dt);
        }
    }
    std::function<void()> Note(std::string name) {
        return [this, name] { events.emplace_back(name, clock); };
    }

    // x over [0, 1], a 0.5 s pause, y over [1.5, 2.75] after its own 0.25 s delay, z inserted over [0.25, 0.75],
    // and callbacks at 0.5 (inserted), 1.5 and 2.75 (appended).
    Sequence BuildTimeline() {
        Sequence sequence = Tweens::NewSequence();
        sequence.Append(FloatTo(x, 1.0f, 1.0f).OnComplete(Note("x done")))
            .AppendInterval(0.5f)
            .AppendCallback(Note("mid"))
            .Append(FloatTo(y, 1.0f, 1.0f).SetDelay(0.25f).OnStart(Note("y start")).OnComplete(Note("y done")))
            .Insert(0.25f, FloatTo(z, 1.0f, 0.5f).OnStart(Note("z start")).OnComplete(Note("z done")))
            .InsertCallback(0.5f, Note("early"))
            .AppendCallback(Note("end"))
            .OnStart(Note("start"))
            .OnComplete(Note("done"))
            .OnKill(Note("kill"));
        return sequence;
    }

    double clock = 0.0;
    std::vector<Event> events;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

TEST_F(TweenSequence, AppendedAndInsertedItemsRunAtTheirPlaceOnTheTimeline) {
    Sequence sequence = BuildTimeline();
    // 1 + 0.5 + 0.25 + 1 = 2.75: the delay of y counts, while the inserted items lie inside this
    // span and add nothing.
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.75f);

    StepUntil(1.25, 0.125f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    StepUntil(2.25, 0.125f);
    // y starts moving at 1.75, after its delay, so at 2.25 it is half way.
    EXPECT_FLOAT_EQ(y, 0.5f);
    StepUntil(4.0, 0.125f);

    const std::vector<Event> expected = {
        {"start", 0.125},  {"z start", 0.25}, {"early", 0.5}, {"z done", 0.75}, {"x done", 1.0}, {"mid", 1.5},
        {"y start", 1.75}, {"y done", 2.75},  {"end", 2.75},  {"done", 2.75},   {"kill", 2.75},
    };
    // The times can be compared exactly because multiples of 0.125 have no rounding error in
    // binary.
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequence, OneLongStepPlaysTheWholeTimelineInOrder) {
    BuildTimeline();
    Step(10.0f);
    std::vector<std::string> names;
    for (const Event& e : events) {
        names.push_back(e.first);
    }
    // Within one step, items run in order of their start, each played to its end before the next.
    // So "x done" (1.0) comes before "z start" (0.25), and "z done" (0.75) before "early" (0.5).
    const std::vector<std::string> expected = {"start",   "x done", "z start", "z done", "early", "mid",
                                               "y start", "y done", "end",     "done",   "kill"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 1.0f);
}

TEST_F(TweenSequence, KillWithCompletePlaysOutTheRestAndPlainKillJustStops) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        // SetUp runs once for both rounds, so the second round has to clear the engine, the values
        // and the clock itself.
        Tweens::Reset();
        x = y = z = 0.0f;
        clock = 0.0;
        Sequence sequence = BuildTimeline();
        StepUntil(0.5, 0.125f);
        // The events up to 0.5 are dropped, so the list below holds just what Kill causes.
        events.clear();

        sequence.Kill(complete);
        std::vector<std::string> names;
        for (const Event& e : events) {
            names.push_back(e.first);
        }
        if (complete) {
            const std::vector<std::string> expected = {"x done", "z done", "mid",  "y start",
                                                       "y done", "end",    "done", "kill"};
            EXPECT_EQ(names, expected);
            EXPECT_EQ(x, 1.0f);
            EXPECT_EQ(y, 1.0f);
            EXPECT_EQ(z, 1.0f);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"kill"});
            EXPECT_FLOAT_EQ(x, 0.5f);
            // z started at 0.25 and lasts 0.5, so at 0.5 it is half way, like x.
            EXPECT_FLOAT_EQ(z, 0.5f);
        }
        // Running on well past the end shows that a killed sequence neither moves its values nor
        // calls back later.
        const float heldX = x;
        StepUntil(5.0, 0.125f);
        EXPECT_EQ(x, heldX);
        EXPECT_EQ(events.size(), names.size());
    }
}

// The attention pulse of a highlighted button: set at once, fade, pause, set again, longer fade, long pause;
// endless, every loop from the beginning.
TEST_F(TweenSequence, AnEndlessPulseStartsEachLoopFromTheBeginning) {
    float alpha = 0.3f;
    Sequence pulse = Tweens::NewSequence()
                         .Append(FloatTo(alpha, 0.8f, 0.0f))
                         .Append(FloatTo(alpha, 0.0f, 0.1f))
                         .AppendInterval(0.15f)
                         .Append(FloatTo(alpha, 0.8f, 0.0f))
                         .Append(FloatTo(alpha, 0.0f, 0.55f))
                         .AppendInterval(1.25f)
                         .SetLoops(-1, LoopType::Restart);
    // 0 + 0.1 + 0.15 + 0 + 0.55 + 1.25 = 2.05; the tweens of zero length set their value at once
    // and take no time.
    EXPECT_FLOAT_EQ(pulse.Duration(), 2.05f);

    // At 0.05 the first fade is half done: 0.8 * 0.5 = 0.4. The second fade starts at 0.25, so it
    // is half done at 0.25 + 0.275 = 0.525. 2.1 is 0.05 into the second loop, and the last sample
    // lies in the fourth.
    const std::pair<double, float> samples[] = {
        {0.05, 0.4f},
        {0.2, 0.0f},
        {0.3, 0.8f * (1.0f - 0.05f / 0.55f)},
        {0.525, 0.4f},
        {0.8, 0.0f},
        {2.0, 0.0f},
        {2.1, 0.4f},
        {2.05 * 3 + 0.525, 0.4f},
    };
    for (const auto& [time, expected] : samples) {
        // A single step covers the gap to the next sample, so the last one also crosses several
        // loop ends in one update.
        Step(static_cast<float>(time - clock));
        EXPECT_NEAR(alpha, expected, 1e-4f) << "at " << time;
    }
    EXPECT_TRUE(pulse.IsPlaying());

    // Stop: back to where it started, held; Play starts from the beginning again.
    pulse.Rewind();
    EXPECT_FLOAT_EQ(alpha, 0.3f);
    EXPECT_FALSE(pulse.IsPlaying());
    // Rewound, it is still the same pulse: its timeline stays fixed.
    pulse.AppendInterval(1.0f);
    EXPECT_FLOAT_EQ(pulse.Duration(), 2.05f);
    EXPECT_EQ(logged.size(), 1u);
    Step(1.0f);
    EXPECT_FLOAT_EQ(alpha, 0.3f);
    pulse.Play();
    Step(0.05f);
    EXPECT_NEAR(alpha, 0.4f, 1e-4f);

    // A frame that spans half a billion loops plays out only the last ones instead of walking them all.
    Step(1.0e9f);
    EXPECT_TRUE(pulse.IsPlaying());
    // Just the range is checked: a tiny rounding error in the loop length, multiplied by some 488
    // million loops, makes the exact place in the loop unpredictable.
    EXPECT_GE(alpha, 0.0f);
    EXPECT_LE(alpha, 0.8f);
}

TEST_F(TweenSequence, YoyoPlaysTheTimelineBackAndCrossesItsCallbacksBothWays) {
    int marks = 0;
    Sequence sequence = Tweens::NewSequence()
                            .Append(FloatTo(x, 1.0f, 1.0f))
                            .InsertCallback(0.5f, [&] { ++marks; })
                            .SetLoops(2, LoopType::Yoyo)
                            .SetDelay(0.25f)
                            .OnStart(Note("start"))
                            .OnComplete(Note("done"));
    StepUntil(0.75, 0.125f);
    // The delay shifts the callback from 0.5 to 0.75; the way back crosses it again at 1.75.
    EXPECT_EQ(marks, 1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    StepUntil(1.5, 0.125f);
    // The timeline turned at 1.25, so 0.25 later x has come back from 1 to 0.75.
    EXPECT_FLOAT_EQ(x, 0.75f);
    StepUntil(1.75, 0.125f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(marks, 2);
    StepUntil(3.0, 0.125f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(marks, 2);
    // The delay applies once, not per loop: 0.25 + 2 * 1 = 2.25.
    EXPECT_EQ(events, (std::vector<Event>{{"start", 0.25}, {"done", 2.25}}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequence, ChangesThatWouldBreakATimelineAreRefused) {
    Tween child = FloatTo(x, 1.0f, 1.0f);
    Sequence sequence = Tweens::NewSequence().Append(child);

    // A tween inside a sequence is driven by the sequence alone.
    child.Kill();
    child.SetDelay(3.0f);
    child.Pause();
    // One warning for each of the three refused calls; the child stays as it was.
    EXPECT_EQ(logged.size(), 3u);
    EXPECT_TRUE(child.IsActive());

    // A tween that has already played cannot join, and endless loops would never let the timeline end.
    float other = 0.0f;
    Tween playing = FloatTo(other, 1.0f, 1.0f);
    // This update also moves the first sequence to 0.25, which fixes its timeline for the checks
    // further down.
    Tweens::Update(0.25f);
    Tween endless = FloatTo(y, 1.0f, 0.5f).SetLoops(-1);
    Sequence second = Tweens::NewSequence().Append(playing).Append(endless);
    EXPECT_EQ(logged.size(), 5u);
    // The playing tween was left out, and the endless one joined with a single loop of 0.5. Each
    // logged a warning, which brings the count from 3 to 5.
    EXPECT_FLOAT_EQ(second.Duration(), 0.5f);

    // Once playing, the timeline is fixed.
    sequence.AppendInterval(5.0f).AppendCallback([] {});
    EXPECT_EQ(logged.size(), 7u);
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);

    sequence.Pause();
    EXPECT_FALSE(child.IsPlaying());
    Tweens::Update(1.0f);
    // A full second passes while paused, yet x stays at the 0.25 it had reached.
    EXPECT_FLOAT_EQ(x, 0.25f);
    sequence.Play();
    Tweens::Update(1.0f);
    EXPECT_EQ(x, 1.0f);
    // The child ends together with the sequence that drives it.
    EXPECT_FALSE(child.IsActive());
}

} // namespace
