#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"

#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::Skills {

// The skill card: the skill's icon on a disc in its rarity colour, with an amount, a detail popup on tap and a flash.
// It stands either for picked skills of a merge level (the popup then names their summed effect) or for fragments.
class SkillUiView final : public Platform::Component {
public:
    struct Parts {
        bool withButton = true;
        bool withHighlight = true;
        bool withAmount = true;
    };

    // A square card of the given side named name under parent.
    static SkillUiView& Create(Platform::GameObject& parent, std::string name, float size, Parts parts);

    // The card of amount picked skills of a type at a rarity (shown with the skill's display offset); an amount
    // of -1 shows none and taps open the fragments text.
    void Initialize(Game::Skills::SkillType skillType, Game::Skills::SkillRarity skillRarity, int ballMergeLevel,
                    int amount);
    void InitializeForFragments(Game::Skills::SkillType skillType, int numFragments);

    // The detail popup: fragments, or the summed effect of the merge level's skills of this type.
    void OnButtonClick();
    // The highlight lights up in the rarity colour and fades out in 1 s.
    void FlashHighlight();
    // Built from that very type and rarity.
    bool Matches(const Game::Skills::ActiveSkill& activeSkill) const;

    // The text of the detail popup a tap opens.
    std::string DetailText() const;

    Platform::Ui::RectTransform* IconRectTransform() const;
    Platform::Ui::Image* Icon() const { return _icon.Get(); }
    Platform::Ui::Image* RarityIndicator() const { return _rarityIndicator.Get(); }
    Platform::Ui::Label* AmountText() const { return _amountText.Get(); }
    Platform::Ui::Button* Button() const { return _button.Get(); }
    Platform::Ui::Image* Highlight() const { return _highlight.Get(); }
    Game::Skills::SkillType SkillType() const { return _skillType; }
    // The rarity as shown: the given one plus the display offset.
    Game::Skills::SkillRarity DisplayedRarity() const { return _skillRarity; }
    int Amount() const { return _amount; }
    bool IsFragments() const { return _isFragments; }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::GameObject> _iconBackground;
    Platform::Ref<Platform::Ui::Image> _icon;
    Platform::Ref<Platform::Ui::Image> _rarityIndicator;
    Platform::Ref<Platform::Ui::Label> _amountText;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Image> _highlight;
    Game::Skills::SkillType _skillType = Game::Skills::SkillType::None;
    Game::Skills::SkillRarity _skillRarity = Game::Skills::SkillRarity::Common;
    bool _isFragments = false;
    int _amount = -1;
    int _ballMergeLevel = 0;
    Platform::Tween _highlightTween;
};

} // namespace UI::Skills
