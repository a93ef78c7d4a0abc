#pragma once

namespace Game::Collectibles {

// The groups of the trail-theme collection screen.
enum class TrailThemeCategory : int { Default = 0, Special = 1, Invisible = 2 };

} // namespace Game::Collectibles
