#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <functional>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Game {
class GameState;
}

namespace UI::Skills {

class BallMergeLevelToggle;

// The row of the six merge-level selectors of the skills popup; the one that is on chooses the merge level shown.
class BallMergeLevelToggleBar final : public Platform::Component {
public:
    static BallMergeLevelToggleBar& Create(Platform::GameObject& parent, float width);

    // Binds the six toggles to merge levels 0 to 5; a second call only warns.
    void Initialize(std::function<void(int)> onToggleCallback);
    void SetBallLevel(int level);
    void OnGameStateChanged(Game::GameState& gameState);
    // Each toggle selectable exactly when its merge level is unlocked.
    void CheckVisibility();
    void CheckHighlights(int ballLevel, int upgradeLevel);

    BallMergeLevelToggle* Toggle(int level) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Platform::Ref<Platform::GameObject> _togglesParent;
    std::vector<Platform::Ref<BallMergeLevelToggle>> _ballToggles;
    bool _isInitialized = false;
    bool _visibilityDirty = false;
};

} // namespace UI::Skills
