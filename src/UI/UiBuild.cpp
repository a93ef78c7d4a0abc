/*
 * Builds UI objects from code by creating child rectangles and adding components, and returns
 * references so that callers can adjust the result. The larger shapes are put together from the
 * smaller ones: a text button is a placed rectangle, an image with a button on it, and a stretched
 * label on top. The two scroll builders turn an existing object into a viewport with an image, a
 * mask and a scroll view, then hang a content rectangle under it and hand that to the scroll view.
 * No state is kept between calls.
 */
#include "UI/UiBuild.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "UI/AudioButtonConfig.h"

#include <utility>

#include <algorithm>

namespace UI {

Platform::Ui::RectTransform& UiBuild::Rect(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                           Platform::Vec2 position) {
    Platform::Ui::RectTransform& rect = Platform::Ui::UiObjects::CreateRect(parent, std::move(name));
    // Only size and position are written; anchors and pivot stay as CreateRect leaves them, so the
    // scroll builders below set their own afterwards.
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

Platform::Ui::RectTransform& UiBuild::Stretched(Platform::GameObject& parent, std::string name) {
    Platform::Ui::RectTransform& rect = Platform::Ui::UiObjects::CreateRect(parent, std::move(name));
    rect.StretchToParent();
    return rect;
}

Platform::Ui::Image& UiBuild::AddImage(Platform::GameObject& object, Platform::ColorF color) {
    auto& image = object.AddComponent<Platform::Ui::Image>();
    image.color = color;
    return image;
}

Platform::Ui::Label& UiBuild::AddLabel(Platform::GameObject& object, std::string_view text, float fontSize,
                                       Platform::ColorF color, Platform::Ui::HorizontalAlignment alignment) {
    auto& label = object.AddComponent<Platform::Ui::Label>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.color = color;
    label.horizontalAlignment = alignment;
    // Vertical centring and wrapping are fixed here; a caller that wants otherwise changes them on
    // the returned label.
    label.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    label.wrap = true;
    // Labels only show; the widget under them takes the press.
    label.raycastTarget = false;
    return label;
}

Platform::Ui::Label& UiBuild::FitToBox(Platform::Ui::Label& label, float minSize) {
    label.autoSize = true;
    // The current font size becomes the upper bound, so it has to be set before this call, as
    // AddLabel does. The min keeps the range from turning over: a label of size 20 with minSize 22
    // gets 20 for both bounds.
    label.maxSize = label.FontSize();
    label.minSize = std::min(minSize, label.FontSize());
    return label;
}

Platform::Ui::Button& UiBuild::AddButton(Platform::GameObject& object, Platform::ColorF color) {
    // The image is made first because the button is pointed at it below.
    Platform::Ui::Image& image = AddImage(object, color);
    auto& button = object.AddComponent<Platform::Ui::Button>();
    AudioButtonConfig::AddTo(object);
    button.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(image);
    return button;
}

Platform::Ui::Button& UiBuild::AddTextButton(Platform::GameObject& parent, std::string name, Platform::Vec2 size,
                                             Platform::Vec2 position, std::string_view text, Platform::ColorF color) {
    Platform::GameObject& object = Rect(parent, std::move(name), size, position).GetGameObject();
    Platform::Ui::Button& button = AddButton(object, color);
    // The label covers the whole button, so its text is centred there and wraps at the button's
    // width.
    AddLabel(Stretched(object, "Text").GetGameObject(), text, 40.0f, {1.0f, 1.0f, 1.0f, 1.0f}).raycastTarget = false;
    return button;
}

UiBuild::ScrollRow UiBuild::AddHorizontalScrollRow(Platform::GameObject& object, std::string contentName,
                                                   float height) {
    AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.inertia = true;
    Platform::Ui::RectTransform& content = Rect(object, std::move(contentName), {0.0f, height});
    // With both anchors on one point, sizeDelta is the real size, so the width a caller writes
    // there is the content's width in full.
    content.anchorMin = {0.0f, 0.5f};
    content.anchorMax = {0.0f, 0.5f};
    content.pivot = {0.0f, 0.5f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    return {scroll, content};
}

Platform::GameObject& UiBuild::AddVerticalScrollColumn(Platform::GameObject& object, std::string contentName,
                                                       float spacing) {
    // A clear backdrop, so that a drag between the column's items reaches the scroll view.
    AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    Platform::Ui::RectTransform& column = Rect(object, std::move(contentName), {0.0f, 0.0f});
    // The anchors span the top edge, so the zero width in sizeDelta means as wide as the viewport.
    // The pivot at the top makes the column grow downwards.
    column.anchorMin = {0.0f, 1.0f};
    column.anchorMax = {1.0f, 1.0f};
    column.pivot = {0.5f, 1.0f};
    column.anchoredPosition = {0.0f, 0.0f};
    auto& layout = column.GetGameObject().AddComponent<Platform::Ui::VerticalLayoutGroup>();
    layout.spacing = spacing;
    layout.padding.top = 10.0f;
    layout.padding.bottom = 40.0f;
    // The group places the items but leaves their sizes alone, so each item must bring its own
    // width and height.
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childAlignment = Platform::Ui::ChildAlignment::UpperCenter;
    auto& fitter = column.GetGameObject().AddComponent<Platform::Ui::ContentSizeFitter>();
    // The height follows the layout: two items of 100 with a spacing of 10 give 10 + 100 + 10 +
    // 100 + 40 = 260.
    fitter.verticalFit = Platform::Ui::ContentSizeFitter::Fit::PreferredSize;
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(column);
    return column.GetGameObject();
}

} // namespace UI
