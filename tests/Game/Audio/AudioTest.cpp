#include "Harness/GameHarness.h"

#include "Game/Audio/AudioControllerImpl.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/Audio/AudioTheme.h"
#include "Game/FieldController.h"
#include "Game/GameController.h"
#include "Platform/Audio/Mixer.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Storage/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Audio::AudioControllerImpl;
using Game::Audio::AudioSettingsController;

// The real game, booted headless with its sound: the mixer runs on the game's frames without a device.
class AudioGame : public Harness::GameHarness {
public:
    explicit AudioGame(const std::string& name) : GameHarness(name) { Advance(0.1); }

    AudioControllerImpl& Audio() {
        auto* audio = dynamic_cast<AudioControllerImpl*>(Game::Audio::AudioController::Instance);
        if (audio == nullptr) {
            throw std::runtime_error("the game built no sound");
        }
        return *audio;
    }
    float Parameter(const char* name) { return Audio().AudioMixer().GetFloat(name).value_or(NAN); }
};

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST(AudioVolumeTest, LinearVolumesBecomeDecibelsWithASilentFloor) {
    struct Case {
        float volume;
        float decibels;
    };
    const std::vector<Case> cases = {
        {0.0f, -100.0f},
        {0.8f, -1.9382f},
        {1.0f, 0.0f},
        {2.0f, 0.0f},
        {-1.0f, -100.0f},
        {std::numeric_limits<float>::quiet_NaN(), -100.0f},
        {std::numeric_limits<float>::infinity(), -100.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioSettingsController::ToVolume(c.volume), c.decibels, 1e-3) << c.volume;
    }
}

TEST(AudioSettingsTest, AFreshInstallWritesTheDefaultsAndADamagedValueFallsBackToThem) {
    Harness::GameHarness game("AudioSettingsDefaults");
    const std::string stored = Platform::Preferences::GetString(AudioSettingsController::PreferenceKey, "");
    const auto json = Platform::JsonValue::Parse(stored);
    ASSERT_TRUE(json.has_value()) << stored;
    const auto settings = Game::Audio::AudioSettings::FromJson(*json);
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->IsMasterOn);
    EXPECT_FLOAT_EQ(settings->MusicVolume, 0.8f);
    EXPECT_FLOAT_EQ(settings->SfxVolume, 0.8f);
    // The mixer got them at once: music and effects at -1.94 dB, master open.
    Platform::Audio::Mixer mixer;
    AudioSettingsController::Instance().ApplyVolumes(mixer);
    EXPECT_NEAR(*mixer.GetFloat("VolumeMusic"), -1.9382f, 1e-3);
    EXPECT_NEAR(*mixer.GetFloat("VolumeSfx"), -1.9382f, 1e-3);
    EXPECT_FLOAT_EQ(*mixer.GetFloat("VolumeMaster"), 0.0f);

    for (const char* damaged : {"{not json", "[1,2]", R"({"MusicVolume":"loud"})"}) {
        Platform::Preferences::SetString(AudioSettingsController::PreferenceKey, damaged);
        AudioSettingsController::ResetForTests();
        EXPECT_FLOAT_EQ(AudioSettingsController::Instance().Settings().MusicVolume, 0.8f) << damaged;
    }
    Platform::Preferences::SetString(AudioSettingsController::PreferenceKey,
                                     R"({"IsMasterOn":false,"MasterVolume":1.0,"MusicVolume":0.25,"SfxVolume":0.0})");
    AudioSettingsController::ResetForTests();
    AudioSettingsController::Instance().ApplyVolumes(mixer);
    EXPECT_NEAR(*mixer.GetFloat("VolumeMusic"), -12.0412f, 1e-3);
    EXPECT_FLOAT_EQ(*mixer.GetFloat("VolumeSfx"), -100.0f);
    EXPECT_FLOAT_EQ(*mixer.GetFloat("VolumeMaster"), -100.0f);
}

