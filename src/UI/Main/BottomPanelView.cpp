/*
 * Builds the bottom menu, four toggles that each switch one tab's content, and draws the player's
 * attention to places inside it. Create makes the whole tree and then hands its parts to the view;
 * Start passes the toggles to the UI controller. Guidance to chapters, skills and level themes
 * runs as one coroutine per target, started through StartGuidance, which repeats a short wait and
 * a pulse until its reason ends. The three coroutines share the pulse on the Vault tab, while each
 * has its own pulse on a tile.
 */
#include "UI/Main/BottomPanelView.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Balls/BallView.h"
#include "UI/Balls/TabBalls.h"
#include "UI/Boosts/TabBoosts.h"
#include "UI/Comfort/ComfortAddBallsPanelView.h"
#include "UI/Comfort/ComfortUpgradeControlsView.h"
#include "UI/HighlightButton.h"
#include "UI/Skills/UnlockedSkillAnimationUiView.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/Upgrades/TabUpgrades.h"
#include "UI/Vault/ChaptersView.h"
#include "UI/Vault/CollectionsView.h"
#include "UI/Vault/SkillsView.h"
#include "UI/Vault/TabVault.h"

#include <array>
#include <utility>

namespace UI::Main {

BottomPanelView* BottomPanelView::Instance = nullptr;

namespace {

constexpr Platform::Vec2 MenuSize{1080.0f, 540.0f};
// Positions are measured from centre to centre: a height of 540 around -690 reaches from -960 to
// -420.
constexpr float MenuCentreY = -690.0f;
constexpr float TabButtonsHeight = 130.0f;
// Four buttons of 270 fill the menu's width of 1080, so another number of tabs needs another width
// here.
constexpr float TabButtonWidth = 270.0f;
// The convenience controls' groups sit just above the menu, clear of the speed-up button at the field's corner.
constexpr Platform::Vec2 ComfortGroupPosition{-130.0f, (MenuSize.y - TabButtonsHeight) / 2.0f + 75.0f};

// A pulse image over the whole of `over`, hidden until its pulse plays.
HighlightButton& AddPulse(Platform::GameObject& over, Platform::ColorF color) {
    Platform::GameObject& object = UiBuild::Stretched(over, "Highlight").GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(object, color);
    // The pulse covers the whole button or tile and must not take the presses meant for it.
    image.raycastTarget = false;
    auto& pulse = object.AddComponent<HighlightButton>();
    pulse.SetHighlight(image);
    return pulse;
}

} // namespace

// The view component is added only near the end, when the parts it refers to exist. Parts that can
// be missing leave an empty Ref, and the methods below test for that.
BottomPanelView& BottomPanelView::Create(Platform::GameObject& parent) {
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    const Platform::ColorF pulseColor{1.0f, 0.95f, 0.6f, 0.0f};
    Platform::GameObject& menu = UiBuild::Rect(parent, "BottomMenu", MenuSize, {0.0f, MenuCentreY}).GetGameObject();
    UiBuild::AddImage(menu, {0.07f, 0.08f, 0.12f, 1.0f});

    // The content area is 410 high around 65, from -140 to 270, and the button strip is 130 high
    // around -205, from -270 to -140. Together they fill the menu's 540 without overlapping.
    Platform::GameObject& tabs =
        UiBuild::Rect(menu, "Tabs", {MenuSize.x, MenuSize.y - TabButtonsHeight}, {0.0f, TabButtonsHeight / 2})
            .GetGameObject();
    Platform::GameObject& buttons =
        UiBuild::Rect(menu, "TabButtons", {MenuSize.x, TabButtonsHeight}, {0.0f, (TabButtonsHeight - MenuSize.y) / 2})
            .GetGameObject();
    auto& group = buttons.AddComponent<Platform::Ui::ToggleGroup>();

    // The order must match SparksIndex, UpgradesIndex, BoostsIndex and VaultIndex, which are used
    // to index the contents, toggles and labels built from this list.
    const std::array<const char*, 4> names{"Sparks", "Upgrades", "Boosts", "Vault"};
    std::vector<Platform::GameObject*> contents;
    for (const char* name : names) {
        contents.push_back(&UiBuild::Stretched(tabs, name).GetGameObject());
    }
    Balls::TabBalls& sparks = Balls::TabBalls::Create(*contents[SparksIndex]);
    Upgrades::TabUpgrades& upgrades = Upgrades::TabUpgrades::Create(*contents[UpgradesIndex]);
    // The group's height is (540 - 130) / 2 + 75 = 280 above the centre of the tab area, so 75
    // above its top edge at 205. As a child of the tab's content it is shown and hidden with that
    // tab.
    Comfort::ComfortAddBallsPanelView& comfortBalls =
        Comfort::ComfortAddBallsPanelView::Create(*contents[SparksIndex], ComfortGroupPosition);
    Comfort::ComfortUpgradeControlsView& comfortUpgrades =
        Comfort::ComfortUpgradeControlsView::Create(*contents[UpgradesIndex], ComfortGroupPosition);
    upgrades.SetComfortControls(comfortUpgrades);
    Boosts::TabBoosts::Create(*contents[BoostsIndex]);
    Vault::TabVault& vault = Vault::TabVault::Create(*contents[VaultIndex]);

    std::vector<Platform::Ui::Toggle*> toggles;
    std::vector<Platform::Ui::Label*> labels;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Centres the row of four on the strip: i = 0 to 3 gives -405, -135, 135 and 405.
        const float x = TabButtonWidth * (static_cast<float>(i) - 1.5f);
        Platform::GameObject& object =
            UiBuild::Rect(buttons, names[i], {TabButtonWidth - 8.0f, TabButtonsHeight - 10.0f}, {x, 0.0f})
                .GetGameObject();
        Platform::Ui::Image& back = UiBuild::AddImage(object, {0.16f, 0.18f, 0.26f, 1.0f});
        auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
        AudioButtonConfig::AddTo(object);
        toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
        Platform::GameObject& selected = UiBuild::Stretched(object, "Selected").GetGameObject();
        Platform::Ui::Image& check = UiBuild::AddImage(selected, {0.3f, 0.4f, 0.7f, 1.0f});
        // The check image lies over the button's back image and leaves the presses to it.
        check.raycastTarget = false;
        toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
        labels.push_back(&UiBuild::AddLabel(UiBuild::Stretched(object, "Label").GetGameObject(), "", 34.0f, white));
        // The first state is set silently, before the listener exists; the SetActive after the
        // listener brings the contents in line with it.
        toggle.SetIsOnWithoutNotify(i == SparksIndex);
        toggle.SetGroup(&group);
        // The toggle that is on shows its tab.
        const Platform::Ref<Platform::GameObject> content(contents[i]);
        // Runs for the toggle going off as well as for the one going on, so the same call hides
        // the old tab and shows the new one. The content is held by Ref because it may be gone
        // when the toggle changes.
        toggle.onValueChanged.AddListener([content](bool isOn) {
            if (Platform::GameObject* shown = content.Get()) {
                shown->SetActive(isOn);
            }
        });
        contents[i]->SetActive(i == SparksIndex);
        toggles.push_back(&toggle);
    }

