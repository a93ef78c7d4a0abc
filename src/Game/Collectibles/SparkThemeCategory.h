#pragma once

namespace Game::Collectibles {

// The groups of the spark-theme collection screen.
enum class SparkThemeCategory : int { Default = 0, Special = 1, Invisible = 2 };

} // namespace Game::Collectibles
