#include "UI/Sprites.h"

#include "Game/Collectibles/ThemeNames.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Ui/SpriteAtlas.h"
#include "Platform/Ui/UiTexture.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace UI {

namespace {

struct AtlasState {
    bool loaded = false;
    std::shared_ptr<Platform::Ui::SpriteAtlas> atlas;
    std::vector<std::string> names;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

float Number(const Platform::JsonValue& object, std::string_view member) {
    const Platform::JsonValue* value = object.Find(member);
    const std::optional<double> number = value != nullptr ? value->AsDouble() : std::nullopt;
    return number.has_value() ? static_cast<float>(*number) : 0.0f;
}

// Reads the sprite map. The picture's pixels come from the platform's image reader once it has one; until then
// the texture has the atlas's size and no pixels, so every rectangle and border is still exact.
void Load(AtlasState& state) {
    state.loaded = true;
    const std::string mapResource = std::string(Sprites::AtlasResource) + ".json";
    const std::optional<std::string> text = Platform::Resources::ReadText(mapResource);
    std::string error;
    const std::optional<Platform::JsonValue> root =
        text.has_value() ? Platform::JsonValue::Parse(*text, &error) : std::nullopt;
    const Platform::JsonValue* sprites = root.has_value() ? root->Find("sprites") : nullptr;
    if (sprites == nullptr || !sprites->IsObject()) {
        Platform::Log::Error("The icon atlas " + mapResource + " could not be read" +
                             (error.empty() ? std::string() : ": " + error));
        return;
    }
    const auto width = static_cast<int>(Number(*root, "width"));
    const auto height = static_cast<int>(Number(*root, "height"));
    std::vector<uint8_t> pixels(
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4, 0);
    state.atlas = std::make_shared<Platform::Ui::SpriteAtlas>(
        std::make_shared<Platform::Ui::UiTexture>(width, height, std::move(pixels)));
    for (const auto& [name, entry] : sprites->Members()) {
        if (!Game::Collectibles::ThemeNames::IsResourceName(name) || !entry.IsObject()) {
            Platform::Log::Warning("The icon atlas has an unusable sprite entry '" + name + "'");
            continue;
        }
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        if (const Platform::JsonValue* border = entry.Find("border"); border != nullptr && border->IsObject()) {
            left = Number(*border, "left");
            right = Number(*border, "right");
            top = Number(*border, "top");
            bottom = Number(*border, "bottom");
        }
        state.atlas->Add(name,
                         {Number(entry, "x"), Number(entry, "y"), Number(entry, "width"), Number(entry, "height")},
                         left, right, top, bottom);
        state.names.push_back(name);
    }
    std::sort(state.names.begin(), state.names.end());
}

const AtlasState& Loaded() {
    AtlasState& state = State();
    if (!state.loaded) {
        Load(state);
    }
    return state;
}

} // namespace

std::shared_ptr<const Platform::Ui::Sprite> Sprites::Get(std::string_view name) {
    const AtlasState& state = Loaded();
    if (state.atlas == nullptr) {
        return nullptr;
    }
    // A name that could never be a sprite name is not even looked up.
    if (Game::Collectibles::ThemeNames::IsResourceName(name)) {
        if (std::shared_ptr<const Platform::Ui::Sprite> sprite = state.atlas->Find(name)) {
            return sprite;
        }
    }
    Platform::Log::Warning("Unknown sprite: '" + std::string(name) + "', returning '" + std::string(FallbackName) +
                           "'");
    return state.atlas->Find(FallbackName);
}

bool Sprites::Has(std::string_view name) {
    const AtlasState& state = Loaded();
    return state.atlas != nullptr && state.atlas->Find(name) != nullptr;
}

std::vector<std::string> Sprites::Names() {
    return Loaded().names;
}

void Sprites::ResetForTests() {
    State() = AtlasState{};
}

} // namespace UI