    Platform::GameObject& vaultButton = toggles[VaultIndex]->GetGameObject();
    HighlightButton& vaultPulse = AddPulse(vaultButton, pulseColor);
    Platform::GameObject& boostsButton = toggles[BoostsIndex]->GetGameObject();
    Platform::GameObject& overlay =
        UiBuild::Rect(boostsButton, "SaleOverlay", {90.0f, 50.0f}, {90.0f, 35.0f}).GetGameObject();
    // The sale mark sits on the Boosts button and must let presses through to it.
    UiBuild::AddImage(overlay, {0.85f, 0.2f, 0.3f, 1.0f}).raycastTarget = false;
    UiBuild::AddLabel(UiBuild::Stretched(overlay, "Text").GetGameObject(), "", 30.0f, white);

    BottomPanelView& view = menu.AddComponent<BottomPanelView>();
    view._tabBalls = Platform::Ref<Balls::TabBalls>(sparks);
    view._tabVault = Platform::Ref<Vault::TabVault>(vault);
    view._tabSparksText = Platform::Ref<Platform::Ui::Label>(labels[SparksIndex]);
    view._tabUpgradesText = Platform::Ref<Platform::Ui::Label>(labels[UpgradesIndex]);
    view._tabBoostsText = Platform::Ref<Platform::Ui::Label>(labels[BoostsIndex]);
    view._tabVaultText = Platform::Ref<Platform::Ui::Label>(labels[VaultIndex]);
    view._boostToggle = Platform::Ref<Platform::GameObject>(boostsButton);
    view._vaultButton = Platform::Ref<Platform::Ui::Toggle>(toggles[VaultIndex]);
    view._vaultHighlight = Platform::Ref<HighlightButton>(vaultPulse);
    view._boostItemsSaleOverlay = Platform::Ref<Platform::GameObject>(overlay);
    view._comfortBalls = Platform::Ref<Platform::GameObject>(comfortBalls.GetGameObject());
    view._comfortUpgrades = Platform::Ref<Platform::GameObject>(comfortUpgrades.GetGameObject());
    // The vault may give no tile for a section. Its pulse is then left out, and the guidance for
    // it still works through the Vault tab's pulse.
    if (Vault::ChaptersView* tile = vault.Chapters()) {
        view._chaptersButtonHighlight = Platform::Ref<HighlightButton>(AddPulse(tile->GetGameObject(), pulseColor));
    }
    if (Vault::SkillsView* tile = vault.Skills()) {
        view._skillsButtonHighlight = Platform::Ref<HighlightButton>(AddPulse(tile->GetGameObject(), pulseColor));
    }
    if (Vault::CollectionsView* tile = vault.Collections()) {
        view._collectionsButtonHighlight = Platform::Ref<HighlightButton>(AddPulse(tile->GetGameObject(), pulseColor));
    }
    // Both lists are filled in step, so one index finds a tab's toggle and its content; TabToggle
    // and TabContent rely on this.
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        view._toggles.emplace_back(toggles[i]);
        view._contents.emplace_back(contents[i]);
    }

    boostsButton.SetActive(true);
    vaultPulse.GetGameObject().SetActive(false);
    for (const auto& pulse :
         {view._collectionsButtonHighlight, view._chaptersButtonHighlight, view._skillsButtonHighlight}) {
        if (HighlightButton* each = pulse.Get()) {
            each->Stop();
        }
    }
    overlay.SetActive(false);
    // The labels were created empty, and the view could not reach them before its Refs were filled
    // above.
    view.UpdateTabTexts();
    return view;
}

