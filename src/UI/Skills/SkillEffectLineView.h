#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"

#include <string>

namespace Platform {
class GameObject;
}

namespace UI::Skills {

// One line of the summed skill effects: the effect's name on the left, its value on the right.
class SkillEffectLineView final : public Platform::Component {
public:
    static constexpr float Height = 56.0f;

    static SkillEffectLineView& Create(Platform::GameObject& parent, float width);

    void Set(const std::string& skillText, const std::string& effectText);

    Platform::Ui::Label* SkillText() const { return _skillText.Get(); }
    Platform::Ui::Label* EffectText() const { return _effectText.Get(); }

private:
    Platform::Ref<Platform::Ui::Label> _skillText;
    Platform::Ref<Platform::Ui::Label> _effectText;
};

} // namespace UI::Skills
