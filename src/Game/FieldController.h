#pragma once

namespace Game {

// The playing field as the run rules call it. The field issue provides the real controller;
// Instance stays null until a field exists.
class FieldController {
public:
    virtual ~FieldController() = default;

    static FieldController* Instance;

    // Removes the sparks and starts level 1 of the new run at once (sets CurrentLevel through SetLevel).
    virtual void Ascend() = 0;
    virtual void CheckForSuddenDeath() = 0;
};

} // namespace Game
