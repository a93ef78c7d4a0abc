/*
 * Shows the saved skill collection as a scrolling list, one row per item, closed by a line with
 * the number of types still to find. Create lays out the fixed parts on an inactive object and
 * activates it last. OnEnable then subscribes to collection updates and fills the list through
 * Initialize, and OnDisable unsubscribes. An update event discards the rows and runs Initialize
 * again, so _isInitialized decides whether a call builds rows or leaves them as they are.
 */
#include "UI/Skills/SkillCollectionTab.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Skills/SkillCollectionItemView.h"
#include "UI/Skills/SkillsScroll.h"
#include "UI/UiBuild.h"

#include <array>
#include <string>

namespace UI::Skills {

SkillCollectionTab& SkillCollectionTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "SkillCollectionTab").GetGameObject();
    // Stays inactive until the references are set, because OnEnable runs Initialize, which needs
    // _itemsParent and would otherwise return without rows.
    object.SetActive(false);
    Platform::GameObject& content = SkillsScroll::Add(object);
    SkillCollectionTab& tab = object.AddComponent<SkillCollectionTab>();

    PaginatedHelpView& help = PaginatedHelpView::Create(content);
    tab._paginatedHelpView = Platform::Ref<PaginatedHelpView>(help);
    static const std::array<std::string, 3> pages{
        "Skills/SkillCollectionHelperPage1", "Skills/SkillCollectionHelperPage2", "Skills/SkillCollectionHelperPage3"};
    help.Initialize(PaginatedHelpViewKeys::HelperSkillsCollection, "Skills/SkillCollectionHelperHeader", pages);
    tab._header = Platform::Ref<Platform::Ui::Label>(SkillsScroll::Header(content, "Header"));
    tab._header->SetText(Library::Loca::GetSmallCaps("Skills/SkillCollectionHeader"));
    // Rows share this container with the help view, the header and the closing line, so their
    // order among the siblings matters.
    tab._itemsParent = Platform::Ref<Platform::GameObject>(content);
    Platform::GameObject& keepPlaying =
        UiBuild::Rect(content, "KeepPlaying", {SkillsScroll::Width, 80.0f}).GetGameObject();
    tab._keepPlayingText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(keepPlaying, "", 32.0f, {0.8f, 0.82f, 0.88f, 1.0f}));
    object.SetActive(true);
    return tab;
}

void SkillCollectionTab::OnEnable() {
    EventBus::OnSkillCollectionUpdated.Add(this, &SkillCollectionTab::OnSkillCollectionUpdated);
    if (Game::Skills::SkillsUnlockController* unlocks = Game::Skills::SkillsUnlockController::Instance) {
        unlocks->SetHighlightsSatisfied();
    }
    Initialize();
}

void SkillCollectionTab::OnDisable() {
    EventBus::OnSkillCollectionUpdated.Remove(this, &SkillCollectionTab::OnSkillCollectionUpdated);
}

void SkillCollectionTab::Initialize() {
    if (_isInitialized) {
        return;
    }
    Platform::GameObject* parent = _itemsParent.Get();
    const auto& meta = Game::Persistence::MetaState::Instance;
    // Returning here leaves _isInitialized false, so the next enable tries again. A MetaState
    // without a collection is different: it counts as zero items and the build completes.
    if (parent == nullptr || meta == nullptr) {
        return;
    }
    std::size_t count = 0;
    if (const auto& collection = meta->SkillCollection) {
        for (const Game::Skills::SkillCollectionItem& item : collection->Items) {
            SkillCollectionItemView& row = SkillCollectionItemView::Create(*parent);
            row.Initialize(item.SkillType, false);
            _skillCollectionItemViews.emplace_back(row);
        }
        count = collection->Items.size();
    }
    // One of the TotalNumSkillTypes is left out of the count: with a total of 20 and 5 collected
    // items, 14 are named as still to find.
    const int toFind = Game::Skills::SkillModelDatabase::TotalNumSkillTypes - 1 - static_cast<int>(count);
    if (Platform::Ui::Label* text = _keepPlayingText.Get()) {
        text->SetText(
            "<i>" + Library::StringExtensions::ReplaceAll(Library::Loca::Get("Skills/SkillCollectionCta").value_or(""),
                                                          "{REP}", std::to_string(toFind)));
        // The line was created before the rows, so it has to move behind them after every build.
        text->GetGameObject().SetAsLastSibling();
    }
    _isInitialized = true;
}

// Ignores what changed and rebuilds all rows from the collection. The flag must be cleared before
// Initialize, which would otherwise return at once and leave the list empty.
void SkillCollectionTab::OnSkillCollectionUpdated(Game::Skills::SkillType /*skillType*/, bool /*hasNewSkillType*/,
                                                  bool /*hasNewRarity*/) {
    for (const auto& row : _skillCollectionItemViews) {
        if (SkillCollectionItemView* each = row.Get()) {
            each->GetGameObject().Destroy();
        }
    }
    _skillCollectionItemViews.clear();
    _isInitialized = false;
    Initialize();
}

} // namespace UI::Skills
