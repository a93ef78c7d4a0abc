#pragma once

#include "Platform/Ui/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Ui {

// Sprites cut from one texture, found by name only: names from outside data are looked up here and never turned
// into a file path.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::shared_ptr<const UiTexture> texture);

    const std::shared_ptr<const UiTexture>& Texture() const { return texture_; }
    // Adds or replaces a sprite; a rectangle outside the texture is cut to it.
    std::shared_ptr<const Sprite> Add(std::string name, RenderRect rect, float borderLeft = 0.0f,
                                      float borderRight = 0.0f, float borderTop = 0.0f, float borderBottom = 0.0f);
    // Nullptr when no sprite has that name.
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
    std::size_t Count() const { return sprites_.size(); }

private:
    std::shared_ptr<const UiTexture> texture_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
};

} // namespace Platform::Ui
