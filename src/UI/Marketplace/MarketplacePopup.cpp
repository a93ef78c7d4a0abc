/*
 * Builds the marketplace popup in code and keeps at most one recorded as open. Open hands back the
 * recorded popup or has Build make one, and the caller then picks a tab through one of the Show
 * methods, which set the toggles before showing the popup. The toggles drive everything after
 * that: one listener on each switches its page on or off, and a second one picks a new footer
 * line. Closing goes through Hide, which tells the UIController before the object is destroyed and
 * the record cleared. The toggles, tab labels and pages share the index order of the three
 * constants in the class.
 */
#include "UI/Marketplace/MarketplacePopup.h"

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
#include "UI/Marketplace/BoostItemsTab.h"
#include "UI/Marketplace/IapShop/IapShopView.h"
#include "UI/Marketplace/PermanentUpgradesTab.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <string>
#include <string_view>

namespace UI::Marketplace {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// Holds the one record of the open popup, which Current, Open and HideMarketplacePopup share.
// Being a function-local static, it is created empty on the first call.
Platform::Ref<MarketplacePopup>& OpenPopup() {
    static Platform::Ref<MarketplacePopup> popup;
    return popup;
}

} // namespace

MarketplacePopup* MarketplacePopup::Current() {
    return OpenPopup().Get();
}

// Returns null when there is no popup layer, so callers have to check the result. An open popup
// comes back as it is, with its tab unchanged, until the caller calls one of the Show methods. One
// already marked destroyed is not reused: a new popup is built and replaces it in the record.
MarketplacePopup* MarketplacePopup::Open(UIController& ui) {
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: marketplace shown nowhere (no popup layer)");
        return nullptr;
    }
    // An open marketplace only switches its tab.
    if (MarketplacePopup* open = Current(); open != nullptr && !open->IsDestroyed()) {
        return open;
    }
    MarketplacePopup& popup = Build(*parent);
    OpenPopup() = Platform::Ref<MarketplacePopup>(popup);
    return &popup;
}

