#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
}

namespace UI::Comfort {

class ComfortAddBallView;
class ComfortLevelUpView;

// The spark group of the convenience controls: under its title the add-spark control and the level-up mode
// selector.
class ComfortAddBallsPanelView final : public Platform::Component {
public:
    static constexpr Platform::Vec2 Size{820.0f, 150.0f};

    // Builds the group (hidden until the controller decides it) centred at position under parent.
    static ComfortAddBallsPanelView& Create(Platform::GameObject& parent, Platform::Vec2 position);

    Platform::Ui::Label* Title() const { return _titleText.Get(); }
    ComfortAddBallView* AddBall() const;
    ComfortLevelUpView* LevelUp() const;

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<ComfortAddBallView> _addBall;
    Platform::Ref<ComfortLevelUpView> _levelUp;
};

} // namespace UI::Comfort
