#include "Game/LevelCurve.h"

namespace Game {

double LevelCurve::GetHpBase(int level) const {
    if (level <= 100) {
        return HpBase;
    }
    if (level > 2000) {
        return Hp2000;
    }
    // Band k holds the levels 100k + 1 to 100k + 100.
    const int band = (level - 1) / 100;
    const double bands[] = {HpBase, Hp100,  Hp200,  Hp300,  Hp400,  Hp500,  Hp600,  Hp700,  Hp800,  Hp900,
                            Hp1000, Hp1100, Hp1200, Hp1300, Hp1400, Hp1500, Hp1600, Hp1700, Hp1800, Hp1900};
    return bands[band];
}

} // namespace Game
