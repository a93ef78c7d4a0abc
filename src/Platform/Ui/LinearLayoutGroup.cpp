/*
 * Lays children out one after another, in a row or a column, with the same code for both. "Along"
 * is the axis the children follow and "across" the other one; horizontal_ decides which of width
 * and height each stands for. PreferredSize adds up what the children ask for. Arrange first
 * measures lengths and flexible weights, then shares out the spare room and positions each child
 * through Place.
 */
#include "Platform/Ui/LinearLayoutGroup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/RectTransform.h"

#include <algorithm>

namespace Platform::Ui {

namespace {

float Along(Vec2 v, bool horizontal) {
    return horizontal ? v.x : v.y;
}

float Across(Vec2 v, bool horizontal) {
    return horizontal ? v.y : v.x;
}

} // namespace

Vec2 LinearLayoutGroup::PreferredSize() const {
    const auto children = LayoutChildren();
    float along = 0.0f;
    float across = 0.0f;
    for (const RectTransform* child : children) {
        const bool controlAlong = horizontal_ ? childControlWidth : childControlHeight;
        const bool controlAcross = horizontal_ ? childControlHeight : childControlWidth;
        const Vec2 size = child->Size();
        const Vec2 preferred = LayoutRebuilder::PreferredSize(*child);
        // Lengths add up while the thickest child sets the thickness: 100 by 20 and 50 by 30 in a
        // row with spacing 10 ask for 160 by 30 before padding. A dimension the group does not
        // control counts at the child's present size.
        along += controlAlong ? Along(preferred, horizontal_) : Along(size, horizontal_);
        across = std::max(across, controlAcross ? Across(preferred, horizontal_) : Across(size, horizontal_));
    }
    // The check matters because size() is unsigned: 0 - 1 would wrap round to a huge gap count.
    if (!children.empty()) {
        along += spacing * static_cast<float>(children.size() - 1);
    }
    const float padAlong = horizontal_ ? padding.left + padding.right : padding.top + padding.bottom;
    const float padAcross = horizontal_ ? padding.top + padding.bottom : padding.left + padding.right;
    return horizontal_ ? Vec2{along + padAlong, across + padAcross} : Vec2{across + padAcross, along + padAlong};
}

void LinearLayoutGroup::Arrange() {
    const RectTransform* self = GetGameObject().GetComponent<RectTransform>();
    if (self == nullptr) {
        return;
    }
    const auto children = LayoutChildren();
    // Also keeps the size() - 1 below from wrapping.
    if (children.empty()) {
        return;
    }
    const Vec2 size = self->Size();
    const bool controlAlong = horizontal_ ? childControlWidth : childControlHeight;
    const bool controlAcross = horizontal_ ? childControlHeight : childControlWidth;
    const bool expandAlong = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
    const bool expandAcross = horizontal_ ? childForceExpandHeight : childForceExpandWidth;
    const float startPad = horizontal_ ? padding.left : padding.top;
    const float crossPad = horizontal_ ? padding.top : padding.left;
    const float inner =
        Along(size, horizontal_) - (horizontal_ ? padding.left + padding.right : padding.top + padding.bottom);
    const float innerAcross =
        Across(size, horizontal_) - (horizontal_ ? padding.top + padding.bottom : padding.left + padding.right);

    std::vector<float> lengths(children.size());
    std::vector<float> flex(children.size());
    float total = spacing * static_cast<float>(children.size() - 1);
    float totalFlex = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const float own = Along(children[i]->Size(), horizontal_);
        lengths[i] = controlAlong ? Along(LayoutRebuilder::PreferredSize(*children[i]), horizontal_) : own;
        const float flexible = LayoutRebuilder::Flexible(*children[i], horizontal_ ? 0 : 1);
        // A child's own weight replaces the 1 that forced expansion gives, so a child with weight
        // 3 gets three times the share of a sibling with none set.
        flex[i] = flexible > 0.0f ? flexible : (expandAlong ? 1.0f : 0.0f);
        total += lengths[i];
        totalFlex += flex[i];
    }
    // Negative when the children do not fit. They are not shrunk then: they keep their lengths and
    // run past the end.
    const float spare = inner - total;
    // Spare room goes to the flexible slots; with none, the run as a whole is aligned.
    float pen = startPad;
    // With 60 to spare and centred alignment the run starts 30 after the padding.
    if (spare > 0.0f && totalFlex <= 0.0f) {
        pen += spare * (horizontal_ ? AlignX() : AlignY());
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        // For 300 of room, lengths 100 and 50 and spacing 10, 140 is spare; weights 1 and 3 turn
        // it into 35 and 105, so slots of 135 and 155 plus the gap fill the 300 exactly.
        const float extra = spare > 0.0f && totalFlex > 0.0f ? spare * flex[i] / totalFlex : 0.0f;
        const float slot = lengths[i] + extra;
        // A controlled child fills its slot. Another keeps its length and is aligned inside the
        // slot: 100 in a slot of 135 moves by 17.5 when centred.
        const float length = controlAlong ? slot : lengths[i];
        const float offsetInSlot = (slot - length) * (horizontal_ ? AlignX() : AlignY());
        const Vec2 preferred = LayoutRebuilder::PreferredSize(child);
        float thickness = Across(child.Size(), horizontal_);
        // Forced expansion across only has an effect on a thickness the group controls.
        if (controlAcross) {
            thickness = expandAcross ? innerAcross : Across(preferred, horizontal_);
        }
        const float crossOffset = crossPad + (innerAcross - thickness) * (horizontal_ ? AlignY() : AlignX());
        if (horizontal_) {
            Place(child, pen + offsetInSlot, crossOffset, length, thickness);
        } else {
            Place(child, crossOffset, pen + offsetInSlot, thickness, length);
        }
        // Advances by the slot, not the child's length, so room left around an uncontrolled child
        // is kept.
        pen += slot + spacing;
    }
}

// The direction is not copied: the clone has its own from its constructor.
void LinearLayoutGroup::CopyLinearSettings(LinearLayoutGroup& clone) const {
    CopyLayoutSettings(clone);
    clone.spacing = spacing;
    clone.childControlWidth = childControlWidth;
    clone.childControlHeight = childControlHeight;
    clone.childForceExpandWidth = childForceExpandWidth;
    clone.childForceExpandHeight = childForceExpandHeight;
}

} // namespace Platform::Ui
