#pragma once

#include "Game/Audio/RewardAudioSet.h"
#include "Platform/Audio/AudioClip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Audio {

// The clips the game plays, authored in "Audio/AudioTheme.json": lists of file names below "Audio/" per use.
struct AudioTheme {
    using Clips = std::vector<Platform::Audio::ClipRef>;

    static constexpr std::string_view ResourcePath = "Audio/AudioTheme.json";

    std::string AudioThemeId;
    Clips MusicClips;
    Clips MusicHeatClips;
    Clips MusicSpeedClips;
    Clips DestroyClips;
    Clips SpecialDestroyClips;
    Clips SpawnClips;
    Clips MergeStartClips;
    Clips MergeFinishedClips;
    Clips LevelChangeClips;
    Clips ClickClips;
    Platform::Audio::ClipRef DenyClip;
    Platform::Audio::ClipRef OpenClip;
    Platform::Audio::ClipRef CloseClip;
    Clips OpenOverlayClips;
    Platform::Audio::ClipRef CollectClip;
    Platform::Audio::ClipRef CollectBigClip;
    std::vector<RewardAudioSet> RewardAudioSets;

    // Reads the theme and decodes its clips. A clip that is missing or unreadable is logged and left out (a single
    // clip stays null); none when the theme itself cannot be read.
    static std::optional<AudioTheme> Load();
    // Whether name may name a clip file: path parts of [A-Za-z0-9_-] ending in ".wav", never leaving "Audio/".
    static bool IsClipName(std::string_view name);
};

} // namespace Game::Audio
