#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"

#include <functional>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class ToggleGroup;
}
namespace Game {
class BallModel;
}
namespace UI::Balls {
class BallIconUiView;
}

namespace UI::Skills {

// One merge level's selector in the skills popup: the spark of that level, greyed out and not selectable while the
// level is locked, with a marker while the level has a pending skill pick.
class BallMergeLevelToggle final : public Platform::Component {
public:
    static constexpr float Size = 140.0f;

    static BallMergeLevelToggle& Create(Platform::GameObject& parent, Platform::Ui::ToggleGroup& group);

    void SetBallModel(const Game::BallModel& ballModel, std::function<void(int)> callback);
    void OnToggle(bool isOn);
    // The pending-pick marker, unless this toggle is on.
    void CheckHighlight();
    // Selectable exactly when the merge level is unlocked.
    void CheckVisibility();
    // Turns it on; OnToggle(true) runs exactly once either way.
    void SetOn();

    Platform::Ui::Toggle* Toggle() const { return _toggle.Get(); }
    Platform::Ui::Label* HighlightText() const { return _highlightText.Get(); }
    int MergeLevel() const;

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Toggle> _toggle;
    Platform::Ref<Platform::GameObject> _imageParent;
    Platform::Ref<Platform::Ui::Label> _highlightText;
    Platform::Ref<Balls::BallIconUiView> _ballIcon;
    const Game::BallModel* _ballModel = nullptr;
    std::function<void(int)> _callback;
};

} // namespace UI::Skills
