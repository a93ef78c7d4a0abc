/*
 * Shows the active skills of one merge level as grouped cards in two interlocking rows, along with
 * unlock progress and total effects. The level changes through SetBallMergeLevel or the toggle
 * bar, and both lead to UpdateContent, which refreshes the sections and has UpdateActiveSkills
 * rebuild the cards. An event for the shown level triggers the same rebuild.
 * HandOverUnlockedSkillView flies a newly unlocked skill to its place and raises that event only
 * on landing, so the card changes as the icon arrives. The live tab is reachable through Current
 * between Awake and OnDestroy.
 */
#include "UI/Skills/ActiveSkillsTab.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/HorizontalLayoutGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Skills/BallMergeLevelToggleBar.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Skills/SkillUnlockProgressUiView.h"
#include "UI/Skills/SkillsScroll.h"
#include "UI/Skills/TotalSkillEffectsView.h"
#include "UI/Skills/UnlockedSkillAnimationUiView.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <array>
#include <string>

namespace UI::Skills {

namespace {

// Below the active-skills header, where the icon of a skill the merge level does not hold yet lands.
constexpr Platform::Vec2 NewCardOffset{0.0f, -150.0f};

// Held in a function so that the reference is constructed on first use, whichever source file asks
// first.
Platform::Ref<ActiveSkillsTab>& CurrentTab() {
    static Platform::Ref<ActiveSkillsTab> tab;
    return tab;
}

} // namespace

// Merges skills with the same type and rarity into one entry with a count, then orders the entries
// by type. Three skills B, A, B of one rarity become A with amount 1 and B with amount 2, if A has
// the lower type number.
std::vector<ActiveSkillsTab::SkillGroup>
ActiveSkillsTab::GroupActiveSkills(const std::vector<Game::Skills::ActiveSkill>& activeSkills) {
    std::vector<SkillGroup> groups;
    for (const Game::Skills::ActiveSkill& skill : activeSkills) {
        const auto found = std::find_if(groups.begin(), groups.end(), [&skill](const SkillGroup& group) {
            return group.SkillType == skill.SkillType && group.SkillRarity == skill.SkillRarity;
        });
        if (found != groups.end()) {
            found->Amount += 1;
        } else {
            groups.push_back({skill.SkillType, skill.SkillRarity, 1});
        }
    }
    // The sort must be stable: it compares types only, so rarities of one type keep the order in
    // which they first appeared and cards do not swap places between rebuilds.
    std::stable_sort(groups.begin(), groups.end(), [](const SkillGroup& a, const SkillGroup& b) {
        return static_cast<int>(a.SkillType) < static_cast<int>(b.SkillType);
    });
    return groups;
}

// Cards fill a pair of rows alternately, odd row first. If ActiveSkillsPerRow were 4, a pair would
// hold 8 cards, and card 11 would land in pair 1 (11 / 8), in the even row (11 is odd), at column
// 1 (3 / 2).
ActiveSkillsTab::CardPlace ActiveSkillsTab::PlaceOf(int count) {
    const int pair = 2 * ActiveSkillsPerRow;
    return {count / pair, count % 2 == 1, (count % pair) / 2};
}

// Null before a tab has awoken and after the registered one is destroyed.
ActiveSkillsTab* ActiveSkillsTab::Current() {
    return CurrentTab().Get();
}

ActiveSkillsTab& ActiveSkillsTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "ActiveSkillsTab").GetGameObject();
    // The object stays inactive until the references are filled and the child views initialized,
    // so that OnEnable finds _contentParent and can build the content straight away.
    object.SetActive(false);
    Platform::GameObject& content = SkillsScroll::Add(object);
    PaginatedHelpView& help = PaginatedHelpView::Create(content);
    Platform::Ui::Label& togglesHeader = SkillsScroll::Header(content, "SparkTiersHeader");
    BallMergeLevelToggleBar& toggles = BallMergeLevelToggleBar::Create(content, SkillsScroll::Width);
    Platform::Ui::Label& unlockHeader = SkillsScroll::Header(content, "UnlockProgressHeader");
    SkillUnlockProgressUiView& progress = SkillUnlockProgressUiView::Create(content);
    Platform::Ui::Label& activeHeader = SkillsScroll::Header(content, "ActiveSkillsHeader");
    Platform::GameObject& spacer = UiBuild::Rect(content, "Spacer", {SkillsScroll::Width, 10.0f}).GetGameObject();
    Platform::Ui::Label& totalHeader = SkillsScroll::Header(content, "TotalEffectsHeader");
    TotalSkillEffectsView& total = TotalSkillEffectsView::Create(content, SkillsScroll::Width);

    ActiveSkillsTab& tab = object.AddComponent<ActiveSkillsTab>();
    tab._contentParent = Platform::Ref<Platform::GameObject>(content);
    tab._paginatedHelpView = Platform::Ref<PaginatedHelpView>(help);
    tab._ballToggleHeaderText = Platform::Ref<Platform::Ui::Label>(togglesHeader);
    tab._ballMergeLevelToggleBar = Platform::Ref<BallMergeLevelToggleBar>(toggles);
    tab._unlockProgressHeader = Platform::Ref<Platform::Ui::Label>(unlockHeader);
    tab._skillUnlockProgress = Platform::Ref<SkillUnlockProgressUiView>(progress);
    tab._activeSkillsHeader = Platform::Ref<Platform::Ui::Label>(activeHeader);
    tab._verticalLayoutSpacer = Platform::Ref<Platform::GameObject>(spacer);
    tab._totalSkillEffectsHeader = Platform::Ref<Platform::Ui::Label>(totalHeader);
    tab._totalSkillEffectsView = Platform::Ref<TotalSkillEffectsView>(total);

    static const std::array<std::string, 4> pages{"Skills/ActiveSkillsHelperPage1", "Skills/ActiveSkillsHelperPage2",
                                                  "Skills/ActiveSkillsHelperPage3", "Skills/ActiveSkillsHelperPage4"};
    help.Initialize(PaginatedHelpViewKeys::HelperSkillsActive, "Skills/ActiveSkillsHelperHeader", pages);
    toggles.Initialize([&tab](int level) { tab.OnToggleCallback(level); });
    togglesHeader.SetText(Library::Loca::GetSmallCaps("Skills/ActiveSkills/SparkTiersTitle"));
    unlockHeader.SetText(Library::Loca::GetSmallCaps("Skills/ActiveSkills/UnlockProgressTitle"));
    activeHeader.SetText(Library::Loca::GetSmallCaps("Skills/ActiveSkillsTitle"));
    object.SetActive(true);
    return tab;
}

