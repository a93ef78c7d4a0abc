#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::Marketplace {

class PermanentUpgradeView;

// The enhancements tab of the marketplace: the permanent enhancements under two headers, the basics and the
// numbers, each in catalogue order; one that is never sold is listed only once owned. Built once per popup.
class PermanentUpgradesTab final : public Platform::Component {
public:
    static constexpr float Spacing = 12.0f;
    static constexpr float HeaderHeight = 70.0f;

    // Builds the tab stretched over parent, with a row for every enhancement the account may see.
    static PermanentUpgradesTab& Create(Platform::GameObject& parent);

    const std::vector<Platform::Ref<PermanentUpgradeView>>& Rows() const { return _rows; }
    PermanentUpgradeView* RowOf(const char* upgradeId) const;

protected:
    void OnDisable() override;

private:
    Platform::Ref<Platform::Ui::RectTransform> _permanentUpgradesViewParent;
    std::vector<Platform::Ref<PermanentUpgradeView>> _rows;
};

} // namespace UI::Marketplace
