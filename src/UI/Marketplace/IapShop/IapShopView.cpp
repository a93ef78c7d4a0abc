/*
 * Builds the shop page as a scrolling list and fills it from a catalogue, working downwards with
 * one running y offset. Create sets up the empty list and an opaque overlay, subscribes to the
 * shop events and lays the page out at once if the store is ready; otherwise OnIapShopConfigReady
 * does so later. SetIapShopConfig turns the blocks from IapShopLayout::Walk into headings, rows
 * and cards, then builds the message blocks and leaves their positions to LayOutMessages. That
 * step runs again whenever a message may appear or go, starting from the offset where the offers
 * ended.
 */
#include "UI/Marketplace/IapShop/IapShopView.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Game/SocialController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/ScrollRect.h"
#include "Service/AuthController.h"
#include "Service/InAppPurchases/IapController.h"
#include "Texts.h"
#include "UI/Marketplace/IapShop/IapDailyOfferViews.h"
#include "UI/Marketplace/MarketplacePopup.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Marketplace::IapShop {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Heading{1.0f, 0.85f, 0.55f, 1.0f};
// Sized so that the first row of packs shows without scrolling.
constexpr float Spacing = 10.0f;
constexpr float HeadingHeight = 60.0f;
constexpr float PackHeight = 330.0f;
constexpr float BundleHeight = 180.0f;
constexpr float MessageHeight = 200.0f;

// A term without a translation comes back as the term itself, so the page shows the key rather
// than a blank.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// Hangs the object by its top edge from the top centre of its parent, then moves y past it. Going
// down the page makes y smaller: a heading placed at -10 leaves y at -10 - (60 + 10) = -80, and a
// pack row placed there leaves it at -420.
void Place(Platform::GameObject& object, float& y, float height) {
    Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(object);
    rect.anchorMin = {0.5f, 1.0f};
    rect.anchorMax = {0.5f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.anchoredPosition = {0.0f, y};
    y -= height + Spacing;
}

// The platform's game services by name, in bold, in the sign-in prompt's texts.
std::string WithPlatform(std::string_view term) {
    std::string text = Translated(term);
    std::string platform = "<b>";
    platform += Texts::THIRD_PARTY_AUTH_PLATFORM;
    platform += "</b>";
    Library::StringExtensions::ReplaceAllIn(text, "{PLATFORM}", platform);
    return text;
}

// A message block: a text and one button.
Platform::GameObject& Message(Platform::GameObject& parent, const char* name, const std::string& text,
                              const std::string& button, std::function<void()> onTap,
                              Platform::Ui::Button** made = nullptr) {
    Platform::GameObject& block = UiBuild::Rect(parent, name, {IapShopView::Width, MessageHeight}).GetGameObject();
    UiBuild::AddImage(block, {0.13f, 0.14f, 0.2f, 1.0f});
    Platform::Ui::Label& label = UiBuild::AddLabel(
        UiBuild::Rect(block, "Text", {IapShopView::Width - 40.0f, 110.0f}, {0.0f, 35.0f}).GetGameObject(), text, 26.0f,
        {0.85f, 0.86f, 0.9f, 1.0f});
    label.wrap = true;
    label.raycastTarget = false;
    Platform::GameObject& buttonObject =
        UiBuild::Rect(block, "Button", {360.0f, 64.0f}, {0.0f, -58.0f}).GetGameObject();
    Platform::Ui::Button& tappable = UiBuild::AddButton(buttonObject, {0.3f, 0.35f, 0.55f, 1.0f});
    tappable.onClick.AddListener(std::move(onTap));
    // Filled in only for a caller that passes a place for it; the other callers reach their button
    // through its callback alone.
    if (made != nullptr) {
        *made = &tappable;
    }
    UiBuild::FitToBox(UiBuild::AddLabel(UiBuild::Stretched(buttonObject, "Text").GetGameObject(), button, 28.0f, White),
                      16.0f);
    return block;
}

} // namespace