void MarketplacePopup::HideMarketplacePopup() {
    if (MarketplacePopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenPopup().Reset();
}

MarketplacePopup& MarketplacePopup::Build(Platform::GameObject& parent) {
    Platform::GameObject& root = UiBuild::Stretched(parent, "MarketplacePopup").GetGameObject();
    // The dimmed backdrop takes every press that misses the panel.
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}, {0.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    MarketplacePopup& popup = root.AddComponent<MarketplacePopup>();

    Platform::GameObject& title = UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}).GetGameObject();
    popup._title = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 56.0f, White));
    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}).GetGameObject();
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.7f, 0.25f, 0.25f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(), "X", 52.0f, White);

    Platform::GameObject& toggles = UiBuild::Rect(panel, "Toggles", {960.0f, 110.0f}, {0.0f, 640.0f}).GetGameObject();
    auto& group = toggles.AddComponent<Platform::Ui::ToggleGroup>();
    Platform::GameObject& pages = UiBuild::Rect(panel, "Pages", {960.0f, 1160.0f}, {0.0f, -10.0f}).GetGameObject();
    // These names go to both the toggle objects and the page objects. Their order has to match
    // ShopIndex, EnhancementsIndex and BoostItemsIndex, since the same number later selects the
    // page, the toggle and its label.
    const char* names[3] = {"Shop", "Enhancements", "BoostItems"};
    std::array<Platform::GameObject*, 3> pageObjects{};
    for (int i = 0; i < 3; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The centres lie 320 apart, at x = -320, 0 and 320. With a width of 310 this leaves a gap
        // of 10 between neighbours.
        Platform::GameObject& object =
            UiBuild::Rect(toggles, names[i], {310.0f, 100.0f}, {-320.0f + 320.0f * static_cast<float>(i), 0.0f})
                .GetGameObject();
        Platform::Ui::Image& back = UiBuild::AddImage(object, {0.2f, 0.22f, 0.3f, 1.0f});
        auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
        AudioButtonConfig::AddTo(object);
        toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
        Platform::GameObject& selected = UiBuild::Stretched(object, "Selected").GetGameObject();
        Platform::Ui::Image& check = UiBuild::AddImage(selected, {0.35f, 0.45f, 0.75f, 1.0f});
        // The highlight covers the whole tab, so it must not take the presses meant for the toggle
        // beneath it.
        check.raycastTarget = false;
        toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
        popup._tabLabels[index] = Platform::Ref<Platform::Ui::Label>(
            UiBuild::AddLabel(UiBuild::Stretched(object, "Label").GetGameObject(), "", 30.0f, White));
        // The starting state is set silently, so no listener switches the first page on. That is
        // done by hand once the tabs are created.
        toggle.SetIsOnWithoutNotify(i == EnhancementsIndex);
        toggle.SetGroup(&group);
        popup._toggles[index] = Platform::Ref<Platform::Ui::Toggle>(toggle);

        Platform::GameObject& page = UiBuild::Stretched(pages, names[i]).GetGameObject();
        page.SetActive(false);
        pageObjects[index] = &page;
        // The layout shows the page of the toggle that is on.
        const Platform::Ref<Platform::GameObject> pageRef(page);
        // The page is captured as a Ref and looked up on each change, so a toggle that changes
        // after its page is gone does nothing.
        toggle.onValueChanged.AddListener([pageRef](bool isOn) {
            if (Platform::GameObject* shown = pageRef.Get()) {
                shown->SetActive(isOn);
            }
        });
    }
    popup._iapShopView = Platform::Ref<IapShop::IapShopView>(IapShop::IapShopView::Create(*pageObjects[ShopIndex]));
    popup._permanentUpgradesTab =
        Platform::Ref<PermanentUpgradesTab>(PermanentUpgradesTab::Create(*pageObjects[EnhancementsIndex]));
    popup._boostItemsTab = Platform::Ref<BoostItemsTab>(BoostItemsTab::Create(*pageObjects[BoostItemsIndex]));
    // Matches the toggle that was set on in the loop. If the starting tab changes, both places
    // have to change together.
    pageObjects[EnhancementsIndex]->SetActive(true);

    Platform::GameObject& footer = UiBuild::Rect(panel, "Footer", {900.0f, 90.0f}, {0.0f, -730.0f}).GetGameObject();
    popup._footerText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(footer, "", 30.0f, {0.75f, 0.77f, 0.85f, 1.0f}));

    popup._title->SetText(Library::Loca::GetSmallCaps("Marketplace/MarketplacePopupTitle"));
    // The id is kept so that OnDestroy can remove exactly this listener, which holds a reference
    // to the popup.
    popup._closeListener = popup._closeButton->onClick.AddListener([&popup] { popup.Hide(); });
    for (const auto& toggle : popup._toggles) {
        toggle->onValueChanged.AddListener([&popup](bool isOn) { popup.OnToggleChanged(isOn); });
    }
    // Fills the footer for the first time, as no toggle has sent an event yet. It reads the
    // toggles and writes the footer label, so it has to come after both are stored.
    popup.OnToggleChanged(true);
    // Same order as the tab indices: labels[1] names the enhancements tab.
    const std::array<std::string_view, 3> labels{"Vault/IapShopTitle", "Vault/EnhancementsTitle",
                                                 "Boosts/BoostItemView/BoostItemsTitle"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        popup._tabLabels[i]->SetText(Library::Loca::GetUpper(labels[i]));
    }
    return popup;
}

void MarketplacePopup::OnDestroy() {
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    // No ids are kept for the toggle listeners, so all of them are dropped: the page switches, the
    // footer updates and whatever was added through TabToggle.
    for (const auto& toggle : _toggles) {
        if (Platform::Ui::Toggle* each = toggle.Get()) {
            each->onValueChanged.RemoveAllListeners();
        }
    }
}

