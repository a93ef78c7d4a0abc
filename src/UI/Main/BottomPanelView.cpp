#include "UI/Main/BottomPanelView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

namespace UI::Main {

BottomPanelView& BottomPanelView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "BottomPanelView").GetGameObject();
    return object.AddComponent<BottomPanelView>();
}

} // namespace UI::Main
