#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "UI/Marketplace/IapShop/IapShopLayout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {
class GameObject;
}

namespace UI::Marketplace::IapShop {

// One card of the shop page: a product's title, description, store price on its buy button, icon and ticket
// badge. The bundle cards (starter, safe, ads-free boosts) add the texts of their kind; a card whose product the
// store does not list shows no price and cannot be bought. A generic popup shows the starter card too, without
// its buttons: the popup sells through its own.
class IapOfferView final : public Platform::Component {
public:
    static IapOfferView& Create(Platform::GameObject& parent, std::string name, Platform::Vec2 size);

    // The card keeps its own copy of the offer and its product: the catalogue it came from may be replaced while
    // the card shows (the store is set up again when the remote configuration arrives).
    void SetIapOffer(const IapShopLayout::Entry& entry);
    void UpdateFields();
    void OnPurchaseButton();
    // The bundle cards' info button: the generic popup with the bundle's details.
    void OnInfoButton();
    // For a card inside a popup. Without its buy button a wide card's description takes the button's room and a
    // stacked card in a layout is as much shorter.
    void HideButton();
    void HideInfoButton();

    // The starter bundle's contents text, from the product's rewards.
    static std::string StarterProductsText(const Service::InAppPurchases::IapProduct& product);

    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Description() const { return _description.Get(); }
    Platform::Ui::Label* PriceText() const { return _purchaseButtonText.Get(); }
    Platform::Ui::Button* PurchaseButton() const { return _purchaseButton.Get(); }
    Platform::Ui::Image* Icon() const { return _image.Get(); }
    Platform::Ui::Label* TicketText() const { return _premiumPerkTicketText.Get(); }
    // Shown on the starter, safe and ads-free boosts cards only.
    Platform::Ui::Button* InfoButton() const { return _infoButton.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _description;
    Platform::Ref<Platform::Ui::Label> _purchaseButtonText;
    Platform::Ref<Platform::Ui::Button> _purchaseButton;
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Label> _premiumPerkTicketText;
    Platform::Ref<Platform::GameObject> _premiumPerkTicketParent;
    Platform::Ref<Platform::Ui::Button> _infoButton;
    IapShopLayout::Entry _entry;
    std::optional<Service::InAppPurchases::IapOffer> _offer;
    std::optional<Service::InAppPurchases::IapProduct> _product;
    bool _wide = false;
    uint64_t _buyListener = 0;
    uint64_t _infoListener = 0;
};

} // namespace UI::Marketplace::IapShop
