/*
 * Copies a layout element's settings to a new element on another object, unset (negative) values
 * included; a field added to the class needs a line here too.
 */
#include "Platform/Ui/LayoutElement.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

Component& LayoutElement::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<LayoutElement>();
    clone.ignoreLayout = ignoreLayout;
    clone.minWidth = minWidth;
    clone.minHeight = minHeight;
    clone.preferredWidth = preferredWidth;
    clone.preferredHeight = preferredHeight;
    clone.flexibleWidth = flexibleWidth;
    clone.flexibleHeight = flexibleHeight;
    return clone;
}

} // namespace Platform::Ui
