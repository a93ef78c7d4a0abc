#pragma once

namespace Game::Comforts {

// Skill-pick mode of the convenience controls; saved as its integer value.
enum class ComfortSkillPickMode : int { Default = 0, Fast = 1, RandomPick = 2 };

} // namespace Game::Comforts
