#pragma once

#include "Platform/Scene/Component.h"
#include "Service/Sales/BoostItemSaleStatus.h"

#include <string_view>

namespace UI::Main {

// Turns the sales' status changes into the bottom menu's highlight of the way to the boost items (while a sale
// runs) and a one-time announcement: a floater whose tap tells of the coming sale, remembered in the account.
class BoostItemSaleNotificationController final : public Platform::Component {
public:
    static constexpr std::string_view FloaterText = "<b>%%%</b>";

    void OnBoostItemSaleUpdated(Service::Sales::BoostItemSaleStatus status, std::string_view saleId);

protected:
    void OnEnable() override;
    void OnDestroy() override;
};

} // namespace UI::Main
