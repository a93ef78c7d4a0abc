/*
 * Shows one shop offer as a card and leads its buy and info buttons to the store and to a popup.
 * Create builds the card switched off, SetIapOffer gives it a layout entry, and UpdateFields turns
 * the entry's product, the meta state and the store's listing into texts, a price and the state of
 * the buy button. SetIapOffer has to come before the card is activated, because OnEnable looks at
 * the entry's kind to decide whether to follow game state changes. HideButton and HideInfoButton
 * trim the card afterwards.
 */
#include "UI/Marketplace/IapShop/IapOfferView.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/Persistence/MetaState.h"
#include "Game/RewardType.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Store/Store.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/InAppPurchases/IapController.h"
#include "Texts.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace UI::Marketplace::IapShop {

namespace {

// A colour as the rich text's colour tag writes it: #RRGGBB.
std::string HexOf(Platform::ColorF color) {
    // Clamping keeps each channel within two hex digits, so the text is "#" plus six digits and
    // just fits the 8 characters with its terminator. Alpha is dropped. Example: {1, 0.5, 0} gives
    // 255, 127.5 rounded to 128, and 0, so #FF8000.
    const auto channel = [](float value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
using Game::RewardType;
using Service::InAppPurchases::IapProduct;

// A missing term shows as its own name instead of an empty text, so the gap can be seen on the
// card.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value) {
    Library::StringExtensions::ReplaceAllIn(text, placeholder, value);
    return text;
}

// Points into the product's own list, so the result lasts only as long as the product. A second
// reward of the same type is not looked at.
const Game::RewardModel* FirstOf(const IapProduct& product, RewardType type) {
    for (const Game::RewardModel& model : product.RewardModels) {
        if (model.RewardType == type) {
            return &model;
        }
    }
    return nullptr;
}

int AsInt(const Game::RewardModel* model) {
    return model != nullptr ? static_cast<int>(std::lround(model->NumValue)) : 0;
}

} // namespace

std::string IapOfferView::StarterProductsText(const IapProduct& product) {
    // Fragments are added up over all their entries: 5 of one skill and 10 of another read as 15.
    // The other types take their first entry only, and a type the product does not have reads as
    // 0.
    int fragments = 0;
    for (const Game::RewardModel& model : product.RewardModels) {
        if (model.RewardType == RewardType::SkillFragment) {
            fragments += static_cast<int>(std::lround(model.NumValue));
        }
    }
    std::string text = Translated("ShopProduct/" + product.ProductId + ".desc");
    text = Replaced(std::move(text), "{premium}",
                    Game::Format::PremiumWithIcon(AsInt(FirstOf(product, RewardType::Premium))));
    text = Replaced(std::move(text), "{fragments}", Game::Format::SkillFragmentsWithIcon(fragments));
    text = Replaced(std::move(text), "{numItems}",
                    Game::Format::Number(AsInt(FirstOf(product, RewardType::BoostItem)), 0));
    return Replaced(std::move(text), "{perk_tickets}",
                    Game::Format::PremiumPerkTicketWithIcon(AsInt(FirstOf(product, RewardType::PremiumPerkTicket))));
}

IapOfferView& IapOfferView::Create(Platform::GameObject& parent, std::string name, Platform::Vec2 size) {
    Platform::GameObject& card = UiBuild::Rect(parent, std::move(name), size).GetGameObject();
    card.SetActive(false);
    UiBuild::AddImage(card, {0.16f, 0.18f, 0.27f, 1.0f});
    // Worked through for 920 x 200: 920 is more than 300, so the card is wide. Measured from the
    // centre, the icon spans -440 to -280, the texts -260 to 200 and the button 220 to 440, with
    // 20 units between neighbours. A 300 x 360 card is stacked instead.
    const bool wide = size.x > size.y * 1.5f;
    // Wide cards: the icon on the left, the texts beside it, the buy button on the right. Small cards stack them.
    const float iconSide = wide ? size.y - 40.0f : 120.0f;
    const Platform::Vec2 iconAt =
        wide ? Platform::Vec2{-size.x / 2 + iconSide / 2 + 20.0f, 0.0f} : Platform::Vec2{0.0f, size.y / 2 - 80.0f};
    Platform::GameObject& icon = UiBuild::Rect(card, "Icon", {iconSide, iconSide}, iconAt).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(icon, White);
    image.raycastTarget = false;
    const float buttonWidth = wide ? 220.0f : size.x - 30.0f;
    const float textWidth = wide ? size.x - iconSide - buttonWidth - 80.0f : size.x - 20.0f;
    const float textX = wide ? -size.x / 2 + iconSide + 40.0f + textWidth / 2 : 0.0f;
    // On a stacked card the title and description keep fixed heights near the centre, while the
    // icon and the button hang from the edges. The icon's lower edge is at size.y / 2 - 140 and
    // the title's upper edge at 28, so the card has to be at least 336 high to keep them apart.
    Platform::Ui::Label& title = UiBuild::AddLabel(
        UiBuild::Rect(card, "Title", {textWidth, 46.0f}, {textX, wide ? size.y / 2 - 30.0f : 5.0f}).GetGameObject(), "",
        30.0f, White);
    title.wrap = true;
    Platform::Ui::Label& description = UiBuild::AddLabel(
        UiBuild::Rect(card, "Description", {textWidth, wide ? size.y - 70.0f : 40.0f}, {textX, wide ? -20.0f : -38.0f})
            .GetGameObject(),
        "", 22.0f, {0.82f, 0.84f, 0.9f, 1.0f});
    description.wrap = true;
    Platform::GameObject& button =
        UiBuild::Rect(card, "BuyButton", {buttonWidth, 80.0f},
                      {wide ? size.x / 2 - buttonWidth / 2 - 20.0f : 0.0f, wide ? -20.0f : -size.y / 2 + 55.0f})
            .GetGameObject();
    Platform::Ui::Button& buy = UiBuild::AddButton(button, {0.25f, 0.6f, 0.35f, 1.0f});
    Platform::Ui::Label& price =
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 32.0f, White);
    Platform::GameObject& badge =
        UiBuild::Rect(card, "TicketBadge", {150.0f, 44.0f}, {size.x / 2 - 85.0f, size.y / 2 - 32.0f}).GetGameObject();
    UiBuild::AddImage(badge, {0.85f, 0.5f, 0.2f, 1.0f}).raycastTarget = false;
    Platform::Ui::Label& ticket =
        UiBuild::AddLabel(UiBuild::Stretched(badge, "Text").GetGameObject(), "", 22.0f, White);

