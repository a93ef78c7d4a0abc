#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"

#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI {

// The modal spinner shown around a purchase: a title, a body and optional particles over a backdrop that takes
// every press. The back key never closes it.
class LoadingSpinnerPopup final : public Platform::Component {
public:
    // The spinner over the whole of parent, hidden.
    static LoadingSpinnerPopup& Create(Platform::GameObject& parent);

    void Show(std::string_view title, std::string_view body, bool showParticles);
    void SetBody(std::string_view body);
    void Hide();

    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Label* BodyText() const { return _bodyText.Get(); }
    Platform::GameObject* Particles() const { return _particleParent.Get(); }

private:
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _bodyText;
    Platform::Ref<Platform::GameObject> _particleParent;
};

} // namespace UI