void BottomPanelView::OnDestroy() {
    // Another menu may already have taken the slot, and the late end of this one must not clear
    // it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BottomPanelView::OnEnable() {
    // A language change while the menu was disabled was not heard, so the texts are refreshed
    // before listening again.
    UpdateTabTexts();
    EventBus::OnLanguageChanged.Add(this, &BottomPanelView::UpdateTabTexts);
    EventBus::OnLevelThemesChanged.Add(this, &BottomPanelView::HighlightPathToLevelThemes);
}

// Mirrors OnEnable: each subscription made there is removed here, so a disabled or destroyed menu
// is not called and enabling it again does not subscribe twice.
void BottomPanelView::OnDisable() {
    EventBus::OnLanguageChanged.Remove(this, &BottomPanelView::UpdateTabTexts);
    EventBus::OnLevelThemesChanged.Remove(this, &BottomPanelView::HighlightPathToLevelThemes);
}

void BottomPanelView::Start() {
    // The UI controller is made after the menu; by the first frame it is there to take the tabs.
    if (UIController* ui = UIController::Instance; ui != nullptr && !UIController::IsScreenless()) {
        ui->SetTabToggles(TabToggles());
    }
}

// Supplies the conditions that the chapters and level themes guidance asks on each pass. One that
// is not set counts as false, and its guidance then ends without pulsing.
void BottomPanelView::SetHighlightSources(HighlightSources sources) {
    _sources = std::move(sources);
}

