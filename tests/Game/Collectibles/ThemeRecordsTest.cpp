/*
 * Checks the spark, trail and level themes as records read from resources or from JSON text. The
 * first tests load the authored data and compare it with the unlock tables of CollectionModel, so
 * a level cannot unlock an id that no theme has. The malformed cases then feed FromJson documents
 * with one broken theme each and expect that theme to be dropped while the document itself still
 * reads. The last tests cover the built-in fallback and the preview pictures. The log sink, the
 * resource root and the random state are shared by the whole process, so tests that replace the
 * first two put them back.
 */
#include "Game/Collectibles/CollectionModel.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/Collectibles/SparkTheme.h"
#include "Game/Collectibles/TrailTheme.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::Collectibles::CollectionModel;
using Game::Collectibles::SparkTheme;
using Game::Collectibles::TrailTheme;

// Captures the error and warning lines of a block.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so the capture has to stay where it was built and
    // must not be copied or moved while it is in use.
    LogCapture() {
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view line) {
            if (type != Platform::Log::LogType::Log) {
                Lines.emplace_back(line);
            }
        });
    }
    // Takes the sink away before Lines is destroyed; otherwise a later log line would be written
    // into a dead vector.
    ~LogCapture() { Platform::Log::SetSinkForTests(nullptr); }
    std::vector<std::string> Lines;
};

// Works for any record with a string Id. Repeated ids collapse in the set, so it serves for
// lookups and not for counting.
template <typename Theme> std::set<std::string> Ids(const std::vector<Theme>& themes) {
    std::set<std::string> ids;
    for (const Theme& theme : themes) {
        ids.insert(theme.Id);
    }
    return ids;
}

// The authored themes read without a complaint and hold the starting look and every look a level unlocks.
TEST(ThemeRecordsTest, AuthoredSparkAndTrailThemesLoadWithEveryUnlockableLook) {
    // Has to exist before the two loads, or their complaints would be missed.
    LogCapture log;
    const std::vector<SparkTheme> sparks = SparkTheme::Load();
    const std::vector<TrailTheme> trails = TrailTheme::Load();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();

    const std::set<std::string> sparkIds = Ids(sparks);
    const std::set<std::string> trailIds = Ids(trails);
    EXPECT_TRUE(sparkIds.contains("default"));
    EXPECT_TRUE(trailIds.contains("default"));
    for (const auto& [level, id] : CollectionModel::SparkThemeUnlocks()) {
        EXPECT_TRUE(sparkIds.contains(std::string(id))) << id << " unlocks at " << level;
    }
    for (const auto& [level, id] : CollectionModel::TrailThemeUnlocks()) {
        EXPECT_TRUE(trailIds.contains(std::string(id))) << id << " unlocks at " << level;
    }

    for (const SparkTheme& theme : sparks) {
        SCOPED_TRACE(theme.Id);
        // Field sprites exist for spark levels 0 to 5. The neighbours -1 and 6 must give nothing
        // instead of reading outside the list.
        EXPECT_EQ(theme.GetFieldSpriteForSparkLevel(-1), std::nullopt);
        EXPECT_EQ(theme.GetFieldSpriteForSparkLevel(6), std::nullopt);
        for (int level = 0; level < 6; ++level) {
            EXPECT_TRUE(theme.GetFieldSpriteForSparkLevel(level).has_value());
        }
    }
    for (const TrailTheme& theme : trails) {
        SCOPED_TRACE(theme.Id);
        EXPECT_EQ(theme.GetTrailViewForSparkLevel(-1), nullptr);
        // Level 0 has no trail although it is a valid spark level, so views are expected for
        // levels 1 to 5 only.
        EXPECT_EQ(theme.GetTrailViewForSparkLevel(0), nullptr);
        EXPECT_EQ(theme.GetTrailViewForSparkLevel(6), nullptr);
        for (int level = 1; level < 6; ++level) {
            const auto* view = theme.GetTrailViewForSparkLevel(level);
            // An assertion that stops the test, because the view is dereferenced right after it.
            ASSERT_NE(view, nullptr);
            EXPECT_GT(view->Width, 0.0f);
            EXPECT_GT(view->TimeSeconds, 0.0f);
        }
    }
}

TEST(ThemeRecordsTest, EveryLevelThemeALevelUnlocksIsAuthored) {
    const Game::Collectibles::LevelThemeDatabase database = Game::Collectibles::LevelThemeDatabase::Load();
    const std::vector<std::string> ids = database.AvailableLevelThemeModels();
    for (const auto& [level, id] : CollectionModel::LevelThemeUnlockLevels()) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), std::string(id)), ids.end()) << id << " unlocks at " << level;
    }
}

