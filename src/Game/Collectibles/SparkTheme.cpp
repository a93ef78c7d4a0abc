/*
 * Reads the authored spark themes and keeps those that are complete, so that a kept theme can be
 * indexed by merge level. Load reads the resource, FromJson checks each theme with NamesPerLevel
 * and ThemeNames, and BuiltInDefault fills in when the text is unusable or has no default theme.
 * The list Load returns therefore always contains the default id.
 */
#include "Game/Collectibles/SparkTheme.h"

#include "Game/Collectibles/ThemeNames.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <algorithm>
#include <set>

namespace Game::Collectibles {

namespace {

// Exactly one resource name per merge level; nullopt otherwise.
std::optional<std::vector<std::string>> NamesPerLevel(const Platform::JsonValue* list) {
    // The index of a name is its merge level, so one bad name rejects the whole list; skipping it
    // would shift the later names to wrong levels.
    if (list == nullptr || !list->IsArray() || list->Items().size() != SparkTheme::NumMergeLevels) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const Platform::JsonValue& item : list->Items()) {
        const std::string* name = item.AsString();
        if (name == nullptr || !ThemeNames::IsResourceName(*name)) {
            return std::nullopt;
        }
        names.push_back(*name);
    }
    return names;
}

} // namespace

std::optional<std::string> SparkTheme::GetFieldSpriteForSparkLevel(int level) const {
    // Checks the list's real size, since a theme not made by FromJson or BuiltInDefault may hold
    // fewer names.
    if (level < 0 || static_cast<std::size_t>(level) >= FieldSprites.size()) {
        return std::nullopt;
    }
    return FieldSprites[static_cast<std::size_t>(level)];
}

SparkTheme SparkTheme::BuiltInDefault() {
    SparkTheme theme;
    theme.Id = std::string(DefaultId);
    for (int level = 0; level < NumMergeLevels; ++level) {
        theme.UITemplates.push_back("spark_ui_default_" + std::to_string(level));
        // SparkSprite reads "spark_default_2" as a circle in the colour of level 2, because
        // "default" is not a shape it knows.
        theme.FieldSprites.push_back("spark_default_" + std::to_string(level));
    }
    return theme;
}

std::optional<std::vector<SparkTheme>> SparkTheme::FromJson(std::string_view text, std::string* error) {
    std::string parseError;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::Parse(text, &parseError);
    // Null both for a failed parse and for an absent list; root then decides which reason is
    // reported.
    const Platform::JsonValue* list = root ? root->Find("sparkThemes") : nullptr;
    if (list == nullptr || !list->IsArray()) {
        if (error != nullptr) {
            *error = root ? "spark themes have no sparkThemes list" : "spark themes are no JSON: " + parseError;
        }
        return std::nullopt;
    }
    std::vector<SparkTheme> themes;
    std::set<std::string, std::less<>> seen;
    for (const Platform::JsonValue& item : list->Items()) {
        const std::optional<std::string> id = ThemeNames::StringMember(item, "id");
        if (!id || !ThemeNames::IsResourceName(*id) || seen.contains(*id)) {
            Platform::Log::Error("Spark theme with a missing, malformed or repeated id left out");
            continue;
        }
        const std::optional<int> category = ThemeNames::ParseCategory(item.Find("category"));
        std::optional<std::vector<std::string>> templates = NamesPerLevel(item.Find("uiTemplates"));
        std::optional<std::vector<std::string>> sprites = NamesPerLevel(item.Find("fieldSprites"));
        if (!category || !templates || !sprites) {
            Platform::Log::Error("Spark theme " + *id +
                                 " needs a known category and six uiTemplates and fieldSprites names; left out");
            continue;
        }
        // Only accepted themes reserve their id, so a usable theme may follow a rejected one with
        // the same id.
        seen.insert(*id);
        SparkTheme theme;
        theme.Id = *id;
        // Relies on ParseCategory returning numbers that match the values of SparkThemeCategory.
        theme.Category = static_cast<SparkThemeCategory>(*category);
        theme.UITemplates = std::move(*templates);
        theme.FieldSprites = std::move(*sprites);
        themes.push_back(std::move(theme));
    }
    // May be empty when every theme was left out; that still counts as success, and Load then adds
    // the default.
    return themes;
}

std::vector<SparkTheme> SparkTheme::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourceName);
    // Preset for the unreadable case; FromJson replaces it with its own reason if the text was
    // read but rejected.
    std::string error = "spark themes " + std::string(ResourceName) + " could not be read";
    std::optional<std::vector<SparkTheme>> themes = text ? FromJson(*text, &error) : std::nullopt;
    if (!themes) {
        Platform::Log::Error(error + "; using the built-in default spark theme");
        return {BuiltInDefault()};
    }
    const bool hasDefault =
        std::any_of(themes->begin(), themes->end(), [](const SparkTheme& theme) { return theme.Id == DefaultId; });
    if (!hasDefault) {
        Platform::Log::Error("Spark themes have no \"default\"; the built-in one is added");
        themes->insert(themes->begin(), BuiltInDefault());
    }
    return std::move(*themes);
}

} // namespace Game::Collectibles
