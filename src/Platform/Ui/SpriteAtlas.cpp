/*
 * Cuts named sprites out of one shared texture and hands them out as read-only shared pointers,
 * stored under their names for Find.
 */
#include "Platform/Ui/SpriteAtlas.h"

#include <algorithm>

namespace Platform::Ui {

SpriteAtlas::SpriteAtlas(std::shared_ptr<const UiTexture> texture) : texture_(std::move(texture)) {}

std::shared_ptr<const Sprite> SpriteAtlas::Add(std::string name, RenderRect rect, float borderLeft, float borderRight,
                                               float borderTop, float borderBottom) {
    const float width = texture_ != nullptr ? static_cast<float>(texture_->Width()) : 0.0f;
    const float height = texture_ != nullptr ? static_cast<float>(texture_->Height()) : 0.0f;
    // Both corners are clamped, not the size: on a 64 wide texture, x -8 and width 24 become x 0
    // and width 16. Using x0 as the lower bound turns a negative width into 0. Without a texture
    // the rectangle is empty.
    const float x0 = std::clamp(rect.x, 0.0f, width);
    const float y0 = std::clamp(rect.y, 0.0f, height);
    const float x1 = std::clamp(rect.x + rect.width, x0, width);
    const float y1 = std::clamp(rect.y + rect.height, y0, height);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = texture_;
    sprite->rect = {x0, y0, x1 - x0, y1 - y0};
    sprite->borderLeft = std::max(borderLeft, 0.0f);
    sprite->borderRight = std::max(borderRight, 0.0f);
    sprite->borderTop = std::max(borderTop, 0.0f);
    sprite->borderBottom = std::max(borderBottom, 0.0f);
    std::shared_ptr<const Sprite> added = sprite;
    // Replacing a name swaps only the map's pointer, so holders of the earlier sprite keep it
    // unchanged.
    sprites_.insert_or_assign(std::move(name), added);
    return added;
}

std::shared_ptr<const Sprite> SpriteAtlas::Find(std::string_view name) const {
    const auto found = sprites_.find(name);
    return found != sprites_.end() ? found->second : nullptr;
}

} // namespace Platform::Ui
