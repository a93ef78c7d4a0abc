/*
 * Listens for sale status events and reacts in two ways: it switches the bottom menu's boost mark
 * on or off, and it offers an announcement through a floater. Tapping the floater queues a popup
 * and records the sale as announced in the persistent state. That record keeps later announcements
 * of the same sale quiet, and it is cleared when the sale ends.
 */
#include "UI/Main/BoostItemSaleNotificationController.h"

#include "EventBus.h"
#include "Game/FloaterType.h"
#include "Game/Persistence/MetaState.h"
#include "Service/Sales/BoostItemSalesController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/UIController.h"

#include <memory>
#include <string>

namespace UI::Main {

namespace {

const Service::Sales::BoostItemSale* CurrentSale() {
    const Service::Sales::BoostItemSalesController* sales = Service::Sales::BoostItemSalesController::Instance;
    return sales != nullptr ? sales->CurrentSale() : nullptr;
}

// Gives the record of announced sales, creating an empty one on first use. Null means that no meta
// state exists, and the callers then skip their bookkeeping.
Game::Persistence::BoostItemSaleNotificationStatus* Announced() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return nullptr;
    }
    if (meta->BoostItemSaleNotificationStatus == nullptr) {
        meta->BoostItemSaleNotificationStatus = std::make_shared<Game::Persistence::BoostItemSaleNotificationStatus>();
    }
    return meta->BoostItemSaleNotificationStatus.get();
}

} // namespace

void BoostItemSaleNotificationController::OnEnable() {
    // Removing first keeps a single subscription when the component is enabled again, since only
    // OnDestroy unsubscribes and disabling does not.
    EventBus::OnBoostItemSaleUpdated.Remove(this);
    EventBus::OnBoostItemSaleUpdated.Add(this,
                                         [this](Service::Sales::BoostItemSaleStatus status, std::string_view saleId) {
                                             OnBoostItemSaleUpdated(status, saleId);
                                         });
}

void BoostItemSaleNotificationController::OnDestroy() {
    EventBus::OnBoostItemSaleUpdated.Remove(this);
}

void BoostItemSaleNotificationController::OnBoostItemSaleUpdated(Service::Sales::BoostItemSaleStatus status,
                                                                 std::string_view saleId) {
    using Service::Sales::BoostItemSaleStatus;
    // Any status other than Active takes the mark away, so an upcoming sale is announced without
    // being highlighted.
    if (BottomPanelView* menu = BottomPanelView::Instance) {
        if (status == BoostItemSaleStatus::Active) {
            menu->HighlightPathToBoostItems();
        } else {
            menu->StopHighlightingPathToBoostItems();
        }
    }
    if (status == BoostItemSaleStatus::Ended) {
        if (auto* announced = Announced()) {
            // Uses the id from the event, because the ended sale need not be the current one any
            // more.
            announced->ClearBoostItemSale(saleId);
        }
        return;
    }
    if (status != BoostItemSaleStatus::Announcement) {
        return;
    }
    auto* announced = Announced();
    const Service::Sales::BoostItemSale* sale = CurrentSale();
    Floater::FloatersController* floaters = Floater::FloatersController::Instance;
    // The null test on the sale must stand before HasAlreadyAnnounced, which reads its id.
    if (announced == nullptr || sale == nullptr || announced->HasAlreadyAnnounced(sale->Id) || floaters == nullptr) {
        return;
    }
    floaters->AddFloater(Game::FloaterType::Technical, FloaterText, [] {
        // The sale may have gone while the floater waited: then the tap only removes it.
        const Service::Sales::BoostItemSale* now = CurrentSale();
        if (now != nullptr && UIController::Instance != nullptr) {
            auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
            data->Setup("Boosts/SaleAnnouncementTitle").AddPlainText(now->Text).AddButton("Main/ButtonCool", nullptr);
            UIController::Instance->AddGenericPopupToStack(std::move(data));
            // Recorded only at the tap and only if the popup was queued, so a floater nobody taps
            // leaves the sale open to another announcement.
            if (auto* list = Announced()) {
                list->SetAnnounced(now->Id);
            }
        }
        return true;
    });
}

} // namespace UI::Main
