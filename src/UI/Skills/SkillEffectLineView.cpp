/*
 * Builds a line with two labels side by side and fills both through Set; Create makes them empty,
 * so a new line shows no text until Set is called.
 */
#include "UI/Skills/SkillEffectLineView.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

namespace UI::Skills {

SkillEffectLineView& SkillEffectLineView::Create(Platform::GameObject& parent, float width) {
    Platform::GameObject& line = UiBuild::Rect(parent, "Line", {width, Height}).GetGameObject();
    SkillEffectLineView& view = line.AddComponent<SkillEffectLineView>();
    // Each label gets half the width less 10 and is shifted a quarter of the width to its side.
    // For a width of 600 that is 290 wide, at -150 and +150.
    const float half = width * 0.5f;
    Platform::GameObject& name =
        UiBuild::Rect(line, "Skill", {half - 10.0f, Height}, {-half * 0.5f, 0.0f}).GetGameObject();
    view._skillText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(name, "", 32.0f, {0.82f, 0.84f, 0.9f, 1.0f}, Platform::Ui::HorizontalAlignment::Left));
    Platform::GameObject& value =
        UiBuild::Rect(line, "Effect", {half - 10.0f, Height}, {half * 0.5f, 0.0f}).GetGameObject();
    view._effectText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(value, "", 34.0f, {1.0f, 1.0f, 1.0f, 1.0f}, Platform::Ui::HorizontalAlignment::Right));
    return view;
}

// The labels are checked separately, so if one is gone the other still gets its text.
void SkillEffectLineView::Set(const std::string& skillText, const std::string& effectText) {
    if (Platform::Ui::Label* label = _skillText.Get()) {
        label->SetText(skillText);
    }
    if (Platform::Ui::Label* label = _effectText.Get()) {
        label->SetText(effectText);
    }
}

} // namespace UI::Skills
