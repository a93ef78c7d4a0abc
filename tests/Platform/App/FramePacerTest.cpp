/*
 * Feeds a pacer invented frame end times in seconds and checks the wait it returns, so nothing
 * really sleeps.
 */
#include "Platform/App/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using Platform::FramePacer;

TEST(FramePacerTest, WaitsForEachTurnWithoutDriftOrBursts) {
    struct Step {
        double frameEndsAt;
        int rate;
        double expectedWait;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"quick frames wait for their turn", {{0.005, 50, 0.015}, {0.025, 50, 0.015}, {0.041, 50, 0.019}}},
        {"a frame that overran its turn a little goes on at once, the next one catches the grid",
         {{0.030, 50, 0.0}, {0.041, 50, 0.0}, {0.045, 50, 0.015}}},
        {"a frame late by more than a period starts a new grid", {{0.5, 50, 0.0}, {0.505, 50, 0.015}}},
        {"the rate is read every frame", {{0.005, 50, 0.015}, {0.025, 20, 0.045}}},
        {"a rate below one counts as one", {{0.5, 0, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(0.0);
        for (const Step& s : c.steps) {
            // With a start at 0.0 and a rate of 50, turns fall at 0.02, 0.04 and 0.06: the frames
            // ending at 0.030 and 0.041 are past theirs and wait 0, and the one ending at 0.045
            // waits 0.015.
            EXPECT_NEAR(pacer.WaitAfterFrame(s.frameEndsAt, s.rate), s.expectedWait, 1e-9) << "at " << s.frameEndsAt;
        }
    }
}

TEST(FramePacerTest, RestartAfterAPauseDoesNotRunTheMissedFrames) {
    FramePacer pacer(0.0);
    pacer.WaitAfterFrame(0.01, 50);
    pacer.Restart(100.0);
    // The next turn is counted from 100.0, so it falls at 100.02.
    EXPECT_NEAR(pacer.WaitAfterFrame(100.005, 50), 0.015, 1e-9);
}

} // namespace
