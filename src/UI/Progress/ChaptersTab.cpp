/*
 * Builds a scrolling list of chapter rows with a help box above it, and refreshes the list when
 * the EventBus reports a change. Create makes the help box, the masked list and the mystery entry;
 * Initialize then adds one inactive row per chapter known to the ChapterController.
 * OnChaptersChanged writes the current run and account into the rows, switches on those that
 * became visible and lets LayOut stack them. Rows are made once and kept in the controller's
 * order, which is also their order on screen.
 */
#include "UI/Progress/ChaptersTab.h"

#include "EventBus.h"
#include "Game/ChapterController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Progress/ChapterView.h"
#include "UI/UiBuild.h"

#include <array>
#include <string>

namespace UI::Progress {

namespace {

constexpr Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};
// The 20 extra units leave 10 on each side of a row, as LayOut centers the rows.
constexpr Platform::Vec2 ListSize{ChapterView::Width + 20.0f, 700.0f};
constexpr float MysteryHeight = 120.0f;

} // namespace

ChaptersTab& ChaptersTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "ChaptersTab").GetGameObject();
    // The tab is off while it is built and is switched on at the end, when its references are set.
    // As _initialized is still false then, OnEnable does not refresh a list that has no rows yet.
    object.SetActive(false);
    auto& tab = object.AddComponent<ChaptersTab>();

    PaginatedHelpView& help = PaginatedHelpView::Create(object);
    if (auto* rect = help.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 355.0f};
    }
    tab._paginatedHelpView = Platform::Ref<PaginatedHelpView>(help);

    Platform::GameObject& list = UiBuild::Rect(object, "List", ListSize, {0.0f, -225.0f}).GetGameObject();
    // With alpha 0 the image draws nothing, but it gives the list a surface for pointer hits in
    // the gaps between rows.
    UiBuild::AddImage(list, {0.0f, 0.0f, 0.0f, 0.0f});
    list.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = list.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    // The content hangs from the top center of the list and starts with height 0. With its pivot
    // at the top edge it grows downwards when LayOut sets the height.
    Platform::Ui::RectTransform& content = UiBuild::Rect(list, "Chapters", {ListSize.x, 0.0f});
    content.anchorMin = {0.5f, 1.0f};
    content.anchorMax = {0.5f, 1.0f};
    content.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    tab._chapterViewsParent = Platform::Ref<Platform::Ui::RectTransform>(content);
    tab._scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(scroll);

    Platform::GameObject& mystery =
        UiBuild::Rect(content.GetGameObject(), "Mystery", {ChapterView::Width, MysteryHeight}).GetGameObject();
    UiBuild::AddImage(mystery, {0.12f, 0.12f, 0.18f, 1.0f});
    Platform::Ui::Label& hint =
        UiBuild::AddLabel(UiBuild::Stretched(mystery, "Text").GetGameObject(),
                          Library::Loca::Get("Progress/ChapterMysteryHint").value_or(""), 30.0f, Soft);
    hint.raycastTarget = false;
    hint.wrap = true;
    tab._mysteryListItem = Platform::Ref<Platform::GameObject>(mystery);
    object.SetActive(true);
    return tab;
}

PaginatedHelpView* ChaptersTab::Help() const {
    return _paginatedHelpView.Get();
}

Platform::GameObject* ChaptersTab::MysteryListItem() const {
    return _mysteryListItem.Get();
}

Platform::Ui::ScrollRect* ChaptersTab::Scroll() const {
    return _scrollRect.Get();
}

