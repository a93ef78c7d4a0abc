/*
 * Overwrites the alpha in a graphic's colour with the given value, unclamped.
 */
#include "UI/GraphicColorExtension.h"

#include "Platform/Ui/Graphic.h"

namespace UI {

void GraphicColorExtension::SetAlpha(Platform::Ui::Graphic& graphic, float alpha) {
    graphic.color.a = alpha;
}

} // namespace UI
