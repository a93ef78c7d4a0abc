/*
 * Shows the boost items for sale in a scrolling list and rearranges it as a boost-item sale is
 * announced, starts and ends. The tab creates one row per item model and keeps these rows for
 * good; a status change only gives them new prices and a new order. Status arrives through the
 * event bus, or is read from the current sale when the tab is enabled, and leads through Apply to
 * LayOut. A routine refreshes the banner's timer in between. Rows handle buying and using
 * themselves and update their amounts from a separate event.
 */
#include "UI/Marketplace/BoostItemsTab.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/Format.h"
#include "Game/Money.h"
#include "Game/PremiumSpendType.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Text/TextMode.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Service/Sales/BoostItemSalesController.h"
#include "Service/TimeController.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Marketplace {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
// Used above the first entry, between entries and below the last one.
constexpr float Spacing = 12.0f;
constexpr float HeaderHeight = 70.0f;
constexpr float BannerHeight = 200.0f;
using Service::Sales::BoostItemSaleStatus;

// Falls back to the term itself, so a missing translation shows up as its key rather than as an
// empty text.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// Null means either no sales controller or no current sale; callers treat both alike. The sale is
// asked for at each use and not stored, because it can change between two events.
const Service::Sales::BoostItemSale* CurrentSale() {
    const Service::Sales::BoostItemSalesController* sales = Service::Sales::BoostItemSalesController::Instance;
    return sales != nullptr ? sales->CurrentSale() : nullptr;
}

// The object's name is what ShownOrder reports for this header.
Platform::GameObject& Header(Platform::GameObject& parent, const char* name, std::string_view term) {
    Platform::GameObject& header = UiBuild::Rect(parent, name, {BoostItemView::Width, HeaderHeight}).GetGameObject();
    UiBuild::AddLabel(header, Library::Loca::GetSmallCaps(term), 38.0f, {1.0f, 0.85f, 0.55f, 1.0f}).raycastTarget =
        false;
    return header;
}

} // namespace

// The discount is the share taken off the regular cost: 75 instead of 100 gives 1 - 0.75 = 0.25,
// shown as a percentage without decimals and with a minus in front. A regular cost of zero or less
// counts as a share of 0, which avoids dividing by zero.
std::string BoostItemView::DiscountText(int saleCost, int cost) {
    const float share = cost > 0 ? 1.0f - static_cast<float>(saleCost) / static_cast<float>(cost) : 0.0f;
    std::string text = Game::Format::Percent(share, 0);
    text.insert(text.begin(), '-');
    return text;
}

