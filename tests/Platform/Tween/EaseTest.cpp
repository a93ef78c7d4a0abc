/*
 * Checks the easing curves in three ways: against reference values, outside their normal time
 * range, and against each other. The first two tests walk EaseCases, and the third walks a table
 * of In, Out and InOut triples. A new curve needs a row in each table that applies; Linear has no
 * variants and so appears in the first alone.
 */
#include "Platform/Tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Platform::ApplyEase;
using Platform::Ease;

struct EaseCase {
    Ease ease;
    // Shown in failure traces, since the enum value alone would be just a number.
    const char* name;
    // The curve's value at t = 0.25. InQuad gives 0.25 * 0.25 = 0.0625. Back and Elastic curves
    // may leave the range 0 to 1.
    float atQuarter;
    float atHalf;
};

// Reference values worked out by hand from each curve's closed form.
const EaseCase EaseCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InQuart, "InQuart", 0.00390625f, 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.68359375f, 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.03125f, 0.5f},
    {Ease::InQuint, "InQuint", 0.0009765625f, 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.7626953f, 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.015625f, 0.5f},
    {Ease::InExpo, "InExpo", 0.0055243f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.8232233f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.015625f, 0.5f},
    {Ease::InCirc, "InCirc", 0.0317542f, 0.1339746f},
    {Ease::OutCirc, "OutCirc", 0.6614378f, 0.8660254f},
    {Ease::InOutCirc, "InOutCirc", 0.0669873f, 0.5f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", -0.0996818f, 0.5f},
    {Ease::InElastic, "InElastic", -0.0055243f, -0.015625f},
    {Ease::OutElastic, "OutElastic", 0.9116117f, 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.0119694f, 0.5f},
    {Ease::InBounce, "InBounce", 0.0273438f, 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.4726563f, 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.1171875f, 0.5f},
};

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndPassesItsReferencePoints) {
    for (const EaseCase& c : EaseCases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly. The plain formula for InExpo, 2^(10t - 10), gives about
        // 0.001 at t = 0, so a curve like that needs its ends handled separately.
        EXPECT_EQ(ApplyEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 1.0f), 1.0f);
        // The tolerance covers the rounding of the reference values.
        EXPECT_NEAR(ApplyEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.atHalf, 1e-5f);
    }
}

TEST(TweenEase, TimesOutsideTheUnitRangeAndNaNAreClamped) {
    for (const EaseCase& c : EaseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 3.0f), 1.0f);
        // Every ordered comparison with NaN is false, so an ordinary range check can let it
        // through; it must count as time 0.
        EXPECT_EQ(ApplyEase(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

// Out is In played backwards, and InOut is point-symmetric about (0.5, 0.5): a swapped or mistyped branch
// breaks one of these somewhere along the curve.
TEST(TweenEase, OutMirrorsInAndInOutIsSymmetric) {
    // The order within a row matters: the checks below use index 0 as In, 1 as Out and 2 as InOut.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},          {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},       {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},       {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},          {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}, {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& family : families) {
        // Runs from 0.05 to 0.95; the ends have their own exact checks above.
        for (int i = 1; i < 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            SCOPED_TRACE(testing::Message() << "family " << static_cast<int>(family[0]) << " t " << t);
            // For Quad at t = 0.25: Out is 0.4375, and 1 - In(0.75) = 1 - 0.5625 gives the same.
            EXPECT_NEAR(ApplyEase(family[1], t), 1.0f - ApplyEase(family[0], 1.0f - t), 2e-5f);
            // For InOutQuad at t = 0.25: 0.125 must equal 1 - 0.875, the value at 0.75.
            EXPECT_NEAR(ApplyEase(family[2], t), 1.0f - ApplyEase(family[2], 1.0f - t), 2e-5f);
        }
    }
}

} // namespace
