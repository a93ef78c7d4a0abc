#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Game/SpecialSparkType.h"

#include <cstdint>
#include <map>
#include <string>

namespace Game {

// Developer counters of the special sparks: the damage each kind deals and how the spawners' projectiles are used.
// They live for the whole process and are never reset; only a developer build has them.
class DebugStats {
public:
    struct DamageEntry {
        double Damage = 0.0;
        int64_t NumHits = 0;
    };

    static DebugStats Instance;

    std::map<SpecialSparkType, DamageEntry> DamageStats;
    int SpawnerProjectilesSpawned = 0;
    int SpawnerProjectilesUsed = 0;

    // Raises the peak to the projectiles alive now, when that is higher.
    void UpdateNumProjectiles(int activeProjectiles);
    // Plain sparks are not counted.
    void OnDamage(SpecialSparkType type, double damage);
    int MaxActiveProjectiles() const { return _maxActiveProjectiles; }
    // The statistics as one text, as Print logs them.
    std::string Text() const;
    void Print() const;

private:
    int _maxActiveProjectiles = 0;
};

} // namespace Game

#endif
