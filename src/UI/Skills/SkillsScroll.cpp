/*
 * Stateless helpers build the scrolling column and its header lines; a caller takes the column
 * from Add and passes it to Header.
 */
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
    return UiBuild::AddVerticalScrollColumn(object, "Content", 18.0f);
}

Platform::Ui::Label& SkillsScroll::Header(Platform::GameObject& column, std::string name) {
    // The text starts empty, so the caller has to set it through the returned label.
    Platform::GameObject& object = UiBuild::Rect(column, std::move(name), {Width, 64.0f}).GetGameObject();
    return UiBuild::AddLabel(object, "", 42.0f, {1.0f, 1.0f, 1.0f, 1.0f}, Platform::Ui::HorizontalAlignment::Left);
}

} // namespace UI::Skills
