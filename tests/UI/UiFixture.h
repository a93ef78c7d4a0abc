#pragma once

#include "AppController.h"
#include "Fakes/FakeAdsService.h"
#include "Fakes/FakeAudioController.h"
#include "Game/Audio/AudioController.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Time.h"
#include "Platform/Tween/Tweens.h"
#include "Service/Ads/AdsServiceV2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The app's root with its systems, a recording ads service and sound player in their slots, a headless main loop
// on a manual clock with the tween engine in its late hook, the English terms, and the warnings and errors logged
// during the test. The main screen, or the parts of the scene a test needs, come from the root.
class UiFixture : public testing::Test {
protected:
    UiFixture() {
        root.Use<Game::Audio::AudioController>(Game::Audio::AudioController::Instance, &audio);
        root.Use<Service::Ads::AdsServiceV2>(Service::Ads::AdsServiceV2::Instance, &ads);
        root.InstallSystems();
        loop.AddLateFrameHook(100, [](float dt) { Platform::Tweens::Update(dt); });
    }

    void SetUp() override {
        Platform::Tweens::Reset();
        Platform::Localization::LoadLanguage("en");
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view text) {
            (type == Platform::Log::LogType::Log ? infos : logged).emplace_back(text);
        });
    }

    void TearDown() override {
        Platform::Tweens::Reset();
        Platform::Log::SetSinkForTests({});
    }

    Platform::Scene& GetScene() { return loop.GetScene(); }
    void Frame(double dt = 0.02) {
        clock.Advance(dt);
        loop.RunFrame();
    }
    // Frames of dt covering the time (rounded to whole frames).
    void Run(double seconds, double dt = 0.02) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
        }
    }
    bool Logged(const std::string& part) const {
        return std::any_of(logged.begin(), logged.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    bool Told(const std::string& part) const {
        return std::any_of(infos.begin(), infos.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> logged;
    std::vector<std::string> infos;
    Fakes::FakeAudioController audio;
    Fakes::FakeAdsService ads;
    Platform::ManualClock clock;
    // Goes after the loop and its scene, and before the fakes it installed.
    AppController root;
    Platform::MainLoop loop{clock};
};