// Returns the row inactive and without a model. The caller has to call Initialize and then
// activate it, as BoostItemsTab::Create does.
BoostItemView& BoostItemView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    row.SetActive(false);
    UiBuild::AddImage(row, {0.16f, 0.18f, 0.27f, 1.0f});
    Platform::Ui::Image& image = UiBuild::AddImage(
        UiBuild::Rect(row, "Icon", {110.0f, 110.0f}, {-Width / 2 + 75.0f, 0.0f}).GetGameObject(), White);
    image.raycastTarget = false;
    // The texts span -320 to 100 from the row's centre, the buy button 145 to 315 and the use
    // button 325 to 455. Widening one of them means moving its neighbours.
    Platform::Ui::Label& title =
        UiBuild::AddLabel(UiBuild::Rect(row, "Title", {420.0f, 50.0f}, {-110.0f, 45.0f}).GetGameObject(), "", 32.0f,
                          White, Platform::Ui::HorizontalAlignment::Left);
    Platform::Ui::Label& description =
        UiBuild::AddLabel(UiBuild::Rect(row, "Description", {420.0f, 80.0f}, {-110.0f, -25.0f}).GetGameObject(), "",
                          22.0f, {0.82f, 0.84f, 0.9f, 1.0f}, Platform::Ui::HorizontalAlignment::Left);
    description.wrap = true;
    // Shares the icon's horizontal centre and overlaps its lower edge.
    Platform::Ui::Label& amount = UiBuild::AddLabel(
        UiBuild::Rect(row, "Amount", {90.0f, 50.0f}, {-Width / 2 + 75.0f, -60.0f}).GetGameObject(), "", 28.0f, White);
    Platform::GameObject& buy = UiBuild::Rect(row, "BuyButton", {170.0f, 80.0f}, {230.0f, 0.0f}).GetGameObject();
    Platform::Ui::Button& buyButton = UiBuild::AddButton(buy, {0.45f, 0.3f, 0.7f, 1.0f});
    Platform::Ui::Label& buyText = UiBuild::AddLabel(UiBuild::Stretched(buy, "Text").GetGameObject(), "", 30.0f, White);
    // A child of the buy button, hanging over its upper right corner. It takes no raycasts, so it
    // does not block the button where they overlap.
    Platform::GameObject& badge = UiBuild::Rect(buy, "SaleBadge", {100.0f, 40.0f}, {60.0f, 50.0f}).GetGameObject();
    UiBuild::AddImage(badge, {0.85f, 0.2f, 0.3f, 1.0f}).raycastTarget = false;
    Platform::Ui::Label& badgeText =
        UiBuild::AddLabel(UiBuild::Stretched(badge, "Text").GetGameObject(), "", 24.0f, White);
    Platform::GameObject& use = UiBuild::Rect(row, "UseButton", {130.0f, 80.0f}, {390.0f, 0.0f}).GetGameObject();
    Platform::Ui::Button& useButton = UiBuild::AddButton(use, {0.25f, 0.6f, 0.35f, 1.0f});
    UiBuild::AddLabel(UiBuild::Stretched(use, "Text").GetGameObject(), Library::Loca::GetUpper("Main/ButtonUse"), 28.0f,
                      White);

    BoostItemView& view = row.AddComponent<BoostItemView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(title);
    view._descriptionText = Platform::Ref<Platform::Ui::Label>(description);
    view._amountText = Platform::Ref<Platform::Ui::Label>(amount);
    view._buyButtonText = Platform::Ref<Platform::Ui::Label>(buyText);
    view._useButton = Platform::Ref<Platform::GameObject>(use);
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._saleBadge = Platform::Ref<Platform::GameObject>(badge);
    view._saleBadgeText = Platform::Ref<Platform::Ui::Label>(badgeText);
    // Capturing the view by reference works because both buttons are children of the row that
    // carries it, so they go away together with it.
    buyButton.onClick.AddListener([&view] { view.OnBuyButton(); });
    useButton.onClick.AddListener([&view] { view.OnUseButton(); });
    return view;
}

// Can be called repeatedly: Apply uses it to switch a row between sale price and regular price.
// The model is kept as a pointer and has to outlive the row.
void BoostItemView::Initialize(const Game::BoostModel& boostModel,
                               const Service::Sales::BoostItemSaleEntry* saleEntry) {
    _boostModel = &boostModel;
    // The entry is copied, so the row does not depend on the sale object staying alive. A null
    // entry clears an earlier sale price.
    _saleEntry = saleEntry != nullptr ? std::optional(*saleEntry) : std::nullopt;
    _titleText->SetText("<smallcaps>" + boostModel.Title() + "</smallcaps>");
    _descriptionText->SetText(boostModel.Description());
    _image->sprite = Sprites::Get(boostModel.Sprite);
    _buyButtonText->SetText(Game::Format::PremiumWithIcon(Price()));
    if (Platform::GameObject* badge = _saleBadge.Get()) {
        badge->SetActive(_saleEntry.has_value());
    }
    if (_saleEntry) {
        _saleBadgeText->SetText(DiscountText(_saleEntry->SaleCost, boostModel.Cost));
    }
    UpdateFields();
}

// The button text and the charge in OnBuyButton both come from here, so the player pays the price
// shown. A sale entry wins over the model's cost, and a row without a model costs 0.
int BoostItemView::Price() const {
    return _saleEntry ? _saleEntry->SaleCost : (_boostModel != nullptr ? _boostModel->Cost : 0);
}

// Owning 3 items gives "x3" and a visible use button; owning none empties the text and hides the
// button. Without a model or a boost controller the fields stay as they are.
void BoostItemView::UpdateFields() {
    const Game::BoostController* boosts = Game::BoostController::Instance;
    if (_boostModel == nullptr || boosts == nullptr) {
        return;
    }
    const int amount = boosts->GetBoostItemAmount(_boostModel->Type);
    std::string amountText;
    if (amount > 0) {
        amountText = "x";
        amountText += std::to_string(amount);
    }
    _amountText->SetText(amountText);
    if (Platform::GameObject* use = _useButton.Get()) {
        use->SetActive(amount > 0);
    }
}