    // Top right, left of the ticket badge and above the buy button; only the wide bundle cards show it.
    Platform::GameObject& info =
        UiBuild::Rect(card, "InfoButton", {56.0f, 56.0f}, {size.x / 2 - 200.0f, size.y / 2 - 38.0f}).GetGameObject();
    Platform::Ui::Button& infoButton = UiBuild::AddButton(info, {0.3f, 0.35f, 0.55f, 1.0f});
    UiBuild::AddLabel(UiBuild::Stretched(info, "Text").GetGameObject(), "i", 34.0f, White).raycastTarget = false;
    info.SetActive(false);

    IapOfferView& view = card.AddComponent<IapOfferView>();
    view._title = Platform::Ref<Platform::Ui::Label>(title);
    view._description = Platform::Ref<Platform::Ui::Label>(description);
    view._purchaseButton = Platform::Ref<Platform::Ui::Button>(buy);
    view._purchaseButtonText = Platform::Ref<Platform::Ui::Label>(price);
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._premiumPerkTicketText = Platform::Ref<Platform::Ui::Label>(ticket);
    view._premiumPerkTicketParent = Platform::Ref<Platform::GameObject>(badge);
    view._infoButton = Platform::Ref<Platform::Ui::Button>(infoButton);
    view._wide = wide;
    // Attached once for the card's life, not on each enable. OnDestroy removes both, since the
    // handlers hold a plain reference to the view.
    view._buyListener = buy.onClick.AddListener([&view] { view.OnPurchaseButton(); });
    view._infoListener = infoButton.onClick.AddListener([&view] { view.OnInfoButton(); });
    return view;
}

void IapOfferView::OnDestroy() {
    if (Platform::Ui::Button* button = _purchaseButton.Get()) {
        button->onClick.RemoveListener(_buyListener);
    }
    if (Platform::Ui::Button* button = _infoButton.Get()) {
        button->onClick.RemoveListener(_infoListener);
    }
}

void IapOfferView::OnEnable() {
    // Only these two kinds show values from the meta state, so only they follow its changes. The
    // handler ignores the state it is given and rebuilds all fields. It is registered under this,
    // which lets OnDisable drop it without keeping the handler.
    if (_entry.Kind == IapShopLayout::Card::Safe || _entry.Kind == IapShopLayout::Card::AdsFreeBoosts) {
        EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { UpdateFields(); });
    }
    UpdateFields();
}

