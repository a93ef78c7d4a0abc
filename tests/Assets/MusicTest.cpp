#include "Platform/Audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>

namespace {

const std::filesystem::path Music = std::filesystem::path(VELMORA_ASSETS_DIR) / "Audio" / "Music";

// How far two stretches of a clip lie apart: the root mean square of their difference.
double Apart(const Platform::Audio::AudioClip& clip, std::size_t a, std::size_t b, std::size_t length) {
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double d = clip.Samples[a + i] - clip.Samples[b + i];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(length));
}

TEST(MusicTest, TheThreeLayersPlayOneLongPieceNotAShortLoopRepeated) {
    const auto base = Platform::Audio::LoadClip(Music / "music_base_01.wav");
    const auto heat = Platform::Audio::LoadClip(Music / "music_heat_01.wav");
    const auto speed = Platform::Audio::LoadClip(Music / "music_speed_01.wav");
    ASSERT_TRUE(base != nullptr && heat != nullptr && speed != nullptr);
    // One length, so that the layers loop together.
    EXPECT_EQ(heat->Samples.size(), base->Samples.size());
    EXPECT_EQ(speed->Samples.size(), base->Samples.size());
    EXPECT_GE(base->LengthSeconds(), 90.0);
    // Every 16 s of the piece differs from its first 16 s: it is more than a short loop played again.
    const auto block = static_cast<std::size_t>(16 * base->SampleRate);
    for (const auto& layer : {base, heat, speed}) {
        SCOPED_TRACE(layer->Name);
        for (std::size_t at = block; at + block <= layer->Samples.size(); at += block) {
            EXPECT_GT(Apart(*layer, 0, at, block), 0.01) << "the stretch at " << at / layer->SampleRate << " s";
        }
    }
}

} // namespace
