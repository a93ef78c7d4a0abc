/*
 * Checks how the level theme database is read from JSON, validated and queried. Small JSON texts
 * are put together by helpers, parsed with FromJson, and the surviving models are compared
 * together with the captured log lines. Faults are contained at the smallest level: a bad variant
 * is dropped from its model, a bad model from the database, and parsing fails when no model is
 * left. Load reads the resource file instead and falls back to a built-in default, so it returns a
 * database in either case.
 */
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using Game::Collectibles::LevelTheme;
using Game::Collectibles::LevelThemeCategory;
using Game::Collectibles::LevelThemeDatabase;
using Game::Collectibles::ObstacleGradientPickType;
using Game::Voronoi::LevelTriangulationType;
using Model::LevelGeneration::LevelHitpointsDistributionType;
using Model::LevelGeneration::LevelPointDistributionType;

namespace {

// Captures the log for one test.
class LevelThemeDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        // Anything that is not a warning lands in errors, so the checks for an empty error list
        // would also fail on a plain information line.
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view line) {
            (type == Platform::Log::LogType::Warning ? warnings : errors).emplace_back(line);
        });
    }
    // The sink captures this, and the fixture is destroyed after the test; a line logged later
    // would otherwise write into dead vectors.
    void TearDown() override { Platform::Log::SetSinkForTests(nullptr); }

    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// Names no layout, triangulation or obstacle factor, so the defaults for these have to pass
// validation too.
constexpr const char* GoodVariant = R"({"title": "good", "entries": [{"weight": 1, "gradient":
    {"colorKeys": [{"time": 0, "color": "#000000"}, {"time": 1, "color": "#FF8000"}]}}]})";

// The argument is pasted in as raw JSON: several models need commas between them, and an empty
// argument gives an empty list.
std::string Database(const std::string& models) {
    return R"({"levelThemeModels": [)" + models + "]}";
}

// Ids and categories are inserted without escaping, so they must not contain quotes or
// backslashes. The variants are raw JSON, separated by commas.
std::string Model(const std::string& id, const std::string& category, const std::string& variants) {
    return R"({"id": ")" + id + R"(", "category": ")" + category + R"(", "levelThemes": [)" + variants + "]}";
}

TEST_F(LevelThemeDatabaseTest, QueriesFollowDatabaseOrderAndFallBackToTheFirstEntry) {
    const auto db = LevelThemeDatabase::FromJson(
        Database(Model("default", "Default", GoodVariant) + "," + Model("gold", "Special", GoodVariant) + "," +
                 Model("ghost", "Invisible", GoodVariant) + "," + Model("silver", "Special", GoodVariant)));
    ASSERT_TRUE(db.has_value());
    EXPECT_EQ(db->AvailableLevelThemeModels(), (std::vector<std::string>{"default", "gold", "ghost", "silver"}));
    EXPECT_EQ(db->GetAvailableLevelThemeModels(LevelThemeCategory::Special),
              (std::vector<std::string>{"gold", "silver"}));
    EXPECT_EQ(db->GetAvailableLevelThemeModels(LevelThemeCategory::Invisible), (std::vector<std::string>{"ghost"}));

    // Addresses are compared to show that a lookup returns the stored entry itself and not an
    // equal one.
    EXPECT_EQ(&db->GetLevelThemeModel("silver"), &db->Entries()[3].LevelThemeModel());
    EXPECT_TRUE(warnings.empty());
    // An unknown id gives the first entry, whatever its name, and leaves one warning behind; the
    // known id before it left none.
    EXPECT_EQ(&db->GetLevelThemeModel("bronze"), &db->Entries()[0].LevelThemeModel());
    EXPECT_EQ(warnings, (std::vector<std::string>{"Unknown LevelThemeModel with id=bronze, falling back to default."}));
}

