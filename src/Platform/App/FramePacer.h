#pragma once

namespace Platform {

// Spaces frames at a target rate: after each frame it says how long to wait for the next one's turn. Turns are
// kept on a fixed grid so that waits rounded to milliseconds do not drift; a frame late by more than a whole
// period starts a new grid instead of running the missed frames back to back.
class FramePacer {
public:
    explicit FramePacer(double nowSeconds = 0.0) : nextFrameAt_(nowSeconds) {}

    // Call when a frame has ended; returns the seconds to wait (0 when the turn has come).
    double WaitAfterFrame(double nowSeconds, int framesPerSecond);
    // After a pause: the next frame is due at once and the grid starts from here.
    void Restart(double nowSeconds) { nextFrameAt_ = nowSeconds; }

private:
    double nextFrameAt_;
};

} // namespace Platform