void BoostItemView::OnBuyButton() {
    // Checked before any premium currency is spent, so the player is not charged when there is no
    // controller to receive the item.
    if (_boostModel == nullptr || Game::BoostController::Instance == nullptr) {
        return;
    }
    // The item is added only if the payment succeeds. The amount is not changed here; UpdateFields
    // does that when OnBoostItemsChanged fires.
    if (Game::Money::BuyPremium(Price(), Game::PremiumSpendType::BoostItem)) {
        Game::BoostController::Instance->AddBoostItem(_boostModel->Type, 1);
    } else if (UIController* ui = UIController::Instance) {
        ui->ShowNotEnoughPrismsPopup();
    }
}

// UpdateFields shows the button behind this call only while the player owns at least one of the
// item.
void BoostItemView::OnUseButton() {
    if (_boostModel != nullptr && Game::BoostController::Instance != nullptr) {
        Game::BoostController::Instance->UseBoostItem(_boostModel->Type);
    }
}

void BoostItemView::OnEnable() {
    // Changes made while the row was disabled went unheard, hence the immediate update after
    // subscribing.
    EventBus::OnBoostItemsChanged.Add(this, [this] { UpdateFields(); });
    UpdateFields();
}

void BoostItemView::OnDisable() {
    // Subscriptions are keyed by the view, so this removes what OnEnable added and no callback
    // reaches a disabled or destroyed row.
    EventBus::OnBoostItemsChanged.Remove(this);
}

BoostItemsTab& BoostItemsTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "BoostItemsTab").GetGameObject();
    const bool wasActive = object.ActiveSelf();
    // Built while inactive, because OnEnable calls Apply, which uses the banner, the headers and
    // the rows. The former state is restored once all of them exist.
    object.SetActive(false);
    // Fully transparent; it gives the scroll area a surface to be dragged by in the gaps between
    // rows.
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    Platform::Ui::RectTransform& list = UiBuild::Rect(object, "Items", {BoostItemView::Width, 0.0f});
    // The list hangs from the top centre of the tab with its pivot at its own top, so a greater
    // height extends it downwards. The height stays 0 until LayOut sets it.
    list.anchorMin = {0.5f, 1.0f};
    list.anchorMax = {0.5f, 1.0f};
    list.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(list);
    auto& tab = object.AddComponent<BoostItemsTab>();
    tab._list = Platform::Ref<Platform::Ui::RectTransform>(list);

    Platform::GameObject& banner =
        UiBuild::Rect(list.GetGameObject(), "SaleBanner", {BoostItemView::Width, BannerHeight}).GetGameObject();
    UiBuild::AddImage(banner, {0.55f, 0.15f, 0.25f, 1.0f});
    tab._bannerTitle = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(banner, "Title", {880.0f, 60.0f}, {0.0f, 60.0f}).GetGameObject(), "", 40.0f, White));
    Platform::Ui::Label& description = UiBuild::AddLabel(
        UiBuild::Rect(banner, "Description", {880.0f, 60.0f}, {0.0f, 0.0f}).GetGameObject(), "", 26.0f, White);
    // The description comes from the sale's data and not from the translations, so it is shown as
    // it stands, without reading markup tags in it.
    description.SetMode(Platform::Text::TextMode::Plain);
    tab._bannerDescription = Platform::Ref<Platform::Ui::Label>(description);
    tab._bannerTimer = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(banner, "Timer", {880.0f, 50.0f}, {0.0f, -60.0f}).GetGameObject(), "", 28.0f, White));
    tab._banner = Platform::Ref<Platform::GameObject>(banner);
    tab._headerSale = Platform::Ref<Platform::GameObject>(
        Header(list.GetGameObject(), "HeaderSaleItems", "Boosts/BoostItemsCategoryHeaderSale"));
    tab._headerRegular = Platform::Ref<Platform::GameObject>(
        Header(list.GetGameObject(), "HeaderRegularItems", "Boosts/BoostItemsCategoryHeaderRegular"));
    banner.SetActive(false);
    tab._headerSale->SetActive(false);
    tab._headerRegular->SetActive(false);
    for (const Game::BoostModel* model : Game::BoostModel::ItemBoostModels()) {
        // The row is named after its boost type, and RowOf finds it by that name.
        BoostItemView& row = BoostItemView::Create(list.GetGameObject(), std::string(Game::ToString(model->Type)));
        row.Initialize(*model, nullptr);
        row.GetGameObject().SetActive(true);
        tab._boostItemViews.emplace_back(row);
        // The first order holds just the item rows; banner and headers are hidden and join the
        // order in Apply.
        tab._order.emplace_back(row.GetGameObject());
    }
    tab.LayOut();
    object.SetActive(wasActive);
    return tab;
}

