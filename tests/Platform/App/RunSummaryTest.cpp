#include "Platform/App/RunSummary.h"

#include <gtest/gtest.h>

namespace {

using Platform::JsonValue;

TEST(RunSummaryTest, MembersComeInRegistrationOrderWithTheValuesAtBuildTime) {
    Platform::RunSummary summary;
    int steps = 0;
    summary.Add("steps", [&steps] { return JsonValue::FromInt(steps); });
    summary.Add("gameTime", [] { return JsonValue::FromDouble(10.0); });
    summary.Add("level", [] { return JsonValue::FromInt(1); });
    // A later provider of the same member wins and keeps the first one's place.
    summary.Add("gameTime", [] { return JsonValue::FromDouble(2.5); });
    summary.Add("broken", nullptr);

    steps = 500;
    EXPECT_EQ(summary.Build().Write(), R"({"steps":500,"gameTime":2.5,"level":1,"broken":null})");
}

} // namespace