TEST(AudioThemeTest, TheAuthoredThemeHasEverySoundTheGamePlays) {
    Harness::GameHarness game("AudioThemeComplete");
    const auto theme = Game::Audio::AudioTheme::Load();
    ASSERT_TRUE(theme.has_value());
    for (const auto* list :
         {&theme->MusicClips, &theme->MusicHeatClips, &theme->MusicSpeedClips, &theme->DestroyClips,
          &theme->SpecialDestroyClips, &theme->SpawnClips, &theme->MergeStartClips, &theme->MergeFinishedClips,
          &theme->LevelChangeClips, &theme->ClickClips, &theme->OpenOverlayClips}) {
        ASSERT_FALSE(list->empty());
        for (const auto& clip : *list) {
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->Samples.size(), 100u) << clip->Name;
        }
    }
    for (const auto& clip :
         {theme->DenyClip, theme->OpenClip, theme->CloseClip, theme->CollectClip, theme->CollectBigClip}) {
        ASSERT_NE(clip, nullptr);
    }
    ASSERT_FALSE(theme->RewardAudioSets.empty());
    for (const auto& set : theme->RewardAudioSets) {
        EXPECT_NE(set.OpenCeremonyClip, nullptr);
        EXPECT_NE(set.HoldToOpenClip, nullptr);
        EXPECT_NE(set.IsOpenClip, nullptr);
    }
    // The three layers loop together only when they are equally long.
    const double length = theme->MusicClips[0]->LengthSeconds();
    EXPECT_DOUBLE_EQ(theme->MusicHeatClips[0]->LengthSeconds(), length);
    EXPECT_DOUBLE_EQ(theme->MusicSpeedClips[0]->LengthSeconds(), length);
}

TEST(AudioThemeTest, ClipNamesStayInsideTheAudioFolder) {
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : std::vector<Case>{{"Ui/click_01.wav", true},
                                           {"a.wav", true},
                                           {"../prefs.wav", false},
                                           {"/etc/x.wav", false},
                                           {"Ui//x.wav", false},
                                           {"Ui/x.ogg", false},
                                           {".wav", false},
                                           {"Ui/x y.wav", false}}) {
        EXPECT_EQ(Game::Audio::AudioTheme::IsClipName(c.name), c.ok) << c.name;
    }
}

TEST(AudioHeatTest, ABurstOfDestructionsGetsQuieterAndTheHeatFallsBackOverSeconds) {
    AudioGame game("AudioHeat");
    AudioControllerImpl& audio = game.Audio();
    // Gift obstacles play at volume 1 before damping, so the burst is exact: no damping up to a heat of 1, then
    // each sound is heat^-0.24 of full and the heat grows by what was played.
    struct Step {
        float volume;
        float heatAfter;
    };
    const std::vector<Step> burst = {
        {1.0f, 1.0f}, {1.0f, 2.0f}, {0.84675f, 2.84675f}, {0.77796f, 3.6247f}, {0.73413f, 4.35884f}};
    const float heatBefore = audio.CurrentHeat();
    ASSERT_LT(heatBefore, 1e-3f) << "the level's own destructions heat nothing yet";
    for (const Step& step : burst) {
        EXPECT_NEAR(audio.PlayDestroySound(true), step.volume, 1e-4);
        EXPECT_NEAR(audio.CurrentHeat(), step.heatAfter, 1e-4);
    }
    // Ordinary obstacles: 0.65 to 0.85, damped the same way.
    const float heat = audio.CurrentHeat();
    const float played = audio.PlayDestroySound(false);
    EXPECT_GE(played, 0.65f * std::pow(heat, -0.24f) - 1e-5f);
    EXPECT_LT(played, 0.85f * std::pow(heat, -0.24f));
    // The heat decays by 30 % of itself per second; paused, the field breaks nothing that would add to it.
    game.Controller().Pause();
    const float hot = audio.CurrentHeat();
    game.Advance(2.0);
    EXPECT_NEAR(audio.CurrentHeat(), hot * std::exp(-0.6f), hot * 0.05f);
}

