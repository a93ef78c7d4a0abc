/*
 * Builds the progress popup in code and keeps track of the one that is open. Open creates the
 * object tree through Build, records it in a shared slot and initialises it; a tab operation then
 * picks a toggle and shows the popup. Each toggle has two listeners: one switches its page on or
 * off, the other refreshes the footer and the tab labels in OnToggleChanged. Closing goes through
 * Hide, which also informs the UIController, or straight through HideProgressPopup.
 */
#include "UI/Progress/ProgressPopup.h"

#include "Game/GameState.h"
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
#include "UI/DailyPerks/DailyPerksTab.h"
#include "UI/Progress/ResetTab.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Progress {

namespace {

// The slot behind Current, filled by Open and emptied by HideProgressPopup. As a function-local
// static it is constructed on first use.
Platform::Ref<ProgressPopup>& OpenPopup() {
    static Platform::Ref<ProgressPopup> popup;
    return popup;
}

// Without a game state this answers false, so ShowChapters does not fall back to the restart tab
// on that account.
bool InEvent() {
    const Game::GameState* gameState = Game::GameState::Instance.get();
    return gameState != nullptr && gameState->IsEvent();
}

} // namespace

ProgressPopup* ProgressPopup::Current() {
    return OpenPopup().Get();
}

ProgressPopup* ProgressPopup::Open(UIController& ui) {
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: progress popup shown nowhere (no popup layer)");
        return nullptr;
    }
    // The layer is known to exist by now, so a call that fails leaves an open popup alone. The old
    // popup is closed while it still fills the slot; after the assignment below Current could no
    // longer find it.
    if (ProgressPopup* open = Current()) {
        open->Hide();
    }
    ProgressPopup& popup = Build(*parent);
    OpenPopup() = Platform::Ref<ProgressPopup>(popup);
    popup.Initialize();
    return &popup;
}

ProgressPopup* ProgressPopup::ShowSoulballsPopup(UIController& ui) {
    ProgressPopup* popup = Open(ui);
    if (popup != nullptr) {
        popup->ShowRestart();
    }
    return popup;
}

