#pragma once

namespace Game::Collectibles {

// Where a level-theme model is listed: the collection's default or special page, or nowhere (event-only looks).
enum class LevelThemeCategory { Default = 0, Special = 1, Invisible = 2 };

} // namespace Game::Collectibles
