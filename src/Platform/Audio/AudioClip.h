#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Audio {

// A decoded sound: mono samples in [-1, 1] at their own rate. Clips are shared and never change once loaded.
struct AudioClip {
    std::string Name;
    int SampleRate = 0;
    std::vector<float> Samples;

    double LengthSeconds() const { return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0; }
};

using ClipRef = std::shared_ptr<const AudioClip>;

// Decodes a WAV file into a mono clip at the file's rate (several channels are averaged); null, logged, when the
// file is missing or not a sound.
ClipRef LoadClip(const std::filesystem::path& file);

} // namespace Platform::Audio
