/*
 * Exercises the static list of render passes: callbacks run in the order they were added, each
 * starts on the main output, and a callback may change the list while it runs. The list outlives
 * the test, so it is reset at both ends.
 */
#include "Platform/Render/RenderPasses.h"

#include "Platform/Render/NullRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Platform::RenderPasses;

TEST(RenderPassesTest, PassesRunInOrderOnTheMainOutputAndMayRemoveThemselvesOrAddOthers) {
    RenderPasses::Reset();
    Platform::NullRenderer renderer(100, 100);
    const Platform::RenderTargetId target = renderer.CreateTarget(10, 10);
    std::string log;
    RenderPasses::PassId second = 0;
    RenderPasses::Add([&](Platform::Renderer& r) {
        log += "a";
        // Leaves its target set: the next pass still starts on the main output.
        r.SetTarget(target);
    });
    second = RenderPasses::Add([&](Platform::Renderer& r) {
        log += r.CurrentTarget() == Platform::Renderer::MainOutput ? "b" : "!";
        RenderPasses::Remove(second);
        RenderPasses::Add([&](Platform::Renderer&) { log += "c"; });
    });
    RenderPasses::RunAll(renderer);
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(renderer.CurrentTarget(), Platform::Renderer::MainOutput);
    RenderPasses::RunAll(renderer);
    // The second run adds "ac": the pass added during the first run waited for this one, and "b"
    // has removed itself.
    EXPECT_EQ(log, "abac");
    EXPECT_EQ(RenderPasses::Count(), 2U);
    RenderPasses::Reset();
    EXPECT_EQ(RenderPasses::Count(), 0U);
    EXPECT_EQ(RenderPasses::FieldPicture(), 0U);
}

} // namespace
