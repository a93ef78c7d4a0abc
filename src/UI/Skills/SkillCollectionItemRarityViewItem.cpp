/*
 * Creates a round pip that starts white and takes its rarity's colour when SetRarity is called.
 */
#include "UI/Skills/SkillCollectionItemRarityViewItem.h"

#include "Game/Skills/SkillRarityExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

namespace UI::Skills {

SkillCollectionItemRarityViewItem& SkillCollectionItemRarityViewItem::Create(Platform::GameObject& parent, float size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "Pip", {size, size}).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(object, {1.0f, 1.0f, 1.0f, 1.0f});
    image.sprite = Sprites::Get("circle");
    image.raycastTarget = false;
    SkillCollectionItemRarityViewItem& item = object.AddComponent<SkillCollectionItemRarityViewItem>();
    item._rarityImage = Platform::Ref<Platform::Ui::Image>(image);
    return item;
}

// Expects a rarity that already includes the skill's display offset, as
// SkillCollectionItemRarityView::Initialize passes it. Showing or hiding the pip is left to that
// caller, which switches the game object on and off.
void SkillCollectionItemRarityViewItem::SetRarity(Game::Skills::SkillRarity rarity) {
    if (Platform::Ui::Image* image = _rarityImage.Get()) {
        image->color = Game::Skills::SkillRarityExtensions::GetColor(rarity);
    }
}

} // namespace UI::Skills