IapShopView& IapShopView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "IapShopView").GetGameObject();
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.0f});
    object.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = object.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = true;
    Platform::Ui::RectTransform& list = UiBuild::Rect(object, "Offers", {Width, 0.0f});
    // Anchored and pivoted at its top edge, the list keeps its top in place while its height grows
    // downwards from 0. LayOutMessages sets the real height.
    list.anchorMin = {0.5f, 1.0f};
    list.anchorMax = {0.5f, 1.0f};
    list.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(list);

    // Created after the list under the same object and fully opaque, so it hides the page until
    // SetIapShopConfig switches it off.
    Platform::GameObject& overlay = UiBuild::Stretched(object, "ErrorOverlay").GetGameObject();
    UiBuild::AddImage(overlay, {0.08f, 0.09f, 0.13f, 1.0f});
    Platform::Ui::Label& overlayText = UiBuild::AddLabel(
        UiBuild::Rect(overlay, "Text", {860.0f, 400.0f}).GetGameObject(), Translated("Shop/Waiting"), 36.0f, White);
    overlayText.wrap = true;

    // If adding the component runs OnEnable right away, the references below are still empty and
    // _laidOut is false, so that call changes nothing.
    auto& view = object.AddComponent<IapShopView>();
    view._list = Platform::Ref<Platform::Ui::RectTransform>(list);
    view._errorOverlay = Platform::Ref<Platform::GameObject>(overlay);
    view._errorOverlayText = Platform::Ref<Platform::Ui::Label>(overlayText);

    // Each handler is registered under the view's address, the key OnDestroy removes it by. A
    // subscription added here needs its removal there, or the event would call into a destroyed
    // view.
    EventBus::OnIapShopConfigReady.Add(&view, [&view] { view.OnIapShopConfigReady(); });
    EventBus::OnIapShopError.Add(
        &view, [&view](std::string_view text, bool blocking) { view.OnIapShopError(text, blocking); });
    EventBus::OnIapProcessingStarted.Add(&view, [](std::string_view term) {
        if (UIController* ui = UIController::Instance) {
            ui->ShowLoadingSpinner("Shop/LoadingSpinner", std::string(term), true);
        }
    });
    EventBus::OnIapProcessingStatusChanged.Add(&view, [](std::string_view term) {
        if (UIController* ui = UIController::Instance) {
            ui->SetLoadingSpinnerText(std::string(term));
        }
    });
    EventBus::OnIapProcessingFinished.Add(&view,
                                          [](const Platform::StoreProduct*, const Service::InAppPurchases::IapProduct*,
                                             const Platform::StorePurchaseEvent*) {
                                              // The arguments are ignored: a purchase that failed
                                              // goes through the same steps as one that succeeded.
                                              // The handler captures nothing of the view, so it
                                              // can go on after the marketplace holding this page
                                              // is hidden.
                                              UIController* ui = UIController::Instance;
                                              if (ui == nullptr) {
                                                  return;
                                              }
                                              ui->HideLoadingSpinner();
                                              // A fresh page shows what the purchase changed (the starter bundle gone,
                                              // say).
                                              MarketplacePopup::HideMarketplacePopup();
                                              ui->ShowIapShop();
                                          });

    // A store that was ready before the page opened has already sent its event, so its catalogue
    // is fetched here. Without a ready store the overlay stays up and waits for
    // OnIapShopConfigReady.
    const Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
    if (store != nullptr && store->IsInitialized()) {
        view.SetIapShopConfig(store->ShopConfig());
    }
    return view;
}

void IapShopView::OnDestroy() {
    EventBus::OnIapShopConfigReady.Remove(this);
    EventBus::OnIapShopError.Remove(this);
    EventBus::OnIapProcessingStarted.Remove(this);
    EventBus::OnIapProcessingStatusChanged.Remove(this);
    EventBus::OnIapProcessingFinished.Remove(this);
}

// Only the first catalogue is laid out. SetIapShopConfig adds to the list without clearing it, so
// a second pass would put another set of cards below the first; an open page therefore keeps what
// it shows.
void IapShopView::OnIapShopConfigReady() {
    if (_laidOut) {
        return;
    }
    const Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
    SetIapShopConfig(store != nullptr ? store->ShopConfig() : nullptr);
}

// A blocking error covers the page with its text and leaves _laidOut alone, so a page still
// waiting can be laid out when the store becomes ready. Other errors open a popup and leave the
// page as it is.
void IapShopView::OnIapShopError(std::string_view errorText, bool isBlocking) {
    if (isBlocking) {
        std::string line = "Error with Shop: ";
        line += errorText;
        Platform::Log::Error(line);
        if (Platform::GameObject* overlay = _errorOverlay.Get()) {
            overlay->SetActive(true);
        }
        _errorOverlayText->SetText(std::string(errorText));
        return;
    }
    if (UIController* ui = UIController::Instance) {
        auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
        data->SetupExplicitly("IAP Shop Error")
            .AddTextExplicitly(std::string(errorText))
            .AddButton("Main/ButtonOk", nullptr);
        ui->AddGenericPopupToStack(std::move(data));
    }
}

