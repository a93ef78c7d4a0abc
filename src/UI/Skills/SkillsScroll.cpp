#include "UI/Skills/SkillsScroll.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "UI/UiBuild.h"

namespace UI::Skills {

Platform::GameObject& SkillsScroll::Add(Platform::GameObject& object) {
    // A clear backdrop, so that a drag between the column's items reaches the scroll view.
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    Platform::Ui::RectTransform& column = UiBuild::Rect(object, "Content", {0.0f, 0.0f});
    column.anchorMin = {0.0f, 1.0f};
    column.anchorMax = {1.0f, 1.0f};
    column.pivot = {0.5f, 1.0f};
    column.anchoredPosition = {0.0f, 0.0f};
    auto& layout = column.GetGameObject().AddComponent<Platform::Ui::VerticalLayoutGroup>();
    layout.spacing = 18.0f;
    layout.padding.top = 10.0f;
    layout.padding.bottom = 40.0f;
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childAlignment = Platform::Ui::ChildAlignment::UpperCenter;
    auto& fitter = column.GetGameObject().AddComponent<Platform::Ui::ContentSizeFitter>();
    fitter.verticalFit = Platform::Ui::ContentSizeFitter::Fit::PreferredSize;
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(column);
    return column.GetGameObject();
}

Platform::Ui::Label& SkillsScroll::Header(Platform::GameObject& column, std::string name) {
    Platform::GameObject& object = UiBuild::Rect(column, std::move(name), {Width, 64.0f}).GetGameObject();
    return UiBuild::AddLabel(object, "", 42.0f, {1.0f, 1.0f, 1.0f, 1.0f}, Platform::Ui::HorizontalAlignment::Left);
}

} // namespace UI::Skills
