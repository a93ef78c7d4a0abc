/*
 * Builds the themes gallery in code, registers the open one in a function-local static reference
 * and switches its three pages by toggles. Open returns the registered popup or builds an inactive
 * one; a Show method then picks the toggle and activates the root. A toggle's listener shows or
 * hides its page and, when turned on, has OnToggleChanged choose a new footer text. Hide reports
 * the close to the UI controller and destroys the whole object, so the next opening builds
 * everything afresh.
 */
#include "UI/Collections/CollectionsPopup.h"

#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Texts.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Collections/LevelThemesTab.h"
#include "UI/Collections/StyleThemesTab.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Collections {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// The single slot behind Current, Open and the hiding methods. It is returned by reference so that
// callers can assign or reset it in place.
Platform::Ref<CollectionsPopup>& OpenPopup() {
    static Platform::Ref<CollectionsPopup> popup;
    return popup;
}

} // namespace

CollectionsPopup* CollectionsPopup::Current() {
    return OpenPopup().Get();
}

// Does not make the popup visible: a new one stays inactive until Show or one of the tab methods
// runs. A second call while one is registered returns that same popup with its current tab.
CollectionsPopup* CollectionsPopup::Open(UIController& ui) {
    if (CollectionsPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: collections shown nowhere (no popup layer)");
        return nullptr;
    }
    CollectionsPopup& popup = Build(*parent);
    OpenPopup() = Platform::Ref<CollectionsPopup>(popup);
    return &popup;
}

void CollectionsPopup::HideCollectionsPopup() {
    if (CollectionsPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    // Cleared here rather than left to OnDestroy, so an Open right after this call builds a new
    // popup instead of returning the one being destroyed.
    OpenPopup().Reset();
}

CollectionsPopup& CollectionsPopup::Build(Platform::GameObject& parent) {
    Platform::GameObject& root = UiBuild::Stretched(parent, "CollectionsPopup").GetGameObject();
    // Kept inactive through the whole build, so the popup does not appear half made or before its
    // tab is chosen.
    root.SetActive(false);
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1720.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    auto& popup = root.AddComponent<CollectionsPopup>();

    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 800.0f}).GetGameObject();
    Platform::Ui::Label& titleText =
        UiBuild::AddLabel(title, Library::Loca::GetSmallCaps("Vault/CollectionTitle"), 56.0f, White);
    popup._title = Platform::Ref<Platform::Ui::Label>(titleText);
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 800.0f}).GetGameObject();
    Platform::Ui::Button& closeButton = UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f});
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(closeButton);
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, White);
    // Capturing the popup by reference holds because the button is part of the popup's own
    // hierarchy and goes with it.
    closeButton.onClick.AddListener([&popup] { popup.Hide(); });

    Platform::GameObject& toggles = UiBuild::Rect(panel, "Toggles", {960.0f, 110.0f}, {0.0f, 685.0f}).GetGameObject();
    auto& group = toggles.AddComponent<Platform::Ui::ToggleGroup>();
    Platform::GameObject& pages = UiBuild::Rect(panel, "Pages", {960.0f, 1380.0f}, {0.0f, -60.0f}).GetGameObject();
    static constexpr std::array<const char*, 3> Names{"LevelThemes", "SparkThemes", "TrailThemes"};
    static constexpr std::array<const char*, 3> Terms{
        "Collection/TabTitleLevelThemes", "Collection/TabTitleSparkThemes", "Collection/TabTitleTrailThemes"};
    std::array<Platform::GameObject*, 3> pageObjects{};
    for (std::size_t i = 0; i < 3; ++i) {
        // The centres are -320, 0 and 320; with buttons 310 wide this leaves gaps of 10.
        const float x = -320.0f + 320.0f * static_cast<float>(i);
        Platform::GameObject& object = UiBuild::Rect(toggles, Names[i], {310.0f, 100.0f}, {x, 0.0f}).GetGameObject();
        Platform::Ui::Image& back = UiBuild::AddImage(object, {0.2f, 0.22f, 0.3f, 1.0f});
        auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
        AudioButtonConfig::AddTo(object);
        toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
        Platform::Ui::Image& check =
            UiBuild::AddImage(UiBuild::Stretched(object, "Selected").GetGameObject(), {0.35f, 0.45f, 0.75f, 1.0f});
        check.raycastTarget = false;
        toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
        Platform::Ui::Label& label = UiBuild::AddLabel(UiBuild::Stretched(object, "Label").GetGameObject(),
                                                       Library::Loca::GetSmallCaps(Terms[i]), 34.0f, White);
        label.raycastTarget = false;
        // The starting tab is set before the listener exists and without a notice, so the page
        // states are set by hand below to match: page 0 active, the other two not.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        popup._toggles[i] = Platform::Ref<Platform::Ui::Toggle>(toggle);
        popup._toggleTexts[i] = Platform::Ref<Platform::Ui::Label>(label);
        Platform::GameObject& page = UiBuild::Stretched(pages, Names[i]).GetGameObject();
        page.SetActive(i == 0);
        pageObjects[i] = &page;
        // The tab shown follows its toggle.
        const Platform::Ref<Platform::GameObject> shown(page);
        // Switching tabs brings one call for the toggle going off, which hides its page, and one
        // for the toggle going on, which shows its own. The page is held through a Ref and
        // checked, as it may be gone when a notice comes.
        toggle.onValueChanged.AddListener([shown, &popup](bool isOn) {
            if (Platform::GameObject* each = shown.Get()) {
                each->SetActive(isOn);
            }
            popup.OnToggleChanged(isOn);
        });
    }
    // The tab contents need the page objects the loop has just collected; index 0, 1 and 2 follow
    // the order of Names.
    popup._levelThemesTab = Platform::Ref<LevelThemesTab>(LevelThemesTab::Create(*pageObjects[0]));
    popup._sparkThemesTab = Platform::Ref<StyleThemesTab>(StyleThemesTab::Create(*pageObjects[1], StyleKind::Spark));
    popup._trailThemesTab = Platform::Ref<StyleThemesTab>(StyleThemesTab::Create(*pageObjects[2], StyleKind::Trail));

    Platform::GameObject& footer = UiBuild::Rect(panel, "Footer", {900.0f, 80.0f}, {0.0f, -800.0f}).GetGameObject();
    popup._footerText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(footer, "", 30.0f, {0.75f, 0.77f, 0.85f, 1.0f}));
    // No toggle has given notice during the build, so the first footer text is asked for here;
    // without this the footer would stay empty until the tab changes.
    popup.OnToggleChanged(true);
    return popup;
}