// Gives one entry per tab in tab order. A toggle that is gone stays in the list as null, so the
// positions still match the tab indexes.
std::vector<Platform::Ui::Toggle*> BottomPanelView::TabToggles() const {
    std::vector<Platform::Ui::Toggle*> toggles;
    for (const auto& toggle : _toggles) {
        toggles.push_back(toggle.Get());
    }
    return toggles;
}

// Gives null for an index outside the tabs. The sign is tested before the cast, which would turn
// -1 into a huge unsigned number.
Platform::Ui::Toggle* BottomPanelView::TabToggle(int index) const {
    return index >= 0 && index < static_cast<int>(_toggles.size()) ? _toggles[static_cast<std::size_t>(index)].Get()
                                                                   : nullptr;
}

Platform::Ui::Label* BottomPanelView::TabLabel(int index) const {
    switch (index) {
    case SparksIndex:
        return _tabSparksText.Get();
    case UpgradesIndex:
        return _tabUpgradesText.Get();
    case BoostsIndex:
        return _tabBoostsText.Get();
    case VaultIndex:
        return _tabVaultText.Get();
    default:
        return nullptr;
    }
}

// Follows the same range rule as TabToggle, over the list of contents.
Platform::GameObject* BottomPanelView::TabContent(int index) const {
    return index >= 0 && index < static_cast<int>(_contents.size()) ? _contents[static_cast<std::size_t>(index)].Get()
                                                                    : nullptr;
}

// Null when the toggle is gone, so a caller that points at the tab has to test the result.
Platform::Ui::RectTransform* BottomPanelView::VaultTabRect() const {
    const Platform::Ui::Toggle* toggle = _vaultButton.Get();
    return toggle != nullptr ? toggle->GetGameObject().GetComponent<Platform::Ui::RectTransform>() : nullptr;
}

Platform::Ui::RectTransform* BottomPanelView::BoostsTabRect() const {
    const Platform::GameObject* toggle = _boostToggle.Get();
    return toggle != nullptr ? toggle->GetComponent<Platform::Ui::RectTransform>() : nullptr;
}

// Used at creation, on each enabling and on a language change. It writes the plain translated
// names and skips labels that are gone.
void BottomPanelView::UpdateTabTexts() {
    const std::array<std::pair<Platform::Ui::Label*, const char*>, 4> labels{{
        {_tabSparksText.Get(), "Main/TabSparks"},
        {_tabUpgradesText.Get(), "Main/TabUpgrades"},
        {_tabBoostsText.Get(), "Main/TabBoosts"},
        {_tabVaultText.Get(), "Main/TabVault"},
    }};
    for (const auto& [label, term] : labels) {
        if (label != nullptr) {
            label->SetText(Library::Loca::GetUpper(term));
        }
    }
}

// ---- Boost-item sale mark ----

void BottomPanelView::HighlightPathToBoostItems() {
    if (Platform::Ui::Label* label = _tabBoostsText.Get()) {
        // Built afresh from the translation and not appended to what the label shows, so calling
        // this again does not add a second star.
        label->SetText(Library::Loca::GetUpper("Main/TabBoosts") +
                       Library::ColorExtensions::Color(" <b>*", UIController::TextHighlightColor()));
    }
    if (Platform::GameObject* overlay = _boostItemsSaleOverlay.Get()) {
        overlay->SetActive(true);
        // The text sits on a child of the overlay, not on the overlay itself; the first label
        // found is written and the search ends.
        for (const auto& child : overlay->Children()) {
            if (auto* text = child->GetComponent<Platform::Ui::Label>()) {
                text->SetText("<b>%%%");
                break;
            }
        }
    }
}

void BottomPanelView::StopHighlightingPathToBoostItems() {
    if (Platform::Ui::Label* label = _tabBoostsText.Get()) {
        label->SetText(Library::Loca::GetUpper("Main/TabBoosts"));
    }
    if (Platform::GameObject* overlay = _boostItemsSaleOverlay.Get()) {
        overlay->SetActive(false);
    }
}

// ---- Skill fly-in ----