void BoostItemsTab::OnEnable() {
    EventBus::OnBoostItemSaleUpdated.Add(
        this, [this](BoostItemSaleStatus status, std::string_view saleId) { OnBoostItemSaleUpdated(status, saleId); });
    // Sale events are missed while the tab is disabled, so the status is worked out afresh from
    // the server time. No sale counts as Ended.
    const Service::Sales::BoostItemSale* sale = CurrentSale();
    Apply(sale != nullptr ? sale->GetStatus(Service::TimeController::Instance().GetServerTimestamp())
                          : BoostItemSaleStatus::Ended);
}

void BoostItemsTab::OnDisable() {
    EventBus::OnBoostItemSaleUpdated.Remove(this);
}

// The id is not needed, since Apply asks for the current sale itself.
void BoostItemsTab::OnBoostItemSaleUpdated(BoostItemSaleStatus status, std::string_view /*saleId*/) {
    Apply(status);
}

// Rebuilds the order from scratch for a new status: banner, sale header, sale rows, regular
// header, remaining rows. With rows A, B and C and an active sale on C, the result is banner, sale
// header, C, regular header, A, B. An announcement shows the banner above A, B and C at regular
// prices.
void BoostItemsTab::Apply(BoostItemSaleStatus status) {
    if (status == _saleStatus) {
        return;
    }
    _saleStatus = status;
    _order.clear();
    const Service::Sales::BoostItemSale* sale = CurrentSale();
    // The status comes from outside and the sale from the controller, so both have to be there
    // before the sale is read.
    const bool banner =
        (status == BoostItemSaleStatus::Announcement || status == BoostItemSaleStatus::Active) && sale != nullptr;
    _banner->SetActive(banner);
    if (banner) {
        _order.emplace_back(*_banner.Get());
        UpdateBanner();
        // When an announcement turns into an active sale, the countdown may still be running; a
        // second one would refresh the same banner twice.
        if (!IsRoutineRunning(_countdown)) {
            _countdown = StartRoutine(BannerCountdown());
        }
    }
    const bool active = status == BoostItemSaleStatus::Active && sale != nullptr;
    _headerSale->SetActive(active);
    _headerRegular->SetActive(active);
    // Holds the rows not yet placed, in creation order. Sale entries take theirs out, and what is
    // left forms the regular part.
    std::vector<BoostItemView*> rest;
    for (const auto& ref : _boostItemViews) {
        if (BoostItemView* row = ref.Get()) {
            rest.push_back(row);
        }
    }
    if (active) {
        _order.emplace_back(*_headerSale.Get());
        // Sale rows follow the order of the sale's entries, not that of the item models.
        for (const Service::Sales::BoostItemSaleEntry& entry : sale->Entries) {
            const auto row = std::find_if(rest.begin(), rest.end(), [&entry](BoostItemView* view) {
                return view->Model() != nullptr && view->Model()->Type == entry.BoostType;
            });
            // Skips an entry whose boost type has no row, and also a second entry for the same
            // type, as the first has already taken the row out.
            if (row == rest.end()) {
                continue;
            }
            (*row)->Initialize(*(*row)->Model(), &entry);
            _order.emplace_back((*row)->GetGameObject());
            // Has to come last in the loop body, because erasing makes the iterator invalid.
            rest.erase(row);
        }
        _order.emplace_back(*_headerRegular.Get());
    }
    for (BoostItemView* row : rest) {
        if (row->Model() != nullptr) {
            // Clears the sale price and badge a row may still carry from an earlier status.
            row->Initialize(*row->Model(), nullptr);
        }
        _order.emplace_back(row->GetGameObject());
    }
    LayOut();
}