void CollectionsPopup::OnDestroy() {
    // The slot may already be empty or hold a newer popup, whose registration must survive the end
    // of this one.
    if (Current() == this) {
        OpenPopup().Reset();
    }
    // The listeners refer to this popup, so they are dropped before it is gone.
    for (const auto& ref : _toggles) {
        if (Platform::Ui::Toggle* toggle = ref.Get()) {
            toggle->onValueChanged.RemoveAllListeners();
        }
    }
}

// The toggle is set before Show so that the right page is in place when the popup appears. On a
// new popup this toggle is already on and the state left by Build stands.
void CollectionsPopup::ShowLevelThemes() {
    if (Platform::Ui::Toggle* toggle = _toggles[0].Get()) {
        toggle->SetIsOn(true);
    }
    Show();
}

void CollectionsPopup::ShowSparkThemes() {
    if (Platform::Ui::Toggle* toggle = _toggles[1].Get()) {
        toggle->SetIsOn(true);
    }
    Show();
}

void CollectionsPopup::ShowTrailThemes() {
    if (Platform::Ui::Toggle* toggle = _toggles[2].Get()) {
        toggle->SetIsOn(true);
    }
    Show();
}

// May be called repeatedly: _pushed keeps the popup from entering the back button stack twice.
// Without a UI controller it is still shown, and a later call can do the push.
void CollectionsPopup::Show() {
    if (UIController* ui = UIController::Instance; ui != nullptr && !_pushed) {
        ui->PushToBackButtonStack(*this);
        _pushed = true;
    }
    if (!GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(true);
    }
}

// The controller is told first, while the popup still exists. A popup that is no longer the
// registered one destroys only itself and leaves the slot alone.
void CollectionsPopup::Hide() {
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    if (Current() == this) {
        HideCollectionsPopup();
    } else {
        GetGameObject().Destroy();
    }
}

// Only the toggle going on counts, otherwise a tab switch would draw a footer text twice. The tab
// is read from the toggles, not from the argument, with the trail text as the fallback when
// neither of the first two is on.
void CollectionsPopup::OnToggleChanged(bool isOn) {
    if (!isOn) {
        return;
    }
    const Platform::Ui::Toggle* levels = _toggles[0].Get();
    const Platform::Ui::Toggle* sparks = _toggles[1].Get();
    const std::string_view term =
        levels != nullptr && levels->IsOn()   ? Texts::GetRandomCollectionsPopupLevelThemeFooterTerm()
        : sparks != nullptr && sparks->IsOn() ? Texts::GetRandomCollectionsPopupSparkThemeFooterTerm()
                                              : Texts::GetRandomCollectionsPopupTrailThemeFooterTerm();
    if (Platform::Ui::Label* footer = _footerText.Get()) {
        // A term without a translation gives an empty footer.
        footer->SetText(Library::Loca::Get(term).value_or(""));
    }
}

} // namespace UI::Collections