void BottomPanelView::HandOverUnlockedSkillView(const Game::Skills::AvailableSkillPick& availableSkillPick,
                                                const Game::Skills::ActiveSkill& /*activeSkill*/,
                                                Skills::UnlockedSkillAnimationUiView& view) {
    // Flies the skill's view to the place of its ball and announces the skill on arrival. These
    // two numbers are copied because the announcement comes later, when the pick passed by
    // reference may no longer exist.
    const int level = availableSkillPick.BallMergeLevel;
    const int upgradeLevel = availableSkillPick.BallUpgradeLevel;
    if (!GetGameObject().ActiveInHierarchy()) {
        // With the menu hidden there is no flight whose end could send the event, so it is sent at
        // once and the view is left where it is.
        EventBus::ActiveSkillsUpdated(level, upgradeLevel);
        return;
    }
    // Passing true keeps the view's place on screen under its new parent, so the flight starts
    // where the player last saw it.
    Platform::Ui::RectTransform::Of(view.GetGameObject()).SetParent(&GetGameObject(), true);
    Platform::Vec2 target{};
    // The Sparks tab's label is the fallback target. The ball's own row replaces it only if that
    // tab is open and has a row with an image anchor for this level.
    if (const Platform::Ui::Label* label = _tabSparksText.Get()) {
        target = Platform::Ui::RectTransform::Of(label->GetGameObject()).WorldPosition();
    }
    const Balls::TabBalls* sparks = _tabBalls.Get();
    if (sparks != nullptr && sparks->GetGameObject().ActiveInHierarchy()) {
        if (const Balls::BallView* row = sparks->GetBallView(level)) {
            if (const Platform::Ui::RectTransform* anchor = row->ImageParent()) {
                target = anchor->WorldPosition();
            }
        }
    }
    // The view may be destroyed before the flight's callback runs, so it is reached through a Ref.
    // The event is sent in either case.
    const Platform::Ref<Skills::UnlockedSkillAnimationUiView> flying(view);
    view.FlyTo(target, [flying, level, upgradeLevel] {
        if (Skills::UnlockedSkillAnimationUiView* each = flying.Get()) {
            each->GetGameObject().Destroy();
        }
        EventBus::ActiveSkillsUpdated(level, upgradeLevel);
    });
}

// ---- Guidance ----

bool BottomPanelView::InEvent() {
    // No game state counts as no event.
    const Game::GameState* gameState = Game::GameState::Instance.get();
    return gameState != nullptr && gameState->IsEvent();
}

// Common entry of the three guidances. Nothing starts while the target's routine is running,
// during an event, or while the menu is not active and enabled, so callers can repeat their
// request freely.
void BottomPanelView::StartGuidance(Platform::RoutineHandle& handle, GuidanceRoutine routine) {
    // A handle whose routine ended with the menu's disabling counts as idle, so the guidance can start again.
    if (IsRoutineRunning(handle) || InEvent() || !IsActiveAndEnabled()) {
        return;
    }
    const Platform::RoutineHandle started = StartRoutine((this->*routine)());
    // The routine may end inside StartRoutine, before its first wait, when its condition is
    // already false. It has then cleared its handle itself, and storing the finished one would
    // undo that.
    if (IsRoutineRunning(started)) {
        handle = started;
    }
}

void BottomPanelView::HighlightPathToChapters() {
    StartGuidance(_chaptersRoutine, &BottomPanelView::HighlightChapters);
}

void BottomPanelView::HighlightPathToSkills() {
    StartGuidance(_skillsRoutine, &BottomPanelView::HighlightSkills);
}

// Also the listener for OnLevelThemesChanged. A change that comes while the routine runs starts
// nothing new; the running routine asks its source again on its next pass.
void BottomPanelView::HighlightPathToLevelThemes() {
    StartGuidance(_collectionRoutine, &BottomPanelView::HighlightCollection);
}

// The skills guidance has no condition of its own to end it, so this call is how it is finished
// outside an event. The pulses are stopped even if no routine is running.
void BottomPanelView::StopHighlightingPathToSkills() {
    if (!_skillsRoutine.IsEmpty()) {
        StopRoutine(_skillsRoutine);
        _skillsRoutine = {};
    }
    StopVaultPulse();
    if (HighlightButton* pulse = _skillsButtonHighlight.Get()) {
        pulse->Stop();
    }
}

