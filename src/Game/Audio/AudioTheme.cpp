/*
 * Builds the theme from its JSON text, turning file names into loaded clips. Load reads and parses
 * the text, then passes each member to LoadList or LoadOne, and both check names with IsClipName
 * before a path is formed. Problems with single clips leave gaps in the theme, while a missing or
 * unparsable text yields no theme.
 */
#include "Game/Audio/AudioTheme.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

namespace Game::Audio {

namespace {

Platform::Audio::ClipRef LoadOne(const Platform::JsonValue* value) {
    if (value == nullptr) {
        return nullptr;
    }
    const std::string* name = value->AsString();
    // The check comes before the name is joined to "Audio/", so a refused name never reaches the
    // resource path or the loader.
    if (name == nullptr || !AudioTheme::IsClipName(*name)) {
        Platform::Log::Warning("Audio: the audio theme names a clip that is no clip file name");
        return nullptr;
    }
    return Platform::Audio::LoadClip(Platform::Resources::Path("Audio/" + *name));
}

AudioTheme::Clips LoadList(const Platform::JsonValue& root, std::string_view member) {
    AudioTheme::Clips clips;
    if (const Platform::JsonValue* list = root.Find(member); list != nullptr) {
        for (const Platform::JsonValue& item : list->Items()) {
            // Null clips are dropped, so the entries of a list can be played without a null check.
            // The list may still end up shorter than authored, or empty.
            if (Platform::Audio::ClipRef clip = LoadOne(&item)) {
                clips.push_back(std::move(clip));
            }
        }
    }
    return clips;
}

} // namespace

bool AudioTheme::IsClipName(std::string_view name) {
    constexpr std::string_view extension = ".wav";
    // The "<=" also refuses a bare ".wav", which would leave an empty stem.
    if (name.size() <= extension.size() || !name.ends_with(extension)) {
        return false;
    }
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    // True while the current path part has no character yet. "a/b.wav" passes; "/a.wav" and
    // "a//b.wav" fail at a slash, and "a/.wav" fails at the end because its last part is empty.
    // Dots are not allowed in the stem, which rules out "..".
    bool partEmpty = true;
    for (const char c : stem) {
        if (c == '/') {
            if (partEmpty) {
                return false;
            }
            partEmpty = true;
            continue;
        }
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
        partEmpty = false;
    }
    return !partEmpty;
}

std::optional<AudioTheme> AudioTheme::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourcePath);
    if (!text) {
        Platform::Log::Warning("Audio: no audio theme; the game plays silent");
        return std::nullopt;
    }
    std::string error;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::Parse(*text, &error);
    if (!root || !root->IsObject()) {
        Platform::Log::Error("Audio: unreadable audio theme: " + error);
        return std::nullopt;
    }
    AudioTheme theme;
    // A missing or non-string id is no error: AudioThemeId stays empty and loading goes on.
    if (const Platform::JsonValue* id = root->Find("AudioThemeId"); id != nullptr && id->AsString() != nullptr) {
        theme.AudioThemeId = *id->AsString();
    }
    theme.MusicClips = LoadList(*root, "MusicClips");
    theme.MusicHeatClips = LoadList(*root, "MusicHeatClips");
    theme.MusicSpeedClips = LoadList(*root, "MusicSpeedClips");
    theme.DestroyClips = LoadList(*root, "DestroyClips");
    theme.SpecialDestroyClips = LoadList(*root, "SpecialDestroyClips");
    theme.SpawnClips = LoadList(*root, "SpawnClips");
    theme.MergeStartClips = LoadList(*root, "MergeStartClips");
    theme.MergeFinishedClips = LoadList(*root, "MergeFinishedClips");
    theme.LevelChangeClips = LoadList(*root, "LevelChangeClips");
    theme.ClickClips = LoadList(*root, "ClickClips");
    theme.DenyClip = LoadOne(root->Find("DenyClip"));
    theme.OpenClip = LoadOne(root->Find("OpenClip"));
    theme.CloseClip = LoadOne(root->Find("CloseClip"));
    theme.OpenOverlayClips = LoadList(*root, "OpenOverlayClips");
    theme.CollectClip = LoadOne(root->Find("CollectClip"));
    theme.CollectBigClip = LoadOne(root->Find("CollectBigClip"));
    if (const Platform::JsonValue* sets = root->Find("RewardAudioSets"); sets != nullptr) {
        for (const Platform::JsonValue& item : sets->Items()) {
            // Unlike the clip lists, a set is kept even when some of its clips are null, so each
            // clip needs its own check before use. The three values must follow the member order
            // of RewardAudioSet.
            theme.RewardAudioSets.push_back(RewardAudioSet{LoadOne(item.Find("OpenCeremonyClip")),
                                                           LoadOne(item.Find("HoldToOpenClip")),
                                                           LoadOne(item.Find("IsOpenClip"))});
        }
    }
    return theme;
}

} // namespace Game::Audio
