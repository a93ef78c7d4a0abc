#pragma once

#include "Game/Skills/SkillType.h"

#include <string>

namespace Game::Skills {

// The localisation terms of a skill type, built from its enumeration name.
class SkillTypeExtensions {
public:
    SkillTypeExtensions() = delete;

    // "Skills/SkillName{type}"
    static std::string GetDisplayNameTerm(SkillType type);
    // "Skills/SkillDescription{type}", with the placeholders {FORMAT} and {VALUE}.
    static std::string GetDescriptionTerm(SkillType type);
    // "Skills/SkillLongDesc{type}"
    static std::string GetLongDescTerm(SkillType type);
};

} // namespace Game::Skills
