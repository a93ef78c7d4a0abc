// Synthesises the game's sounds and music and writes them as WAV files (mono, 16 bit) into the audio folder of
// the assets: sound-synth <assets>/Audio. Every sound is made here from oscillators, envelopes and seeded noise,
// so the same build writes the same bytes.
#include "Synth.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound-synth <assets>/Audio\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int written = 0;
    for (const SoundSynth::Sound& sound : SoundSynth::AllSounds()) {
        const std::filesystem::path file = folder / sound.File;
        std::filesystem::create_directories(file.parent_path(), error);
        if (!SoundSynth::WriteWav(file, sound.Samples)) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d sounds written to %s\n", written, folder.string().c_str());
    return 0;
}
