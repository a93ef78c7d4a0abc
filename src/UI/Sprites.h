#pragma once

#include "Platform/Ui/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UI {

// The game's icons by name, from the icon atlas read once on first use; once read, they are also the pictures of
// every label's inline sprites. Names (also those from outside data) are only looked up here, never turned into a
// path; an unknown name gives the "prism_flat" icon.
class Sprites {
public:
    Sprites() = delete;

    // The atlas in the resources: the sprite map is this plus ".json", the picture this plus ".png".
    static constexpr std::string_view AtlasResource = "Sprites/icons_sprite_atlas_01";
    static constexpr std::string_view FallbackName = "prism_flat";

    // The named sprite; an unknown name logs "Unknown sprite: '<name>', returning 'prism_flat'" and gives that
    // one. Nullptr only when the atlas could not be read at all (logged as an error).
    static std::shared_ptr<const Platform::Ui::Sprite> Get(std::string_view name);
    static bool Has(std::string_view name);
    // Every sprite name of the atlas, in name order.
    static std::vector<std::string> Names();
    // Reads the atlas now unless it is read already (a screen calls it before its first text is drawn).
    static void Load();

    // Forgets the atlas, so the next use reads it again.
    static void ResetForTests();
};

} // namespace UI
