/*
 * Builds the list of level-theme models from JSON text and answers lookups by id and by category.
 * Load reads the resource and hands its text to FromJson, which runs each variant through
 * ParseTheme, and that in turn through ParseGradient and Validate. Faults are contained at the
 * smallest level that can be dropped: a bad key or entry costs its variant, and a model goes only
 * when its id or category is unusable or no variant is left. The constructors keep the list from
 * being empty, which the fallback in GetLevelThemeModel relies on.
 */
#include "Game/Collectibles/LevelThemeDatabase.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Text/Hex.h"

#include <cmath>
#include <limits>
#include <set>

namespace Game::Collectibles {

namespace {

using Model::LevelGeneration::LevelHitpointsDistributionType;
using Model::LevelGeneration::LevelPointDistributionType;
using Platform::JsonValue;
using Voronoi::LevelTriangulationType;

// The smallest obstacle-count base c of any non-special level: 7 for most layouts, 9 for ConcentricCircles.
constexpr float SmallestCountBase = 7.0f;
constexpr float SmallestConcentricCountBase = 9.0f;

// Three outcomes are kept apart: an absent member gives the fallback, a listed name its value, and
// anything else nullopt. A misspelt name is therefore reported instead of quietly becoming the
// default. The match is exact, including case.
template <typename Enum, std::size_t N>
std::optional<Enum> EnumByName(const JsonValue* value, const std::pair<std::string_view, Enum> (&names)[N],
                               Enum fallback) {
    if (value == nullptr) {
        return fallback;
    }
    const std::string* text = value->AsString();
    if (text == nullptr) {
        return std::nullopt;
    }
    for (const auto& [name, e] : names) {
        if (*text == name) {
            return e;
        }
    }
    return std::nullopt;
}

// The strings in this and the following tables are part of the file format. Renaming one makes
// variants that still use the old spelling fail to parse; the order of the rows doesn't matter.
constexpr std::pair<std::string_view, LevelTriangulationType> TriangulationNames[] = {
    {"Voronoi", LevelTriangulationType::Voronoi},
    {"ExperimentOne", LevelTriangulationType::ExperimentOne},
    {"RectangularSubdivisions", LevelTriangulationType::RectangularSubdivisions},
    {"TriangularSubdivisions", LevelTriangulationType::TriangularSubdivisions},
};
constexpr std::pair<std::string_view, LevelPointDistributionType> PointDistributionNames[] = {
    {"Random", LevelPointDistributionType::Random},
    {"GridEqualSpread", LevelPointDistributionType::GridEqualSpread},
    {"RectangularSubdivisions", LevelPointDistributionType::RectangularSubdivisions},
    {"TriangularSubdivisions", LevelPointDistributionType::TriangularSubdivisions},
    {"ConcentricCircles", LevelPointDistributionType::ConcentricCircles},
    {"LotsaSquares", LevelPointDistributionType::LotsaSquares},
};
constexpr std::pair<std::string_view, LevelHitpointsDistributionType> HitpointsDistributionNames[] = {
    {"Default", LevelHitpointsDistributionType::Default},
    {"Circular", LevelHitpointsDistributionType::Circular},
    {"ObstacleArea", LevelHitpointsDistributionType::ObstacleArea},
    {"DistanceToLine", LevelHitpointsDistributionType::DistanceToLine},
};
constexpr std::pair<std::string_view, ObstacleGradientPickType> GradientPickNames[] = {
    {"DefaultRandom", ObstacleGradientPickType::DefaultRandom},
    {"Alternating", ObstacleGradientPickType::Alternating},
};
// This table is applied to a whole model, so an unknown name here costs all of the model's
// variants and not just one.
constexpr std::pair<std::string_view, LevelThemeCategory> CategoryNames[] = {
    {"Default", LevelThemeCategory::Default},
    {"Special", LevelThemeCategory::Special},
    {"Invisible", LevelThemeCategory::Invisible},
};
constexpr std::pair<std::string_view, Gradient::Mode> GradientModeNames[] = {
    {"Blend", Gradient::Mode::Blend},
    {"Fixed", Gradient::Mode::Fixed},
};

// A float member; the fallback when absent, nullopt when present but not a finite number.
std::optional<float> FloatMember(const JsonValue& object, std::string_view name, float fallback) {
    const JsonValue* value = object.Find(name);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->IsNumber()) {
        return std::nullopt;
    }
    const std::optional<double> d = value->AsDouble();
    // The size test comes before the cast because converting a double beyond float's range is
    // undefined. 1e39 is finite as a double but is refused here.
    if (!d || !std::isfinite(*d) || std::fabs(*d) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(*d);
}

// "#RRGGBB" as channels in [0, 1].
std::optional<Platform::ColorF> ParseColor(const JsonValue* value) {
    const std::string* text = value != nullptr ? value->AsString() : nullptr;
    // Checking for exactly seven characters first keeps the digit indexes, which run from 1 to 6,
    // within the text.
    if (text == nullptr || text->size() != 7 || (*text)[0] != '#') {
        return std::nullopt;
    }
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = Platform::Text::HexDigit((*text)[static_cast<std::size_t>(1 + 2 * i)]);
        const int lo = Platform::Text::HexDigit((*text)[static_cast<std::size_t>(2 + 2 * i)]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // Two hex digits make a value from 0 to 255, so dividing by 255 reaches both ends exactly:
        // "00" gives 0 and "FF" gives 15*16+15 = 255, hence 1.
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Platform::ColorF{channels[0], channels[1], channels[2], 1.0f};
}

// Fills error on every failing path and leaves it untouched on success. ParseTheme passes the
// reason on unchanged, so each message has to make sense in the log without more context.
std::optional<Gradient> ParseGradient(const JsonValue* value, std::string& error) {
    if (value == nullptr || !value->IsObject()) {
        error = "an entry has no gradient object";
        return std::nullopt;
    }
    const std::optional<Gradient::Mode> mode =
        EnumByName(value->Find("mode"), GradientModeNames, Gradient::Mode::Blend);
    if (!mode) {
        error = "unknown gradient mode";
        return std::nullopt;
    }
    std::vector<Gradient::ColorKey> colorKeys;
    const JsonValue* colors = value->Find("colorKeys");
    if (colors == nullptr || !colors->IsArray() || colors->Items().empty()) {
        error = "a gradient needs at least one colour key";
        return std::nullopt;
    }
    for (const JsonValue& key : colors->Items()) {
        const std::optional<float> time = FloatMember(key, "time", 0.0f);
        const std::optional<Platform::ColorF> color = ParseColor(key.Find("color"));
        // FloatMember only promises a finite number, so the range of time is tested here. The
        // optionals are tested before they are dereferenced; keep that order.
        if (!key.IsObject() || !time || !color || *time < 0.0f || *time > 1.0f) {
            error = "a colour key needs a time in [0, 1] and a colour \"#RRGGBB\"";
            return std::nullopt;
        }
        colorKeys.push_back({*time, *color});
    }
    std::vector<Gradient::AlphaKey> alphaKeys;
    if (const JsonValue* alphas = value->Find("alphaKeys")) {
        if (!alphas->IsArray()) {
            error = "alphaKeys is not a list";
            return std::nullopt;
        }
        for (const JsonValue& key : alphas->Items()) {
            const std::optional<float> time = FloatMember(key, "time", 0.0f);
            const std::optional<float> alpha = FloatMember(key, "alpha", 1.0f);
            // Missing members have already become time 0 and alpha 1, so an empty object is a
            // valid key that is opaque at the start.
            if (!key.IsObject() || !time || !alpha || *time < 0.0f || *time > 1.0f || *alpha < 0.0f || *alpha > 1.0f) {
                error = "an alpha key needs a time and an alpha in [0, 1]";
                return std::nullopt;
            }
            alphaKeys.push_back({*time, *alpha});
        }
    }
    return Gradient(std::move(colorKeys), std::move(alphaKeys), *mode);
}

// Collects the authored fields in a Definition, builds the theme and lets Validate judge it as a
// whole. Checks on a single member's form are made here; rules that compare fields with each other
// belong in Validate.
std::optional<LevelTheme> ParseTheme(const JsonValue& value, std::string& error) {
    if (!value.IsObject()) {
        error = "not an object";
        return std::nullopt;
    }
    LevelTheme::Definition d;
    if (const JsonValue* title = value.Find("title")) {
        if (title->AsString() == nullptr) {
            error = "title is not a text";
            return std::nullopt;
        }
        d.Title = *title->AsString();
    }
    // A missing entries member, or one that is not a list, is passed over here. The theme then has
    // no entries and Validate refuses it with "no gradient entry".
    if (const JsonValue* entries = value.Find("entries"); entries != nullptr && entries->IsArray()) {
        for (const JsonValue& entry : entries->Items()) {
            const JsonValue* weight = entry.Find("weight");
            // An absent weight counts as 1, while a present one must fit a 32-bit integer. The
            // sign is not looked at here; Validate refuses negative weights.
            const std::optional<int32_t> w = weight != nullptr ? weight->AsInt32() : std::optional<int32_t>(1);
            if (!w) {
                error = "an entry's weight is not a whole number";
                return std::nullopt;
            }
            std::optional<Gradient> gradient = ParseGradient(entry.Find("gradient"), error);
            if (!gradient) {
                return std::nullopt;
            }
            d.Entries.emplace_back(*w, std::move(*gradient));
        }
    }
    const std::optional<float> spreadMin = FloatMember(value, "randomHitpointSpreadMin", 0.0f);
    const std::optional<float> spreadMax = FloatMember(value, "randomHitpointSpreadMax", 0.0f);
    const std::optional<float> hole = FloatMember(value, "chanceToBeHole", 0.0f);
    const std::optional<float> factor = FloatMember(value, "numObstaclesFactor", 1.0f);
    // All four numbers are read before the test, so the message can't tell which one was at fault.
    if (!spreadMin || !spreadMax || !hole || !factor) {
        error = "a number member is not a finite number";
        return std::nullopt;
    }
    d.RandomHitpointSpreadMin = *spreadMin;
    d.RandomHitpointSpreadMax = *spreadMax;
    d.ChanceToBeHole = *hole;
    d.NumObstaclesFactor = *factor;
    const auto triangulation =
        EnumByName(value.Find("triangulationType"), TriangulationNames, LevelTriangulationType::Voronoi);
    const auto layout =
        EnumByName(value.Find("pointDistributionType"), PointDistributionNames, LevelPointDistributionType::Random);
    const auto hitpoints = EnumByName(value.Find("hitpointsDistributionType"), HitpointsDistributionNames,
                                      LevelHitpointsDistributionType::Default);
    const auto pick =
        EnumByName(value.Find("obstacleGradientPickType"), GradientPickNames, ObstacleGradientPickType::DefaultRandom);
    // These optionals are empty only for a name that is present but unknown, since an absent
    // member has taken its default.
    if (!triangulation || !layout || !hitpoints || !pick) {
        error = "unknown triangulation, layout, hit-point distribution or gradient pick name";
        return std::nullopt;
    }
    d.TriangulationType = *triangulation;
    d.PointDistributionType = *layout;
    d.HitpointsDistributionType = *hitpoints;
    d.ObstacleGradientPickType = *pick;
    LevelTheme theme(std::move(d));
    // An empty string from Validate means the theme passed, so error doubles as the result and is
    // left empty on success.
    error = LevelThemeDatabase::Validate(theme);
    if (!error.empty()) {
        return std::nullopt;
    }
    return theme;
}

// Built in code so that a theme exists even with no readable resource. It doesn't pass through
// Validate, so a change here must keep to those rules by hand. As it stands it has one entry of
// weight 1 and the default factor 1, layout and polygon builder, and having no alpha keys makes it
// opaque.
LevelTheme PlainTheme() {
    LevelTheme::Definition d;
    d.Title = "Plain";
    d.Entries.emplace_back(1, Gradient({{0.0f, Platform::ColorF{0.25f, 0.27f, 0.32f, 1.0f}},
                                        {1.0f, Platform::ColorF{0.55f, 0.62f, 0.75f, 1.0f}}},
                                       {}));
    return LevelTheme(std::move(d));
}

} // namespace

LevelThemeDatabase::LevelThemeDatabase() {
    _database.emplace_back("default", LevelThemeModel(LevelThemeCategory::Default, {PlainTheme()}));
}

LevelThemeDatabase::LevelThemeDatabase(std::vector<LevelThemeDatabaseEntry> database) : _database(std::move(database)) {
    // An empty list is replaced by the built-in database, because GetLevelThemeModel calls
    // front(), which is undefined on an empty vector. The entries themselves are taken as given:
    // ids and themes are not checked here.
    if (_database.empty()) {
        *this = LevelThemeDatabase();
    }
}

// Stops at the first broken rule and returns its reason. The text ends up in the log after the
// model id and variant number.
std::string LevelThemeDatabase::Validate(const LevelTheme& theme) {
    if (theme.Entries().empty()) {
        return "no gradient entry";
    }
    for (const WeightedColorThemeEntry& entry : theme.Entries()) {
        // Zero is allowed: such an entry is skipped by the weighted pick, and if all weights are 0
        // the first entry is used.
        if (entry.Weight() < 0) {
            return "a negative gradient weight";
        }
    }
    if (!std::isfinite(theme.RandomHitpointSpreadMin()) || !std::isfinite(theme.RandomHitpointSpreadMax())) {
        return "a spread bound is not finite";
    }
    // LotsaSquares sets its own count of at least 4.
    if (theme.PointDistributionType() != LevelPointDistributionType::LotsaSquares) {
        const float base = theme.PointDistributionType() == LevelPointDistributionType::ConcentricCircles
                               ? SmallestConcentricCountBase
                               : SmallestCountBase;
        // The smallest base is the worst case, so passing here covers larger ones. A factor of
        // 0.25 gives 9*0.25 = 2.25 and passes for ConcentricCircles, but 7*0.25 = 1.75 fails for
        // other layouts. Written as a negated >=, the test also refuses a NaN factor.
        if (!(theme.NumObstaclesFactor() * base >= 2.0f)) {
            return "numObstaclesFactor gives fewer than 2 obstacles on some levels";
        }
    }
    // The rule runs one way only: the RectangularSubdivisions layout may be combined with another
    // polygon builder, but this builder accepts no other layout. The triangular check below works
    // the same way.
    if (theme.TriangulationType() == LevelTriangulationType::RectangularSubdivisions &&
        theme.PointDistributionType() != LevelPointDistributionType::RectangularSubdivisions) {
        return "RectangularSubdivisions polygons need the RectangularSubdivisions layout";
    }
    if (theme.TriangulationType() == LevelTriangulationType::TriangularSubdivisions &&
        theme.PointDistributionType() != LevelPointDistributionType::TriangularSubdivisions) {
        return "TriangularSubdivisions polygons need the TriangularSubdivisions layout";
    }
    return {};
}

// Only faults that leave no database at all reach error. Models and variants that are dropped
// along the way are logged, and the call can still succeed without them.
std::optional<LevelThemeDatabase> LevelThemeDatabase::FromJson(std::string_view text, std::string* error) {
    // Callers may pass no error pointer, so every failing return goes through this helper, which
    // checks for null before writing.
    auto fail = [&](std::string reason) -> std::optional<LevelThemeDatabase> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<JsonValue> root = JsonValue::Parse(text, &parseError);
    if (!root) {
        return fail("level-theme database is no JSON: " + parseError);
    }
    const JsonValue* models = root->Find("levelThemeModels");
    if (models == nullptr || !models->IsArray()) {
        return fail("level-theme database has no levelThemeModels list");
    }
    std::vector<LevelThemeDatabaseEntry> entries;
    std::set<std::string, std::less<>> seen;
    for (const JsonValue& model : models->Items()) {
        const JsonValue* idValue = model.Find("id");
        const std::string* id = idValue != nullptr ? idValue->AsString() : nullptr;
        if (id == nullptr || id->empty()) {
            Platform::Log::Error("Level-theme model without an id left out");
            continue;
        }
        // The id is compared only with models already accepted, so the first usable model keeps
        // it.
        if (seen.contains(*id)) {
            Platform::Log::Error("Level-theme model id " + *id + " appears twice; the later one is left out");
            continue;
        }
        // An absent category means Default. The check comes before the variants are parsed, so a
        // model with an unknown category logs one error and none about its variants.
        const auto category = EnumByName(model.Find("category"), CategoryNames, LevelThemeCategory::Default);
        if (!category) {
            Platform::Log::Error("Level-theme model " + *id + " has an unknown category; left out");
            continue;
        }
        std::vector<LevelTheme> themes;
        if (const JsonValue* variants = model.Find("levelThemes"); variants != nullptr && variants->IsArray()) {
            // k is the position in the authored list and appears in the log. Dropped variants
            // leave no gap in themes: if variant 0 is refused, authored variant 1 becomes the
            // model's first.
            for (std::size_t k = 0; k < variants->Items().size(); ++k) {
                std::string reason;
                std::optional<LevelTheme> theme = ParseTheme(variants->Items()[k], reason);
                if (!theme) {
                    Platform::Log::Error("Level theme " + *id + " variant " + std::to_string(k) + ": " + reason +
                                         "; left out");
                    continue;
                }
                themes.push_back(std::move(*theme));
            }
        }
        // Also catches a model whose levelThemes is missing or is not a list, since the block
        // above is then skipped.
        if (themes.empty()) {
            Platform::Log::Error("Level-theme model " + *id + " has no usable variant; left out");
            continue;
        }
        // The id is recorded only once the model is known to be usable. If a first "ice" has no
        // good variant, a second "ice" further down can still be taken.
        seen.insert(*id);
        entries.emplace_back(*id, LevelThemeModel(*category, std::move(themes)));
    }
    // Without this check the constructor would swap in the built-in theme unnoticed and the caller
    // would never learn that the text held nothing usable.
    if (entries.empty()) {
        return fail("level-theme database has no usable model");
    }
    return LevelThemeDatabase(std::move(entries));
}

// Always returns a playable database. The two failures, an unreadable resource and unusable text,
// are logged separately so that the log shows which one happened.
LevelThemeDatabase LevelThemeDatabase::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourceName);
    if (!text) {
        Platform::Log::Error("Level-theme database " + std::string(ResourceName) +
                             " could not be read; playing the built-in theme");
        return LevelThemeDatabase();
    }
    std::string error;
    std::optional<LevelThemeDatabase> database = FromJson(*text, &error);
    if (!database) {
        Platform::Log::Error(error + "; playing the built-in theme");
        return LevelThemeDatabase();
    }
    return std::move(*database);
}