void IapOfferView::OnDisable() {
    EventBus::OnGameStateChanged.Remove(this);
}

// The entry's pointers belong to the caller, so offer and product are copied and _entry is pointed
// at the copies; the caller's layout may then go away. The old copies are dropped first, so the
// entry must not point at this view's own copies.
void IapOfferView::SetIapOffer(const IapShopLayout::Entry& entry) {
    _entry = entry;
    _offer.reset();
    _product.reset();
    if (entry.Offer != nullptr) {
        _offer = *entry.Offer;
        _entry.Offer = &*_offer;
    }
    if (entry.Product != nullptr) {
        _product = *entry.Product;
        _entry.Product = &*_product;
    }
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        // The same three kinds have a popup text in OnInfoButton; a kind added there has to be
        // added here too, or its button stays hidden.
        info->GetGameObject().SetActive(entry.Kind == IapShopLayout::Card::Starter ||
                                        entry.Kind == IapShopLayout::Card::Safe ||
                                        entry.Kind == IapShopLayout::Card::AdsFreeBoosts);
    }
    if (const auto* offer = entry.Offer; offer != nullptr && offer->ImageResourceId.has_value()) {
        // Icon names may come from the remote catalogue: only a plain name is looked up, and only in the atlas.
        if (Service::InAppPurchases::IapShopConfig::IsCheckedName(*offer->ImageResourceId)) {
            _image->sprite = Sprites::Get(*offer->ImageResourceId);
        } else {
            Platform::Log::Warning("Shop: the icon name of an offer is not a plain name; no icon");
        }
    }
    UpdateFields();
}

void IapOfferView::UpdateFields() {
    const IapProduct* product = _entry.Product;
    if (product == nullptr) {
        return;
    }
    _title->SetText("<smallcaps>" + product->Title() + "</smallcaps>");
    std::string description = product->Description();
    const auto& meta = Game::Persistence::MetaState::Instance;
    // Holds what the card itself allows; the store's listing is asked separately below, and the
    // button needs both.
    bool buyable = true;
    switch (_entry.Kind) {
    case IapShopLayout::Card::Starter:
        description = StarterProductsText(*product) + "\n<color=" + HexOf(UIController::TextHighlightColor()) + ">" +
                      Translated("Shop/StarterOnlyOnce") + "</color>";
        break;
    case IapShopLayout::Card::Safe:
        if (meta != nullptr) {
            // An empty safe cannot be bought, while a full one can and is marked as full; reaching
            // the maximum already counts. Without a meta state the product's own description
            // stays.
            const int reward = Game::Calculate::CurrentSafeReward(*meta);
            description =
                Replaced(Replaced(Translated("Shop/IapOfferSafeDesc"), "{SAFE_ICON}", "<sprite name=\"prism_effect\">"),
                         "{PRISM_ICON}", "<sprite name=\"prism\">") +
                "\n" + Game::Format::PremiumWithIcon(reward) + "  " +
                Replaced(Translated("Shop/IapOfferSafeLevel"), "{NUMBER}", std::to_string(meta->CurrentSafeLevel));
            if (reward >= Game::Calculate::MaxSafeSizeForCurrentLevel(*meta)) {
                description += "  ";
                description += Library::Loca::GetUpper("Shop/IapOfferSafeFull");
            }
            buyable = reward != 0;
        }
        break;
    case IapShopLayout::Card::AdsFreeBoosts:
        if (meta != nullptr) {
            description = Replaced(Translated("Shop/IapOfferAdsFreeBundleDesc"), "{DURATION}",
                                   Game::Format::Time(static_cast<float>(Game::Calculate::CurrentAdsFreeBoostDuration(
                                       *meta, RewardType::AdsFreeBoosts5d)))) +
                          "\n" +
                          Replaced(Translated("Shop/IapOfferSafeLevel"), "{NUMBER}",
                                   std::to_string(meta->CurrentAdsFreeBoostsLevel));
            const Game::BoostController* boosts = Game::BoostController::Instance;
            // While the boost runs, the card shows the time left and cannot be bought again. A
            // true value also proves that boosts is not null, which the call below relies on.
            const bool active = boosts != nullptr && boosts->IsBoostTypeActive(Game::BoostType::AdsFreeBoosts5d);
            if (active) {
                description += "\n";
                description += Replaced(Translated("Shop/IapOfferAdsFreeBundleActive"), "{DURATION}",
                                        Game::Format::VagueTime(static_cast<float>(
                                            boosts->GetRemainingSecondsForBoost(Game::BoostType::AdsFreeBoosts5d))));
            }
            buyable = !active;
        }
        break;
    default:
        break;
    }
    _description->SetText(description);
    const Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
    // Without a store or a listing the button reads "-" and does not respond, whatever the card
    // allows.
    const Platform::StoreProduct* listed = store != nullptr ? store->GetProduct(product->ProductId) : nullptr;
    _purchaseButtonText->SetText(listed != nullptr ? listed->PriceText : std::string("-"));
    _purchaseButton->SetInteractable(listed != nullptr && buyable);
    const Game::RewardModel* ticket = FirstOf(*product, RewardType::PremiumPerkTicket);
    if (Platform::GameObject* badge = _premiumPerkTicketParent.Get()) {
        badge->SetActive(ticket != nullptr);
    }
    if (ticket != nullptr) {
        _premiumPerkTicketText->SetText(Game::Format::PremiumPerkTicketWithIconShort(AsInt(ticket)));
    }
}

