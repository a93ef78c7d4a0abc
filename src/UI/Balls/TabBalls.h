#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
class ScrollRect;
} // namespace Platform::Ui

namespace UI::Balls {

class BallView;

// The sparks tab: one row per merge level to buy, level up and merge sparks, side by side in a horizontal scroll
// view. A row shows once its level is unlocked or can be unlocked; that is decided at each level start.
class TabBalls : public Platform::Component {
public:
    // Space around and between the rows.
    static constexpr float Spacing = 10.0f;

    // Builds the view under parent (stretched over it) and returns it.
    static TabBalls& Create(Platform::GameObject& parent);

    // The row of a merge level; nullptr past the list.
    BallView* GetBallView(int mergeLevel) const;
    Platform::Ui::ScrollRect* GetScrollRect() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLevelStarted();
    void OnAscended(int levelBefore);
    void OnGameStateSwitched();
    // Shows the rows whose level is unlocked or unlockable, packed from the left.
    void UpdateRows();
    void ScrollToStart();

    Platform::Ref<Platform::Ui::RectTransform> _ballViewParent;
    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    std::vector<Platform::Ref<BallView>> _ballViews;
};

} // namespace UI::Balls
