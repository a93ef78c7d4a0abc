/*
 * Runs a scene full of busy components under a hand-driven loop and checks that, once warmed up,
 * its frames and fixed steps make no heap allocation. The sanitizer calls OnMalloc on an
 * allocation, and OnMalloc adds to a plain counter while the counting flag is up. The test builds
 * its objects, runs three frames so that lists and routines settle, then raises the flag around a
 * hundred more. Without the address sanitizer the test is skipped.
 */
#include "SceneTestSupport.h"

#include "Platform/Scene/Routine.h"
#include "Platform/Scene/Wait.h"

#include <gtest/gtest.h>

#include <cstddef>

// Counts heap allocations through the address sanitizer's hooks, which the test build always has.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#define VELMORA_CAN_COUNT_ALLOCATIONS 1
#endif

namespace {

using Platform::Component;
using Platform::GameObject;
using Platform::Routine;

bool counting = false;
std::size_t allocations = 0;

// Runs inside the allocator, so it must not allocate itself; a flag and a counter are enough.
void OnMalloc(const volatile void*, std::size_t) {
    if (counting) {
        ++allocations;
    }
}
void OnFree(const volatile void*) {}

// A field-like component: works every step and every frame, and keeps a few routines going.
class Busy : public Component {
public:
    int updates = 0;
    int steps = 0;
    int wakeUps = 0;

protected:
    void Start() override {
        StartRoutine(Ticking());
        StartRoutine(EveryFrame());
        StartRoutine(EveryStep());
        StartRoutine(Polling());
    }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++steps; }

private:
    Routine Ticking() {
        const auto halfSecond = Platform::WaitSeconds(0.5);
        while (true) {
            co_await halfSecond;
            ++wakeUps;
        }
    }
    Routine EveryFrame() {
        while (true) {
            co_await Platform::WaitFrames(1);
            ++wakeUps;
        }
    }
    Routine EveryStep() {
        while (true) {
            co_await Platform::WaitFixedStep();
            ++wakeUps;
        }
    }
    Routine Polling() {
        const auto tenthUpdate = Platform::WaitUntil([this] { return updates % 10 == 0; });
        while (true) {
            // At the first await updates is still 0, and 0 % 10 == 0 holds, so the routine does
            // not pause here.
            co_await tenthUpdate;
            ++wakeUps;
            // Lets a frame pass before asking again: updates stays a multiple of ten until the
            // next Update, so without this wait the loop would spin forever.
            co_await Platform::WaitFrames(1);
        }
    }
};

TEST(SceneFrameAllocationTest, FramesAndStepsAllocateNothingOnceObjectsExist) {
#if !defined(VELMORA_CAN_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted only in the sanitizer build";
#else
    // Static, so that repeating the test in one process does not install the pair again and count
    // an allocation twice.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);

    SceneTest::SceneHarness h;
    int hookCalls = 0;
    h.loop.AddLateFrameHook(100, [&hookCalls](float) { ++hookCalls; });
    h.loop.AddLateFrameHook(1000, [&hookCalls](float) { ++hookCalls; });
    h.loop.AddFixedStepHook(0, [&hookCalls] { ++hookCalls; });
    std::vector<Busy*> busy;
    for (int i = 0; i < 20; ++i) {
        GameObject& parent = h.GetScene().CreateObject("Row" + std::to_string(i));
        busy.push_back(&parent.AddComponent<Busy>());
        GameObject& child = h.GetScene().CreateObject("Cell", &parent);
        busy.push_back(&child.AddComponent<Busy>());
        if (i % 4 == 0) {
            child.SetActive(false); // inactive components are passed over, also without allocating
        }
    }
    h.Frames(3, 0.05); // Start, first routine steps, lists at their size

    allocations = 0;
    counting = true;
    h.Frames(100, 0.05);
    // Lowered before the checks, which may allocate for their own messages.
    counting = false;

    EXPECT_EQ(allocations, 0U);
    EXPECT_GT(busy.front()->wakeUps, 100) << "the routines did run";
    // 103 * 0.05 = 5.15 s, and 5.15 / 0.02 = 257.5, so 257 whole steps have run.
    EXPECT_EQ(busy.front()->steps, 257); // 0.05 s frames: 2.5 steps a frame over 103 frames
    EXPECT_GT(hookCalls, 0);
#endif
}

} // namespace
