/*
 * Steps tweens over local variables by hand and checks the values they write, the callbacks they
 * fire and the messages they log. A test makes its tweens, passes time through Tweens::Update or
 * the fixture's Run, then compares the results at times where they are easy to work out. The
 * engine is reached through static calls and keeps its tweens between table rows, so the table
 * tests reset it for each row. Getters and setters capture locals by reference, so those locals
 * have to live as long as their tween is updated.
 */
#include "Platform/Tween/Tweens.h"

#include "Platform/Tween/TweenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Platform::Color;
using Platform::ColorF;
using Platform::Ease;
using Platform::LoopType;
using Platform::Tween;
using Platform::Tweens;
using Platform::Vec2;
using Platform::Vec3;

// A linear tween of a plain float, the property most tests watch.
Tween FloatTo(float& property, float end, float duration) {
    // The tween keeps a reference to `property`, so the caller's variable must outlive it and must
    // not move. With the linear curve the expected value is start + (end - start) * time /
    // duration.
    return Tweens::To<float>([&property] { return property; }, [&property](float v) { property = v; }, end, duration)
        .SetEase(Ease::Linear);
}

class TweenValue : public TweenFixture {};

TEST_F(TweenValue, EveryValueTypeMovesAlongTheCurveAndLandsExactlyOnItsEnd) {
    float f = 0.1f;
    // Far beyond the range of float (about 3.4e38), so a double that went through a float on its
    // way would turn infinite.
    double d = 1e300;
    Vec2 v2{0.0f, 10.0f};
    Vec3 v3{1.0f, 2.0f, 3.0f};
    ColorF cf{1.0f, 1.0f, 1.0f, 1.0f};
    Color c8{0, 255, 10, 255};
    FloatTo(f, 0.3f, 1.0f);
    Tweens::To<double>([&] { return d; }, [&](double v) { d = v; }, 1e308, 1.0f).SetEase(Ease::Linear);
    Tweens::To<Vec2>([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4.0f, -10.0f}, 1.0f).SetEase(Ease::Linear);
    Tweens::To<Vec3>([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3.0f, 2.0f, -3.0f}, 1.0f).SetEase(Ease::Linear);
    Tweens::To<ColorF>([&] { return cf; }, [&](ColorF v) { cf = v; }, ColorF{0.0f, 0.5f, 1.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To<Color>([&] { return c8; }, [&](Color v) { c8 = v; }, Color{255, 0, 20, 0}, 1.0f).SetEase(Ease::Linear);

    Tweens::Update(0.5f);
    EXPECT_NEAR(f, 0.2f, 1e-6f);
    // Divided by the expected midpoint because a fixed tolerance means nothing at this size.
    EXPECT_NEAR(d / 5e307, 1.0, 1e-6);
    EXPECT_EQ(v2, (Vec2{2.0f, 0.0f}));
    EXPECT_EQ(v3, (Vec3{2.0f, 2.0f, 0.0f}));
    EXPECT_EQ(cf, (ColorF{0.5f, 0.75f, 1.0f, 0.5f}));
    // 8-bit channels are interpolated in floats and rounded to the nearest step.
    EXPECT_EQ(c8, (Color{128, 128, 15, 128}));

    // The end must be hit exactly, so these checks use no tolerance: start + (end - start) worked
    // out in floating point may miss it by a rounding error.
    Tweens::Update(0.5f);
    EXPECT_EQ(f, 0.3f);
    EXPECT_EQ(d, 1e308);
    EXPECT_EQ(v2, (Vec2{4.0f, -10.0f}));
    EXPECT_EQ(v3, (Vec3{3.0f, 2.0f, -3.0f}));
    EXPECT_EQ(cf, (ColorF{0.0f, 0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(c8, (Color{255, 0, 20, 0}));
}

TEST_F(TweenValue, OvershootingCurvesClampEightBitColoursInsteadOfWrapping) {
    Color c{250, 5, 0, 255};
    // OutBack runs past its end before it settles, and at half time it is already beyond it. The
    // raw red is then above 255 and the raw green below 0.
    Tweens::To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{255, 0, 0, 255}, 1.0f).SetEase(Ease::OutBack);
    Tweens::Update(0.5f);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
}

TEST_F(TweenValue, StartValueIsReadWhenTheDelayEndsAndOnStartFiresThen) {
    float value = 0.0f;
    int starts = 0;
    FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    value = 4.0f; // changed after the tween was made, before it starts

    Tweens::Update(0.3f);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(value, 4.0f);

    // The 0.1 s of this step beyond the delay already plays.
    Tweens::Update(0.3f);
    // 0.6 s minus the 0.5 s delay leaves 0.1 s of play, so the value is 4 + (10 - 4) * 0.1 = 4.6.
    // Had the start been read when the tween was made, it would be 1.
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(value, 4.6f, 1e-5f);

    Tweens::Update(0.9f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenValue, TweensStartOnTheFirstUpdateAfterTheyWereMade) {
    float value = 0.0f;
    int starts = 0;
    Tween tween = FloatTo(value, 10.0f, 1.0f).OnStart([&] { ++starts; });
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(starts, 0);
    Tweens::Update(0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 2.5f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    // -1 loops without end, and 0 is treated as a single play.
    int loops;
    float time;
    // For example, the yoyo at 11.25 s is a quarter into its twelfth loop, which runs backwards,
    // so 10 - 2.5 = 7.5. Incremental at 1.5 s has 10 from the first loop and 5 from the second.
    float expected;
    bool completed;
};

// A linear 0 -> 10 tween of 1 s per loop, sampled at `time`.
const LoopCase LoopCases[] = {
    {"restart, first loop", LoopType::Restart, 2, 0.5f, 5.0f, false},
    {"restart, second loop starts over", LoopType::Restart, 2, 1.25f, 2.5f, false},
    {"restart, ends on the end value", LoopType::Restart, 2, 3.0f, 10.0f, true},
    {"yoyo, second loop runs back", LoopType::Yoyo, 2, 1.25f, 7.5f, false},
    {"yoyo, even loops end at the start", LoopType::Yoyo, 2, 3.0f, 0.0f, true},
    {"yoyo, odd loops end at the end", LoopType::Yoyo, 3, 5.0f, 10.0f, true},
    {"incremental, second loop goes on", LoopType::Incremental, 3, 1.5f, 15.0f, false},
    {"incremental, adds the change each loop", LoopType::Incremental, 3, 4.0f, 30.0f, true},
    {"endless restart keeps looping", LoopType::Restart, -1, 10.25f, 2.5f, false},
    {"endless yoyo keeps turning", LoopType::Yoyo, -1, 11.25f, 7.5f, false},
    {"zero loops play once", LoopType::Restart, 0, 1.5f, 10.0f, true},
};

TEST_F(TweenValue, LoopsRestartRunBackOrAddUpAndCompleteOnceAtTheEnd) {
    for (const LoopCase& c : LoopCases) {
        SCOPED_TRACE(c.name);
        // The previous row's tween may be endless, and its setter refers to a `value` that is
        // gone, so it must be dropped before any further update.
        Tweens::Reset();
        float value = 0.0f;
        int completions = 0;
        Tween tween = FloatTo(value, 10.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        // Steps of 0.0625 s are exact in binary, so their sums do not drift, and the table's times
        // are whole numbers of steps: 1.25 s is 20 of them.
        Run(c.time, 0.125f / 2.0f);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(completions, c.completed ? 1 : 0);
        EXPECT_EQ(tween.IsActive(), !c.completed);
    }
}

struct KillCase {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    float runFor;
    bool complete;
    float expected;
    const char* events;
};

// Tweens of 0 -> 10 over 1 s, killed after `runFor`; events lists the callbacks from the kill on.
const KillCase KillCases[] = {
    {"kill stops where it is", 1, LoopType::Restart, 0.0f, 0.5f, false, 5.0f, "kill "},
    {"kill with complete jumps to the end", 1, LoopType::Restart, 0.0f, 0.5f, true, 10.0f, "update complete kill "},
    {"complete during the delay starts it first", 1, LoopType::Restart, 1.0f, 0.5f, true, 10.0f,
     "start update complete kill "},
    {"kill during the delay never starts it", 1, LoopType::Restart, 1.0f, 0.5f, false, 0.0f, "kill "},
    {"complete of an even yoyo ends at the start", 2, LoopType::Yoyo, 0.0f, 0.5f, true, 0.0f, "update complete kill "},
    {"complete of endless loops ends the loop in progress", -1, LoopType::Restart, 0.0f, 2.25f, true, 10.0f,
     "update complete kill "},
};

TEST_F(TweenValue, KillStopsAndKillWithCompleteFinishesFirst) {
    for (const KillCase& c : KillCases) {
        SCOPED_TRACE(c.name);
        Tweens::Reset();
        float value = 0.0f;
        std::string events;
        Tween tween = FloatTo(value, 10.0f, 1.0f).SetLoops(c.loops, c.type).SetDelay(c.delay);
        tween.OnStart([&] { events += "start "; })
            .OnUpdate([&] { events += "update "; })
            .OnComplete([&] { events += "complete "; })
            .OnKill([&] { events += "kill "; });
        Run(c.runFor, 0.125f / 2.0f);
        events.clear();

        // Completing goes to the end of the last loop, not of the current one: the yoyo of 2 loops
        // lands on 0. Endless loops have no last one, so the third loop, in progress at 2.25 s, is
        // finished at 10.
        tween.Kill(c.complete);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(tween.IsActive());

        // Nothing more happens afterwards, and a second kill does nothing.
        tween.Kill(true);
        Run(2.0f);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(TweenValue, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    float first = 0.0f;
    float second = 0.0f;
    Tween old = FloatTo(first, 1.0f, 1.0f);
    old.Kill();
    Tweens::Update(0.0f); // frees the slot
    FloatTo(second, 10.0f, 1.0f);

    // None of these may touch the second tween: a kill, a pause or a 5 s delay that got through
    // would keep it from reaching 10 after its 1 s.
    old.Kill();
    old.Pause();
    old.SetDelay(5.0f).OnComplete([] { FAIL() << "callback set through a stale handle ran"; });
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.IsPlaying());

    Tweens::Update(1.0f);
    EXPECT_EQ(second, 10.0f);

    // A handle that never named anything is just as harmless.
    Tween none;
    none.SetEase(Ease::InBack).Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenValue, PausedTweensHoldStillAndPlayOnFromWhereTheyWere) {
    float value = 0.0f;
    Tween tween = FloatTo(value, 10.0f, 1.0f);
    Tweens::Update(0.5f);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    Run(3.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);

    tween.Play();
    EXPECT_TRUE(tween.IsPlaying());
    Tweens::Update(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    Tweens::Update(0.25f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenValue, RewindRestoresTheStartValueAndReplaysWithDelayAndOnStart) {
    float value = 2.0f;
    int starts = 0;
    Tween tween = FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(value, 6.0f);

    tween.Rewind();
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(tween.IsPlaying());
    // Rewinding also pauses, so time passes without effect until Play.
    Tweens::Update(1.0f);
    EXPECT_EQ(value, 2.0f);

    tween.Play();
    // Uses up just the delay, which applies again after a rewind. OnStart fires a second time
    // while the value is still at its start.
    Tweens::Update(0.5f);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(value, 2.0f);
    Tweens::Update(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
}

TEST_F(TweenValue, TimeScaleSlowsTweensExceptThoseThatIgnoreIt) {
    float scaled = 0.0f;
    float real = 0.0f;
    int delayedCalls = 0;
    FloatTo(scaled, 10.0f, 1.0f);
    FloatTo(real, 10.0f, 1.0f).SetIgnoreTimeScale();
    Tweens::DelayedCall(0.5f, [&] { ++delayedCalls; }).SetIgnoreTimeScale();
    Tweens::SetTimeScale(0.5f);

    // The scaled tween sees 0.5 * 0.5 = 0.25 s and reaches 2.5, the other sees the full 0.5 s and
    // reaches 5.
    Tweens::Update(0.5f);
    EXPECT_FLOAT_EQ(scaled, 2.5f);
    EXPECT_FLOAT_EQ(real, 5.0f);
    EXPECT_EQ(delayedCalls, 1);

    Tweens::SetTimeScale(-1.0f); // refused
    EXPECT_EQ(Tweens::TimeScale(), 0.5f);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(TweenValue, DelayedCallFiresOnceAfterItsDelay) {
    std::vector<int> calls;
    Tweens::DelayedCall(0.25f, [&] { calls.push_back(1); });
    Tweens::DelayedCall(0.0f, [&] { calls.push_back(0); });
    Tweens::Update(0.125f);
    EXPECT_EQ(calls, (std::vector<int>{0}));
    Tweens::Update(0.125f);
    Run(1.0f);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

TEST_F(TweenValue, RelativeTweensAddTheirOffsetsToWhateverElseMovesTheProperty) {
    Vec2 position{1.0f, 1.0f};
    auto get = [&] { return position; };
    auto set = [&](Vec2 v) { position = v; };
    Tweens::To<Vec2>(get, set, Vec2{10.0f, 0.0f}, 1.0f).SetEase(Ease::InCirc).SetRelative();
    Tweens::To<Vec2>(get, set, Vec2{0.0f, -4.0f}, 0.5f).SetEase(Ease::Linear).SetRelative();

    Tweens::Update(0.25f);
    // A relative tween adds its change since the last step to the current value, so this push
    // survives. A tween writing start plus progress would overwrite it.
    position.x += 100.0f; // another mover, e.g. physics
    Run(1.0f, 0.125f);
    EXPECT_FLOAT_EQ(position.x, 111.0f);
    EXPECT_FLOAT_EQ(position.y, -3.0f);
}

TEST_F(TweenValue, RelativeRotationLoopsTurnOnWithoutDrift) {
    float angle = 30.0f;
    Tween turn = FloatTo(angle, 360.0f, 2.0f).SetRelative().SetLoops(-1, LoopType::Incremental);
    Run(7.0f, 0.125f);
    // 7 s are 3.5 loops of 2 s, so the angle is 30 + 1260 = 1290. The tolerance leaves room for
    // float rounding over the many small additions.
    EXPECT_NEAR(angle, 30.0f + 3.5f * 360.0f, 1e-2f);
    turn.Kill();
}

TEST_F(TweenValue, InstantTweensAndBrokenTimesNeverStallOrJump) {
    float instant = 0.0f;
    float negative = 0.0f;
    float steady = 0.0f;
    std::string events;
    // With no duration, endless loops would never use up any time, so the tween must complete once
    // instead of looping on within one update.
    FloatTo(instant, 3.0f, 0.0f).SetLoops(-1).OnStart([&] { events += "start "; }).OnComplete([&] {
        events += "complete ";
    });
    FloatTo(negative, 4.0f, -1.0f);
    FloatTo(steady, 10.0f, 1.0f);

    // Steps that are no usable time count as zero: the steady tween stays at 0, while the instant
    // ones, which need no time, still finish.
    Tweens::Update(std::numeric_limits<float>::quiet_NaN());
    Tweens::Update(-5.0f);
    Tweens::Update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(instant, 3.0f);
    EXPECT_EQ(negative, 4.0f);
    EXPECT_EQ(events, "start complete ");
    EXPECT_EQ(steady, 0.0f);
}

TEST_F(TweenValue, CallbacksMayMakeAndKillTweensDuringAnUpdate) {
    float a = 0.0f;
    float b = 0.0f;
    float made = 0.0f;
    float self = 0.0f;
    bool bKilled = false;
    bool selfCompleted = false;
    // Sized once, since the tweens hold references to its elements and a resize would leave them
    // dangling.
    std::vector<float> many(1000, 0.0f);

    // The order of creation matters: the killer is updated before the victim, so its callback at a
    // = 0.5 comes before the victim has moved.
    Tween killer = FloatTo(a, 1.0f, 1.0f);
    Tween victim = FloatTo(b, 1.0f, 1.0f).OnKill([&] { bKilled = true; });
    killer.OnUpdate([&] {
        if (a >= 0.5f) {
            victim.Kill();
        }
    });
    killer.OnComplete([&] {
        FloatTo(made, 1.0f, 1.0f);
        // Enough new tweens to grow the pool while the update walks it.
        for (float& m : many) {
            FloatTo(m, 2.0f, 0.5f);
        }
    });
    Tween selfKiller = FloatTo(self, 1.0f, 1.0f);
    selfKiller.OnUpdate([&] { selfKiller.Kill(); }).OnComplete([&] { selfCompleted = true; });

    Tweens::Update(0.5f);
    EXPECT_TRUE(bKilled);
    // Killed by an earlier tween's callback before its own turn in this update.
    EXPECT_EQ(b, 0.0f);
    EXPECT_FALSE(selfCompleted);

    Tweens::Update(0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(made, 0.0f); // made during this update: starts with the next one

    // One step of 0.5 s is half of `made` and the whole of the `many` tweens, so a new tween
    // skipped by the update would show.
    Tweens::Update(0.5f);
    EXPECT_FLOAT_EQ(made, 0.5f);
    for (float m : many) {
        ASSERT_EQ(m, 2.0f);
    }
    EXPECT_FALSE(selfCompleted);
}

TEST_F(TweenValue, AThrowingCallbackIsLoggedAndEverythingElseCarriesOn) {
    float a = 0.0f;
    float b = 0.0f;
    float broken = 0.0f;
    bool aCompleted = false;
    FloatTo(a, 1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("update failed"); }).OnComplete([&] {
        aCompleted = true;
    });
    Tween badSetter =
        Tweens::To<float>([&] { return broken; }, [](float) { throw std::runtime_error("setter failed"); }, 1.0f, 1.0f);
    FloatTo(b, 1.0f, 1.0f);

    // Four steps log five messages: the update callback fails in each of the four, the setter only
    // in the first. Tweens run in the order they were made, so the setter's message is the second.
    Run(1.0f, 0.25f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(aCompleted);
    EXPECT_EQ(b, 1.0f);
    // A property that cannot be written is given up at once rather than failing every frame.
    EXPECT_FALSE(badSetter.IsActive());
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged.back(), "update failed");
    EXPECT_EQ(logged[1], "setter failed");

    // The engine is still usable.
    float later = 0.0f;
    FloatTo(later, 1.0f, 0.5f);
    Tweens::Update(0.5f);
    EXPECT_EQ(later, 1.0f);
}

TEST_F(TweenValue, AnUpdateFromInsideACallbackIsRefused) {
    float value = 0.0f;
    FloatTo(value, 10.0f, 1.0f).OnUpdate([] { Tweens::Update(0.5f); });
    Tweens::Update(0.25f);
    // Only the outer 0.25 s counts; the inner 0.5 s would have brought the value to 7.5.
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(TweenValue, ATweenWithoutGetterOrSetterIsRefused) {
    float value = 0.0f;
    Tween tween = Tweens::To<float>(
        {}, [&](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(logged.size(), 1u);
    Tweens::Update(1.0f);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenValue, ThePoolGrowsPastItsReservedCapacity) {
    Tweens::SetCapacity(500, 50);
    std::vector<float> values(650, 0.0f);
    int completions = 0;
    int sequenceCallbacks = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Targets differ so that a mix-up between tweens would show, and the durations run from
        // 0.5 to 0.599 s, so the tweens are not of one length.
        FloatTo(values[i], static_cast<float>(i), 0.5f + 0.001f * static_cast<float>(i % 100)).OnComplete([&] {
            ++completions;
        });
    }
    for (int i = 0; i < 70; ++i) {
        Tweens::NewSequence().AppendInterval(0.25f).AppendCallback([&] { ++sequenceCallbacks; });
    }
    Run(1.0f, 0.1f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(values[i], static_cast<float>(i)) << "tween " << i;
    }
    EXPECT_EQ(completions, 650);
    EXPECT_EQ(sequenceCallbacks, 70);
}

} // namespace