// The tab that awoke last becomes the current one. The subscription lasts until OnDestroy, not
// just while the tab is enabled, so updates also reach a tab that is switched off.
void ActiveSkillsTab::Awake() {
    CurrentTab() = Platform::Ref<ActiveSkillsTab>(*this);
    EventBus::OnActiveSkillsUpdated.Add(this, &ActiveSkillsTab::OnActiveSkillsUpdated);
}

void ActiveSkillsTab::OnDestroy() {
    // Clears the entry only if it still names this tab, since a newer tab may have registered in
    // the meantime.
    if (CurrentTab().Raw() == this) {
        CurrentTab().Reset();
    }
    EventBus::OnActiveSkillsUpdated.Remove(this, &ActiveSkillsTab::OnActiveSkillsUpdated);
}

void ActiveSkillsTab::OnEnable() {
    // Builds only if nothing has been built yet. Later activations can skip it because events and
    // level changes keep the content current while the tab is hidden.
    if (!_isContentUpdatedAtLeastOnce && _contentParent) {
        UpdateContent();
    }
}

void ActiveSkillsTab::OnActiveSkillsUpdated(int ballLevel, int /*upgradeLevel*/) {
    // Changes to other levels can be ignored, because switching to another level rebuilds the
    // content anyway.
    if (ballLevel == _ballMergeLevel) {
        UpdateContent();
    }
}

void ActiveSkillsTab::SetBallMergeLevel(int ballMergeLevel) {
    // Has to be worked out before _ballMergeLevel is overwritten, or the comparison would hold
    // every time. The flag makes sure a first call builds the content even when the level is
    // already the stored one.
    const bool skip = ballMergeLevel == _ballMergeLevel && _isContentUpdatedAtLeastOnce;
    _ballMergeLevel = ballMergeLevel;
    if (BallMergeLevelToggleBar* toggles = _ballMergeLevelToggleBar.Get()) {
        // The new level is stored before this call, so if the bar reports the change back,
        // OnToggleCallback sees an equal level and does not build a second time.
        toggles->SetBallLevel(ballMergeLevel);
    }
    if (!skip) {
        UpdateContent();
    }
}

