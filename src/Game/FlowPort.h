#pragma once

namespace Game {

// What the rules ask of the game flow: the game pause that the ascension holds until its ceremony is done.
// GameController implements it and the app installs it; tests of the rules install a recording one. While Instance
// is null nothing pauses.
class FlowPort {
public:
    virtual ~FlowPort() = default;

    static FlowPort* Instance;

    // Pauses do not nest: one Unpause ends any number of Pause calls.
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
};

} // namespace Game
