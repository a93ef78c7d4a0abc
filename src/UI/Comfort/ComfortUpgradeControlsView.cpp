/*
 * Offers two ways to buy upgrades from the upgrades tab's rows: one tap for as many as the money
 * covers, or a held button that buys the first offer at each interval. UpdateButtons collects the
 * offered rows, works out the affordable count from their prices and puts texts and state on both
 * buttons. Money changes only mark the buttons as stale, and Update then does the work. The
 * purchase button uses the count stored by the last UpdateButtons, while both purchase handlers
 * collect the rows anew. Initialize has to supply the rows before anything can be shown or bought.
 */
#include "UI/Comfort/ComfortUpgradeControlsView.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/UpgradeController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/LongPressButton.h"
#include "UI/LongPressButtonAudioConfig.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/Upgrades/UpgradeView.h"

#include <algorithm>
#include <utility>

namespace UI::Comfort {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF PanelColor{0.07f, 0.08f, 0.12f, 0.92f};

Platform::Ui::Label& ButtonText(Platform::GameObject& button) {
    Platform::Ui::Label& text = UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 30.0f, White);
    text.raycastTarget = false;
    text.autoSize = true;
    text.minSize = 16.0f;
    text.maxSize = 32.0f;
    return text;
}

} // namespace

// Walks the prices once and stops at the first one that no longer fits, even if a later one would.
// Prices 10, 20, 50 and 5 with money 32 give a count of 2 and a total of 30: 50 ends the walk and
// 5 is not looked at.
ComfortUpgradeControlsView::Amount
ComfortUpgradeControlsView::AmountOfUpgradesToBuy(const std::vector<double>& pricesInRowOrder, double money) {
    Amount amount;
    for (const double price : pricesInRowOrder) {
        // Written as a negated "fits" test so that a NaN price also ends the walk, where a plain
        // "greater than" test would let it through.
        if (!(amount.Total + price <= money)) {
            break;
        }
        amount.Total += price;
        ++amount.Count;
    }
    return amount;
}

ComfortUpgradeControlsView::Look ComfortUpgradeControlsView::LookOf(const Amount& amount, double firstPrice) {
    Look look;
    // With nothing affordable the text still names one upgrade instead of zero; the price lines
    // are left out and the buttons are disabled.
    const int shown = amount.Count > 0 ? amount.Count : 1;
    look.PurchaseText = Platform::Localization::ToUpper(Library::StringExtensions::ReplaceAll(
        Library::Loca::GetUpper("NimbraControls/UpgradesPurchaseMultiple"), "{REP}", std::to_string(shown)));
    look.HoldText = Library::Loca::GetUpper("NimbraControls/UpgradesHoldToPurchase");
    if (amount.Count > 0) {
        // The two buttons show different prices: the total of the whole batch here, and only the
        // first offer's price on the hold button.
        look.PurchaseText += "\n<size=32>" + Game::Format::Money(amount.Total);
        look.HoldText += "\n<size=32>" + Game::Format::Money(firstPrice);
    }
    look.Interactable = amount.Count > 0;
    return look;
}

ComfortUpgradeControlsView& ComfortUpgradeControlsView::Create(Platform::GameObject& parent, Platform::Vec2 position) {
    Platform::GameObject& object = UiBuild::Rect(parent, "ComfortUpgrades", Size, position).GetGameObject();
    // Built hidden: the convenience-controls controller shows it when the controls are bought and wanted.
    object.SetActive(false);
    UiBuild::AddImage(object, PanelColor);
    Platform::GameObject& title =
        UiBuild::Rect(object, "Title", {Size.x - 20.0f, 30.0f}, {0.0f, Size.y / 2.0f - 20.0f}).GetGameObject();
    Platform::Ui::Label& titleText =
        UiBuild::AddLabel(title, "", 26.0f, White, Platform::Ui::HorizontalAlignment::Left);
    titleText.raycastTarget = false;

    // Each button is 820 / 2 - 20 = 390 wide and centred 205 from the middle, which leaves 20
    // between the two and 10 at either side.
    const Platform::Vec2 buttonSize{Size.x / 2.0f - 20.0f, 92.0f};
    Platform::GameObject& purchase =
        UiBuild::Rect(object, "PurchaseUpgrades", buttonSize, {-Size.x / 4.0f, -18.0f}).GetGameObject();
    Platform::Ui::Button& purchaseButton = UiBuild::AddButton(purchase, UIController::NimbraControlsColor);
    Platform::Ui::Label& purchaseText = ButtonText(purchase);

    Platform::GameObject& hold =
        UiBuild::Rect(object, "HoldToPurchaseUpgrades", buttonSize, {Size.x / 4.0f, -18.0f}).GetGameObject();
    Platform::Ui::Image& holdImage = UiBuild::AddImage(hold, UIController::NimbraControlsColor);
    hold.AddComponent<LongPressButtonAudioConfig>();
    auto& holdButton = hold.AddComponent<LongPressButton>();
    // The long-press button is added by hand to an image, so it has to be told which graphic
    // belongs to it.
    holdButton.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(holdImage);
    Platform::Ui::Label& holdText = ButtonText(hold);

    return object.AddComponentPrepared<ComfortUpgradeControlsView>([&](ComfortUpgradeControlsView& view) {
        view._title = Platform::Ref<Platform::Ui::Label>(titleText);
        view._purchaseUpgradesButton = Platform::Ref<Platform::Ui::Button>(purchaseButton);
        view._purchaseUpgradesButtonText = Platform::Ref<Platform::Ui::Label>(purchaseText);
        view._holdToPurchaseUpgradesButton = Platform::Ref<LongPressButton>(holdButton);
        view._holdToPurchaseUpgradesButtonText = Platform::Ref<Platform::Ui::Label>(holdText);
    });
}

