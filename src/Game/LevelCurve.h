#pragma once

namespace Game {

// The hit-point growth base of each band of 100 levels; a level's total hit points grow with the
// picked base raised to the power level - 1.
struct LevelCurve {
    // Levels 11 to 100 (levels 1 to 10 have fixed totals).
    double HpBase = 1.21;
    double Hp100 = 1.1932;
    double Hp200 = 1.180642;
    double Hp300 = 1.1716099;
    double Hp400 = 1.164745504;
    double Hp500 = 1.161450594;
    double Hp600 = 1.159028835;
    double Hp700 = 1.157438547;
    double Hp800 = 1.155864161;
    double Hp900 = 1.15430552;
    double Hp1000 = 1.152762464;
    double Hp1100 = 1.15123484;
    double Hp1200 = 1.149722491;
    double Hp1300 = 1.148225266;
    double Hp1400 = 1.146743014;
    double Hp1500 = 1.145275584;
    double Hp1600 = 1.144549206;
    double Hp1700 = 1.14382646;
    double Hp1800 = 1.143107327;
    double Hp1900 = 1.142391791;
    // Level 2001 and above.
    double Hp2000 = 1.141679832;

    // The base of level L: HpBase up to 100, Hp(100k) for 100k < L <= 100k + 100, Hp2000 above 2000.
    double GetHpBase(int level) const;
};

} // namespace Game
