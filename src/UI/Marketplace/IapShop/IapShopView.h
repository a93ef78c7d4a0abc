#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Marketplace/IapShop/IapOfferView.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
struct StoreProduct;
struct StorePurchaseEvent;
} // namespace Platform

namespace UI::Marketplace::IapShop {

// The marketplace's shop tab: the catalogue laid out as headings, rows of pack cards and bundle cards, covered by
// an overlay until the store is set up (or showing the store's error), then a message from the developers (until
// hidden for good) and the support message. A purchase shows the loading spinner; when it ends the marketplace
// reopens on a fresh shop page.
class IapShopView final : public Platform::Component {
public:
    static constexpr std::string_view DeveloperMessageHiddenKey = "shop.developer_message_hidden";
    static constexpr float Width = 940.0f;

    static IapShopView& Create(Platform::GameObject& parent);

    void SetIapShopConfig(const Service::InAppPurchases::IapShopConfig* config);
    void OnIapShopConfigReady();
    void OnIapShopError(std::string_view errorText, bool isBlocking);
    // The sign-in prompt's button: the game services' interactive sign-in.
    static void OnAuthButton();
    void OnSupportButton();
    void OnHideDeveloperMessageButton();

    bool IsLaidOut() const { return _laidOut; }
    Platform::GameObject* ErrorOverlay() const { return _errorOverlay.Get(); }
    Platform::Ui::Label* ErrorOverlayText() const { return _errorOverlayText.Get(); }
    // The sign-in prompt and its button; the prompt shows only while not signed in, decided each time the page is
    // shown.
    Platform::GameObject* AuthenticationView() const { return _authenticationView.Get(); }
    Platform::Ui::Button* AuthenticationButton() const { return _authButton.Get(); }
    const std::vector<Platform::Ref<IapOfferView>>& Cards() const { return _cards; }
    // The card of a product; null when the page has none.
    IapOfferView* CardOf(std::string_view productId) const;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    // The sign-in prompt shown or not as the sign-in stands now.
    void InitializeAuthenticationView();
    // The messages below the offers, one under the other without the hidden ones; the list as long as they reach.
    void LayOutMessages();

    Platform::Ref<Platform::Ui::RectTransform> _list;
    Platform::Ref<Platform::GameObject> _errorOverlay;
    Platform::Ref<Platform::Ui::Label> _errorOverlayText;
    Platform::Ref<Platform::GameObject> _developerMessage;
    Platform::Ref<Platform::GameObject> _supportMessage;
    Platform::Ref<Platform::GameObject> _authenticationView;
    Platform::Ref<Platform::Ui::Button> _authButton;
    std::vector<Platform::Ref<IapOfferView>> _cards;
    // The catalogue laid out, kept while the page lives (each card keeps its own copy of its offer).
    Service::InAppPurchases::IapShopConfig _config;
    bool _laidOut = false;
    // Where the messages below the offers begin.
    float _messagesTop = 0.0f;
};

} // namespace UI::Marketplace::IapShop
