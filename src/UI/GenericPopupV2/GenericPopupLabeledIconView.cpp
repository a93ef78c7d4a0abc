/*
 * Builds and fills a popup row with an icon at the left and a text to its right. Create lays out
 * the objects and leaves the text empty; Initialize then sets the sprite and the text through the
 * references Create stored.
 */
#include "UI/GenericPopupV2/GenericPopupLabeledIconView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::GenericPopupV2 {

namespace {
constexpr float RowHeight = 110.0f;
}

GenericPopupLabeledIconView& GenericPopupLabeledIconView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "LabeledIcon", {800.0f, RowHeight}).GetGameObject();
    object.AddComponent<Platform::Ui::LayoutElement>().preferredHeight = RowHeight;
    Platform::Ui::RectTransform& icon = UiBuild::Rect(object, "Icon", {RowHeight - 10.0f, RowHeight - 10.0f});
    // Anchors and pivot share one point, so the icon sits against the left edge, centred
    // vertically.
    icon.anchorMin = icon.anchorMax = icon.pivot = {0.0f, 0.5f};
    Platform::Ui::Image& image = UiBuild::AddImage(icon.GetGameObject(), {1, 1, 1, 1});
    Platform::Ui::RectTransform& text = UiBuild::Stretched(object, "Text");
    // Makes room for the 100 wide icon: in an 800 wide row the text is 800 - 130 = 670 wide, and
    // the shift by 65 makes it run from 130 to 800, which leaves a gap of 30.
    text.sizeDelta = {-RowHeight - 20.0f, 0.0f};
    text.anchoredPosition = {(RowHeight + 20.0f) / 2, 0.0f};
    Platform::Ui::Label& label = UiBuild::AddLabel(text.GetGameObject(), "", 40.0f, UIController::TextNormalColor(),
                                                   Platform::Ui::HorizontalAlignment::Left);
    auto& view = object.AddComponent<GenericPopupLabeledIconView>();
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._text = Platform::Ref<Platform::Ui::Label>(label);
    return view;
}

void GenericPopupLabeledIconView::Initialize(std::string_view text,
                                             std::shared_ptr<const Platform::Ui::Sprite> sprite) {
    if (_image) {
        _image->sprite = std::move(sprite);
    }
    if (_text) {
        _text->SetText(text);
    }
}

} // namespace UI::GenericPopupV2
