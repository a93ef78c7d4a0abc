/*
 * Runs the skills popup, a panel with two tabs of which one page shows at a time, and keeps at
 * most one of it registered as open. ShowActiveSkillsOf and ShowCollectionOf go through Open,
 * which reuses the registered popup or has Build make one, then switch the tab and call OnShow to
 * enter the back stack and connect the close button. Switching tabs runs OnToggleChanged, which
 * rewrites the tab titles and the footer. The close button and a switch of game state both end in
 * Hide, which tells the UIController before the object is destroyed; OnDestroy then undoes the
 * registrations made in Build.
 */
#include "UI/Skills/SkillsPopup.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Texts.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Skills/ActiveSkillsTab.h"
#include "UI/Skills/SkillCollectionTab.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// The one record of the open popup, shared by the static methods. Open fills it, and
// HideSkillsPopup and OnDestroy empty it.
Platform::Ref<SkillsPopup>& OpenPopup() {
    static Platform::Ref<SkillsPopup> popup;
    return popup;
}

// Carries the pieces of a new tab from MakeTab to Build, which wraps the toggle and label in
// references and hands the page to the tab's own Create.
struct TabParts {
    Platform::Ui::Toggle* toggle;
    Platform::Ui::Label* label;
    Platform::GameObject* page;
};

// Makes a toggle button and its page, both under the same name. The label stays empty here,
// because OnToggleChanged writes the titles.
TabParts MakeTab(Platform::GameObject& toggles, Platform::GameObject& pages, Platform::Ui::ToggleGroup& group,
                 const char* name, float x, bool on) {
    Platform::GameObject& object = UiBuild::Rect(toggles, name, {470.0f, 100.0f}, {x, 0.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(object, {0.2f, 0.22f, 0.3f, 1.0f});
    auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(object);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::GameObject& selected = UiBuild::Stretched(object, "Selected").GetGameObject();
    Platform::Ui::Image& check = UiBuild::AddImage(selected, {0.35f, 0.45f, 0.75f, 1.0f});
    check.raycastTarget = false;
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
    Platform::Ui::Label& label =
        UiBuild::AddLabel(UiBuild::Stretched(object, "Label").GetGameObject(), "", 34.0f, White);
    // Set without notifying, so nothing reacts while the tab is half built; the page's matching
    // state is therefore set by hand below.
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(&group);
    Platform::GameObject& page = UiBuild::Stretched(pages, name).GetGameObject();
    page.SetActive(on);
    // The layout shows the page of the toggle that is on.
    const Platform::Ref<Platform::GameObject> shown(page);
    // The listener holds a reference and checks it, so a toggle that changes after its page is
    // gone does nothing.
    toggle.onValueChanged.AddListener([shown](bool isOn) {
        if (Platform::GameObject* each = shown.Get()) {
            each->SetActive(isOn);
        }
    });
    return {&toggle, &label, &page};
}

} // namespace

SkillsPopup* SkillsPopup::Current() {
    return OpenPopup().Get();
}

// Returns the popup already open if there is one, so a second request changes its tab instead of
// stacking another panel. The result is null when there is no popup layer. A new popup is not on
// the back stack until OnShow runs.
SkillsPopup* SkillsPopup::Open(UIController& ui) {
    if (SkillsPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: skills popup shown nowhere (no popup layer)");
        return nullptr;
    }
    SkillsPopup& popup = Build(*parent);
    OpenPopup() = Platform::Ref<SkillsPopup>(popup);
    return &popup;
}

SkillsPopup* SkillsPopup::ShowActiveSkillsOf(UIController& ui, int ballLevel) {
    SkillsPopup* popup = Open(ui);
    if (popup != nullptr) {
        popup->ShowActiveSkills(ballLevel);
    }
    return popup;
}

SkillsPopup* SkillsPopup::ShowCollectionOf(UIController& ui) {
    SkillsPopup* popup = Open(ui);
    if (popup != nullptr) {
        popup->ShowCollection();
    }
    return popup;
}

// Clearing the record here, without waiting for OnDestroy, lets an Open right after this call
// build a new popup. The UIController is not told, which is why Hide does that first.
void SkillsPopup::HideSkillsPopup() {
    if (SkillsPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenPopup().Reset();
}

// The toggles, labels and footer must be stored before the OnToggleChanged call near the end,
// since it reads them to write the first texts.
SkillsPopup& SkillsPopup::Build(Platform::GameObject& parent) {
    Platform::GameObject& root = UiBuild::Stretched(parent, "SkillsPopup").GetGameObject();
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1720.0f}, {0.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    SkillsPopup& popup = root.AddComponent<SkillsPopup>();

    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 800.0f}).GetGameObject();
    popup._popupTitleText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 56.0f, White));
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 800.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, White);

    Platform::GameObject& toggles = UiBuild::Rect(panel, "Toggles", {960.0f, 110.0f}, {0.0f, 685.0f}).GetGameObject();
    auto& group = toggles.AddComponent<Platform::Ui::ToggleGroup>();
    Platform::GameObject& pages = UiBuild::Rect(panel, "Pages", {960.0f, 1380.0f}, {0.0f, -60.0f}).GetGameObject();
    // The tabs are 470 wide with centres 480 apart, which leaves a gap of 10. The first starts on
    // and the second off, so exactly one page is visible from the start.
    const TabParts active = MakeTab(toggles, pages, group, "ActiveSkills", -240.0f, true);
    const TabParts collection = MakeTab(toggles, pages, group, "Collection", 240.0f, false);
    popup._activeSkillsToggle = Platform::Ref<Platform::Ui::Toggle>(active.toggle);
    popup._activeSkillsToggleText = Platform::Ref<Platform::Ui::Label>(active.label);
    popup._skillCollectionToggle = Platform::Ref<Platform::Ui::Toggle>(collection.toggle);
    popup._skillCollectionToggleText = Platform::Ref<Platform::Ui::Label>(collection.label);
    popup._activeSkillsTab = Platform::Ref<ActiveSkillsTab>(ActiveSkillsTab::Create(*active.page));
    popup._skillCollectionTab = Platform::Ref<SkillCollectionTab>(SkillCollectionTab::Create(*collection.page));

    Platform::GameObject& footer = UiBuild::Rect(panel, "Footer", {900.0f, 80.0f}, {0.0f, -800.0f}).GetGameObject();
    popup._footerText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(footer, "", 30.0f, {0.75f, 0.77f, 0.85f, 1.0f}));

    // Listening to one toggle is enough, because a change between the two tabs in the group
    // switches this one on or off as well.
    active.toggle->onValueChanged.AddListener([&popup](bool isOn) { popup.OnToggleChanged(isOn); });
    // No toggle has sent a change yet, so the titles and footer would stay empty without this
    // call. The argument is ignored.
    popup.OnToggleChanged(false);
    EventBus::OnGameStateSwitched.Add(&popup, &SkillsPopup::OnGameStateSwitched);
    return popup;
}

