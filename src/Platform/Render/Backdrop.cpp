#include "Platform/Render/Backdrop.h"

#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/Renderer.h"

namespace Platform {

void Backdrop::Draw(Renderer& renderer) const {
    renderer.Clear(letterbox);
    renderer.FillRect({0.0f, 0.0f, ReferenceCanvas::Width, ReferenceCanvas::Height}, background);
    renderer.FillRect(field, fieldFill);
    if (fieldPicture != 0) {
        renderer.DrawTarget(fieldPicture, field);
    }
    renderer.DrawRectOutline(field, borderWidth, fieldBorder);
}

} // namespace Platform
