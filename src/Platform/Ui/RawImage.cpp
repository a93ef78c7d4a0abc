/*
 * Draws a render target over the bounds of its rectangle and copies itself onto cloned objects.
 */
#include "Platform/Ui/RawImage.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiDrawList.h"

#include <algorithm>

namespace Platform::Ui {

void RawImage::Paint(PaintContext& context) const {
    if (target == 0) {
        return;
    }
    const UiRect r = Rect()->Rect();
    const RenderPoint corners[4] = {context.Map(r.x, r.y), context.Map(r.x, r.YMax()), context.Map(r.XMax(), r.YMax()),
                                    context.Map(r.XMax(), r.y)};
    // The mapping may turn the rectangle, so any corner can be the lowest or highest. A square of
    // side 100 turned by 45 degrees gives a box of about 141 by 141.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const RenderPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    context.list.AddTarget(target, {minX, minY, maxX - minX, maxY - minY});
}

Component& RawImage::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<RawImage>();
    CopyGraphicSettings(clone);
    // Only the id is copied, so both images show the same target.
    clone.target = target;
    return clone;
}

} // namespace Platform::Ui