void ProgressPopup::HideProgressPopup() {
    if (ProgressPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    // Emptied at once, so Current returns null from here on even while the object still waits for
    // its destruction.
    OpenPopup().Reset();
}

ProgressPopup& ProgressPopup::Build(Platform::GameObject& parent) {
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::GameObject& root = UiBuild::Stretched(parent, "ProgressPopup").GetGameObject();
    // The dimmed backdrop takes every press that misses the panel.
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}, {0.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});

    ProgressPopup& popup = root.AddComponent<ProgressPopup>();
    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}).GetGameObject();
    popup._title = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 56.0f, white));
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, white);

    Platform::GameObject& toggles = UiBuild::Rect(panel, "Toggles", {960.0f, 110.0f}, {0.0f, 640.0f}).GetGameObject();
    auto& group = toggles.AddComponent<Platform::Ui::ToggleGroup>();
    Platform::GameObject& pages = UiBuild::Rect(panel, "Pages", {960.0f, 1160.0f}, {0.0f, -10.0f}).GetGameObject();
    // The order must follow RestartIndex, ChaptersIndex and DailyPerksIndex, because i serves as
    // the tab index for toggles, pages and labels alike. The toggles stand at x = -320, 0 and 320
    // and are 310 wide, which leaves gaps of 10.
    const char* names[3] = {"Restart", "Chapters", "DailyPerks"};
    std::array<Platform::Ui::Label*, 3> labels{};
    for (int i = 0; i < 3; ++i) {
        Platform::GameObject& object =
            UiBuild::Rect(toggles, names[i], {310.0f, 100.0f}, {-320.0f + 320.0f * static_cast<float>(i), 0.0f})
                .GetGameObject();
        Platform::Ui::Image& back = UiBuild::AddImage(object, {0.2f, 0.22f, 0.3f, 1.0f});
        auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
        AudioButtonConfig::AddTo(object);
        toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
        Platform::GameObject& selected = UiBuild::Stretched(object, "Selected").GetGameObject();
        Platform::Ui::Image& check = UiBuild::AddImage(selected, {0.35f, 0.45f, 0.75f, 1.0f});
        // The highlight covers the whole toggle, so it is kept out of press detection and presses
        // reach the image behind it.
        check.raycastTarget = false;
        toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
        labels[static_cast<std::size_t>(i)] =
            &UiBuild::AddLabel(UiBuild::Stretched(object, "Label").GetGameObject(), "", 32.0f, white);
        // The start state is set silently, so the page below has to be switched to match by hand:
        // for i = 0 toggle and page are both on, for 1 and 2 both are off.
        toggle.SetIsOnWithoutNotify(i == RestartIndex);
        toggle.SetGroup(&group);
        popup._toggles[static_cast<std::size_t>(i)] = Platform::Ref<Platform::Ui::Toggle>(toggle);

        Platform::GameObject& page = UiBuild::Stretched(pages, names[i]).GetGameObject();
        page.SetActive(i == RestartIndex);
        popup._tabs[static_cast<std::size_t>(i)] = Platform::Ref<Platform::GameObject>(page);
        // The layout shows the page of the toggle that is on.
        const Platform::Ref<Platform::GameObject> pageRef(page);
        // The lambda holds a Ref instead of a pointer, so a page that is already gone is skipped.
        toggle.onValueChanged.AddListener([pageRef](bool isOn) {
            if (Platform::GameObject* shown = pageRef.Get()) {
                shown->SetActive(isOn);
            }
        });
    }
    popup._restartTabLabel = Platform::Ref<Platform::Ui::Label>(labels[RestartIndex]);
    popup._chaptersTabLabel = Platform::Ref<Platform::Ui::Label>(labels[ChaptersIndex]);
    popup._dailyPerksTabLabel = Platform::Ref<Platform::Ui::Label>(labels[DailyPerksIndex]);
    popup._resetTab = Platform::Ref<ResetTab>(ResetTab::Create(*popup._tabs[RestartIndex].Get()));
    popup._dailyPerksTab = Platform::Ref<DailyPerks::DailyPerksTab>(
        DailyPerks::DailyPerksTab::Create(*popup._tabs[DailyPerksIndex].Get()));
    popup._chaptersTab = Platform::Ref<ChaptersTab>(ChaptersTab::Create(*popup._tabs[ChaptersIndex].Get()));

    Platform::GameObject& footer = UiBuild::Rect(panel, "Footer", {900.0f, 90.0f}, {0.0f, -730.0f}).GetGameObject();
    popup._footerText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(footer, "", 30.0f, {0.75f, 0.77f, 0.85f, 1.0f}));

    popup._title->SetText(Library::Loca::GetSmallCaps("Progress/ProgressPopupTitle"));
    // This lambda and those of the toggles keep a plain reference to the popup, so they must not
    // outlive it; OnDestroy takes them off again.
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    for (std::size_t i = 0; i < popup._toggles.size(); ++i) {
        popup._toggleListeners[i] =
            popup._toggles[i]->onValueChanged.AddListener([&popup](bool isOn) { popup.OnToggleChanged(isOn); });
    }
    // No toggle event has fired yet, so this direct call fills the first footer line and the tab
    // labels, with the restart toggle on.
    popup.OnToggleChanged(true);
    return popup;
}

void ProgressPopup::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    for (const auto& toggle : _toggles) {
        if (Platform::Ui::Toggle* each = toggle.Get()) {
            each->onValueChanged.RemoveAllListeners();
        }
    }
}

bool ProgressPopup::HasTab(int index) const {
    return index == RestartIndex || index == ChaptersIndex || index == DailyPerksIndex;
}

Platform::Ui::Toggle* ProgressPopup::TabToggle(int index) const {
    // The range test has to come before the cast: -1 as size_t would index far past the array.
    return index >= 0 && index < 3 ? _toggles[static_cast<std::size_t>(index)].Get() : nullptr;
}

Platform::Ui::Label* ProgressPopup::TabLabel(int index) const {
    switch (index) {
    case RestartIndex:
        return _restartTabLabel.Get();
    case ChaptersIndex:
        return _chaptersTabLabel.Get();
    case DailyPerksIndex:
        return _dailyPerksTabLabel.Get();
    default:
        return nullptr;
    }
}

void ProgressPopup::Initialize() {
    if (ChaptersTab* chapters = _chaptersTab.Get()) {
        chapters->Initialize();
    }
}

