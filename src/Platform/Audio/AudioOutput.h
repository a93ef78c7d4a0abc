#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Audio {

class Mixer;

// The SDL audio device the mixer plays through, fed from the main thread: each frame the caller renders the
// stretch of time that passed and queues it. The device's own thread only drains the queue, so no code here
// shares state with it. Without a device (none on the machine, or none that opens) it stays closed and the game
// plays on silent.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device for the mixer's rate, stereo float; false (logged once) when none opens.
    bool Open(int sampleRate);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Renders seconds of the mixer and queues them. While the device lags far behind (a frozen window, a run
    // faster than real time) the mixer still advances but the samples are dropped, so the delay stays short.
    void Pump(Mixer& mixer, double seconds);
    // Switches the device off and on again with the same configuration (the ad service's reset); the queue empties.
    void Reset();
    // The samples of the last Pump (interleaved stereo), whether or not they reached the device.
    const std::vector<float>& LastRendered() const { return buffer_; }

private:
    uint32_t device_ = 0;
    int sampleRate_ = 0;
    double carry_ = 0.0;
    std::vector<float> buffer_;
    bool startedSubsystem_ = false;
};

} // namespace Platform::Audio
