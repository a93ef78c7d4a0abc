/*
 * Builds the scrolling list of level themes and points the player to newly unlocked rows that lie
 * outside the visible part. The first enabling creates the headers and rows from the theme
 * database and stacks them; later ones only compare the rows with the account. UpdateLevelThemes
 * marks each row whose theme has since been unlocked and keeps it in _lockedItemViews until the
 * row reports its reveal. While that list has entries, the CheckForUnlocks routine polls their
 * positions and switches the top and bottom highlights.
 */
#include "UI/Collections/LevelThemesTab.h"

#include "EventBus.h"
#include "Game/Collectibles/LevelThemeCategory.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Collections/CollectionHighlightMarkerView.h"
#include "UI/Collections/LevelThemeView.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <array>

namespace UI::Collections {

namespace {

constexpr Platform::ColorF HeaderColor{1.0f, 0.86f, 0.45f, 1.0f};
constexpr float HeaderHeight = 70.0f;
constexpr float Spacing = 12.0f;
// 20 wider than a row, 940 against 920, which leaves 10 on each side of the centred rows.
constexpr Platform::Vec2 ListSize{LevelThemeView::Width + 20.0f, 860.0f};
constexpr float ListY = -250.0f;

} // namespace

// Takes positions as GetRelativeViewPosition reports them. {-1, 0, 1} lights both markers, {0, 1}
// only the bottom one, and an empty list or one of zeros lights neither.
LevelThemesTab::Markers LevelThemesTab::EdgeMarkers(std::span<const int> waitingPositions) {
    Markers markers;
    markers.Top = std::any_of(waitingPositions.begin(), waitingPositions.end(), [](int p) { return p < 0; });
    markers.Bottom = std::any_of(waitingPositions.begin(), waitingPositions.end(), [](int p) { return p > 0; });
    return markers;
}

// The tab sleeps while it is put together, because OnEnable builds the rows and needs the content
// and window Refs set below. Restoring the earlier active state can therefore already fill the
// list before this returns.
LevelThemesTab& LevelThemesTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "LevelThemesTab").GetGameObject();
    const bool wasActive = object.ActiveSelf();
    object.SetActive(false);
    auto& tab = object.AddComponent<LevelThemesTab>();
    PaginatedHelpView& help = PaginatedHelpView::Create(object);
    if (auto* rect = help.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 420.0f};
    }
    tab._helpView = Platform::Ref<PaginatedHelpView>(help);
    const std::array<std::string, 3> pages{"Collection/HelperLevelThemesPage1", "Collection/HelperLevelThemesPage2",
                                           "Collection/HelperLevelThemesPage3"};
    help.Initialize(PaginatedHelpViewKeys::HelperLevelThemes, "Collection/HelperLevelThemesTitle", pages);

    Platform::GameObject& list = UiBuild::Rect(object, "List", ListSize, {0.0f, ListY}).GetGameObject();
    // Fully clear, yet left as a raycast target, unlike the labels, so that touches between the
    // rows still land on the list.
    UiBuild::AddImage(list, {0.0f, 0.0f, 0.0f, 0.0f});
    list.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = list.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    Platform::Ui::RectTransform& content = UiBuild::Rect(list, "Rows", {ListSize.x, 0.0f});
    // Anchored and pivoted at its top edge, so the content grows downwards when LayOut sets the
    // height, which is 0 until then.
    content.anchorMin = {0.5f, 1.0f};
    content.anchorMax = {0.5f, 1.0f};
    content.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    tab._scroll = Platform::Ref<Platform::Ui::ScrollRect>(scroll);
    tab._levelThemeViewsParent = Platform::Ref<Platform::Ui::RectTransform>(content);
    tab._itemViewsMaskingParent = Platform::Ref<Platform::Ui::RectTransform>(Platform::Ui::RectTransform::Of(list));
    // The highlights sit 18 inside the list's edges: -250 + 430 - 18 = 162 for the top and -250 -
    // 430 + 18 = -662 for the bottom. They are children of the tab, not of the content, so they
    // stay put while the rows scroll.
    tab._topHighlight = Platform::Ref<CollectionHighlightMarkerView>(
        CollectionHighlightMarkerView::Create(object, "TopHighlight", ListY + ListSize.y * 0.5f - 18.0f));
    tab._bottomHighlight = Platform::Ref<CollectionHighlightMarkerView>(
        CollectionHighlightMarkerView::Create(object, "BottomHighlight", ListY - ListSize.y * 0.5f + 18.0f));
    object.SetActive(wasActive);
    return tab;
}

