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

namespace UI::Boosts {

class BoostView;

// The bottom menu's boosts tab: one row per boost a rewarded video grants, in catalogue order, scrolling sideways.
class TabBoosts final : public Platform::Component {
public:
    static constexpr int NumRows = 5;
    static constexpr float Spacing = 10.0f;

    static TabBoosts& Create(Platform::GameObject& parent);

    void OnBoostsChanged();
    BoostView* Row(int index) const;
    Platform::Ui::ScrollRect* GetScrollRect() const { return _scrollRect.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateAllRows();
    void ScrollToStart();

    Platform::Ref<Platform::Ui::RectTransform> _boostViewParent;
    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    std::vector<Platform::Ref<BoostView>> _boostViews;
};

} // namespace UI::Boosts