// Only stores the rows. The buttons keep their old look until UpdateButtons runs next, through an
// event, an enable or a direct call.
void ComfortUpgradeControlsView::Initialize(std::vector<Platform::Ref<Upgrades::UpgradeView>> upgradeViews) {
    _upgradeViews = std::move(upgradeViews);
}

Platform::Ui::Label* ComfortUpgradeControlsView::Title() const {
    return _title.Get();
}
Platform::Ui::Button* ComfortUpgradeControlsView::PurchaseButton() const {
    return _purchaseUpgradesButton.Get();
}
Platform::Ui::Label* ComfortUpgradeControlsView::PurchaseButtonText() const {
    return _purchaseUpgradesButtonText.Get();
}
LongPressButton* ComfortUpgradeControlsView::HoldButton() const {
    return _holdToPurchaseUpgradesButton.Get();
}
Platform::Ui::Label* ComfortUpgradeControlsView::HoldButtonText() const {
    return _holdToPurchaseUpgradesButtonText.Get();
}

void ComfortUpgradeControlsView::Awake() {
    if (Platform::Ui::Label* title = _title.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("NimbraControls/Title"));
    }
}

// Subscribes to the events and to both buttons, and keeps the listener ids because OnDisable needs
// them to remove exactly these listeners. Without that removal, each further enable would add
// another listener and one tap would buy several times.
void ComfortUpgradeControlsView::OnEnable() {
    EventBus::OnMoneyChanged.Add(this, &ComfortUpgradeControlsView::OnMoneyChanged);
    EventBus::OnLanguageChanged.Add(this, &ComfortUpgradeControlsView::UpdateButtons);
    if (Platform::Ui::Button* purchase = _purchaseUpgradesButton.Get()) {
        _purchaseListener = purchase->onClick.AddListener([this] { OnPurchaseUpgradesButton(); });
    }
    if (LongPressButton* hold = _holdToPurchaseUpgradesButton.Get()) {
        _holdListener = hold->onInterval.AddListener([this] { OnHoldToPurchaseUpgradesButton(); });
    }
    // Money and language may have changed while nothing was subscribed, so the buttons are brought
    // up to date at once.
    UpdateButtons();
}

void ComfortUpgradeControlsView::OnDisable() {
    EventBus::OnMoneyChanged.Remove(this, &ComfortUpgradeControlsView::OnMoneyChanged);
    EventBus::OnLanguageChanged.Remove(this, &ComfortUpgradeControlsView::UpdateButtons);
    if (Platform::Ui::Button* purchase = _purchaseUpgradesButton.Get()) {
        purchase->onClick.RemoveListener(_purchaseListener);
    }
    if (LongPressButton* hold = _holdToPurchaseUpgradesButton.Get()) {
        hold->onInterval.RemoveListener(_holdListener);
    }
}

void ComfortUpgradeControlsView::Update() {
    if (_buttonsDirty) {
        UpdateButtons();
    }
}

void ComfortUpgradeControlsView::OnMoneyChanged(double /*money*/, bool /*skipAudio*/) {
    // The new amount is not kept, since UpdateButtons reads the money from the game state.
    _buttonsDirty = true;
}