TEST(ThemeRecordsTest, MalformedSparkThemesAreLeftOut) {
    // Builds the JSON of one theme, using the same name list for uiTemplates and fieldSprites. A
    // count of 2 gives "s0","s1"; a badName takes the place of the first name and leaves the count
    // as it is, so a case fails for the name alone.
    auto theme = [](const std::string& id, const std::string& category, int count, const std::string& badName = "") {
        std::string names;
        for (int i = 0; i < count; ++i) {
            names += (i > 0 ? "," : "") + std::string("\"") +
                     (i == 0 && !badName.empty() ? badName : "s" + std::to_string(i)) + "\"";
        }
        return R"({"id": ")" + id + R"(", "category": ")" + category + R"(", "uiTemplates": [)" + names +
               R"(], "fieldSprites": [)" + names + "]}";
    };
    struct Case {
        const char* name;
        std::string theme;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"good", theme("neon", "Special", 6), true},
        {"five levels", theme("neon", "Default", 5), false},
        {"unknown category", theme("neon", "Rare", 6), false},
        {"path in a name", theme("neon", "Default", 6, "../../etc/passwd"), false},
        {"id with a slash", theme("a/b", "Default", 6), false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto themes = SparkTheme::FromJson(R"({"sparkThemes": [)" + c.theme + "]}");
        // A dropped theme still leaves a readable document: the result holds an empty list. An
        // empty optional is kept for a document without the sparkThemes list, as the "{}" at the
        // end shows.
        ASSERT_TRUE(themes.has_value());
        EXPECT_EQ(themes->size(), c.kept ? 1u : 0u);
    }
    // A repeated id keeps the first.
    const auto twice =
        SparkTheme::FromJson(R"({"sparkThemes": [)" + theme("x", "Default", 6) + "," + theme("x", "Special", 6) + "]}");
    ASSERT_EQ(twice->size(), 1u);
    // The two themes with id x differ only in category, so Default shows that the first one was
    // kept.
    EXPECT_EQ(twice->front().Category, Game::Collectibles::SparkThemeCategory::Default);
    EXPECT_FALSE(SparkTheme::FromJson("{}").has_value());
}

TEST(ThemeRecordsTest, MalformedTrailThemesAreLeftOut) {
    // A valid view that the cases repeat, so that each refused theme has a single defect.
    const std::string view =
        R"({"width": 0.1, "time": 0.3, "colors": {"colorKeys": [{"time": 0, "color": "#FFFFFF"}]}})";
    // Puts first, three valid views and fifth into one list. The last argument may hold several
    // views joined by commas: "null" with two views makes 1 + 3 + 2 = 6 entries, the accepted
    // length, and with one view makes 5.
    auto theme = [&](const std::string& first, const std::string& fifth) {
        return R"({"trailThemes": [{"id": "t", "trailViews": [)" + first + "," + view + "," + view + "," + view + "," +
               fifth + "]}]}";
    };
    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    // The first entry stands for spark level 0 and has to be null. The broken views are put at the
    // end of the list, so a reader that checked only the first ones would let them through.
    const std::vector<Case> cases = {
        {"good", theme("null", view + "," + view), true},
        {"a trail at level 0", theme(view, view + "," + view), false},
        {"five views", theme("null", view), false},
        {"zero width",
         theme("null", view + R"(, {"width": 0, "time": 0.3, "colors": {"colorKeys": [{"color": "#FFFFFF"}]}})"),
         false},
        {"no colours", theme("null", view + R"(, {"width": 0.1, "time": 0.3})"), false},
        {"bad colour",
         theme("null", view + R"(, {"width": 0.1, "time": 0.3, "colors": {"colorKeys": [{"color": "red"}]}})"), false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto themes = TrailTheme::FromJson(c.text);
        ASSERT_TRUE(themes.has_value());
        EXPECT_EQ(themes->size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // The JSON sets neither flag, so these are the values a theme gets when they are left
            // out.
            EXPECT_TRUE(themes->front().BoostOnDamage);
            EXPECT_FALSE(themes->front().IgnoreSparkColor);
        }
    }
}

TEST(ThemeRecordsTest, MissingResourcesFallBackToTheBuiltInDefault) {
    LogCapture log;
    Platform::Resources::SetRoot("/nonexistent-velmora-assets");
    const std::vector<SparkTheme> sparks = SparkTheme::Load();
    const std::vector<TrailTheme> trails = TrailTheme::Load();
    // The root is restored before the first assertion. A failing ASSERT leaves the test at once
    // and would otherwise keep the missing folder in place for the tests that follow.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    ASSERT_EQ(sparks.size(), 1u);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(sparks[0].Id, "default");
    EXPECT_EQ(trails[0].Id, "default");
    // The built-in themes have to cover the highest spark level too, not only carry the right id.
    EXPECT_TRUE(sparks[0].GetFieldSpriteForSparkLevel(5).has_value());
    EXPECT_NE(trails[0].GetTrailViewForSparkLevel(5), nullptr);
    EXPECT_EQ(log.Lines.size(), 2u);
}

TEST(ThemeRecordsTest, TrailPreviewsShowOneOfThreePictures) {
    // A fixed seed makes the 200 draws the same on each run, so the test cannot fail by chance.
    Platform::SharedRandom::InitState(7);
    TrailTheme theme;
    theme.Id = "fire";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(theme.TrailPreviewImage());
    }
    // Comparing the whole set shows two things at once: all three pictures come up, and no other
    // path does.
    EXPECT_EQ(seen, (std::set<std::string>{"Trails/fire/ball1", "Trails/fire/ball2", "Trails/fire/ball3"}));
}

} // namespace
