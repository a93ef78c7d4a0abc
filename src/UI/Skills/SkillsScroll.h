#pragma once

#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI::Skills {

// The vertical list both tabs of the skills popup are: a masked view that scrolls a column whose children stack top
// down in sibling order, the column growing with them.
class SkillsScroll {
public:
    static constexpr float Width = 920.0f;

    SkillsScroll() = delete;

    // Makes the object (stretched over its parent) the scrolling view and returns the column.
    static Platform::GameObject& Add(Platform::GameObject& object);
    // A header line at the end of the column.
    static Platform::Ui::Label& Header(Platform::GameObject& column, std::string name);
};

} // namespace UI::Skills
