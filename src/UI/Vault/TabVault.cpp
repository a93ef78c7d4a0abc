/*
 * Builds a row of tiles inside a masked scroll view and moves its scroll position on request.
 * Create makes the objects, connects the tiles' open actions, stores the references, and then
 * places the tiles and measures the widths. A highlight request only raises a flag while its tile
 * is out of view; Update takes one flag per frame and passes that tile to EnsureVisibility, which
 * works out the new position. Two events, listened to from Awake to OnDestroy, put the row back at
 * its start.
 */
#include "UI/Vault/TabVault.h"

#include "EventBus.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Progress/ProgressPopup.h"
#include "UI/RectTransformVisibilityExtension.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/Vault/BoostItemsView.h"
#include "UI/Vault/ChaptersView.h"
#include "UI/Vault/CollectionsView.h"
#include "UI/Vault/DailyPerksView.h"
#include "UI/Vault/IapShopView.h"
#include "UI/Vault/PermanentUpgradesView.h"
#include "UI/Vault/RestartView.h"
#include "UI/Vault/SkillsView.h"

#include <algorithm>

namespace UI::Vault {

namespace {

constexpr float TileWidth = 320.0f;
constexpr float TileHeight = 380.0f;
// Used before the first tile, between tiles and after the last one.
constexpr float TileSpacing = 24.0f;

// Makes the tile's background, title, description and button first, then adds the Tile component
// and hands it pointers to those parts. Tile must offer SetSceneRefs for VaultTile's refs.
template <class Tile> Tile& BuildTile(Platform::GameObject& content, std::string name, Platform::ColorF accent) {
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Ui::RectTransform& rect = UiBuild::Rect(content, std::move(name), {TileWidth, TileHeight});
    // Anchors and pivot share the middle of the left edge, so anchoredPosition.x is the tile's
    // left edge measured from the content's left edge. LayOutTiles and ScrollPositionFor count on
    // this.
    rect.anchorMin = {0.0f, 0.5f};
    rect.anchorMax = {0.0f, 0.5f};
    rect.pivot = {0.0f, 0.5f};
    Platform::GameObject& tile = rect.GetGameObject();
    // With raycasts off, a press beside the button goes through the tile to what lies behind it.
    UiBuild::AddImage(tile, {0.13f, 0.14f, 0.2f, 1.0f}).raycastTarget = false;

    VaultTile::SceneRefs refs;
    Platform::GameObject& title = UiBuild::Rect(tile, "Title", {296.0f, 70.0f}, {0.0f, 142.0f}).GetGameObject();
    // The title may shrink from 38 down to 22 to fit its box; the description below keeps its size
    // and only wraps.
    refs.title = &UiBuild::FitToBox(UiBuild::AddLabel(title, "", 38.0f, accent), 22.0f);
    Platform::GameObject& description =
        UiBuild::Rect(tile, "Description", {296.0f, 170.0f}, {0.0f, 20.0f}).GetGameObject();
    refs.description = &UiBuild::AddLabel(description, "", 27.0f, {0.85f, 0.86f, 0.9f, 1.0f});
    Platform::GameObject& button = UiBuild::Rect(tile, "Button", {280.0f, 110.0f}, {0.0f, -120.0f}).GetGameObject();
    // The accent at 70 percent per channel: 1.0, 0.72, 0.3 becomes 0.7, 0.504, 0.21. Alpha stays
    // at 1.
    refs.button = &UiBuild::AddButton(button, {accent.r * 0.7f, accent.g * 0.7f, accent.b * 0.7f, 1.0f});
    Platform::GameObject& buttonText = UiBuild::Stretched(button, "Text").GetGameObject();
    refs.buttonText = &UiBuild::AddLabel(buttonText, "", 32.0f, white);

    Tile& view = tile.AddComponent<Tile>();
    view.SetSceneRefs(refs);
    return view;
}

void OpenRestart() {
    // The controller is looked up at the tap, not when the tile is built, and without one the tap
    // does nothing. The other open actions work the same way.
    if (UIController* ui = UIController::Instance) {
        Progress::ProgressPopup::ShowSoulballsPopup(*ui);
    }
}

void OpenChapters() {
    if (UIController* ui = UIController::Instance) {
        ui->ShowChapters();
    }
}

void OpenEnhancements() {
    if (UIController* ui = UIController::Instance) {
        ui->ShowPermanentUpgrades();
    }
}

} // namespace

TabVault& TabVault::Create(Platform::GameObject& parent) {
    Platform::Ui::RectTransform& viewport = UiBuild::Stretched(parent, "TabVault");
    Platform::GameObject& object = viewport.GetGameObject();
    Platform::Ui::Image& mask = UiBuild::AddImage(object, {0.07f, 0.08f, 0.12f, 1.0f});
    // The image stays off while the tiles are built and is switched on near the end of Create.
    mask.SetEnabled(false);
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.inertia = true;

    Platform::Ui::RectTransform& content = UiBuild::Rect(object, "Content", {0.0f, 0.0f});
    // The anchors span the left edge from bottom to top, so the height follows the viewport while
    // the width comes from sizeDelta.x, which LayOutTiles sets.
    content.anchorMin = {0.0f, 0.0f};
    content.anchorMax = {0.0f, 1.0f};
    content.pivot = {0.0f, 0.5f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    Platform::GameObject& row = content.GetGameObject();

    // LayOutTiles walks the content's children, so the order of these calls sets the order on
    // screen.
    RestartView& restart = BuildTile<RestartView>(row, "Restart", {1.0f, 0.72f, 0.3f, 1.0f});
    ChaptersView& chapters = BuildTile<ChaptersView>(row, "Chapters", {0.55f, 0.8f, 1.0f, 1.0f});
    SkillsView& skills = BuildTile<SkillsView>(row, "Skills", {0.8f, 0.6f, 1.0f, 1.0f});
    CollectionsView& collections = BuildTile<CollectionsView>(row, "Collections", {0.5f, 0.95f, 0.7f, 1.0f});
    PermanentUpgradesView& enhancements =
        BuildTile<PermanentUpgradesView>(row, "Enhancements", {1.0f, 0.55f, 0.75f, 1.0f});
    IapShopView& shop = BuildTile<IapShopView>(row, "IapShop", {0.45f, 0.9f, 0.45f, 1.0f});
    DailyPerksView& dailyPerks = BuildTile<DailyPerksView>(row, "DailyPerks", {1.0f, 0.9f, 0.45f, 1.0f});
    BoostItemsView& boostItems = BuildTile<BoostItemsView>(row, "BoostItems", {0.95f, 0.5f, 0.35f, 1.0f});
    // The tiles whose screens exist; the others read Soon until theirs are built.
    restart.SetOpenAction(OpenRestart);
    chapters.SetOpenAction(OpenChapters);
    enhancements.SetOpenAction(OpenEnhancements);
    shop.SetOpenAction([] {
        if (UIController* ui = UIController::Instance) {
            ui->ShowIapShop();
        }
    });
    boostItems.SetOpenAction([] {
        if (UIController* ui = UIController::Instance) {
            ui->ShowBoostItems();
        }
    });
    collections.SetOpenAction([] {
        if (UIController* ui = UIController::Instance) {
            ui->ShowCollectionLevelThemes();
        }
    });
    skills.SetOpenAction([] {
        if (UIController* ui = UIController::Instance) {
            ui->ShowSkillsPopupCollection();
        }
    });

    // The references are filled in after this call, so anything that runs during it finds them
    // empty. ReadWidths then yields widths of 0, and it is called again below.
    TabVault& tab = object.AddComponent<TabVault>();
    tab._maskImage = Platform::Ref<Platform::Ui::Image>(mask);
    tab._scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(scroll);
    tab._content = Platform::Ref<Platform::Ui::RectTransform>(content);
    tab._maskingParent = Platform::Ref<Platform::Ui::RectTransform>(viewport);
    tab._iapShopView = Platform::Ref<IapShopView>(shop);
    tab._boostItemsView = Platform::Ref<Platform::GameObject>(boostItems.GetGameObject());
    tab._dailyPerksView = Platform::Ref<DailyPerksView>(dailyPerks);
    tab._chaptersView = Platform::Ref<ChaptersView>(chapters);
    tab._skillsView = Platform::Ref<SkillsView>(skills);
    tab._collectionsView = Platform::Ref<CollectionsView>(collections);
    tab._restartView = Platform::Ref<RestartView>(restart);
    tab._permanentUpgradesView = Platform::Ref<PermanentUpgradesView>(enhancements);

    if (Platform::Ui::Image* image = tab._maskImage.Get()) {
        image->SetEnabled(true);
    }
    // Activity is set before the layout, which skips inactive tiles: the boost items tile gets no
    // slot and leaves no gap.
    shop.GetGameObject().SetActive(true);
    boostItems.GetGameObject().SetActive(false);
    dailyPerks.GetGameObject().SetActive(true);
    tab.LayOutTiles();
    // Comes after the layout, because it reads the content width set there.
    tab.ReadWidths();
    return tab;
}

void TabVault::Awake() {
    // Both listeners are registered under this, the key by which OnDestroy removes them.
    EventBus::OnAscended.Add(this, [this](int) { ResetTabPosition(); });
    EventBus::OnGameStateSwitched.Add(this, [this] { ResetTabPosition(); });
}

void TabVault::OnDestroy() {
    EventBus::OnAscended.Remove(this);
    EventBus::OnGameStateSwitched.Remove(this);
}

void TabVault::LayOutTiles() {
    Platform::Ui::RectTransform* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    // With tiles 320 wide and a spacing of 24, the left edges land at 24, 368 and 712. x ends one
    // spacing past the last tile, so three tiles give a content width of 1056 with a margin on the
    // right.
    float x = TileSpacing;
    for (const auto& child : content->GetGameObject().Children()) {
        if (!child->ActiveSelf()) {
            continue;
        }
        if (auto* rect = child->GetComponent<Platform::Ui::RectTransform>()) {
            rect->anchoredPosition = {x, 0.0f};
            x += rect->Size().x + TileSpacing;
        }
    }
    // The height of 0 is relative to the stretched anchors and means exactly as high as the
    // viewport.
    content->sizeDelta = {x, 0.0f};
    content->anchoredPosition = {0.0f, 0.0f};
}

void TabVault::ReadWidths() {
    const Platform::Ui::RectTransform* view = _maskingParent.Get();
    const Platform::Ui::RectTransform* content = _content.Get();
    // Despite its name, visibleWidthOffset holds the full width of the viewport.
    visibleWidthOffset = view != nullptr ? view->Size().x : 0.0f;
    totalWidth = content != nullptr ? content->Size().x : 0.0f;
}

void TabVault::OnEnable() {
    ReadWidths();
}

bool TabVault::IsVisible(const VaultTile& tile) const {
    const Platform::Ui::RectTransform* view = _maskingParent.Get();
    const auto* rect = tile.GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    // A missing viewport or rectangle counts as not visible. A request can then still be flagged,
    // but Update serves it without scrolling.
    return view != nullptr && rect != nullptr && RectTransformVisibilityExtension::IsVisibleFrom(*rect, *view);
}

void TabVault::RequestIfHidden(const VaultTile* tile, bool& flag) {
    if (tile != nullptr && !IsVisible(*tile)) {
        // The flag is only raised here and lowered in Update, so repeated requests before that
        // merge into one. If the tile has come into view meanwhile, EnsureVisibility leaves the
        // row where it is.
        flag = true;
    }
}

void TabVault::SetHighlightChapters() {
    RequestIfHidden(Chapters(), _isHighlightChapters);
}

void TabVault::SetHighlightSkills() {
    RequestIfHidden(Skills(), _isHighlightSkills);
}

void TabVault::SetHighlightCollections() {
    RequestIfHidden(Collections(), _isHighlightCollections);
}

float TabVault::ScrollPositionFor(float x, float targetWidth, float totalWidth, float visibleWidth) {
    // The distance the content can travel. The negated test below also catches a NaN, which a
    // plain <= 0 would let through.
    const float scrollable = totalWidth - visibleWidth;
    // Content no wider than the view cannot scroll (and would divide by zero).
    if (!(scrollable > 0.0f)) {
        return 0.0f;
    }
    // For content of 2432 and a view of 1080, a tile of 320 at x = 712 gives (712 - 540 + 160) /
    // 1352, about 0.25. A tile at 24 gives a negative value and is clamped to 0, since the row
    // cannot scroll past its ends.
    return std::clamp((x - visibleWidth / 2 + targetWidth / 2) / scrollable, 0.0f, 1.0f);
}

void TabVault::EnsureVisibility(const Platform::Ui::RectTransform& target) {
    const Platform::Ui::RectTransform* view = _maskingParent.Get();
    Platform::Ui::ScrollRect* scroll = _scrollRect.Get();
    if (view == nullptr || scroll == nullptr || RectTransformVisibilityExtension::IsVisibleFrom(target, *view)) {
        return;
    }
    // Read now rather than at enable time: the content may have been laid out since.
    ReadWidths();
    // Expects a target placed like the tiles, directly in the content with its pivot on its left
    // edge; otherwise anchoredPosition.x is not the left edge the formula needs.
    const float p = ScrollPositionFor(target.anchoredPosition.x, target.Size().x, totalWidth, visibleWidthOffset);
    // Stops leftover inertia first, so that it cannot carry the row away from the new position.
    // The vertical position is passed back unchanged.
    scroll->StopMovement();
    scroll->SetNormalizedPosition({p, scroll->NormalizedPosition().y});
}

void TabVault::ResetTabPosition() {
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->StopMovement();
        // 0 is the left end of the row, where the first tile is.
        scroll->SetNormalizedPosition({0.0f, scroll->NormalizedPosition().y});
    }
}

void TabVault::Update() {
    // Lowers a raised flag and returns true even if the tile is missing or already visible, so any
    // pending request uses up the frame's turn.
    auto serve = [this](bool& flag, const VaultTile* tile) {
        if (!flag) {
            return false;
        }
        flag = false;
        if (tile != nullptr) {
            if (const auto* rect = tile->GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
                EnsureVisibility(*rect);
            }
        }
        return true;
    };
    // Chapters go before skills and skills before collections. With all three pending, they are
    // served over three frames, and the last one decides where the row comes to rest.
    if (serve(_isHighlightChapters, Chapters())) {
        return;
    }
    if (serve(_isHighlightSkills, Skills())) {
        return;
    }
    serve(_isHighlightCollections, Collections());
}

} // namespace UI::Vault