// The wanted toggle goes on before the others go off, so the method does not pass through a state
// with all three off. An index outside 0 to 2 would turn nothing on and switch all three off; the
// callers here pass only the three constants.
void ProgressPopup::Select(int index) {
    if (Platform::Ui::Toggle* on = TabToggle(index)) {
        on->SetIsOn(true);
    }
    for (int other = 0; other < 3; ++other) {
        if (Platform::Ui::Toggle* off = TabToggle(other); off != nullptr && other != index) {
            off->SetIsOn(false);
        }
    }
}

void ProgressPopup::ShowRestart() {
    Select(RestartIndex);
    Show();
}

void ProgressPopup::ShowChapters() {
    // OnToggleChanged already locks the chapters toggle during an event; this check covers opening
    // the tab from code.
    if (InEvent() || !HasTab(ChaptersIndex)) {
        ShowRestart();
        return;
    }
    Select(ChaptersIndex);
    Show();
}

void ProgressPopup::ShowDailyPerks() {
    if (!HasTab(DailyPerksIndex)) {
        ShowRestart();
        return;
    }
    Select(DailyPerksIndex);
    Show();
}

void ProgressPopup::Show() {
    if (UIController* ui = UIController::Instance) {
        ui->PushToBackButtonStack(*this);
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        GetGameObject().SetActive(true);
    }
}

void ProgressPopup::Hide() {
    // HideProgressPopup does not inform the controller, so that is done here first, while the
    // popup still exists.
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    // A popup that is no longer in the slot destroys only itself and leaves the recorded one open.
    if (Current() == this) {
        HideProgressPopup();
    } else {
        GetGameObject().Destroy();
    }
}

// Runs for each of the toggles, and a tab switch can report both an off and an on. Only the on
// picks a new random footer line, so it is not drawn twice per switch. The term follows from which
// toggle is on now, not from which one called.
void ProgressPopup::OnToggleChanged(bool isOn) {
    if (isOn) {
        std::string_view term;
        const Platform::Ui::Toggle* restart = TabToggle(RestartIndex);
        const Platform::Ui::Toggle* chapters = TabToggle(ChaptersIndex);
        if (restart != nullptr && restart->IsOn()) {
            term = Texts::GetRandomRestartFooterTerm();
        } else if (chapters != nullptr && chapters->IsOn()) {
            term = Texts::GetRandomChaptersFooterTerm();
        } else {
            term = Texts::GetRandomDailyPerksFooterTerm();
        }
        if (Platform::Ui::Label* footer = _footerText.Get()) {
            footer->SetText(Library::Loca::Get(term).value_or(std::string()));
        }
    }
    // A page that is not built cannot be chosen.
    if (Platform::Ui::Toggle* dailyPerks = TabToggle(DailyPerksIndex)) {
        dailyPerks->SetInteractable(HasTab(DailyPerksIndex));
    }
    if (Platform::Ui::Toggle* chapters = TabToggle(ChaptersIndex); chapters != nullptr && !HasTab(ChaptersIndex)) {
        chapters->SetInteractable(false);
    }
    const Game::GameState* gameState = Game::GameState::Instance.get();
    // Without a game state the footer is already set, but the tab labels keep their text, which is
    // empty right after Build.
    if (gameState == nullptr) {
        return;
    }
    std::string chaptersLabel = Library::Loca::GetUpper("Progress/TabTitleChapters");
    if (gameState->IsEvent()) {
        // The italic tag stays open: the in-events line is italic too.
        chaptersLabel =
            "<i>" + chaptersLabel + "\n" + Library::Loca::Get("Progress/TabTitleChaptersInEvents").value_or("");
    }
    if (Platform::Ui::Label* label = _chaptersTabLabel.Get()) {
        label->SetText(chaptersLabel);
    }
    if (Platform::Ui::Label* label = _restartTabLabel.Get()) {
        label->SetText(Library::Loca::GetUpper("Progress/TabTitleRestart"));
    }
    if (Platform::Ui::Label* label = _dailyPerksTabLabel.Get()) {
        label->SetText(Library::Loca::GetUpper("Progress/TabTitleDailyPerks"));
    }
    if (Platform::Ui::Toggle* chapters = TabToggle(ChaptersIndex)) {
        // Computed anew at each call instead of only being locked, so the chapters can be chosen
        // again once the game state is no longer an event's.
        chapters->SetInteractable(!gameState->IsEvent() && HasTab(ChaptersIndex));
    }
}

} // namespace UI::Progress
