/*
 * Builds the icon of a collection row and updates it for an item. Create makes the glow, the skill
 * card and a fixed row of pips, all kept as references that are checked before use. Initialize
 * shows the unlocked rarity on the card, colours and hides the pips, and can start a flash made of
 * two chained alpha tweens. Both tween handles are kept so that a new flash or the destruction of
 * the view can stop them.
 */
#include "UI/Skills/SkillCollectionItemRarityView.h"

#include "Game/Skills/SkillCollectionItem.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Skills/SkillCollectionItemRarityViewItem.h"
#include "UI/Skills/SkillTweens.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

namespace UI::Skills {

namespace {

using Game::Skills::SkillRarityExtensions;

// A full flash lasts 1.75 s: a quick rise, then a slower fall that the end of the rise starts.
constexpr float HighlightInSeconds = 0.5f;
constexpr float HighlightOutSeconds = 1.25f;
constexpr float HighlightBrightening = 1.33f;

} // namespace

// For size 140 the root is 170 high, the glow 196 wide, the card is raised by 15 and the pips sit
// at y -70. The extra 30 of height makes room for the pips below the card.
SkillCollectionItemRarityView& SkillCollectionItemRarityView::Create(Platform::GameObject& parent, float size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "RarityView", {size, size + 30.0f}).GetGameObject();
    SkillCollectionItemRarityView& view = object.AddComponent<SkillCollectionItemRarityView>();
    Platform::GameObject& glow =
        UiBuild::Rect(object, "Highlight", {size * 1.4f, size * 1.4f}, {0.0f, 15.0f}).GetGameObject();
    Platform::Ui::Image& glowImage = UiBuild::AddImage(glow, {1.0f, 1.0f, 1.0f, 0.0f});
    glowImage.sprite = Sprites::Get("glow");
    glowImage.raycastTarget = false;
    view._highlight = Platform::Ref<Platform::Ui::Image>(glowImage);

    SkillUiView& card = SkillUiView::Create(object, "SkillUiView", size, {false, false, false});
    Platform::Ui::RectTransform::Of(card.GetGameObject()).anchoredPosition = {0.0f, 15.0f};
    view._highestRaritySkillUiView = Platform::Ref<SkillUiView>(card);
    const float pip = 22.0f;
    // Centres the pips with a step of 30 (22 plus a gap of 8): for four pips the factors run from
    // -1.5 to 1.5, giving x positions -45, -15, 15 and 45.
    for (int k = 0; k < PipCount; ++k) {
        SkillCollectionItemRarityViewItem& item = SkillCollectionItemRarityViewItem::Create(object, pip);
        Platform::Ui::RectTransform::Of(item.GetGameObject()).anchoredPosition = {
            (static_cast<float>(k) - (PipCount - 1) * 0.5f) * (pip + 8.0f), -size * 0.5f};
        view._lowerRarityViews.emplace_back(item);
    }
    return view;
}

void SkillCollectionItemRarityView::OnDestroy() {
    _highlightIn.Kill();
    _highlightOut.Kill();
}

void SkillCollectionItemRarityView::Initialize(const Game::Skills::SkillCollectionItem& item,
                                               const Game::Skills::SkillModel* skillModel, bool withHighlight) {
    const int unlocked = static_cast<int>(item.UnlockedRarity);
    const int offset = skillModel != nullptr ? skillModel->SkillRarityDisplayOffset : 0;
    if (SkillUiView* card = _highestRaritySkillUiView.Get()) {
        card->Initialize(item.SkillType, item.UnlockedRarity, 0, -1);
    }
    for (std::size_t k = 0; k < _lowerRarityViews.size(); ++k) {
        SkillCollectionItemRarityViewItem* pip = _lowerRarityViews[k].Get();
        if (pip == nullptr) {
            continue;
        }
        // The pips run downward from the rarity just below the unlocked one. With unlocked 2 they
        // stand for 1, 0, -1 and -2, so the first two show and the others are hidden. Visibility
        // depends on the plain rarity; the display offset is added only for the colour.
        const int rarity = unlocked - 1 - static_cast<int>(k);
        pip->GetGameObject().SetActive(rarity >= 0);
        pip->SetRarity(static_cast<Game::Skills::SkillRarity>(rarity + offset));
    }
    Platform::Ui::Image* highlight = _highlight.Get();
    if (highlight == nullptr) {
        return;
    }
    if (!withHighlight) {
        highlight->color.a = 0.0f;
        return;
    }
    // The handles are overwritten below, so an earlier flash has to be stopped first; otherwise
    // its tweens would keep changing the same alpha with nothing left to kill them.
    _highlightIn.Kill();
    _highlightOut.Kill();
    Platform::ColorF color =
        SkillRarityExtensions::GetColor(SkillRarityExtensions::Offset(item.UnlockedRarity, offset));
    color = color * HighlightBrightening;
    // Only the brightened colour channels are taken, for example 0.6 becomes about 0.8. Alpha
    // starts at 0 because the tween raises it from there.
    highlight->color = {color.r, color.g, color.b, 0.0f};
    const Platform::Ref<Platform::Ui::Graphic> graphic(highlight);
    _highlightIn = SkillTweens::Alpha(graphic, 1.0f, HighlightInSeconds);
    // The completion handler holds a checked reference rather than this, so it does nothing if the
    // view is gone. It stores the second tween in the view so that OnDestroy and the next
    // Initialize can kill it.
    const Platform::Ref<SkillCollectionItemRarityView> self(*this);
    _highlightIn.OnComplete([self, graphic] {
        if (SkillCollectionItemRarityView* view = self.Get()) {
            view->_highlightOut = SkillTweens::Alpha(graphic, 0.0f, HighlightOutSeconds);
        }
    });
}

} // namespace UI::Skills
