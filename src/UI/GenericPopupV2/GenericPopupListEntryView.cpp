/*
 * Builds and fills one row with a name on the left and a value on the right. Create lays out the
 * tinted background and two empty labels, and Initialize then sets their texts and colour. The
 * row's style chooses only the background; whether the text is light is a separate choice of the
 * caller.
 */
#include "UI/GenericPopupV2/GenericPopupListEntryView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <utility>

namespace UI::GenericPopupV2 {

namespace {
constexpr float RowHeight = 64.0f;
// The part of a row the name takes.
constexpr float LeftShare = 0.7f;
} // namespace

GenericPopupListEntryView& GenericPopupListEntryView::Create(Platform::GameObject& parent, Style style) {
    Platform::GameObject& object = UiBuild::Rect(parent, "ListEntry", {800.0f, RowHeight}).GetGameObject();
    object.AddComponent<Platform::Ui::LayoutElement>().preferredHeight = RowHeight;
    // Both tints are mostly transparent, so the panel behind shows through: one row slightly
    // lighter than it, the next slightly darker.
    UiBuild::AddImage(object, style == Style::One ? Platform::ColorF{1, 1, 1, 0.08f} : Platform::ColorF{0, 0, 0, 0.12f})
        .raycastTarget = false;
    auto& view = object.AddComponent<GenericPopupListEntryView>();
    view._style = style;
    const Platform::ColorF color = UIController::TextNormalColor();
    // The name in the left part, the value in the right one, so that a long name shrinks instead of running into
    // its value.
    Platform::Ui::RectTransform& left = UiBuild::Stretched(object, "Left");
    left.anchorMax.x = LeftShare;
    view._textLeft = Platform::Ref<Platform::Ui::Label>(UiBuild::FitToBox(
        UiBuild::AddLabel(left.GetGameObject(), "", 36.0f, color, Platform::Ui::HorizontalAlignment::Left), 20.0f));
    Platform::Ui::RectTransform& right = UiBuild::Stretched(object, "Right");
    // Leaves a gap of 2% between the columns. In a row 800 wide the name gets 560, the gap 16 and
    // the value 224.
    right.anchorMin.x = LeftShare + 0.02f;
    view._textRight = Platform::Ref<Platform::Ui::Label>(UiBuild::FitToBox(
        UiBuild::AddLabel(right.GetGameObject(), "", 36.0f, color, Platform::Ui::HorizontalAlignment::Right), 20.0f));
    return view;
}

Platform::ColorF GenericPopupListEntryView::LightTextColor(Platform::ColorF themeText) {
    // The clamp matters for bright themes: 0.5 becomes 0.625, but 0.9 would give 1.125 and is held
    // at 1. A channel at 0 stays 0, so black text is not lightened.
    auto bright = [](float channel) { return std::clamp(channel * 1.25f, 0.0f, 1.0f); };
    // Alpha is raised as well, so a translucent theme colour also becomes more opaque.
    return {bright(themeText.r), bright(themeText.g), bright(themeText.b), bright(themeText.a)};
}

void GenericPopupListEntryView::Initialize(const GenericPopupListEntryData& data, bool lightText) {
    const Platform::ColorF color =
        lightText ? LightTextColor(UIController::TextNormalColor()) : UIController::TextNormalColor();
    // The texts are paired by pointer to avoid copying the strings; the pointers are used only
    // during this call, while data is alive.
    for (const auto& [label, text] : {std::pair{_textLeft, &data.TextLeft}, std::pair{_textRight, &data.TextRight}}) {
        if (Platform::Ui::Label* target = label.Get()) {
            target->SetText(*text);
            target->color = color;
        }
    }
}

} // namespace UI::GenericPopupV2
