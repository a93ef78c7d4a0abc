/*
 * Appends the type's member name to a fixed prefix, so SpeedUp gives "Skills/SkillNameSpeedUp" and
 * a value outside the enumeration leaves the bare prefix.
 */
#include "Game/Skills/SkillTypeExtensions.h"

namespace Game::Skills {

std::string SkillTypeExtensions::GetDisplayNameTerm(SkillType type) {
    return "Skills/SkillName" + std::string(ToString(type));
}

std::string SkillTypeExtensions::GetDescriptionTerm(SkillType type) {
    return "Skills/SkillDescription" + std::string(ToString(type));
}

std::string SkillTypeExtensions::GetLongDescTerm(SkillType type) {
    return "Skills/SkillLongDesc" + std::string(ToString(type));
}

} // namespace Game::Skills