// Runs its body once, however often the tab is enabled. The order of the two calls is the order on
// screen, as LayOut stacks the entries in the order they were listed.
void LevelThemesTab::Initialize() {
    if (_initialized) {
        return;
    }
    _initialized = true;
    InitializeCategory(Game::Collectibles::LevelThemeCategory::Default,
                       Library::Loca::GetSmallCaps("Collection/ProgressThemesTitle"));
    InitializeCategory(Game::Collectibles::LevelThemeCategory::Special,
                       Library::Loca::GetSmallCaps("Collection/SpecialThemesTitle"));
    LayOut();
}

// Adds one header and its rows. The header goes only into _listed, for the layout; a row goes into
// _itemViews as well, for the unlock checks. A category without themes still gets its header.
void LevelThemesTab::InitializeCategory(Game::Collectibles::LevelThemeCategory category, const std::string& title) {
    Platform::Ui::RectTransform* parent = _levelThemeViewsParent.Get();
    Platform::Ui::RectTransform* window = _itemViewsMaskingParent.Get();
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (parent == nullptr || window == nullptr || meta == nullptr) {
        return;
    }
    const Game::Collectibles::LevelThemeController& themes = Game::Collectibles::LevelThemeController::Current();
    Platform::GameObject& header =
        UiBuild::Rect(parent->GetGameObject(), "Header", {LevelThemeView::Width, HeaderHeight}).GetGameObject();
    UiBuild::AddLabel(header, title, 40.0f, HeaderColor, Platform::Ui::HorizontalAlignment::Left).raycastTarget = false;
    _listed.emplace_back(Platform::Ui::RectTransform::Of(header));
    for (const std::string& id : themes.Database().GetAvailableLevelThemeModels(category)) {
        LevelThemeView& row = LevelThemeView::Create(parent->GetGameObject(), id);
        // The lock state is taken from the account at this moment. A theme unlocked later goes
        // through UpdateLevelThemes and gets a reveal, while one already unlocked here starts
        // uncovered.
        const bool unlocked = std::find(meta->UnlockedLevelThemes.begin(), meta->UnlockedLevelThemes.end(), id) !=
                              meta->UnlockedLevelThemes.end();
        row.InitializeWithLevelThemeModel(id, themes.GetLevelThemeById(id), unlocked, *window);
        _itemViews.emplace_back(row);
        _listed.emplace_back(Platform::Ui::RectTransform::Of(row.GetGameObject()));
    }
}

// Stacks the entries from the top, with y running negative downwards. A header of 70 at -12 puts
// the next entry at -12 - 82 = -94, and a row of 170 there moves y on to -276, so the content
// would be 276 high. Entries that no longer exist are skipped and leave no gap.
void LevelThemesTab::LayOut() {
    Platform::Ui::RectTransform* content = _levelThemeViewsParent.Get();
    if (content == nullptr) {
        return;
    }
    float y = -Spacing;
    for (const auto& ref : _listed) {
        Platform::Ui::RectTransform* rect = ref.Get();
        if (rect == nullptr) {
            continue;
        }
        rect->anchorMin = {0.5f, 1.0f};
        rect->anchorMax = {0.5f, 1.0f};
        rect->pivot = {0.5f, 1.0f};
        rect->anchoredPosition = {0.0f, y};
        y -= rect->sizeDelta.y + Spacing;
    }
    content->sizeDelta = {content->sizeDelta.x, -y};
    // The scroll range depends on the content's height, so clamping has to follow the new size.
    if (Platform::Ui::ScrollRect* scroll = _scroll.Get()) {
        scroll->Clamp();
    }
}

