/*
 * Loads the icon atlas on first use and hands out its sprites by name. Lookups go through Loaded,
 * which runs the loading step once and keeps the result in one shared state until ResetForTests
 * clears it. Loading reads the sprite map, checks its size, reads the picture and registers the
 * entries. If the map is unusable there is no atlas, and Get returns null; if only the picture
 * fails, the sprites exist but are blank.
 */
#include "UI/Sprites.h"

#include "Game/Collectibles/ThemeNames.h"
#include "Library/NumericCasts.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/SpriteAtlas.h"
#include "Platform/Ui/UiTexture.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace UI {

namespace {

// The flag says that loading was tried, not that it worked; a null atlas with the flag set means
// that it failed.
struct AtlasState {
    bool loaded = false;
    std::shared_ptr<Platform::Ui::SpriteAtlas> atlas;
    std::vector<std::string> names;
};

// A function-local static is built on the first call, so it is ready even for callers that run
// during static initialisation.
AtlasState& State() {
    static AtlasState state;
    return state;
}

// A missing member or one without a number counts as 0. A map without a width therefore fails the
// size check in Load.
float Number(const Platform::JsonValue& object, std::string_view member) {
    const Platform::JsonValue* value = object.Find(member);
    const std::optional<double> number = value != nullptr ? value->AsDouble() : std::nullopt;
    return number.has_value() ? static_cast<float>(*number) : 0.0f;
}

// The atlas picture's pixels. A picture that cannot be read, or whose size is not the map's, leaves the icons
// blank (logged as an error) rather than drawing the wrong parts of a picture: the rectangles stay exact.
std::vector<uint8_t> ReadPicture(int width, int height) {
    // Four bytes per pixel, multiplied as size_t to avoid int overflow: 2048 x 1024 gives 8388608
    // bytes. The blank results below use the same length, so they fit the texture's size.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const std::string resource = std::string(Sprites::AtlasResource) + ".png";
    std::string error;
    std::optional<Platform::PngPicture> picture = Platform::ReadPngFile(Platform::Resources::Path(resource), &error);
    if (!picture.has_value()) {
        Platform::Log::Error("The icon atlas picture could not be read: " + error);
        return std::vector<uint8_t>(bytes, 0);
    }
    if (picture->width != width || picture->height != height) {
        Platform::Log::Error("The icon atlas picture " + resource + " is " + std::to_string(picture->width) + " x " +
                             std::to_string(picture->height) + ", its sprite map says " + std::to_string(width) +
                             " x " + std::to_string(height));
        return std::vector<uint8_t>(bytes, 0);
    }
    // The pixels are a member of a local, which a plain return would copy; the move avoids that.
    return std::move(picture->rgba);
}

// Reads the sprite map, then the picture beside it.
void Load(AtlasState& state) {
    // Set before anything can fail, so a broken atlas is logged once and not read again on every
    // lookup.
    state.loaded = true;
    const std::string mapResource = std::string(Sprites::AtlasResource) + ".json";
    const std::optional<std::string> text = Platform::Resources::ReadText(mapResource);
    std::string error;
    const std::optional<Platform::JsonValue> root =
        text.has_value() ? Platform::JsonValue::Parse(*text, &error) : std::nullopt;
    const Platform::JsonValue* sprites = root.has_value() ? root->Find("sprites") : nullptr;
    if (sprites == nullptr || !sprites->IsObject()) {
        // A map that could not be read as text leaves the error empty, and the message then ends
        // without a reason.
        Platform::Log::Error("The icon atlas " + mapResource + " could not be read" +
                             (error.empty() ? std::string() : ": " + error));
        return;
    }
    const int width = Library::SaturatingCast<int>(Number(*root, "width"));
    const int height = Library::SaturatingCast<int>(Number(*root, "height"));
    // The size decides how much memory the picture takes before the picture itself is read.
    if (width <= 0 || height <= 0 || width > Platform::MaxPngSide || height > Platform::MaxPngSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > Platform::MaxPngPixels) {
        Platform::Log::Error("The icon atlas " + mapResource + " gives an unusable size " + std::to_string(width) +
                             " x " + std::to_string(height));
        return;
    }
    // Reached only with a checked size, so the early returns above leave the atlas null.
    state.atlas = std::make_shared<Platform::Ui::SpriteAtlas>(
        std::make_shared<Platform::Ui::UiTexture>(width, height, ReadPicture(width, height)));
    for (const auto& [name, entry] : sprites->Members()) {
        // A bad entry costs only itself; the loop goes on with the rest.
        if (!Game::Collectibles::ThemeNames::IsResourceName(name) || !entry.IsObject()) {
            Platform::Log::Warning("The icon atlas has an unusable sprite entry '" + name + "'");
            continue;
        }
        // Without a border object all four widths stay 0.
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
    // Sorted so that Names does not depend on the order of the entries in the map.
    std::sort(state.names.begin(), state.names.end());
    // The icons texts name inline (<sprite name=credits>) are these.
    Platform::Ui::Label::SetDefaultInlineSprites(state.atlas);
}

const AtlasState& Loaded() {
    AtlasState& state = State();
    if (!state.loaded) {
        Load(state);
    }
    return state;
}

} // namespace

// The result can be null, either without an atlas or when the fallback sprite is itself not in it,
// so callers have to allow for that.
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

// Neither warns nor falls back, so a caller can test a name first and keep its current picture
// when the answer is false.
bool Sprites::Has(std::string_view name) {
    const AtlasState& state = Loaded();
    return state.atlas != nullptr && state.atlas->Find(name) != nullptr;
}

std::vector<std::string> Sprites::Names() {
    return Loaded().names;
}

void Sprites::Load() {
    // Brings the loading forward, so that the first lookup does not have to wait for it; later
    // calls do nothing.
    Loaded();
}

void Sprites::ResetForTests() {
    // A fresh state has the flag off, so the next lookup loads again. The labels' default is
    // cleared as well, or inline icons would still come from the old atlas.
    State() = AtlasState{};
    Platform::Ui::Label::SetDefaultInlineSprites(nullptr);
}

} // namespace UI
