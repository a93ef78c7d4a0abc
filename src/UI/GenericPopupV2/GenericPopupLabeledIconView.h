#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Sprite.h"

#include <memory>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI::GenericPopupV2 {

// A content row of the generic popup: an icon and a label beside it.
class GenericPopupLabeledIconView final : public Platform::Component {
public:
    static GenericPopupLabeledIconView& Create(Platform::GameObject& parent);

    void Initialize(std::string_view text, std::shared_ptr<const Platform::Ui::Sprite> sprite);
    Platform::Ui::Image* Icon() const { return _image.Get(); }
    Platform::Ui::Label* Label() const { return _text.Get(); }

private:
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Label> _text;
};

} // namespace UI::GenericPopupV2
