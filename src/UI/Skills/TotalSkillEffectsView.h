#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace Platform {
class GameObject;
}

namespace UI::Skills {

class SkillEffectLineView;

// The summed effects of one merge level's skills, one line per skill type it holds, in the order of the types. The
// two critical skills share one pair of lines (chance, then damage) where the first of them comes.
class TotalSkillEffectsView final : public Platform::Component {
public:
    using Line = std::pair<std::string, std::string>;

    static TotalSkillEffectsView& Create(Platform::GameObject& parent, float width);

    // The lines of a merge level of the running game: (effect name, value).
    static std::vector<Line> LinesOf(int ballMergeLevel);

    // Rebuilds the lines; shown exactly when the merge level holds a skill. Moves itself to the last place.
    void Initialize(int ballMergeLevel);
    void AddEntryLine(const std::string& skillEffectName, const std::string& skillEffectValue);

    const std::vector<Platform::Ref<SkillEffectLineView>>& Lines() const { return _lines; }

private:
    Platform::Ref<Platform::GameObject> _linesParent;
    std::vector<Platform::Ref<SkillEffectLineView>> _lines;
    float _width = 0.0f;
};

} // namespace UI::Skills