TEST(AudioSpeedLayerTest, TheSpeedLayerSwellsWhileHeldAndFallsBackSlowly) {
    AudioGame game("AudioSpeedLayer");
    EXPECT_NEAR(game.Parameter("VolumeMusicSpeed"), AudioControllerImpl::SpeedLayerRestingDecibels, 1e-4);
    Game::FieldController::Instance->SetBashing(true);
    game.Advance(0.1);
    // Out-quadratic up over 1.5 s: more than half way after half the time; at the target once the time is over.
    game.Advance(0.75);
    const float halfUp = game.Parameter("VolumeMusicSpeed");
    const float midpoint =
        (AudioControllerImpl::SpeedLayerRestingDecibels + AudioControllerImpl::SpeedLayerRaisedDecibels) / 2.0f;
    EXPECT_GT(halfUp, midpoint);
    EXPECT_LT(halfUp, AudioControllerImpl::SpeedLayerRaisedDecibels);
    game.Advance(0.8);
    EXPECT_NEAR(game.Parameter("VolumeMusicSpeed"), AudioControllerImpl::SpeedLayerRaisedDecibels, 1e-3);

    Game::FieldController::Instance->SetBashing(false);
    game.Advance(0.1);
    // In-quadratic down over 6 s: still above the midpoint half way; resting once the time is over.
    game.Advance(3.0);
    const float halfDown = game.Parameter("VolumeMusicSpeed");
    EXPECT_GT(halfDown, midpoint);
    EXPECT_LT(halfDown, AudioControllerImpl::SpeedLayerRaisedDecibels);
    game.Advance(3.1);
    EXPECT_NEAR(game.Parameter("VolumeMusicSpeed"), AudioControllerImpl::SpeedLayerRestingDecibels, 1e-3);
}

TEST(AudioAdTest, AnAdPausesTheMusicWhereItIsAndItComesBackFromSilenceToThePlayersLevels) {
    AudioGame game("AudioAd");
    AudioControllerImpl& audio = game.Audio();
    game.Advance(3.0);
    const double stoppedAt = audio.MusicPosition();
    audio.SuspendForAd();
    EXPECT_GT(stoppedAt, 2.5);
    game.Advance(20.0);
    EXPECT_DOUBLE_EQ(audio.MusicPosition(), 0.0) << "the music is stopped through the ad";

    audio.ResumeFromAd();
    EXPECT_FLOAT_EQ(game.Parameter("VolumeMusic"), -100.0f);
    EXPECT_FLOAT_EQ(game.Parameter("VolumeSfx"), -100.0f);
    game.Advance(1.45);
    // Restarted 0.3 s later from the position the ad stopped it at, and faded up to the player's levels, never
    // above them.
    EXPECT_NEAR(audio.MusicPosition(), stoppedAt + 1.15, 0.1);
    EXPECT_NEAR(game.Parameter("VolumeMusic"), AudioSettingsController::ToVolume(0.8f), 1e-3);
    EXPECT_NEAR(game.Parameter("VolumeSfx"), AudioSettingsController::ToVolume(0.8f), 1e-3);
}

TEST(AudioRenderTest, AScriptedStretchOfPlaySoundsAndTheSpeedLayerIsLouderWhileHeld) {
    AudioGame game("AudioRender");
    AudioControllerImpl& audio = game.Audio();
    std::vector<float> captured;
    audio.CaptureInto(&captured);
    const double rate = audio.AudioMixer().SampleRate();
    const auto at = [&](double seconds) { return static_cast<std::size_t>(seconds * rate) * 2; };

    // Three seconds of play with everything on: music and the obstacles breaking.
    game.Advance(3.0);
    // The effects slider at 0, as a player sets it, so the two music windows below differ only in the speed
    // layer: released for one loop and a bit, then held, the held window being the same stretch of the loop.
    AudioSettingsController::Instance().Settings().SfxVolume = 0.0f;
    AudioSettingsController::Instance().ApplyVolumes(audio.AudioMixer());
    game.Advance(13.5);
    Game::FieldController::Instance->SetBashing(true);
    game.Advance(6.0);
    Game::FieldController::Instance->SetBashing(false);
    audio.CaptureInto(nullptr);
    ASSERT_GE(captured.size(), at(22.0));

    float peak = 0.0f;
    for (const float s : captured) {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LT(peak, 1.0f) << "the mix never clips";
    EXPECT_GT(Rms(captured, at(0.5), at(3.0)), 0.03) << "sound, not silence";
    const double released = Rms(captured, at(4.0), at(6.0));
    const double held = Rms(captured, at(20.0), at(22.0));
    EXPECT_GT(released, 0.02) << "the music alone plays";
    EXPECT_GT(held, released * 1.1) << "held " << held << ", released " << released;
}

} // namespace
