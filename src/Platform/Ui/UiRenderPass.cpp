/*
 * Turns a canvas into a draw list by a depth-first walk. Build clears the list, rebuilds the
 * layout before any rectangle is read, and starts Visit at the canvas's own object; Draw hands the
 * result to a painter. Visit passes transform, opacity and clip down by value, so a node affects
 * its own subtree and not its siblings. The list belongs to the pass, and the next Build
 * overwrites it.
 */
#include "Platform/Ui/UiRenderPass.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiPainter.h"

#include <algorithm>

namespace Platform::Ui {

namespace {

struct Walk {
    UiDrawList& list;
    Affine2D flip; // world (y up) to canvas (y down)
};

struct State {
    Affine2D world;
    float alpha = 1.0f;
    bool clipped = false;
    RenderRect clip;
};

// Rectangles that do not meet give a zero width or height, not a negative one; Visit tests for
// that to drop the subtree.
RenderRect Intersect(const RenderRect& a, const RenderRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Visit(Walk& walk, const GameObject& node, State state, bool isRoot) {
    if (node.IsDestroyed() || !node.ActiveInHierarchy()) {
        return;
    }
    const RectTransform* rect = node.GetComponent<RectTransform>();
    // A node without a RectTransform ends the walk here, which hides its children too.
    if (rect == nullptr) {
        return;
    }
    // Only the root asks for its full world transform; below it each node adds its own step to its
    // parent's.
    state.world = isRoot ? rect->LocalToWorld() : state.world * rect->LocalToParent();
    if (const auto* group = node.GetComponent<CanvasGroup>(); group != nullptr && group->IsEnabled()) {
        // An own alpha of 0.5 under an inherited 0.5 gives 0.25, or stays 0.5 with
        // ignoreParentGroups.
        const float own = std::clamp(group->alpha, 0.0f, 1.0f);
        state.alpha = group->ignoreParentGroups ? own : state.alpha * own;
    }
    if (state.alpha <= 0.0f) {
        return;
    }
    if (const auto* mask = node.GetComponent<RectMask>(); mask != nullptr && mask->IsEnabled()) {
        const UiRect r = rect->Rect();
        const Vec2 corners[4] = {state.world.Apply({r.x, r.y}), state.world.Apply({r.x, r.YMax()}),
                                 state.world.Apply({r.XMax(), r.YMax()}), state.world.Apply({r.XMax(), r.y})};
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vec2& c : corners) {
            const Vec2 p = walk.flip.Apply(c);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const RenderRect own{minX, minY, maxX - minX, maxY - minY};
        state.clip = state.clipped ? Intersect(state.clip, own) : own;
        state.clipped = true;
        if (state.clip.width <= 0.0f || state.clip.height <= 0.0f) {
            return;
        }
    }
    // Set again at each node, since the subtree visited before may have left its own clip in the
    // list.
    walk.list.SetClip(state.clipped, state.clip);
    PaintContext context{walk.list, walk.flip * state.world, state.alpha};
    for (const auto& component : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (graphic != nullptr && graphic->IsActiveAndEnabled()) {
            graphic->Paint(context);
        }
    }
    for (const auto& child : node.Children()) {
        Visit(walk, *child, state, false);
    }
}

} // namespace

const UiDrawList& UiRenderPass::Build(Canvas& canvas) {
    list_.Clear();
    canvas.RebuildLayout();
    const float height = canvas.ReferenceSize().y;
    // Maps y to height - y: with a height of 600, y 0 becomes 600 and y 600 becomes 0.
    Walk walk{list_, Affine2D{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height}};
    Visit(walk, canvas.GetGameObject(), State{}, true);
    return list_;
}

void UiRenderPass::Draw(Canvas& canvas, UiPainter& painter) {
    painter.Paint(Build(canvas), canvas.ScreenTransform());
}

} // namespace Platform::Ui
