/*
 * Builds the scrolling list of permanent enhancements in one pass and hands out its rows
 * afterwards. Create makes the scroll area, then runs the same section step for the basic and the
 * progress category, with a shared y cursor that moves down as headers and rows are placed. The
 * rows kept in _rows are what RowOf searches. When the tab is disabled it announces the running
 * game state on the event bus.
 */
#include "UI/Marketplace/PermanentUpgradesTab.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/UpgradeCategory.h"
#include "Game/UpgradeModel.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Marketplace/PermanentUpgradeView.h"
#include "UI/UiBuild.h"

#include <string>
#include <string_view>

namespace UI::Marketplace {

namespace {

constexpr Platform::ColorF Title{1.0f, 0.85f, 0.55f, 1.0f};

// Hangs the object from the top centre of the list at y, then moves y down by its height plus one
// spacing. From the starting -12, a header of 70 leaves y at -94, and a row of 200 placed there
// leaves it at -306.
void Place(Platform::GameObject& object, float& y, float height) {
    Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(object);
    rect.anchorMin = {0.5f, 1.0f};
    rect.anchorMax = {0.5f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.anchoredPosition = {0.0f, y};
    y -= height + PermanentUpgradesTab::Spacing;
}

} // namespace

PermanentUpgradesTab& PermanentUpgradesTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "PermanentUpgradesTab").GetGameObject();
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    Platform::Ui::RectTransform& content = UiBuild::Rect(object, "Enhancements", {PermanentUpgradeView::Width, 0.0f});
    content.anchorMin = {0.5f, 1.0f};
    content.anchorMax = {0.5f, 1.0f};
    content.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    auto& tab = object.AddComponent<PermanentUpgradesTab>();
    tab._permanentUpgradesViewParent = Platform::Ref<Platform::Ui::RectTransform>(content);

    // The list is hidden while it is filled, so that every row is first enabled with its enhancement bound.
    content.GetGameObject().SetActive(false);
    const Game::Persistence::MetaState* metaState = Game::Persistence::MetaState::Instance.get();
    float y = -Spacing;
    // y is captured by reference, so the second section starts where the first one ended. A model
    // of another category than the two requested below gets no row.
    const auto section = [&](Game::UpgradeCategory category, std::string_view headerTerm, const char* name) {
        Platform::GameObject& header =
            UiBuild::Rect(content.GetGameObject(), name, {PermanentUpgradeView::Width, HeaderHeight}).GetGameObject();
        UiBuild::AddLabel(header, Library::Loca::GetSmallCaps(headerTerm), 40.0f, Title).raycastTarget = false;
        Place(header, y, HeaderHeight);
        for (const Game::UpgradeModel* model : Game::UpgradeModel::PermanentModels()) {
            if (model->UpgradeCategory != category) {
                continue;
            }
            // Without an account state nothing counts as owned, so a model hidden while untouched
            // is left out.
            if (model->IsHiddenIfUntouched &&
                (metaState == nullptr || PermanentUpgradeView::LevelOf(*model, *metaState) <= 0)) {
                continue;
            }
            PermanentUpgradeView& row = PermanentUpgradeView::Create(content.GetGameObject(), model->Id);
            row.Initialize(*model);
            Place(row.GetGameObject(), y, PermanentUpgradeView::Height);
            tab._rows.emplace_back(row);
        }
    };
    section(Game::UpgradeCategory::Basic, "Marketplace/EnhancementsHeaderBasics", "HeaderBasics");
    section(Game::UpgradeCategory::Progress, "Marketplace/EnhancementsHeaderNumbers", "HeaderNumbers");
    // y is negative and already includes the spacing below the last entry: two headers and one row
    // end at -388, so the content is 388 high.
    content.sizeDelta = {PermanentUpgradeView::Width, -y};
    content.GetGameObject().SetActive(true);
    return tab;
}

// Null when the enhancement has no row, as for a hidden one at level 0, or when its row is gone.
PermanentUpgradeView* PermanentUpgradesTab::RowOf(const char* upgradeId) const {
    for (const auto& ref : _rows) {
        PermanentUpgradeView* row = ref.Get();
        if (row != nullptr && row->UpgradeModel() != nullptr && row->UpgradeModel()->Id == upgradeId) {
            return row;
        }
    }
    return nullptr;
}

void PermanentUpgradesTab::OnDisable() {
    // Views showing values the enhancements change refresh from the state.
    if (const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance) {
        // The local shared_ptr keeps the state alive until the listeners are done, even if one of
        // them replaces the instance.
        EventBus::GameStateChanged(*gameState);
    }
}

} // namespace UI::Marketplace
