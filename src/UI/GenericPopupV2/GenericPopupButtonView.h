#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
} // namespace Platform::Ui

namespace UI::GenericPopupV2 {

// One ordinary button of the generic popup: a tap runs the caller's action, then closes the popup.
class GenericPopupButtonView final : public Platform::Component {
public:
    static GenericPopupButtonView& Create(Platform::GameObject& parent);

    void Initialize(std::string_view label, std::function<void()> callback, std::function<void()> hideCallback);
    Platform::Ui::Button* GetButton() const { return _button.Get(); }
    Platform::Ui::Label* Label() const { return _label.Get(); }

private:
    void OnTap();

    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _label;
    std::function<void()> _callback;
    std::function<void()> _hideCallback;
};

} // namespace UI::GenericPopupV2
