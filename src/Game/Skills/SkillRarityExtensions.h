#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Platform/Math/ColorF.h"

#include <string>
#include <string_view>

namespace Game::Skills {

// How a rarity shows: its colour and its translated name. A rarity moved by a skill's display offset may lie past
// Legendary; it then has the fallback colour and the number as its name.
class SkillRarityExtensions {
public:
    SkillRarityExtensions() = delete;

    static Platform::ColorF GetColor(SkillRarity rarity);
    // The enumeration name ("Rare"), or the number for a value outside the five.
    static std::string Name(SkillRarity rarity);
    // The text of "Skills/Rarity{name}"; with isColorized wrapped in a colour tag of the rarity colour.
    static std::string GetDisplayText(SkillRarity rarity, bool isColorized);
    // The rarity moved by a skill's display offset.
    static SkillRarity Offset(SkillRarity rarity, int offset);
};

} // namespace Game::Skills
