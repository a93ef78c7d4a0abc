/*
 * Gathers damage and projectile counters for the special sparks and turns them into one text.
 * OnDamage adds to an entry for each type, UpdateNumProjectiles keeps a peak, Text reads both
 * along with the two public spawner counters, and Print logs the result. All of it compiles only
 * with VELMORA_DEV_TOOLS defined, so calling code needs the same guard.
 */
#include "Game/DebugStats.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Platform/Log/Log.h"

#include <sstream>

namespace Game {

DebugStats DebugStats::Instance;

void DebugStats::UpdateNumProjectiles(int activeProjectiles) {
    if (activeProjectiles > _maxActiveProjectiles) {
        _maxActiveProjectiles = activeProjectiles;
    }
}

void DebugStats::OnDamage(SpecialSparkType type, double damage) {
    if (type == SpecialSparkType::None) {
        return;
    }
    // The lookup makes a zeroed entry at a type's first hit, so a type that has not hit yet has no
    // row in Text.
    DamageEntry& entry = DamageStats[type];
    entry.Damage += damage;
    entry.NumHits += 1;
}

namespace {

const char* TypeName(SpecialSparkType type) {
    switch (type) {
    case SpecialSparkType::None:
        return "None";
    case SpecialSparkType::Ghost:
        return "Ghost";
    case SpecialSparkType::Spawner:
        return "Spawner";
    case SpecialSparkType::SpawnerProjectile:
        return "SpawnerProjectile";
    case SpecialSparkType::Drill:
        return "Drill";
    }
    return "Unknown";
}

} // namespace

std::string DebugStats::Text() const {
    std::ostringstream text;
    text << "Damage Stats:\n";
    for (const auto& [type, entry] : DamageStats) {
        text << "  " << TypeName(type) << "\t\t => " << entry.NumHits << " / " << entry.Damage << "\n";
    }
    text << "  Spawner Stats:\t\t => #Spawned=" << SpawnerProjectilesSpawned
         << ", #DealtDamage=" << SpawnerProjectilesUsed << ", maxActive=" << _maxActiveProjectiles << "\n";
    const auto ghost = DamageStats.find(SpecialSparkType::Ghost);
    const auto drill = DamageStats.find(SpecialSparkType::Drill);
    const auto projectile = DamageStats.find(SpecialSparkType::SpawnerProjectile);
    // The comma-separated line needs all three entries, so it is left out until ghost, drill and
    // projectile have each dealt damage.
    if (ghost != DamageStats.end() && drill != DamageStats.end() && projectile != DamageStats.end()) {
        text << ghost->second.Damage << "," << projectile->second.Damage << "," << drill->second.Damage << ","
             << SpawnerProjectilesSpawned << "," << SpawnerProjectilesUsed;
    }
    return text.str();
}

void DebugStats::Print() const {
    Platform::Log::Info(Text());
}

} // namespace Game

#endif
