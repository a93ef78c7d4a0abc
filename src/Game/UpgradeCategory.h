#pragma once

namespace Game {

// The marketplace's grouping of permanent enhancements.
enum class UpgradeCategory : int { None = 0, Basic = 1, Progress = 2 };

} // namespace Game