std::vector<Upgrades::UpgradeView*> ComfortUpgradeControlsView::OfferedRows() const {
    std::vector<Upgrades::UpgradeView*> rows;
    for (const auto& ref : _upgradeViews) {
        Upgrades::UpgradeView* row = ref.Get();
        // A row counts by its own active flag, so rows stay on offer while a parent of theirs is
        // hidden. A negative cost marks a row without a next level to buy; a cost of 0 is a valid
        // offer.
        if (row != nullptr && row->GetGameObject().ActiveSelf() && row->UpgradeModel() != nullptr &&
            row->CostsForNextLevel() >= 0.0) {
            rows.push_back(row);
        }
    }
    return rows;
}

void ComfortUpgradeControlsView::UpdateButtons() {
    // Cleared first, so that the early return for missing rows does not leave Update calling this
    // method every frame.
    _buttonsDirty = false;
    if (_upgradeViews.empty()) {
        return;
    }
    const std::vector<Upgrades::UpgradeView*> rows = OfferedRows();
    std::vector<double> prices;
    prices.reserve(rows.size());
    for (const Upgrades::UpgradeView* row : rows) {
        prices.push_back(row->CostsForNextLevel());
    }
    const auto& state = Game::GameState::Instance;
    // Without a game state the money counts as 0, so only offers that cost nothing would be
    // counted.
    const Amount amount = AmountOfUpgradesToBuy(prices, state != nullptr ? state->Money : 0.0);
    _amountOfUpgradesToBuy = amount.Count;
    // The 0.0 for an empty list never reaches the player, because LookOf prints the first price
    // only when the count is above zero.
    const Look look = LookOf(amount, prices.empty() ? 0.0 : prices.front());
    if (Platform::Ui::Label* text = _purchaseUpgradesButtonText.Get()) {
        text->SetText(look.PurchaseText);
    }
    if (Platform::Ui::Label* text = _holdToPurchaseUpgradesButtonText.Get()) {
        text->SetText(look.HoldText);
    }
    if (Platform::Ui::Button* button = _purchaseUpgradesButton.Get()) {
        button->SetInteractable(look.Interactable);
    }
    if (LongPressButton* button = _holdToPurchaseUpgradesButton.Get()) {
        button->SetInteractable(look.Interactable);
    }
}

void ComfortUpgradeControlsView::OnPurchaseUpgradesButton() {
    Game::UpgradeController* upgrades = Game::UpgradeController::Instance;
    const auto& state = Game::GameState::Instance;
    if (upgrades == nullptr || state == nullptr) {
        return;
    }
    const std::vector<Upgrades::UpgradeView*> rows = OfferedRows();
    // The stored count is the one the button last showed, and rows may have gone since. With a
    // stored 5 and 3 rows left, 3 are bought, which keeps the indexing below in range.
    const int count = std::min<int>(_amountOfUpgradesToBuy, static_cast<int>(rows.size()));
    if (count <= 0) {
        return;
    }
    // The offers are taken from the rows first: the purchases raise nothing until all are bought.
    std::vector<std::pair<const Game::UpgradeModel*, int>> offers;
    // Model and level are copied out, so the purchase loop no longer depends on what the rows
    // show.
    for (int i = 0; i < count; ++i) {
        offers.emplace_back(rows[static_cast<std::size_t>(i)]->UpgradeModel(),
                            rows[static_cast<std::size_t>(i)]->UpgradeLevel());
    }
    for (const auto& [model, level] : offers) {
        upgrades->Purchase(*model, level, true);
    }
    // Raised once for the whole batch, after the last purchase, so listeners see the final money.
    // The flag is the one this view's own handler names skipAudio.
    EventBus::MoneyChanged(state->Money, true);
    EventBus::UpgradesChanged({});
    EventBus::PlayerActionsChanged();
}

void ComfortUpgradeControlsView::OnHoldToPurchaseUpgradesButton() {
    Game::UpgradeController* upgrades = Game::UpgradeController::Instance;
    // Collected again at each interval, so a long press moves on to the next offer once the first
    // row has changed or gone.
    const std::vector<Upgrades::UpgradeView*> rows = OfferedRows();
    if (upgrades == nullptr || rows.empty()) {
        return;
    }
    // Passes false, unlike the batch above, since a single purchase has no closing round of events
    // here.
    upgrades->Purchase(*rows.front()->UpgradeModel(), rows.front()->UpgradeLevel(), false);
}

} // namespace UI::Comfort
