/*
 * Reads trail themes from JSON and picks the trail for a spark's merge level. Load reads the
 * resource and passes it to FromJson, which checks each record on its own, so one bad theme is
 * logged and skipped without losing the others. ParseViews builds the list whose index is the
 * merge level, with an empty entry at 0 to keep the indexes aligned. Load falls back to the
 * built-in theme, so its result has at least a default.
 */
#include "Game/Collectibles/TrailTheme.h"

#include "Game/Collectibles/GradientJson.h"
#include "Game/Collectibles/ThemeNames.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/Resources.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Game::Collectibles {

namespace {

// A positive finite number member; nullopt otherwise.
std::optional<float> PositiveMember(const Platform::JsonValue& object, const char* name) {
    const Platform::JsonValue* value = object.Find(name);
    const std::optional<double> number = value != nullptr && value->IsNumber() ? value->AsDouble() : std::nullopt;
    // The range is tested on the double, before it is narrowed to float. Zero, negative numbers
    // and anything above 1000000 are refused.
    if (!number || !std::isfinite(*number) || *number <= 0.0 || *number > 1e6) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

// None at merge level 0, a view at every level from 1 to 5; nullopt, with the reason, otherwise.
std::optional<std::vector<std::optional<TrailView>>> ParseViews(const Platform::JsonValue* list, std::string& error) {
    // The count must be exact: a shorter or longer list rejects the whole theme rather than being
    // padded or cut.
    if (list == nullptr || !list->IsArray() || list->Items().size() != TrailTheme::NumMergeLevels) {
        error = "six trailViews are needed";
        return std::nullopt;
    }
    std::vector<std::optional<TrailView>> views;
    for (std::size_t level = 0; level < list->Items().size(); ++level) {
        const Platform::JsonValue& item = list->Items()[level];
        // Level 0 must be written as an explicit null, which holds its place so that the next
        // entry is level 1.
        if (level == 0) {
            if (!item.IsNull()) {
                error = "merge level 0 has no trail";
                return std::nullopt;
            }
            views.emplace_back();
            continue;
        }
        const std::optional<float> width = item.IsObject() ? PositiveMember(item, "width") : std::nullopt;
        const std::optional<float> time = item.IsObject() ? PositiveMember(item, "time") : std::nullopt;
        std::optional<Gradient> colors = GradientJson::ParseGradient(item.Find("colors"), error);
        // One message covers all three members and replaces any reason ParseGradient gave. A
        // single bad view rejects the theme.
        if (!width || !time || !colors) {
            error = "trail view " + std::to_string(level) + " needs a width, a time and colors";
            return std::nullopt;
        }
        views.push_back(TrailView{*width, *time, std::move(*colors)});
    }
    return views;
}

} // namespace

const TrailView* TrailTheme::GetTrailViewForSparkLevel(int sparkLevel) const {
    // The first test takes care of -1 and 0 before the cast; the second covers levels past the end
    // of the list.
    if (sparkLevel <= 0 || static_cast<std::size_t>(sparkLevel) >= TrailViews.size()) {
        return nullptr;
    }
    const std::optional<TrailView>& view = TrailViews[static_cast<std::size_t>(sparkLevel)];
    return view ? &*view : nullptr;
}

std::string TrailTheme::TrailPreviewImage() const {
    // The upper bound is exclusive. Each call draws anew, so two calls for one theme can name
    // different images, and each draw advances the shared generator.
    return "Trails/" + Id + "/ball" + std::to_string(Platform::SharedRandom::Range(1, 4));
}

TrailTheme TrailTheme::BuiltInDefault() {
    TrailTheme theme;
    theme.Id = std::string(DefaultId);
    // The empty entry for level 0, so that the loop's first view lands at index 1.
    theme.TrailViews.emplace_back();
    for (int level = 1; level < NumMergeLevels; ++level) {
        // White all along, with opacity falling from 0.8 at the head to 0 at the tail. The width
        // below grows with the level, from 0.08 at level 1 to 0.16 at level 5.
        const Gradient fade({{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}}, {{0.0f, 0.8f}, {1.0f, 0.0f}});
        theme.TrailViews.push_back(TrailView{0.06f + 0.02f * static_cast<float>(level), 0.25f, fade});
    }
    return theme;
}

std::optional<std::vector<TrailTheme>> TrailTheme::FromJson(std::string_view text, std::string* error) {
    std::string parseError;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::Parse(text, &parseError);
    const Platform::JsonValue* list = root ? root->Find("trailThemes") : nullptr;
    if (list == nullptr || !list->IsArray()) {
        // The caller may pass no error target. The two messages tell text that doesn't parse from
        // JSON that lacks the list.
        if (error != nullptr) {
            *error = root ? "trail themes have no trailThemes list" : "trail themes are no JSON: " + parseError;
        }
        return std::nullopt;
    }
    std::vector<TrailTheme> themes;
    std::set<std::string, std::less<>> seen;
    for (const Platform::JsonValue& item : list->Items()) {
        const std::optional<std::string> id = ThemeNames::StringMember(item, "id");
        if (!id || !ThemeNames::IsResourceName(*id) || seen.contains(*id)) {
            Platform::Log::Error("Trail theme with a missing, malformed or repeated id left out");
            continue;
        }
        const std::optional<int> category = ThemeNames::ParseCategory(item.Find("category"));
        if (!category) {
            Platform::Log::Error("Trail theme " + *id + " has an unknown category; left out");
            continue;
        }
        std::string reason;
        std::optional<std::vector<std::optional<TrailView>>> views = ParseViews(item.Find("trailViews"), reason);
        if (!views) {
            Platform::Log::Error("Trail theme " + *id + ": " + reason + "; left out");
            continue;
        }
        TrailTheme theme;
        theme.Id = *id;
        // The cast relies on TrailThemeCategory using the same 0, 1 and 2 as ParseCategory.
        theme.Category = static_cast<TrailThemeCategory>(*category);
        theme.TrailViews = std::move(*views);
        const Platform::JsonValue* ignore = item.Find("ignoreSparkColor");
        const Platform::JsonValue* boost = item.Find("boostOnDamage");
        // The two flags have opposite defaults: a missing or non-boolean member leaves ignoring
        // off here and boosting on below.
        theme.IgnoreSparkColor = ignore != nullptr && ignore->AsBool().value_or(false);
        theme.BoostOnDamage = boost == nullptr || boost->AsBool().value_or(true);
        // Noted once the record has passed every check, so an id used by a rejected record is
        // still free for a later valid one.
        seen.insert(*id);
        themes.push_back(std::move(theme));
    }
    return themes;
}

std::vector<TrailTheme> TrailTheme::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourceName);
    // This text stands if the resource can't be read; otherwise FromJson overwrites it with its
    // own reason.
    std::string error = "trail themes " + std::string(ResourceName) + " could not be read";
    std::optional<std::vector<TrailTheme>> themes = text ? FromJson(*text, &error) : std::nullopt;
    if (!themes) {
        Platform::Log::Error(error + "; using the built-in default trail theme");
        return {BuiltInDefault()};
    }
    const bool hasDefault =
        std::any_of(themes->begin(), themes->end(), [](const TrailTheme& theme) { return theme.Id == DefaultId; });
    // An empty but valid list also ends up here and yields just the built-in theme.
    if (!hasDefault) {
        Platform::Log::Error("Trail themes have no \"default\"; the built-in one is added");
        themes->insert(themes->begin(), BuiltInDefault());
    }
    // The list sits inside the optional, so without the move it would be copied.
    return std::move(*themes);
}

} // namespace Game::Collectibles
