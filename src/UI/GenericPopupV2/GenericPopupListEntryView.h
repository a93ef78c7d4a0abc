#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"
#include "UI/GenericPopupListEntryData.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI::GenericPopupV2 {

// One row of the generic popup's two-column list, in one of the two alternating styles.
class GenericPopupListEntryView final : public Platform::Component {
public:
    enum class Style { One, Two };

    static GenericPopupListEntryView& Create(Platform::GameObject& parent, Style style);
    // The light text of the first style: the theme's text colour brightened by a quarter, each channel kept in 0-1.
    static Platform::ColorF LightTextColor(Platform::ColorF themeText);

    void Initialize(const GenericPopupListEntryData& data, bool lightText);
    Style RowStyle() const { return _style; }
    Platform::Ui::Label* Left() const { return _textLeft.Get(); }
    Platform::Ui::Label* Right() const { return _textRight.Get(); }

private:
    Platform::Ref<Platform::Ui::Label> _textLeft;
    Platform::Ref<Platform::Ui::Label> _textRight;
    Style _style = Style::One;
};

} // namespace UI::GenericPopupV2
