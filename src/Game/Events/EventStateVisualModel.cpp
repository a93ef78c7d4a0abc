/*
 * Turns the JSON files of the model folder into a list of event looks and picks the one for a
 * given event. LoadAll reads the files and hands each text to FromJson, which gives either a
 * complete model or a reason; LoadAll logs the reason and goes on with the next file. It also
 * makes sure that the list holds a model with the default id, which Find relies on as its
 * fallback.
 */
#include "Game/Events/EventStateVisualModel.h"

#include "Game/Collectibles/GradientJson.h"
#include "Game/Collectibles/ThemeNames.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace Game::Events {

using Collectibles::ThemeNames;

EventStateVisualModel EventStateVisualModel::BuiltInDefault() {
    EventStateVisualModel model;
    model.EventConfigId = std::string(DefaultId);
    model.EventIcon = "event_default";
    model.EventIconParticleGradient =
        Collectibles::Gradient({{0.0f, {1.0f, 0.85f, 0.4f, 1.0f}}, {1.0f, {1.0f, 0.5f, 0.2f, 1.0f}}}, {});
    return model;
}

// Checks the members in turn and stops at the first one that fails, so error holds one reason. On
// success error is left as it was.
std::optional<EventStateVisualModel> EventStateVisualModel::FromJson(std::string_view text, std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<EventStateVisualModel> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<Platform::JsonValue> root = Platform::JsonValue::Parse(text, &parseError);
    if (!root || !root->IsObject()) {
        return fail("no JSON object: " + parseError);
    }
    const std::optional<std::string> id = ThemeNames::StringMember(*root, "eventConfigId");
    const std::optional<std::string> icon = ThemeNames::StringMember(*root, "eventIcon");
    if (!id || !ThemeNames::IsResourceName(*id) || !icon || !ThemeNames::IsResourceName(*icon)) {
        return fail("eventConfigId and eventIcon must be names of the form [A-Za-z0-9_-]+");
    }
    std::string gradientError;
    std::optional<Collectibles::Gradient> gradient =
        Collectibles::GradientJson::ParseGradient(root->Find("eventIconParticleGradient"), gradientError);
    if (!gradient) {
        return fail("eventIconParticleGradient: " + gradientError);
    }
    EventStateVisualModel model;
    model.EventConfigId = *id;
    model.EventIcon = *icon;
    model.EventIconParticleGradient = std::move(*gradient);
    // A missing member and an explicit null both leave the theme unset. Any other value that is
    // not a valid name rejects the whole model, not just the theme.
    if (const Platform::JsonValue* theme = root->Find("overrideUiTheme"); theme != nullptr && !theme->IsNull()) {
        const std::string* themeId = theme->AsString();
        if (themeId == nullptr || !ThemeNames::IsResourceName(*themeId)) {
            return fail("overrideUiTheme must be null or a name of the form [A-Za-z0-9_-]+");
        }
        model.OverrideUiTheme = *themeId;
    }
    return model;
}

std::vector<EventStateVisualModel> EventStateVisualModel::LoadAll() {
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path folder = Platform::Resources::Path(ResourceFolder);
    // The error_code overloads report a missing or unreadable folder through ec instead of
    // throwing. The loop then ends, the names found so far are still loaded, and the default check
    // at the end still applies.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            files.push_back(it->path().filename().string());
        }
    }
    if (ec) {
        Platform::Log::Error("Event visual models folder " + folder.string() + " could not be read: " + ec.message());
    }
    // Directory iteration has no defined order. Sorting decides which file wins a repeated id:
    // with a.json and b.json both naming id x, a.json is kept and b.json is left out.
    std::sort(files.begin(), files.end());

    std::vector<EventStateVisualModel> models;
    std::set<std::string, std::less<>> seen;
    for (const std::string& file : files) {
        const std::string relative = std::string(ResourceFolder) + "/" + file;
        const std::optional<std::string> text = Platform::Resources::ReadText(relative);
        std::string error = "could not be read";
        std::optional<EventStateVisualModel> model = text ? FromJson(*text, &error) : std::nullopt;
        if (!model) {
            Platform::Log::Error("Event visual model " + relative + ": " + error + "; left out");
            continue;
        }
        if (seen.contains(model->EventConfigId)) {
            Platform::Log::Error("Event visual model " + relative + " repeats id " + model->EventConfigId +
                                 "; left out");
            continue;
        }
        // The id is recorded before the move on the next line, which leaves the strings of model
        // unspecified.
        seen.insert(model->EventConfigId);
        models.push_back(std::move(*model));
    }
    if (!seen.contains(DefaultId)) {
        Platform::Log::Error("No \"default\" event visual model; the built-in one is added");
        models.insert(models.begin(), BuiltInDefault());
    }
    return models;
}

// One pass serves both searches: an exact match returns at once, while a default model met on the
// way is only remembered. The result points into models, so it must not be used after that vector
// is changed or destroyed.
const EventStateVisualModel* EventStateVisualModel::Find(const std::vector<EventStateVisualModel>& models,
                                                         std::string_view eventConfigId) {
    const EventStateVisualModel* fallback = nullptr;
    for (const EventStateVisualModel& model : models) {
        if (model.EventConfigId == eventConfigId) {
            return &model;
        }
        if (model.EventConfigId == DefaultId) {
            fallback = &model;
        }
    }
    return fallback;
}

} // namespace Game::Events
