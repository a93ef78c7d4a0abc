/*
 * Checks the visual models that dress the live events. The authored ones must load without
 * complaints and with exactly the expected ids, and Find must fall back to the default model for
 * an id it does not know. FromJson is then given one good text and several with a single defect
 * each, and reports a refusal through an empty result and an error text.
 */
#include "Game/Events/EventStateVisualModel.h"
#include "Platform/Log/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Game::Events::EventStateVisualModel;

TEST(EventStateVisualModelTest, TheAuthoredModelsLoadWithTheDefault) {
    std::vector<std::string> complaints;
    Platform::Log::SetSinkForTests([&](Platform::Log::LogType type, std::string_view line) {
        if (type != Platform::Log::LogType::Log) {
            complaints.emplace_back(line);
        }
    });
    const std::vector<EventStateVisualModel> models = EventStateVisualModel::LoadAll();
    // The sink writes to a local vector by reference, so it is removed as soon as loading is done.
    Platform::Log::SetSinkForTests(nullptr);
    EXPECT_TRUE(complaints.empty()) << complaints.front();

    std::set<std::string> ids;
    for (const EventStateVisualModel& model : models) {
        ids.insert(model.EventConfigId);
        EXPECT_FALSE(model.EventIcon.empty());
        EXPECT_FALSE(model.EventIconParticleGradient.ColorKeys().empty());
    }
    // The exact set is compared, so adding or renaming a model means changing this line as well.
    EXPECT_EQ(ids, (std::set<std::string>{"default", "early", "intro_01", "lotsa", "mid2"}));
    EXPECT_EQ(EventStateVisualModel::Find(models, "lotsa")->EventConfigId, "lotsa");
    // An event without a model of its own is dressed by the default.
    EXPECT_EQ(EventStateVisualModel::Find(models, "unknown_event")->EventConfigId, "default");
    EXPECT_FALSE(EventStateVisualModel::Find(models, "default")->OverrideUiTheme.has_value());
}

TEST(EventStateVisualModelTest, ModelsWithBadNamesOrColoursAreRefused) {
    // The valid gradient shared by the cases, so that only the one named "no gradient" fails for
    // lack of it.
    const std::string gradient = R"("eventIconParticleGradient": {"colorKeys": [{"time": 0, "color": "#102030"}]})";
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The theme override may be left out, as the default model does, but when it is present it
    // must be a string: the number 5 refuses the whole model and is not just ignored.
    const std::vector<Case> cases = {
        {"good", R"({"eventConfigId": "e1", "eventIcon": "icon", )" + gradient + R"(, "overrideUiTheme": "dark"})",
         true},
        {"path as icon", R"({"eventConfigId": "e1", "eventIcon": "../icon", )" + gradient + "}", false},
        {"no id", R"({"eventIcon": "icon", )" + gradient + "}", false},
        {"no gradient", R"({"eventConfigId": "e1", "eventIcon": "icon"})", false},
        {"theme not a name",
         R"({"eventConfigId": "e1", "eventIcon": "icon", )" + gradient + R"(, "overrideUiTheme": 5})", false},
        {"no object", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto model = EventStateVisualModel::FromJson(c.text, &error);
        EXPECT_EQ(model.has_value(), c.valid) << error;
        if (model) {
            EXPECT_EQ(model->OverrideUiTheme, std::optional<std::string>("dark"));
            // With a single key the colour is the same at any time, so 0.5 gives the key's own
            // green: 0x20 is 32, and 32 / 255 is about 0.125.
            EXPECT_FLOAT_EQ(model->EventIconParticleGradient.Evaluate(0.5f).g, 0x20 / 255.0f);
        }
    }
}

} // namespace
