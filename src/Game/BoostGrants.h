#pragma once

#include "Game/BoostType.h"

namespace Game {

// The boost operations that rewards and the ascension call: starting a boost from the catalogue, adding
// boost items and recomputing the effects. BoostController implements them and installs itself here when the game
// creates it; while Instance is null the callers grant nothing and log it.
class BoostGrants {
public:
    virtual ~BoostGrants() = default;

    static BoostGrants* Instance;

    // Starts (or prolongs) the catalogue's boost of this type.
    virtual void ActivateBoost(BoostType type) = 0;
    virtual void AddBoostItem(BoostType type, int amount) = 0;
    virtual void UpdateBoostEffects() = 0;
};

} // namespace Game