void ActiveSkillsTab::OnToggleCallback(int ballMergeLevel) {
    if (ballMergeLevel != _ballMergeLevel) {
        _ballMergeLevel = ballMergeLevel;
        UpdateContent();
    }
}

void ActiveSkillsTab::UpdateContent() {
    _isContentUpdatedAtLeastOnce = true;
    const Game::GameState* state = Game::GameState::Instance.get();
    if (SkillUnlockProgressUiView* progress = _skillUnlockProgress.Get()) {
        // Without a game state the progress view is given the level and a null pick.
        progress->Initialize(_ballMergeLevel,
                             state != nullptr ? state->Skills.GetNextAvailableSkillPick(_ballMergeLevel) : nullptr);
    }
    UpdateActiveSkills();
    if (Platform::Ui::Label* header = _totalSkillEffectsHeader.Get()) {
        // Merge levels count from 0 in the code and from 1 on screen, so level 0 is written as 1.
        header->SetText(
            Library::StringExtensions::ReplaceAll(Library::Loca::GetSmallCaps("Skills/ActiveSkills/TotalEffectsTitle"),
                                                  "{REP}", std::to_string(_ballMergeLevel + 1)));
        // UpdateActiveSkills has just added its rows and the spacer at the end of the content, so
        // the header has to be moved behind them again.
        header->GetGameObject().SetAsLastSibling();
    }
    if (TotalSkillEffectsView* total = _totalSkillEffectsView.Get()) {
        total->Initialize(_ballMergeLevel);
    }
}

// Returns the outer row, whose first child is the "Cards" object that UpdateActiveSkills takes as
// the cards' parent. Anything added to the row ahead of it would receive the cards instead. The
// shift is applied to that inner object, and the outer row stays unshifted.
Platform::GameObject& ActiveSkillsTab::MakeRow(bool even) {
    Platform::GameObject& row =
        UiBuild::Rect(*_contentParent.Get(), even ? "RowEven" : "RowOdd", {SkillsScroll::Width, RowHeight})
            .GetGameObject();
    // The second row of a pair sits half a card to the right, so the two rows interlock.
    Platform::GameObject& cards =
        UiBuild::Rect(row, "Cards", {SkillsScroll::Width, RowHeight}, {even ? CardSize * 0.6f : 0.0f, 0.0f})
            .GetGameObject();
    auto& layout = cards.AddComponent<Platform::Ui::HorizontalLayoutGroup>();
    layout.spacing = 60.0f;
    layout.padding.left = 40.0f;
    // The layout only positions the cards; they keep the CardSize they were created with.
    layout.childControlWidth = false;
    layout.childControlHeight = false;
    layout.childAlignment = Platform::Ui::ChildAlignment::MiddleLeft;
    return row;
}