void IapOfferView::HideButton() {
    Platform::Ui::Button* button = _purchaseButton.Get();
    // A button already hidden ends the call, so that a second call does not widen the description
    // or shrink the card again.
    if (button == nullptr || !button->GetGameObject().ActiveSelf()) {
        return;
    }
    button->GetGameObject().SetActive(false);
    const Platform::Vec2 buttonSize = Platform::Ui::RectTransform::Of(button->GetGameObject()).sizeDelta;
    if (_wide) {
        // The description keeps its left edge and reaches to where the button ended.
        if (Platform::Ui::Label* description = _description.Get()) {
            Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(description->GetGameObject());
            // The box grows around its centre, so half the growth goes into the position. On the
            // 920 x 200 card it gains 240: the width goes from 460 to 700 and the centre from -30
            // to 90, so the left edge stays at -260 and the right one reaches 440.
            const float grown = buttonSize.x + 20.0f;
            rect.sizeDelta.x += grown;
            rect.anchoredPosition.x += grown / 2;
        }
        return;
    }
    if (auto* layout = GetGameObject().GetComponent<Platform::Ui::LayoutElement>();
        layout != nullptr && layout->preferredHeight >= 0.0f) {
        // Takes off the button's height and 8 units of spacing: with the 80 high button a
        // preferred height of 360 becomes 272. The minimum follows, as an older, larger one would
        // keep the card tall. A negative preferred height is left alone.
        layout->preferredHeight -= buttonSize.y + 8.0f;
        layout->minHeight = layout->preferredHeight;
    }
}

// Call it after SetIapOffer, which sets the button's visibility by kind and would show it again.
void IapOfferView::HideInfoButton() {
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        info->GetGameObject().SetActive(false);
    }
}

void IapOfferView::OnPurchaseButton() {
    if (_entry.Product == nullptr) {
        return;
    }
    // Only starts the purchase; the card itself does not change here.
    if (Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance) {
        store->InitiatePurchase(*_entry.Product);
    }
}

void IapOfferView::OnInfoButton() {
    const IapProduct* product = _entry.Product;
    const auto& meta = Game::Persistence::MetaState::Instance;
    UIController* ui = UIController::Instance;
    if (product == nullptr || ui == nullptr) {
        return;
    }
    auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
    const std::string titleTerm = "ShopProduct/" + product->ProductId + ".title";
    // Kinds without a details text, and texts that need a meta state when there is none, return
    // from inside the switch, so no popup reaches the stack.
    switch (_entry.Kind) {
    case IapShopLayout::Card::Starter:
        data->SetupExplicitly(product->Title())
            .AddTextExplicitly(
                Replaced(Translated("Shop/StarterBundleDetails"), "{REP}", StarterProductsText(*product)));
        break;
    case IapShopLayout::Card::Safe:
        if (meta == nullptr) {
            return;
        }
        data->Setup(titleTerm).AddTextExplicitly(Texts::IapShopSafeOfferInfoText(*meta));
        break;
    case IapShopLayout::Card::AdsFreeBoosts:
        if (meta == nullptr) {
            return;
        }
        data->Setup(titleTerm).AddTextExplicitly(Texts::IapShopAdsFreeBoostOfferInfoText(*meta));
        break;
    default:
        return;
    }
    data->AddButton("Main/ButtonBack", nullptr);
    ui->AddGenericPopupToStack(std::move(data));
}

} // namespace UI::Marketplace::IapShop
