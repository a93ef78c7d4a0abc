#include "UI/Balls/TabBalls.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

namespace UI::Balls {

TabBalls& TabBalls::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "TabBalls").GetGameObject();
    return object.AddComponent<TabBalls>();
}

} // namespace UI::Balls