// The bus and the listeners hold bare pointers to this popup, so they have to let go of it here.
void SkillsPopup::OnDestroy() {
    // A newer popup may already be registered when this one is torn down, and its entry must stay.
    if (Current() == this) {
        OpenPopup().Reset();
    }
    EventBus::OnGameStateSwitched.Remove(this, &SkillsPopup::OnGameStateSwitched);
    if (Platform::Ui::Toggle* toggle = _activeSkillsToggle.Get()) {
        toggle->onValueChanged.RemoveAllListeners();
    }
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveAllListeners();
    }
}

// The toggle comes first so that the page is switched on before its tab gets the merge level.
void SkillsPopup::ShowActiveSkills(int ballLevel) {
    if (Platform::Ui::Toggle* toggle = _activeSkillsToggle.Get()) {
        toggle->SetIsOn(true);
    }
    OnShow();
    if (ActiveSkillsTab* tab = _activeSkillsTab.Get()) {
        tab->SetBallMergeLevel(ballLevel);
    }
}

void SkillsPopup::ShowCollection() {
    if (Platform::Ui::Toggle* toggle = _skillCollectionToggle.Get()) {
        toggle->SetIsOn(true);
    }
    OnShow();
}

// Runs on each showing, also for a popup that is already open, so its steps must bear repeating:
// the back stack entry is guarded by _pushed and the close listener is replaced, not added to.
void SkillsPopup::OnShow() {
    if (Platform::Ui::Label* title = _popupTitleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Skills/SkillsPopupTitle"));
    }
    if (!GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(true);
    }
    // A popup shown again while open stays one entry of the back stack.
    if (UIController* ui = UIController::Instance; ui != nullptr && !_pushed) {
        ui->PushToBackButtonStack(*this);
        _pushed = true;
    }
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([this] { Hide(); });
    }
}

void SkillsPopup::Hide() {
    if (UIController* ui = UIController::Instance) {
        // Told first, while the popup still exists, because the call takes a reference to it.
        ui->OnPopupClose(*this);
    }
    // A popup that is no longer the registered one destroys just itself and leaves the registered
    // one open.
    if (Current() == this) {
        HideSkillsPopup();
    } else {
        GetGameObject().Destroy();
    }
}

void SkillsPopup::OnGameStateSwitched() {
    Hide();
}

// Reads both toggles afresh instead of trusting the argument. A title gets the marker when its tab
// has something waiting and is not the one shown: with a rarity to unlock while the active skills
// are showing, the collection title carries it, and it goes once that tab is opened.
void SkillsPopup::OnToggleChanged(bool /*isOn*/) {
    const Game::GameState* state = Game::GameState::Instance.get();
    const auto& meta = Game::Persistence::MetaState::Instance;
    const Platform::Ui::Toggle* activeToggle = _activeSkillsToggle.Get();
    const Platform::Ui::Toggle* collectionToggle = _skillCollectionToggle.Get();
    const bool activeOn = activeToggle != nullptr && activeToggle->IsOn();
    const bool collectionOn = collectionToggle != nullptr && collectionToggle->IsOn();
    const std::string marker = Library::ColorExtensions::Color(" <b>*", UIController::TextHighlightColor());

    // Without a running game state there are no picks to announce, so the marker stays off.
    const bool anyPick = state != nullptr && !state->Skills.AvailableSkillPicks.empty();
    if (Platform::Ui::Label* label = _activeSkillsToggleText.Get()) {
        label->SetText(Library::Loca::GetSmallCaps("Skills/ActiveSkillsTitle") + (!anyPick || activeOn ? "" : marker));
    }
    // The checks run from left to right, so the collection is asked only once both it and its
    // owner are known to exist.
    const bool unlockable =
        meta != nullptr && meta->SkillCollection != nullptr && meta->SkillCollection->HasAnyRarityUnlockable();
    if (Platform::Ui::Label* label = _skillCollectionToggleText.Get()) {
        label->SetText(Library::Loca::GetSmallCaps("Skills/SkillCollectionTitle") +
                       (!unlockable || collectionOn ? "" : marker));
    }
    if (Platform::Ui::Label* footer = _footerText.Get()) {
        // A term is drawn at random on each call, so the footer can change with every switch of
        // tab; a missing translation leaves it empty.
        footer->SetText(Library::Loca::Get(activeOn ? Texts::GetRandomActiveSkillsFooterTerm()
                                                    : Texts::GetRandomSkillCollectionFooterTerm())
                            .value_or(""));
    }
}

} // namespace UI::Skills
