#pragma once

#include "Game/SpecialSparkType.h"

namespace Game {

// The owner of the special sparks on the field, as the formulas ask it. This stand-in has no spark on
// the field; the field issue provides the real controller.
class SpecialSparkController {
public:
    virtual ~SpecialSparkController() = default;

    // The controller in effect; null while no field exists.
    static SpecialSparkController* Instance;

    // A special spark of this type is on the field.
    virtual bool HasSpecialSpark(SpecialSparkType type) const;
};

} // namespace Game