// Works because SetIapShopConfig names each pack and bundle card's object after its product id.
// References to destroyed cards are skipped, and if two cards sell the same product the upper one
// is found.
IapOfferView* IapShopView::CardOf(std::string_view productId) const {
    for (const auto& ref : _cards) {
        IapOfferView* card = ref.Get();
        if (card != nullptr && card->GetGameObject().Name() == productId) {
            return card;
        }
    }
    return nullptr;
}

void IapShopView::SetIapShopConfig(const Service::InAppPurchases::IapShopConfig* config) {
    // Copied before the walk because the layout's entries hold pointers to offers and products,
    // and the caller's catalogue may be replaced. A null catalogue or one without offers gives way
    // to the default one.
    _config = config != nullptr && !config->Offers.empty()
                  ? *config
                  : Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig();
    // Has to be set before the messages are laid out below, since LayOutMessages does nothing
    // while it is false.
    _laidOut = true;
    Platform::Ui::RectTransform* list = _list.Get();
    if (Platform::GameObject* overlay = _errorOverlay.Get()) {
        overlay->SetActive(false);
    }
    if (list == nullptr) {
        return;
    }
    Platform::GameObject& parent = list->GetGameObject();
    // The list stays inactive while it is filled, so new cards are not enabled before they have
    // their offer. A return added between here and the end would leave the page invisible.
    parent.SetActive(false);
    const auto& meta = Game::Persistence::MetaState::Instance;
    // Without a loaded meta state the starter bundle counts as not yet bought.
    const IapShopLayout layout = IapShopLayout::Walk(_config, meta != nullptr && meta->HasPurchasedStarterBundle);
    float y = -Spacing;
    int rows = 0;
    for (const IapShopLayout::Block& block : layout.Blocks) {
        switch (block.Type) {
        case IapShopLayout::BlockType::Heading: {
            // A heading has no product; its offer carries the term of its text in ImageResourceId.
            const auto& offer = *block.Entries.front().Offer;
            Platform::GameObject& heading = UiBuild::Rect(parent, "Heading", {Width, HeadingHeight}).GetGameObject();
            UiBuild::AddLabel(heading, Library::Loca::GetSmallCaps(offer.ImageResourceId.value_or("")), 40.0f, Heading)
                .raycastTarget = false;
            Place(heading, y, HeadingHeight);
            break;
        }
        case IapShopLayout::BlockType::DailyRow: {
            Platform::GameObject& row = UiBuild::Rect(parent, "DailyRow", {Width, PackHeight}).GetGameObject();
            // Two cards and one gap fill the width: (940 - 10) / 2 = 465. The card centres then
            // lie at -470 + 232.5 = -237.5 and 475 further right at 237.5. A lone card stays on
            // the left.
            const float cardWidth = (Width - Spacing) / 2.0f;
            for (std::size_t i = 0; i < block.Entries.size(); ++i) {
                const Platform::Vec2 size{cardWidth, PackHeight};
                // The daily cards are not added to _cards, so Cards and CardOf do not report them.
                Platform::GameObject& card = block.Entries[i].Kind == IapShopLayout::Card::DailyAd
                                                 ? IapDailyAdOfferView::Create(row, size).GetGameObject()
                                                 : IapDailyPremiumOfferView::Create(row, size).GetGameObject();
                Platform::Ui::RectTransform::Of(card).anchoredPosition = {
                    -Width / 2 + cardWidth / 2 + static_cast<float>(i) * (cardWidth + Spacing), 0.0f};
                card.SetActive(true);
            }
            Place(row, y, PackHeight);
            break;
        }
        case IapShopLayout::BlockType::PackRow: {
            std::string rowName = "Row";
            rowName += std::to_string(rows++);
            Platform::GameObject& row = UiBuild::Rect(parent, rowName, {Width, PackHeight}).GetGameObject();
            // (940 - 20) / 3 is about 306.7, which puts the three centres at about -316.7, 0 and
            // 316.7. A row that is not full fills from the left.
            const float cardWidth = (Width - 2 * Spacing) / 3.0f;
            for (std::size_t i = 0; i < block.Entries.size(); ++i) {
                // ProductId can be read without a check because the layout leaves a null product
                // only to headings and daily offers.
                IapOfferView& card =
                    IapOfferView::Create(row, *block.Entries[i].Offer->ProductId, {cardWidth, PackHeight});
                Platform::Ui::RectTransform::Of(card.GetGameObject()).anchoredPosition = {
                    -Width / 2 + cardWidth / 2 + static_cast<float>(i) * (cardWidth + Spacing), 0.0f};
                card.SetIapOffer(block.Entries[i]);
                card.GetGameObject().SetActive(true);
                _cards.emplace_back(card);
            }
            Place(row, y, PackHeight);
            break;
        }
        case IapShopLayout::BlockType::Single: {
            const IapShopLayout::Entry& entry = block.Entries.front();
            // A bundle card hangs directly in the list, without a row object, so Place moves the
            // card itself.
            IapOfferView& card = IapOfferView::Create(parent, *entry.Offer->ProductId, {Width, BundleHeight});
            card.SetIapOffer(entry);
            card.GetGameObject().SetActive(true);
            Place(card.GetGameObject(), y, BundleHeight);
            _cards.emplace_back(card);
            break;
        }
        }
    }
    // Kept because the messages can be hidden later, and each new arrangement starts again from
    // the end of the offers.
    _messagesTop = y;
    Platform::Ui::Button* button = nullptr;
    Platform::GameObject& prompt = Message(
        parent, "Authentication", WithPlatform("Shop/AuthHelpText"), WithPlatform("Shop/AuthCallToAction"),
        [] { OnAuthButton(); }, &button);
    _authenticationView = Platform::Ref<Platform::GameObject>(prompt);
    _authButton = Platform::Ref<Platform::Ui::Button>(*button);
    // Once hidden, the message is not even built on later pages; its reference stays empty and
    // LayOutMessages passes over it.
    if (Platform::Preferences::GetInt(DeveloperMessageHiddenKey, 0) == 0) {
        Platform::GameObject& message =
            Message(parent, "DeveloperMessage",
                    Library::Loca::GetSmallCaps("Shop/DevMessageTitle") + "\n" + Translated("Shop/DevMessageText"),
                    Translated("Shop/DevMessageButton"), [this] { OnHideDeveloperMessageButton(); });
        _developerMessage = Platform::Ref<Platform::GameObject>(message);
    }
    Platform::GameObject& support = Message(parent, "SupportMessage", Translated("Shop/SupportMessage"),
                                            Translated("Shop/SupportButton"), [this] { OnSupportButton(); });
    _supportMessage = Platform::Ref<Platform::GameObject>(support);
    // Comes after all three messages exist, as it also places them and sets the list's height.
    // OnEnable does not do this here, because it is the list that was switched off and not the
    // view.
    InitializeAuthenticationView();
    parent.SetActive(true);
}

