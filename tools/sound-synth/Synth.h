#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace SoundSynth {

constexpr int SampleRate = 22050;

struct Sound {
    // Path below the audio folder, as the audio theme names it.
    std::string File;
    std::vector<float> Samples;
};

// Every sound and music layer of the game's audio theme.
std::vector<Sound> AllSounds();
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples);

} // namespace SoundSynth
