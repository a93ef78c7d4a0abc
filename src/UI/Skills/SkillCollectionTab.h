#pragma once

#include "Game/Skills/SkillType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"

#include <vector>

namespace Platform {
class GameObject;
}

namespace UI {
class PaginatedHelpView;
}

namespace UI::Skills {

class SkillCollectionItemView;

// The collection tab of the skills popup: a row per collected skill type in the order first collected, and a line
// naming how many types are still to be found. Showing it counts the collection news as seen.
class SkillCollectionTab final : public Platform::Component {
public:
    static SkillCollectionTab& Create(Platform::GameObject& parent);

    // Builds the rows unless they are built.
    void Initialize();
    void OnSkillCollectionUpdated(Game::Skills::SkillType skillType, bool hasNewSkillType, bool hasNewRarity);

    const std::vector<Platform::Ref<SkillCollectionItemView>>& Rows() const { return _skillCollectionItemViews; }
    Platform::Ui::Label* KeepPlayingText() const { return _keepPlayingText.Get(); }
    Platform::Ui::Label* Header() const { return _header.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<PaginatedHelpView> _paginatedHelpView;
    Platform::Ref<Platform::Ui::Label> _header;
    Platform::Ref<Platform::GameObject> _itemsParent;
    Platform::Ref<Platform::Ui::Label> _keepPlayingText;
    std::vector<Platform::Ref<SkillCollectionItemView>> _skillCollectionItemViews;
    bool _isInitialized = false;
};

} // namespace UI::Skills