void ActiveSkillsTab::UpdateActiveSkills() {
    ++_buildCount;
    // The cards sit inside the rows, so destroying a row removes its cards too, and both lists are
    // then cleared together.
    for (const auto& row : _activeSkillsRows) {
        if (Platform::GameObject* each = row.Get()) {
            each->Destroy();
        }
    }
    _activeSkillsRows.clear();
    _activeSkillUiViews.clear();
    if (Platform::Ui::Label* header = _activeSkillsHeader.Get()) {
        // New rows are appended to the content, so moving the header to the end first places it
        // directly above them. The spacer follows in the same way once the rows are in.
        header->GetGameObject().SetAsLastSibling();
    }
    const Game::GameState* state = Game::GameState::Instance.get();
    std::vector<SkillGroup> groups;
    // The level is used as an index into ActiveSkills, so one outside 0 to NumMergeLevels - 1, or
    // a missing game state, gives no groups and therefore no rows.
    if (state != nullptr && _ballMergeLevel >= 0 && _ballMergeLevel < Game::GameState::NumMergeLevels) {
        groups = GroupActiveSkills(state->Skills.ActiveSkills[static_cast<std::size_t>(_ballMergeLevel)]);
    }
    Platform::GameObject* oddRow = nullptr;
    Platform::GameObject* evenRow = nullptr;
    for (int count = 0; count < static_cast<int>(groups.size()); ++count) {
        const int inPair = count % (2 * ActiveSkillsPerRow);
        // The first two cards of a pair each open a row, card 0 the odd one and card 1 the even
        // one. A single group thus makes one row, and three groups make two, with cards 0 and 2 in
        // the first and card 1 in the second.
        if (inPair == 0 || inPair == 1) {
            Platform::GameObject& row = MakeRow(inPair == 1);
            _activeSkillsRows.emplace_back(row);
            (inPair == 1 ? evenRow : oddRow) = row.Children().front().get();
        }
        Platform::GameObject* parent = PlaceOf(count).InEvenRow ? evenRow : oddRow;
        if (parent == nullptr) {
            Platform::Log::Warning("parent is null? " + std::to_string(count));
            parent = _contentParent.Get();
        }
        const SkillGroup& group = groups[static_cast<std::size_t>(count)];
        SkillUiView& card = SkillUiView::Create(*parent, "Card", CardSize, {});
        card.Initialize(group.SkillType, group.SkillRarity, _ballMergeLevel, group.Amount);
        _activeSkillUiViews.emplace_back(card);
        // Set by HandOverUnlockedSkillView, so the card a flying icon has just reached lights up.
        if (_unlockedSkill.has_value() && card.Matches(*_unlockedSkill)) {
            card.FlashHighlight();
        }
    }
    // Cleared whether or not a card matched, so the highlight happens on one rebuild at most.
    _unlockedSkill.reset();
    if (Platform::GameObject* spacer = _verticalLayoutSpacer.Get()) {
        spacer->SetAsLastSibling();
    }
}

void ActiveSkillsTab::HandOverUnlockedSkillView(const Game::Skills::AvailableSkillPick& availableSkillPick,
                                                const Game::Skills::ActiveSkill& activeSkill,
                                                UnlockedSkillAnimationUiView& view) {
    const int level = availableSkillPick.BallMergeLevel;
    const int upgradeLevel = availableSkillPick.BallUpgradeLevel;
    // With the tab out of sight there is nothing to fly to, so the update is announced at once and
    // the view is left as it is.
    if (!GetGameObject().ActiveInHierarchy()) {
        EventBus::ActiveSkillsUpdated(level, upgradeLevel);
        return;
    }
    // Must be stored before the flight ends, because the event raised on landing causes the
    // rebuild that reads it.
    _unlockedSkill = activeSkill;
    Platform::Ui::RectTransform::Of(view.GetGameObject()).SetParent(&GetGameObject(), true);
    Platform::Vec2 target{};
    if (const Platform::Ui::Label* header = _activeSkillsHeader.Get()) {
        const Platform::Vec2 at = Platform::Ui::RectTransform::Of(header->GetGameObject()).WorldPosition();
        // The fallback target for a skill that has no card yet: a header at (200, 900) gives (200,
        // 750).
        target = {at.x + NewCardOffset.x, at.y + NewCardOffset.y};
    }
    for (const auto& card : _activeSkillUiViews) {
        if (const SkillUiView* each = card.Get(); each != nullptr && each->Matches(activeSkill)) {
            // A skill already on display is flown to its existing card, whose amount goes up in
            // the rebuild after landing.
            target = Platform::Ui::RectTransform::Of(each->GetGameObject()).WorldPosition();
        }
    }
    // The flight may outlast the tab or the view, so the callback holds references it can test and
    // not plain pointers.
    const Platform::Ref<ActiveSkillsTab> self(*this);
    const Platform::Ref<UnlockedSkillAnimationUiView> flying(view);
    view.FlyTo(target, [self, flying, level, upgradeLevel] {
        const ActiveSkillsTab* tab = self.Get();
        if (tab != nullptr && tab->GetGameObject().ActiveInHierarchy()) {
            if (UnlockedSkillAnimationUiView* each = flying.Get()) {
                each->GetGameObject().Destroy();
            }
        }
        // Raised even if the tab has gone or been hidden during the flight, so that other
        // listeners still learn of the change.
        EventBus::ActiveSkillsUpdated(level, upgradeLevel);
    });
}

} // namespace UI::Skills
