#include "Platform/Render/Backdrop.h"

#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/Renderer.h"

namespace Platform {

void Backdrop::Draw(Renderer& renderer) const {
    // A canvas that covers the whole output leaves no bars: clearing to its background is the one fill needed.
    const RenderPoint low = renderer.Transform().ToOutput({0.0f, 0.0f});
    const RenderPoint high = renderer.Transform().ToOutput({ReferenceCanvas::Width, ReferenceCanvas::Height});
    if (low.x <= 0.0f && low.y <= 0.0f && high.x >= static_cast<float>(renderer.OutputWidth()) &&
        high.y >= static_cast<float>(renderer.OutputHeight())) {
        renderer.Clear(background);
    } else {
        renderer.Clear(letterbox);
        renderer.FillRect({0.0f, 0.0f, ReferenceCanvas::Width, ReferenceCanvas::Height}, background);
    }
    // The field's picture is opaque over all of the square.
    if (fieldPicture == 0) {
        renderer.FillRect(field, fieldFill);
    } else {
        renderer.DrawTarget(fieldPicture, field);
    }
    renderer.DrawRectOutline(field, borderWidth, fieldBorder);
}

} // namespace Platform
