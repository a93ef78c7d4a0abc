#pragma once

#include "Platform/Log/Log.h"
#include "Platform/Tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Starts every tween test from an empty engine and collects what the engine logs.
class TweenFixture : public testing::Test {
protected:
    void SetUp() override {
        Platform::Tweens::Reset();
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view text) {
            if (type != Platform::Log::LogType::Log) {
                logged.emplace_back(text);
            }
        });
    }

    void TearDown() override {
        Platform::Tweens::Reset();
        Platform::Log::SetSinkForTests({});
    }

    // Runs the engine in equal steps, as the main loop does frame by frame.
    static void Run(float seconds, float step = 0.01f) {
        const int steps = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < steps; ++i) {
            Platform::Tweens::Update(step);
        }
    }

    // Warnings, errors and exceptions logged during the test.
    std::vector<std::string> logged;
};