// The steps build on each other: rows must exist before UpdateLevelThemes can compare them with
// the account. That call also catches themes unlocked while the tab was disabled and not
// subscribed.
void LevelThemesTab::OnEnable() {
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnLevelThemesChanged.Add(this, &LevelThemesTab::UpdateLevelThemes);
    }
    Initialize();
    UpdateLevelThemes();
    // Picks up a request that UpdateLevelThemes could only note because the tab was not active.
    // The flag is dropped before the start so that it serves one request only.
    if (_markForOutOfView && !IsRoutineRunning(_markerRoutine)) {
        _markForOutOfView = false;
        _markerRoutine = StartRoutine(CheckForUnlocks());
    }
    // With no routine running nothing would update the highlights, so any left lit from before are
    // put out.
    if (!_markForOutOfView && !IsRoutineRunning(_markerRoutine)) {
        if (CollectionHighlightMarkerView* top = _topHighlight.Get()) {
            top->TurnOff();
        }
        if (CollectionHighlightMarkerView* bottom = _bottomHighlight.Get()) {
            bottom->TurnOff();
        }
    }
}

// Rows still waiting stay in _lockedItemViews. The next enabling finds them unlocked in the
// account but not yet revealed, and starts the marker routine again.
void LevelThemesTab::OnDisable() {
    StopRoutine(_markerRoutine);
    _markerRoutine = {};
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnLevelThemesChanged.Remove(this, &LevelThemesTab::UpdateLevelThemes);
    }
}

void LevelThemesTab::UpdateLevelThemes() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    for (const auto& ref : _itemViews) {
        LevelThemeView* row = ref.Get();
        if (row == nullptr || std::find(meta->UnlockedLevelThemes.begin(), meta->UnlockedLevelThemes.end(),
                                        row->LevelThemeModelId()) == meta->UnlockedLevelThemes.end()) {
            continue;
        }
        // Reached for each row whose theme the account has unlocked, including those revealed long
        // ago, since the check for revealed rows comes only after it.
        if (Game::Collectibles::LevelThemeController* themes = Game::Collectibles::LevelThemeController::Instance) {
            themes->SetHighlightSatisfied();
        }
        if (row->IsUnlocked()) {
            continue;
        }
        // Looked up before marking, because the callback given below can take the row out of the
        // list. A row already waiting is marked again but must not be listed twice.
        const bool waiting = std::any_of(_lockedItemViews.begin(), _lockedItemViews.end(),
                                         [row](const auto& each) { return each.Get() == row; });
        // The callback erases from _lockedItemViews while this loop walks _itemViews, so a reveal
        // in the middle of the loop does not disturb it.
        row->MarkForUnlock([this](LevelThemeView& revealed) {
            std::erase_if(_lockedItemViews, [&revealed](const auto& each) { return each.Get() == &revealed; });
        });
        // A row in view may be revealed during MarkForUnlock. Its callback has then already run,
        // so listing it now would leave an entry that nothing removes and keep the routine
        // polling.
        if (!waiting && !row->IsUnlocked()) {
            _lockedItemViews.emplace_back(*row);
        }
        // One routine serves all waiting rows, as it reads the list afresh on every pass.
        if (!IsRoutineRunning(_markerRoutine)) {
            if (IsActiveAndEnabled()) {
                _markerRoutine = StartRoutine(CheckForUnlocks());
            } else {
                _markForOutOfView = true;
            }
        }
    }
}

// Ends at once when nothing waits; otherwise it looks twice a second until the last row is
// revealed. The first wait gives rows already in view time to be revealed before any highlight
// lights up.
Platform::Routine LevelThemesTab::CheckForUnlocks() {
    if (_lockedItemViews.empty()) {
        co_return;
    }
    co_await Platform::WaitSeconds(0.5);
    while (true) {
        std::vector<int> positions;
        for (const auto& ref : _lockedItemViews) {
            if (const LevelThemeView* row = ref.Get()) {
                positions.push_back(row->GetRelativeViewPosition());
            }
        }
        const Markers markers = EdgeMarkers(positions);
        if (CollectionHighlightMarkerView* top = _topHighlight.Get()) {
            markers.Top ? top->TurnOn() : top->TurnOff();
        }
        if (CollectionHighlightMarkerView* bottom = _bottomHighlight.Get()) {
            markers.Bottom ? bottom->TurnOn() : bottom->TurnOff();
        }
        // Checked after the highlights are set: an empty list has just turned both off, so the
        // routine never ends here with one lit.
        if (_lockedItemViews.empty()) {
            co_return;
        }
        co_await Platform::WaitSeconds(0.5);
    }
}

} // namespace UI::Collections