void ChaptersTab::Initialize() {
    if (_initialized) {
        return;
    }
    Platform::Ui::RectTransform* parent = _chapterViewsParent.Get();
    if (parent == nullptr) {
        return;
    }
    // The content is off while rows are added and comes back on when the loop is done.
    parent->GetGameObject().SetActive(false);
    if (PaginatedHelpView* help = _paginatedHelpView.Get()) {
        const std::array<std::string, 3> pages{"Progress/HelperChapterPage1", "Progress/HelperChapterPage2",
                                               "Progress/HelperChapterPage3"};
        // The help box reads the terms during this call and keeps no reference to them, so a local
        // array is enough.
        help->Initialize(PaginatedHelpViewKeys::HelperChapters, "Progress/HelperChapterTitle", pages);
    }
    // Without a controller no rows are made, and the list holds only the mystery entry.
    if (const Game::ChapterController* chapters = Game::ChapterController::Instance) {
        for (const Game::ChapterReward& chapter : chapters->ChapterRewards()) {
            ChapterView& row =
                ChapterView::Create(parent->GetGameObject(), "Chapter" + std::to_string(chapter.Chapter));
            row.Initialize(chapter);
            _chapterViews.emplace_back(row);
        }
    }
    parent->GetGameObject().SetActive(true);
    _initialized = true;
    // The new rows are all still off; this first pass fills and shows the visible ones.
    OnChaptersChanged();
}

void ChaptersTab::OnEnable() {
    EventBus::OnChaptersChanged.Add(this, &ChaptersTab::OnChaptersChanged);
    // Changes reported while the tab was off did not reach it, so it catches up here. Before
    // Initialize there is nothing to refresh.
    if (_initialized) {
        OnChaptersChanged();
    }
    if (Game::ChapterController* chapters = Game::ChapterController::Instance) {
        chapters->SetHighlightSatisfied();
    }
}

void ChaptersTab::OnDisable() {
    EventBus::OnChaptersChanged.Remove(this, &ChaptersTab::OnChaptersChanged);
}

void ChaptersTab::OnChaptersChanged() {
    const Game::GameState* gameState = Game::GameState::Instance.get();
    const Game::Persistence::MetaState* metaState = Game::Persistence::MetaState::Instance.get();
    // Without a run or an account the rows and their layout stay as they are.
    if (gameState == nullptr || metaState == nullptr) {
        return;
    }
    for (const auto& ref : _chapterViews) {
        ChapterView* row = ref.Get();
        if (row == nullptr) {
            continue;
        }
        // A row that is on is refreshed without asking again whether it is visible, which is why
        // it stays once shown. A row that is off is asked, and gets its content before it is
        // switched on so that it never appears empty.
        if (row->GetGameObject().ActiveSelf()) {
            row->UpdateDynamicFields(metaState, gameState);
        } else if (row->ChapterReward().has_value() && row->ChapterReward()->IsVisible(gameState)) {
            row->UpdateDynamicFields(metaState, gameState);
            row->GetGameObject().SetActive(true);
        }
    }
    LayOut();
}

void ChaptersTab::LayOut() {
    Platform::Ui::RectTransform* content = _chapterViewsParent.Get();
    if (content == nullptr) {
        return;
    }
    // Positions count down from the top edge, so they are negative. With two rows the tops lie at
    // -14 and -218, since each row takes 190 + 14, the mystery entry starts at -422, and y ends at
    // -556.
    float y = -RowSpacing;
    const auto place = [&y](Platform::GameObject& object, float height) {
        Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(object);
        rect.anchorMin = {0.5f, 1.0f};
        rect.anchorMax = {0.5f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.anchoredPosition = {0.0f, y};
        y -= height + RowSpacing;
    };
    for (const auto& ref : _chapterViews) {
        // Rows that are off take no space, so no gap marks a chapter still to come.
        if (ChapterView* row = ref.Get(); row != nullptr && row->GetGameObject().ActiveSelf()) {
            place(row->GetGameObject(), ChapterView::Height);
        }
    }
    if (Platform::GameObject* mystery = _mysteryListItem.Get()) {
        // The entry was created before the rows, so it has to be moved behind them in the child
        // order.
        mystery->SetAsLastSibling();
        place(*mystery, MysteryHeight);
    }
    // The final y, turned positive, is the full height with spacing above and below: 556 for two
    // rows. It has to be set before Clamp, which would otherwise work with the old height.
    content->sizeDelta = {content->sizeDelta.x, -y};
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->Clamp();
    }
}

} // namespace UI::Progress