Platform::Ui::Label* MarketplacePopup::Title() const {
    return _title.Get();
}
Platform::Ui::Label* MarketplacePopup::Footer() const {
    return _footerText.Get();
}
Platform::Ui::Toggle* MarketplacePopup::TabToggle(int index) const {
    // The range is checked before the cast, because -1 as a size_t would become a huge index. Both
    // -1 and 3 give null.
    return index >= 0 && index < 3 ? _toggles[static_cast<std::size_t>(index)].Get() : nullptr;
}
Platform::Ui::Label* MarketplacePopup::TabLabel(int index) const {
    return index >= 0 && index < 3 ? _tabLabels[static_cast<std::size_t>(index)].Get() : nullptr;
}
PermanentUpgradesTab* MarketplacePopup::Enhancements() const {
    return _permanentUpgradesTab.Get();
}
IapShop::IapShopView* MarketplacePopup::Shop() const {
    return _iapShopView.Get();
}
BoostItemsTab* MarketplacePopup::BoostItems() const {
    return _boostItemsTab.Get();
}

// Turns the wanted toggle on first and the others off afterwards. The index has to be one of the
// three constants: any other value would turn nothing on and still ask all three toggles to go
// off.
void MarketplacePopup::Select(int index) {
    if (Platform::Ui::Toggle* on = TabToggle(index)) {
        on->SetIsOn(true);
    }
    for (int other = 0; other < 3; ++other) {
        if (Platform::Ui::Toggle* off = TabToggle(other); off != nullptr && other != index) {
            off->SetIsOn(false);
        }
    }
}

void MarketplacePopup::ShowIapShop() {
    Select(ShopIndex);
    Show();
}

void MarketplacePopup::ShowBoostItems() {
    Select(BoostItemsIndex);
    Show();
}

void MarketplacePopup::ShowPermanentUpgrades() {
    Select(EnhancementsIndex);
    Show();
}

// Registers with the back button stack on each call, even if the popup is already active. Only the
// activation is skipped in that case.
void MarketplacePopup::Show() {
    if (UIController* ui = UIController::Instance) {
        ui->PushToBackButtonStack(*this);
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        GetGameObject().SetActive(true);
    }
}

void MarketplacePopup::Hide() {
    if (UIController* ui = UIController::Instance) {
        // The controller receives a reference to this popup, so it has to be told before the
        // object is destroyed.
        ui->OnPopupClose(*this);
    }
    // The shared record is cleared only if it points to this popup. Otherwise just this object
    // goes, and the recorded popup stays open.
    if (Current() == this) {
        HideMarketplacePopup();
    } else {
        GetGameObject().Destroy();
    }
}

// Switching tabs changes more than one toggle. Events for a toggle going off are ignored, so they
// do not pick another random line. The event does not say which toggle sent it, so the toggles are
// read again, with boost items as the remaining case.
void MarketplacePopup::OnToggleChanged(bool isOn) {
    if (!isOn) {
        return;
    }
    std::string_view term;
    const Platform::Ui::Toggle* shop = TabToggle(ShopIndex);
    const Platform::Ui::Toggle* enhancements = TabToggle(EnhancementsIndex);
    if (shop != nullptr && shop->IsOn()) {
        term = Texts::GetRandomMarketplaceShopFooterTerm();
    } else if (enhancements != nullptr && enhancements->IsOn()) {
        term = Texts::GetRandomMarketplaceEnhancementsFooterTerm();
    } else {
        term = Texts::GetRandomMarketplaceBoostItemsFooterTerm();
    }
    if (Platform::Ui::Label* footer = _footerText.Get()) {
        // A term without a translation leaves the footer empty.
        footer->SetText(Library::Loca::Get(term).value_or(std::string()));
    }
}

} // namespace UI::Marketplace
