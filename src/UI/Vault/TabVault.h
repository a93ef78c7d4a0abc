#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Vault/ChaptersView.h"
#include "UI/Vault/CollectionsView.h"
#include "UI/Vault/DailyPerksView.h"
#include "UI/Vault/IapShopView.h"
#include "UI/Vault/PermanentUpgradesView.h"
#include "UI/Vault/RestartView.h"
#include "UI/Vault/SkillsView.h"

namespace UI::Vault {

// The vault tab of the bottom menu: a horizontally scrolling row of feature tiles. It scrolls a tile into view
// when the bottom menu's guidance asks for it, one request per frame, and back to the start on an ascension or a
// switch of the running game state.
class TabVault final : public Platform::Component {
public:
    // Builds the tab stretched over parent.
    static TabVault& Create(Platform::GameObject& parent);

    // Requests that a tile be brought into view; only a tile not visible in the masking area is requested.
    void SetHighlightChapters();
    void SetHighlightSkills();
    void SetHighlightCollections();
    bool IsHighlightChaptersPending() const { return _isHighlightChapters; }
    bool IsHighlightSkillsPending() const { return _isHighlightSkills; }
    bool IsHighlightCollectionsPending() const { return _isHighlightCollections; }

    // At least one corner of the tile inside the masking area.
    bool IsVisible(const VaultTile& tile) const;
    // Scrolls so that the target can be seen; nothing when it is visible already.
    void EnsureVisibility(const Platform::Ui::RectTransform& target);
    void ResetTabPosition();

    // The horizontal scroll position (0-1) that centres a target whose left edge lies at x in content of the
    // given width seen through a viewport of the given width.
    static float ScrollPositionFor(float x, float targetWidth, float totalWidth, float visibleWidth);

    ChaptersView* Chapters() const { return _chaptersView.Get(); }
    SkillsView* Skills() const { return _skillsView.Get(); }
    CollectionsView* Collections() const { return _collectionsView.Get(); }
    RestartView* Restart() const { return _restartView.Get(); }
    DailyPerksView* DailyPerks() const { return _dailyPerksView.Get(); }
    IapShopView* IapShop() const { return _iapShopView.Get(); }
    PermanentUpgradesView* PermanentUpgrades() const { return _permanentUpgradesView.Get(); }
    Platform::GameObject* BoostItemsTile() const { return _boostItemsView.Get(); }
    Platform::Ui::ScrollRect* Scroll() const { return _scrollRect.Get(); }
    Platform::Ui::RectTransform* MaskingParent() const { return _maskingParent.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Places the active tiles left to right and sizes the content to hold them.
    void LayOutTiles();
    void ReadWidths();
    void RequestIfHidden(const VaultTile* tile, bool& flag);

    Platform::Ref<Platform::Ui::Image> _maskImage;
    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    Platform::Ref<Platform::Ui::RectTransform> _content;
    Platform::Ref<Platform::Ui::RectTransform> _maskingParent;
    Platform::Ref<IapShopView> _iapShopView;
    Platform::Ref<Platform::GameObject> _boostItemsView;
    Platform::Ref<DailyPerksView> _dailyPerksView;
    Platform::Ref<ChaptersView> _chaptersView;
    Platform::Ref<SkillsView> _skillsView;
    Platform::Ref<CollectionsView> _collectionsView;
    Platform::Ref<RestartView> _restartView;
    Platform::Ref<PermanentUpgradesView> _permanentUpgradesView;
    bool _isHighlightChapters = false;
    bool _isHighlightSkills = false;
    bool _isHighlightCollections = false;
    float totalWidth = 0.0f;
    float visibleWidthOffset = 0.0f;
};

} // namespace UI::Vault
