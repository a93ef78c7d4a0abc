#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace SceneTest {

// Lifecycle events in the order they arrived, as "name.Event".
using EventLog = std::vector<std::string>;

// Writes every lifecycle callback into a shared log; optional actions let a case act from inside a callback.
class Recorder : public Platform::Component {
public:
    Recorder(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}

    std::function<void()> onUpdate;
    std::function<void()> onFixedUpdate;
    std::function<void()> onStart;
    std::function<void()> onDisable;
    std::function<void()> onDestroy;
    bool logUpdates = true;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) {
            onStart();
        }
    }
    void Update() override {
        if (logUpdates) {
            Note("Update");
        }
        if (onUpdate) {
            onUpdate();
        }
    }
    void FixedUpdate() override {
        if (logUpdates) {
            Note("FixedUpdate");
        }
        if (onFixedUpdate) {
            onFixedUpdate();
        }
    }
    void OnDisable() override {
        Note("OnDisable");
        if (onDisable) {
            onDisable();
        }
    }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) {
            onDestroy();
        }
    }

private:
    void Note(const char* event) { log_.push_back(name_ + "." + event); }

    EventLog& log_;
    std::string name_;
};

// A manual clock and a loop on it; Frame(dt) moves the clock and runs one frame.
struct SceneHarness {
    Platform::Scene& GetScene() { return loop.GetScene(); }

    void Frame(double dt) {
        clock.Advance(dt);
        loop.RunFrame();
    }
    // One frame of exactly one fixed step.
    void Step() { Frame(Platform::MainLoop::FixedStep); }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; ++i) {
            Frame(dt);
        }
    }
    Recorder& AddRecorder(Platform::GameObject& object, const std::string& name) {
        return object.AddComponent<Recorder>(log, name);
    }

    EventLog log; // first: the loop's teardown still writes into it
    Platform::ManualClock clock;
    Platform::MainLoop loop{clock};
};

class SceneFixture : public testing::Test, public SceneHarness {};

} // namespace SceneTest