// Stacks the entries of the order from top to bottom. The first sits at -12; after a banner of
// height 200 the next goes to -12 - 200 - 12 = -224, and after a header of 70 the one below it to
// -306. Hidden objects are not skipped here, so Apply puts only shown ones into the order.
void BoostItemsTab::LayOut() {
    float y = -Spacing;
    for (const auto& ref : _order) {
        if (Platform::GameObject* object = ref.Get()) {
            Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(*object);
            // Anchor and pivot at the top centre make y the distance from the list's upper edge to
            // the entry's upper edge.
            rect.anchorMin = {0.5f, 1.0f};
            rect.anchorMax = {0.5f, 1.0f};
            rect.pivot = {0.5f, 1.0f};
            rect.anchoredPosition = {0.0f, y};
            y -= rect.sizeDelta.y + Spacing;
        }
    }
    if (Platform::Ui::RectTransform* list = _list.Get()) {
        // After the loop, -y is the height of all entries with the gaps around them, which is how
        // far the list can be scrolled.
        list->sizeDelta = {BoostItemView::Width, -y};
    }
}

std::vector<std::string> BoostItemsTab::ShownOrder() const {
    std::vector<std::string> names;
    for (const auto& ref : _order) {
        // Looks at the object's own active flag, so the names are also reported while the tab as a
        // whole is inactive.
        if (const Platform::GameObject* object = ref.Get(); object != nullptr && object->ActiveSelf()) {
            names.push_back(object->Name());
        }
    }
    return names;
}

// Expects the text form of the boost type, as given to the row in Create; an unknown name yields
// null.
BoostItemView* BoostItemsTab::RowOf(std::string_view boostTypeName) const {
    for (const auto& ref : _boostItemViews) {
        if (BoostItemView* row = ref.Get(); row != nullptr && row->GetGameObject().Name() == boostTypeName) {
            return row;
        }
    }
    return nullptr;
}

// Works out the status from the current server time instead of using the stored one, so title and
// remaining time fit together even if the status event has not arrived yet.
void BoostItemsTab::UpdateBanner() {
    const Service::Sales::BoostItemSale* sale = CurrentSale();
    if (sale == nullptr) {
        return;
    }
    const int64_t now = Service::TimeController::Instance().GetServerTimestamp();
    const BoostItemSaleStatus status = sale->GetStatus(now);
    _bannerDescription->SetText(sale->Text);
    std::string timer;
    if (status == BoostItemSaleStatus::Active) {
        _bannerTitle->SetText(Library::Loca::GetSmallCaps("Boosts/SaleActiveTitle"));
        timer = Translated("Boosts/SaleActiveEndingIn");
        // Counts to the end of a running sale but to the start of an announced one. With an end at
        // 5000 and a current time of 4400, the placeholder becomes the formatted time for 600.
        Library::StringExtensions::ReplaceAllIn(timer, "{DURATION}",
                                                Game::Format::Time(static_cast<float>(sale->EndTimestamp - now)));
    } else if (status == BoostItemSaleStatus::Announcement) {
        _bannerTitle->SetText(Library::Loca::GetSmallCaps("Boosts/SaleAnnouncementTitle"));
        timer = Translated("Boosts/SaleAnnouncementStartingIn");
        Library::StringExtensions::ReplaceAllIn(timer, "{DURATION}",
                                                Game::Format::Time(static_cast<float>(sale->StartTimestamp - now)));
    }
    _bannerTimer->SetText(timer);
}

// Refreshes the banner at a fixed interval and ends by itself once no sale is announced or active.
// It leaves the layout alone; hiding the banner and reordering the rows is up to Apply.
Platform::Routine BoostItemsTab::BannerCountdown() {
    while (true) {
        // Fetched again on each round, because the sale may be replaced or gone after the wait
        // below.
        const Service::Sales::BoostItemSale* sale = CurrentSale();
        if (sale == nullptr) {
            co_return;
        }
        const BoostItemSaleStatus status = sale->GetStatus(Service::TimeController::Instance().GetServerTimestamp());
        if (status != BoostItemSaleStatus::Announcement && status != BoostItemSaleStatus::Active) {
            co_return;
        }
        UpdateBanner();
        co_await Platform::WaitSeconds(BannerTickSeconds);
    }
}

} // namespace UI::Marketplace
