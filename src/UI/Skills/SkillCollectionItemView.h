#pragma once

#include "Game/Skills/SkillType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Skills/SkillCollectionItemRarityView.h"

#include <string>

namespace Platform {
class GameObject;
}
namespace Game::Skills {
struct SkillCollectionItem;
struct SkillModel;
} // namespace Game::Skills

namespace UI::Skills {

// One row of the skill collection: the skill at its unlocked rarity, what it does there, the fragments held against
// those the next rarity needs, and the button that unlocks the next rarity once the fragments reach it.
class SkillCollectionItemView final : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 230.0f;

    // What a row shows of an item (the rarity names coloured and moved by the skill's display offset).
    struct Look {
        std::string Title;
        std::string Description;
        std::string AmountText;
        std::string MergeButtonLabel;
        bool MergeInteractable = false;
    };
    static Look LookOf(const Game::Skills::SkillCollectionItem& item, const Game::Skills::SkillModel* skillModel);
    // The info popup's text: name, fragments, the highest spark level, the long description and every unlocked
    // rarity's effect.
    static std::string InfoTextOf(const Game::Skills::SkillCollectionItem& item,
                                  const Game::Skills::SkillModel* skillModel);

    static SkillCollectionItemView& Create(Platform::GameObject& parent);

    void Initialize(Game::Skills::SkillType skillType, bool withHighlight);
    void OnMergeButton();
    void OnInfoButton();

    Game::Skills::SkillType SkillType() const { return _skillType; }
    SkillCollectionItemRarityView* RarityView() const { return _rarityView.Get(); }
    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Label* DescriptionText() const { return _descriptionText.Get(); }
    Platform::Ui::Label* AmountText() const { return _amountText.Get(); }
    Platform::Ui::Button* InfoButton() const { return _infoButton.Get(); }
    Platform::Ui::Button* MergeButton() const { return _mergeButton.Get(); }
    Platform::Ui::Label* MergeButtonText() const { return _mergeButtonText.Get(); }

protected:
    void OnDestroy() override;

private:
    // The account's item of the row's type, looked up anew: the collection may have grown since the row was built.
    const Game::Skills::SkillCollectionItem* Item() const;

    Platform::Ref<SkillCollectionItemRarityView> _rarityView;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::Ui::Label> _amountText;
    Platform::Ref<Platform::Ui::Button> _infoButton;
    Platform::Ref<Platform::Ui::Button> _mergeButton;
    Platform::Ref<Platform::Ui::Label> _mergeButtonText;
    Game::Skills::SkillType _skillType = Game::Skills::SkillType::None;
};

} // namespace UI::Skills
