#pragma once

namespace Game::Comforts {

// Level-up mode of the convenience controls; saved as its integer value.
enum class ComfortLevelUpMode : int { Default = 0, NextUnlock = 1, Maximum = 2 };

} // namespace Game::Comforts
