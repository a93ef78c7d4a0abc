#pragma once

namespace Game::Skills {

// The five rarities at which skills are offered, Common to Legendary.
enum class SkillRarity : int { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

} // namespace Game::Skills
