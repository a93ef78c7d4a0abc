#pragma once

#include "Platform/Scene/Component.h"

namespace Game {

// Starts merges by itself while the run's auto-merge switch is on: after every spark added other than from the save,
// and after every merge that ended.
class AutoMergeController final : public Platform::Component {
public:
    // The awake controller; null without one.
    static AutoMergeController* Instance;

    ~AutoMergeController() override;

    // Merges the highest of the levels 4 to 0 that holds exactly BallsPerMerge sparks, unless a merge runs.
    void CheckForAutoMerge();
    void OnAutoMergeStatus(int status);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool _subscribed = false;
};

} // namespace Game
