#pragma once

#include <string>

namespace Game {

// The progress indicator: how the player's damage output compares with the hit points of the level
// being played (1 = a thousand seconds of current damage equal the level's total hit points).
class PlayerProgressController {
public:
    static PlayerProgressController& Instance();

    // Offline damage per second x 1000 / the level's total hit points. Neutral 1 while no level has hit
    // points (before the first level is set), where the quotient would be infinite or NaN.
    double CalculateProgressIndicator() const;
    // "dmg=..., hp=..., pi=..." for diagnostics.
    std::string GetProgressIndicatorText() const;
};

} // namespace Game
