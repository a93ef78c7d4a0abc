#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Image.h"

namespace Platform {
class GameObject;
}

namespace UI::Skills {

// A small pip in a rarity's colour: one of the rarities below the unlocked one of a collection row.
class SkillCollectionItemRarityViewItem final : public Platform::Component {
public:
    static SkillCollectionItemRarityViewItem& Create(Platform::GameObject& parent, float size);

    void SetRarity(Game::Skills::SkillRarity rarity);
    Platform::Ui::Image* RarityImage() const { return _rarityImage.Get(); }

private:
    Platform::Ref<Platform::Ui::Image> _rarityImage;
};

} // namespace UI::Skills
