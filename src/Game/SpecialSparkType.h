#pragma once

namespace Game {

// The kinds of special spark that boosts put on the field; normal sparks are None.
enum class SpecialSparkType : int { None = 0, Ghost = 1, Spawner = 2, SpawnerProjectile = 3, Drill = 4 };

} // namespace Game
