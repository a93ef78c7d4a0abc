#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <string_view>

namespace Platform {
class GameObject;
}
namespace Game::Persistence {
class MetaState;
}

namespace Game::Comforts {

// Shows the two groups of the convenience controls (the spark group: add-spark panel and level-up mode; the
// upgrade group) only while the controls are bought and the player's setting for the group is on, and keeps the
// skill-pick mode in the running game state. The groups are decided when the main screen is made, when the
// enhancement that unlocks them changes, when a setting is toggled (the options call the two visibility
// operations) and when another account is loaded; a switch of game state keeps them as they are.
class ComfortsController final : public Platform::Component {
public:
    // The main screen's controller; null without one.
    static ComfortsController* Instance;

    // The two groups, given before the component is created.
    void SetGroups(Platform::GameObject* ballComfortControls, Platform::GameObject* upgradeComfortControls);

    // Each group is shown exactly when isOn and the controls are unlocked.
    void SetComfortBallsVisible(bool isOn);
    void SetComfortUpgradesVisible(bool isOn);
    bool IsBallComfortControlsEnabled() const;
    bool IsUpgradeComfortControlsEnabled() const;
    // For the unlocking enhancement both groups are decided again from the settings; other ids change nothing.
    void OnUpgradesChanged(std::string_view upgradeModelId);
    // Stores the mode (0 Default, 1 Fast, 2 RandomPick) in the running game state and announces it; a value
    // outside the modes is refused.
    void SetSkillPickMode(int skillPickModeInt);

    Platform::GameObject* BallComfortControls() const { return _ballComfortControls.Get(); }
    Platform::GameObject* UpgradeComfortControls() const { return _upgradeComfortControls.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Both groups from the two settings.
    void Decide();

    Platform::Ref<Platform::GameObject> _ballComfortControls;
    Platform::Ref<Platform::GameObject> _upgradeComfortControls;
    // The account the groups were decided for: a run of another account decides them again.
    const Persistence::MetaState* _decidedFor = nullptr;
};

} // namespace Game::Comforts