// The order is kept because it is the play order, which the search for the next allowed model
// steps through.
std::vector<std::string> LevelThemeDatabase::AvailableLevelThemeModels() const {
    std::vector<std::string> ids;
    ids.reserve(_database.size());
    for (const LevelThemeDatabaseEntry& entry : _database) {
        ids.push_back(entry.Id());
    }
    return ids;
}

// Scans from the front and compares ids exactly, so a differently cased id counts as unknown.
const LevelThemeModel& LevelThemeDatabase::GetLevelThemeModel(std::string_view id) const {
    for (const LevelThemeDatabaseEntry& entry : _database) {
        if (entry.Id() == id) {
            return entry.LevelThemeModel();
        }
    }
    Platform::Log::Warning("Unknown LevelThemeModel with id=" + std::string(id) + ", falling back to default.");
    // The fallback is whichever model comes first, not the one whose id is "default". Moving
    // another model to the top of the authored list therefore changes what unknown ids play.
    return _database.front().LevelThemeModel();
}

// Gives an empty list when no model has the category. Unlike a lookup by id, there is no fallback
// and no warning.
std::vector<std::string> LevelThemeDatabase::GetAvailableLevelThemeModels(LevelThemeCategory category) const {
    std::vector<std::string> ids;
    for (const LevelThemeDatabaseEntry& entry : _database) {
        if (entry.LevelThemeModel().Category() == category) {
            ids.push_back(entry.Id());
        }
    }
    return ids;
}

} // namespace Game::Collectibles
