#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/Image.h"
#include "UI/Skills/SkillUiView.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Game::Skills {
struct SkillCollectionItem;
struct SkillModel;
} // namespace Game::Skills

namespace UI::Skills {

class SkillCollectionItemRarityViewItem;

// The icon of a collection row: the skill at its unlocked rarity, a pip for each rarity below it, and a flash after
// an unlock.
class SkillCollectionItemRarityView final : public Platform::Component {
public:
    static constexpr int PipCount = 4;

    static SkillCollectionItemRarityView& Create(Platform::GameObject& parent, float size);

    void Initialize(const Game::Skills::SkillCollectionItem& item, const Game::Skills::SkillModel* skillModel,
                    bool withHighlight);

    SkillUiView* HighestRaritySkillUiView() const { return _highestRaritySkillUiView.Get(); }
    const std::vector<Platform::Ref<SkillCollectionItemRarityViewItem>>& LowerRarityViews() const {
        return _lowerRarityViews;
    }
    Platform::Ui::Image* Highlight() const { return _highlight.Get(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<SkillUiView> _highestRaritySkillUiView;
    std::vector<Platform::Ref<SkillCollectionItemRarityViewItem>> _lowerRarityViews;
    Platform::Ref<Platform::Ui::Image> _highlight;
    Platform::Tween _highlightIn;
    Platform::Tween _highlightOut;
};

} // namespace UI::Skills
