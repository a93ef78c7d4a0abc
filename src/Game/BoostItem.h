#pragma once

#include "Game/BoostType.h"

namespace Game {

// An owned stock of one boost item; the account keeps one entry per type.
struct BoostItem {
    BoostType Type = BoostType::DamageTimesTwo;
    int Amount = 0;
};

} // namespace Game