TEST_F(LevelThemeDatabaseTest, BadVariantsAreLeftOutWithAnError) {
    struct Case {
        const char* name;
        std::string variant;
    };
    // A valid piece shared by the later cases, so that the key added after it is the one fault in
    // the variant.
    const std::string entries =
        R"("entries": [{"weight": 1, "gradient": {"colorKeys": [{"time": 0, "color": "#102030"}]}}])";
    // The obstacle case lies just under its limit: 0.28 x 7 = 1.96 rounds down to 1, while 0.29
    // gives 2 and is accepted. A rectangular or triangular triangulation is refused unless the
    // point distribution matches it.
    const Case cases[] = {
        {"no entries", R"({"title": "x"})"},
        {"negative weight",
         R"({"entries": [{"weight": -1, "gradient": {"colorKeys": [{"time": 0, "color": "#102030"}]}}]})"},
        {"bad colour", R"({"entries": [{"weight": 1, "gradient": {"colorKeys": [{"time": 0, "color": "red"}]}}]})"},
        {"key time outside [0, 1]",
         R"({"entries": [{"weight": 1, "gradient": {"colorKeys": [{"time": 2, "color": "#102030"}]}}]})"},
        {"too few obstacles", "{" + entries + R"(, "numObstaclesFactor": 0.28})"},
        {"too few rings",
         "{" + entries + R"(, "numObstaclesFactor": 0.2, "pointDistributionType": "ConcentricCircles"})"},
        {"rectangles without their layout", "{" + entries + R"(, "triangulationType": "RectangularSubdivisions"})"},
        {"triangles without their layout",
         "{" + entries + R"(, "triangulationType": "TriangularSubdivisions", "pointDistributionType": "Random"})"},
        {"unknown layout name", "{" + entries + R"(, "pointDistributionType": "Spiral"})"},
        {"spread is text", "{" + entries + R"(, "randomHitpointSpreadMax": "lots"})"},
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole loop, so errors of the previous case would spoil the
        // count below.
        errors.clear();
        // The bad variant comes first and a good one follows, so the model survives with one style
        // and the error has to name index 0.
        const auto db =
            LevelThemeDatabase::FromJson(Database(Model("default", "Default", c.variant + "," + GoodVariant)));
        ASSERT_TRUE(db.has_value()) << c.name;
        const auto& themes = db->GetLevelThemeModel("default").LevelThemes();
        ASSERT_EQ(themes.size(), 1u) << c.name;
        EXPECT_EQ(themes[0].Title(), "good") << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("variant 0"), std::string::npos) << errors[0];
    }
}

// The accepted side of the limits. A weight of 0 passes where -1 does not, and LotsaSquares is
// free of the obstacle minimum, since 0.01 would round down to 0. A rectangular point distribution
// may also stand without the matching triangulation, though the reverse is refused.
TEST_F(LevelThemeDatabaseTest, SoundLimitsAreAccepted) {
    const std::string entries =
        R"("entries": [{"weight": 0, "gradient": {"colorKeys": [{"time": 0, "color": "#102030"}]}}])";
    const std::string variants = "{" + entries + R"(, "numObstaclesFactor": 0.29})" + // floor(0.29 x 7) = 2
                                 ",{" + entries +
                                 R"(, "numObstaclesFactor": 0.01, "pointDistributionType": "LotsaSquares"})" + ",{" +
                                 entries + R"(, "pointDistributionType": "RectangularSubdivisions"})";
    const auto db = LevelThemeDatabase::FromJson(Database(Model("default", "Default", variants)));
    ASSERT_TRUE(db.has_value());
    EXPECT_EQ(db->GetLevelThemeModel("default").LevelThemes().size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LevelThemeDatabaseTest, ModelsWithoutUsableVariantsOrWithRepeatedIdsAreLeftOut) {
    const auto db = LevelThemeDatabase::FromJson(
        Database(Model("broken", "Default", R"({"title": "x"})") + "," + Model("default", "Default", GoodVariant) +
                 "," + Model("default", "Special", GoodVariant) + "," + Model("odd", "Sideways", GoodVariant)));
    ASSERT_TRUE(db.has_value());
    EXPECT_EQ(db->AvailableLevelThemeModels(), (std::vector<std::string>{"default"}));
    // One error for the bad variant in "broken", then one for each rejected model: "broken" with
    // no variant left, the repeated "default" and the unknown category of "odd".
    EXPECT_EQ(errors.size(), 4u);
}

TEST_F(LevelThemeDatabaseTest, TextWithoutAnyUsableModelIsNoDatabase) {
    // The faults go from the outside in: a root that is no object, a list that is a number, a list
    // without models, and a model whose single variant is unusable.
    const std::string cases[] = {"", "[1, 2]", "{\"levelThemeModels\": 3}", Database(""),
                                 Database(Model("default", "Default", R"({"title": "x"})"))};
    for (const std::string& text : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(LevelThemeDatabase::FromJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(LevelThemeDatabaseTest, UnreadableResourceMeansTheBuiltInDefault) {
    // The root is shared by the whole process, so it is remembered here and put back right after
    // loading, before any check can end the test early.
    const std::filesystem::path root = Platform::Resources::Root();
    Platform::Resources::SetRoot("/nonexistent-velmora-assets");
    const LevelThemeDatabase db = LevelThemeDatabase::Load();
    Platform::Resources::SetRoot(root);
    EXPECT_EQ(db.AvailableLevelThemeModels(), (std::vector<std::string>{"default"}));
    // The built-in theme has to meet the same rules as themes read from JSON. Using at(0) turns a
    // model without styles into an exception instead of undefined behaviour.
    EXPECT_EQ(LevelThemeDatabase::Validate(db.GetLevelThemeModel("default").LevelThemes().at(0)), "");
    EXPECT_FALSE(errors.empty());
}

// The authored database: every id the game asks for, "default" first, every layout rule in use, nothing left out.
TEST_F(LevelThemeDatabaseTest, AuthoredDatabaseHoldsEveryRequiredModelAndRule) {
    const std::filesystem::path root = Platform::Resources::Root();
    // The path comes from a macro that the build has to define; it points this test at the real
    // assets.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    const LevelThemeDatabase db = LevelThemeDatabase::Load();
    Platform::Resources::SetRoot(root);
    // The message is evaluated on failure alone, when the list has at least one line, so front()
    // is not called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();

    const std::vector<std::string> ids = db.AvailableLevelThemeModels();
    // Fatal on failure, because front() below needs an element.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "default");
    const char* required[] = {"default",          "unlock75",          "unlock150",      "unlock200",
                              "unlock250",        "unlock300",         "unlock350",      "unlock400",
                              "unlock450",        "unlock500",         "unlock1000",     "eventIntro",
                              "eventEarly",       "eventLotsaSquares", "eventMid2",      "eventIntroReward",
                              "eventEarlyReward", "eventLotsaReward",  "eventMid2Reward"};
    for (const char* id : required) {
        // Looked up by exact spelling, so renaming a model in the assets fails here with the
        // missing id as the message.
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    }

    // Enum values are gathered as numbers across all styles, whichever model they belong to; the
    // sets drop duplicates and keep them sorted.
    std::set<int> layouts, triangulations, hitpoints, picks, categories;
    for (const auto& entry : db.Entries()) {
        categories.insert(static_cast<int>(entry.LevelThemeModel().Category()));
        for (const LevelTheme& theme : entry.LevelThemeModel().LevelThemes()) {
            layouts.insert(static_cast<int>(theme.PointDistributionType()));
            triangulations.insert(static_cast<int>(theme.TriangulationType()));
            hitpoints.insert(static_cast<int>(theme.HitpointsDistributionType()));
            picks.insert(static_cast<int>(theme.ObstacleGradientPickType()));
        }
    }
    // The sets must match exactly. A kind that no authored style uses any more fails the check,
    // and so does a newly used value until it is added here.
    EXPECT_EQ(layouts, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(triangulations, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(hitpoints, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(picks, (std::set<int>{0, 1}));
    EXPECT_EQ(categories, (std::set<int>{0, 1, 2}));
}

} // namespace