// The sign-in may have changed while the page was hidden.
void IapShopView::OnEnable() {
    InitializeAuthenticationView();
}

void IapShopView::InitializeAuthenticationView() {
    if (Platform::GameObject* prompt = _authenticationView.Get()) {
        const Service::AuthController* auth = Service::AuthController::Instance;
        // Without an auth controller the player counts as not signed in and the prompt shows.
        prompt->SetActive(auth == nullptr || !auth->IsSignedIn());
    }
    LayOutMessages();
}

void IapShopView::LayOutMessages() {
    Platform::Ui::RectTransform* list = _list.Get();
    if (!_laidOut || list == nullptr) {
        return;
    }
    float y = _messagesTop;
    // The order of this list is the order on the page, from top to bottom.
    for (const Platform::Ref<Platform::GameObject>& ref : {_authenticationView, _developerMessage, _supportMessage}) {
        // Asks for the message's own flag, not whether it is visible: during SetIapShopConfig the
        // list above it is still inactive, and the messages must be placed all the same.
        if (Platform::GameObject* message = ref.Get(); message != nullptr && message->ActiveSelf()) {
            Place(*message, y, MessageHeight);
        }
    }
    // y ends one gap below the last block, so its negative is the full height with a bottom
    // margin. With the offers ending at -420, three messages give 420 + 3 * 210 = 1050, and the
    // support message alone gives 630.
    list->sizeDelta = {Width, -y};
}

void IapShopView::OnAuthButton() {
    // The result follows the automatic sign-in's path: the cloud sign-in, then the next shop page drops the prompt.
    if (Game::SocialController* social = Game::SocialController::Instance) {
        social->GameServicesManuallyAuthenticate();
    }
}

void IapShopView::OnSupportButton() {
    Platform::UrlOpener::Open(Texts::ShopErrorMail("---"));
}

void IapShopView::OnHideDeveloperMessageButton() {
    if (Platform::GameObject* message = _developerMessage.Get()) {
        // Switched off before the new layout, which goes by this flag; the list becomes 210
        // shorter.
        message->SetActive(false);
    }
    Platform::Preferences::SetInt(DeveloperMessageHiddenKey, 1);
    // The support message moves up into its place.
    LayOutMessages();
}

} // namespace UI::Marketplace::IapShop