// This does not silence the tab for good while another guidance runs: that routine's next pass
// through PulseVaultTab plays the pulse again.
void BottomPanelView::StopVaultPulse() {
    if (HighlightButton* pulse = _vaultHighlight.Get()) {
        pulse->Stop();
    }
}

// Leads the player to the Vault tab first. While another tab is open the Vault button pulses, and
// if the tile is out of view the given request is made to the vault. Once the Vault is open the
// button's pulse stops and no request is made; the tile's own pulse, played by the calling
// routine, takes over. A null tile only skips the request.
void BottomPanelView::PulseVaultTab(const Vault::VaultTile* tile, void (Vault::TabVault::*request)()) {
    const Platform::Ui::Toggle* vaultButton = _vaultButton.Get();
    if (vaultButton != nullptr && vaultButton->IsOn()) {
        StopVaultPulse();
        return;
    }
    if (HighlightButton* pulse = _vaultHighlight.Get()) {
        pulse->Play();
    }
    Vault::TabVault* vault = _tabVault.Get();
    if (vault != nullptr && tile != nullptr && !vault->IsVisible(*tile)) {
        (vault->*request)();
    }
}

// Asks its source before each wait, so a reason that is already gone ends the routine before
// anything pulses. After that it notices a change at its next pass, not at once.
Platform::Routine BottomPanelView::HighlightChapters() {
    for (;;) {
        const bool highlighting = _sources.chaptersHighlighting && _sources.chaptersHighlighting();
        if (!highlighting || InEvent()) {
            // The routine clears its own handle on the way out, so a later request finds the
            // guidance idle and can start it again.
            _chaptersRoutine = {};
            StopVaultPulse();
            if (HighlightButton* pulse = _chaptersButtonHighlight.Get()) {
                pulse->Stop();
            }
            co_return;
        }
        co_await _waitForZeroPointTwoSeconds;
        // Looked up anew after each wait, because the vault and its tiles may have gone while the
        // routine was suspended.
        Vault::TabVault* vault = _tabVault.Get();
        PulseVaultTab(vault != nullptr ? vault->Chapters() : nullptr, &Vault::TabVault::SetHighlightChapters);
        if (HighlightButton* pulse = _chaptersButtonHighlight.Get()) {
            // Repeating this on each pass does not restart a pulse that is playing, but it revives
            // one that was stopped in between.
            pulse->Play();
        }
    }
}

// Works as HighlightChapters does, with the level themes source and the Collections tile.
Platform::Routine BottomPanelView::HighlightCollection() {
    for (;;) {
        const bool highlighting = _sources.levelThemesHighlighting && _sources.levelThemesHighlighting();
        if (!highlighting || InEvent()) {
            StopVaultPulse();
            _collectionRoutine = {};
            if (HighlightButton* pulse = _collectionsButtonHighlight.Get()) {
                pulse->Stop();
            }
            co_return;
        }
        co_await _waitForZeroPointTwoSeconds;
        Vault::TabVault* vault = _tabVault.Get();
        PulseVaultTab(vault != nullptr ? vault->Collections() : nullptr, &Vault::TabVault::SetHighlightCollections);
        if (HighlightButton* pulse = _collectionsButtonHighlight.Get()) {
            pulse->Play();
        }
    }
}

// Asks no source: only an event ends the loop from inside. Otherwise it goes on until
// StopHighlightingPathToSkills is called or the menu is disabled.
Platform::Routine BottomPanelView::HighlightSkills() {
    for (;;) {
        if (InEvent()) {
            // Clears the handle and stops both the tab's and the tile's pulse, which the other two
            // routines do in their own exit branches.
            StopHighlightingPathToSkills();
            co_return;
        }
        co_await _waitForZeroPointTwoSeconds;
        Vault::TabVault* vault = _tabVault.Get();
        PulseVaultTab(vault != nullptr ? vault->Skills() : nullptr, &Vault::TabVault::SetHighlightSkills);
        if (HighlightButton* pulse = _skillsButtonHighlight.Get()) {
            pulse->Play();
        }
    }
}

} // namespace UI::Main
