#include "Platform/Tween/Tweens.h"

#include "Platform/Tween/TweenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Platform::Ease;
using Platform::Sequence;
using Platform::Tween;
using Platform::Tweens;

// Stands in for a scene object: owned by a shared_ptr, destroyed (flagged) before it is freed.
struct Sprite {
    float alpha = 1.0f;
    bool destroyed = false;
};

// The setter writes through a raw pointer, as game code does; were it called after the sprite is freed,
// AddressSanitizer would stop the test.
Tween FadeOf(Sprite* sprite, float to, float duration) {
    return Tweens::To<float>([sprite] { return sprite->alpha; }, [sprite](float v) { sprite->alpha = v; }, to, duration)
        .SetEase(Ease::Linear);
}

// Not make_shared: that keeps the object's memory until the last weak pointer goes, which would hide a write
// into a dead sprite from AddressSanitizer.
std::shared_ptr<Sprite> NewSprite() {
    return std::shared_ptr<Sprite>(new Sprite());
}

class TweenTarget : public TweenFixture {};

TEST_F(TweenTarget, KillAllStopsEveryTweenOfThatTargetAndNoOther) {
    auto a = NewSprite();
    auto b = NewSprite();
    auto c = NewSprite();
    int aKills = 0;
    int bCompletes = 0;
    int sequenceEnds = 0;
    bool delayedCallRan = false;
    FadeOf(a.get(), 0.0f, 1.0f).SetTarget(a).OnKill([&] { ++aKills; });
    Tweens::DelayedCall(0.75f, [&] { delayedCallRan = true; }).SetTarget(a).OnKill([&] { ++aKills; });
    FadeOf(b.get(), 0.0f, 1.0f).SetTarget(b).OnComplete([&] { ++bCompletes; });
    FadeOf(c.get(), 0.0f, 1.0f).SetTarget(c);
    // A sequence on c with a step on a: killing a's tweens stops that step, the sequence plays on.
    float other = 0.0f;
    Sequence sequence = Tweens::NewSequence()
                            .Append(Tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
                                        .SetEase(Ease::Linear)
                                        .SetTarget(a))
                            .AppendCallback([&] { ++sequenceEnds; })
                            .SetTarget(c);

    Tweens::Update(0.5f);
    EXPECT_EQ(Tweens::KillAll(a), 3);
    EXPECT_EQ(aKills, 2);
    EXPECT_EQ(Tweens::KillAll(b, true), 1);
    EXPECT_EQ(b->alpha, 0.0f);
    EXPECT_EQ(bCompletes, 1);

    Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    EXPECT_FALSE(delayedCallRan);
    EXPECT_EQ(c->alpha, 0.0f);
    EXPECT_FLOAT_EQ(other, 0.5f);
    EXPECT_EQ(sequenceEnds, 1);
    EXPECT_FALSE(sequence.IsActive());

    EXPECT_EQ(Tweens::KillAll(a), 0);
    EXPECT_EQ(Tweens::KillAll(std::weak_ptr<const void>()), 0);
}

TEST_F(TweenTarget, PartsOfOneObjectAreSeparateTargets) {
    struct Pair {
        Sprite body;
        Sprite shadow;
    };
    auto pair = std::make_shared<Pair>();
    const std::weak_ptr<const void> body = std::shared_ptr<const void>(pair, &pair->body);
    const std::weak_ptr<const void> shadow = std::shared_ptr<const void>(pair, &pair->shadow);
    FadeOf(&pair->body, 0.0f, 1.0f).SetTarget(body);
    FadeOf(&pair->shadow, 0.0f, 1.0f).SetTarget(shadow);

    Tweens::Update(0.5f);
    EXPECT_EQ(Tweens::KillAll(body), 1);
    Tweens::Update(0.5f);
    EXPECT_FLOAT_EQ(pair->body.alpha, 0.5f);
    EXPECT_EQ(pair->shadow.alpha, 0.0f);
}

TEST_F(TweenTarget, ATargetFreedMidFlightGetsNoMoreCallsOfAnyKind) {
    auto sprite = NewSprite();
    auto keeper = NewSprite();
    Sprite* raw = sprite.get();
    int callsAfterDeath = 0;
    bool dead = false;
    auto count = [&] {
        if (dead) {
            ++callsAfterDeath;
        }
    };
    Tween fade = FadeOf(raw, 0.0f, 1.0f).SetTarget(sprite).OnUpdate(count).OnComplete(count).OnKill(count);
    Tween delayed = Tweens::DelayedCall(0.75f, [raw] { raw->alpha = 5.0f; }).SetTarget(sprite);
    Sequence own = Tweens::NewSequence()
                       .Append(FadeOf(raw, 0.5f, 1.0f))
                       .AppendCallback([raw] { raw->alpha = 7.0f; })
                       .SetTarget(sprite)
                       .OnKill(count);
    // Another object's sequence with one step on the sprite: it plays on, skipping that step.
    int keeperEnds = 0;
    Sequence shared = Tweens::NewSequence()
                          .Append(FadeOf(keeper.get(), 0.0f, 0.5f))
                          .Append(FadeOf(raw, 0.2f, 0.5f).SetTarget(sprite).OnComplete(count))
                          .AppendCallback([&] { ++keeperEnds; })
                          .SetTarget(keeper);

    Tweens::Update(0.25f);
    sprite.reset();
    dead = true;
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(own.IsActive());

    Run(2.0f);
    EXPECT_EQ(callsAfterDeath, 0);
    EXPECT_EQ(keeper->alpha, 0.0f);
    EXPECT_EQ(keeperEnds, 1);
    EXPECT_FALSE(shared.IsActive());
}

TEST_F(TweenTarget, AnObjectDestroyedButNotYetFreedCountsAsDead) {
    auto first = NewSprite();
    auto second = NewSprite();
    auto aliveTest = [](const std::shared_ptr<Sprite>& s) { return [raw = s.get()] { return !raw->destroyed; }; };
    int completions = 0;
    Tween fadeFirst =
        FadeOf(first.get(), 0.0f, 1.0f).SetTarget(first, aliveTest(first)).OnComplete([&] { ++completions; });
    // Made before the second sprite's tween: in the update where it passes half way it destroys that sprite,
    // which then gets no step of its own in that update.
    Tween destroyer = Tweens::DelayedCall(0.5f, [&] { second->destroyed = true; });
    Tween fadeSecond =
        FadeOf(second.get(), 0.0f, 1.0f).SetTarget(second, aliveTest(second)).OnKill([&] { ++completions; });

    Tweens::Update(0.25f);
    Tweens::Update(0.25f);
    EXPECT_FLOAT_EQ(second->alpha, 0.75f);
    EXPECT_FALSE(fadeSecond.IsActive());

    first->destroyed = true;
    EXPECT_FALSE(fadeFirst.IsActive());
    Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(first->alpha, 0.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(destroyer.IsActive());
}

TEST_F(TweenTarget, ACallbackThatFreesItsOwnTargetEndsTheTweenThere) {
    auto sprite = NewSprite();
    Sprite* raw = sprite.get();
    bool laterCall = false;
    Tween fade = FadeOf(raw, 0.0f, 1.0f).SetTarget(sprite);
    fade.OnUpdate([&] {
            if (sprite && sprite->alpha <= 0.5f) {
                sprite.reset();
            }
        })
        .OnComplete([&] { laterCall = true; })
        .OnKill([&] { laterCall = true; });

    Run(2.0f, 0.125f);
    EXPECT_EQ(sprite, nullptr);
    EXPECT_FALSE(laterCall);
    EXPECT_FALSE(fade.IsActive());
}

} // namespace
