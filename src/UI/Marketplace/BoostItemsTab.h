#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Service/Sales/BoostItemSale.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {
class BoostModel;
}
namespace Platform {
class GameObject;
}

namespace UI::Marketplace {

// One boost item: how many the player owns, a button that buys one with premium (at the sale price while a sale
// lists it, with the discount on a badge) and one that uses one.
class BoostItemView final : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 170.0f;

    static BoostItemView& Create(Platform::GameObject& parent, std::string name);

    void Initialize(const Game::BoostModel& boostModel, const Service::Sales::BoostItemSaleEntry* saleEntry);
    void UpdateFields();
    void OnBuyButton();
    void OnUseButton();

    // The discount badge's text: "-" and the share saved as a whole percent.
    static std::string DiscountText(int saleCost, int cost);
    // What one item costs now.
    int Price() const;
    const Game::BoostModel* Model() const { return _boostModel; }
    bool IsOnSale() const { return _saleEntry.has_value(); }
    Platform::Ui::Label* BuyText() const { return _buyButtonText.Get(); }
    Platform::Ui::Label* BadgeText() const { return _saleBadgeText.Get(); }
    Platform::GameObject* Badge() const { return _saleBadge.Get(); }
    Platform::Ui::Label* AmountText() const { return _amountText.Get(); }
    Platform::GameObject* UseButton() const { return _useButton.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::Ui::Label> _amountText;
    Platform::Ref<Platform::Ui::Label> _buyButtonText;
    Platform::Ref<Platform::GameObject> _useButton;
    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::GameObject> _saleBadge;
    Platform::Ref<Platform::Ui::Label> _saleBadgeText;
    const Game::BoostModel* _boostModel = nullptr;
    std::optional<Service::Sales::BoostItemSaleEntry> _saleEntry;
};

// The marketplace's boost-items tab: one row per item boost in catalogue order. While a sale runs its banner heads
// the tab, the items on sale follow under the sale header at their sale prices, then the others under the regular
// header; during the announcement only the banner shows, counting down to the start.
class BoostItemsTab final : public Platform::Component {
public:
    static constexpr double BannerTickSeconds = 0.1;

    static BoostItemsTab& Create(Platform::GameObject& parent);

    void OnBoostItemSaleUpdated(Service::Sales::BoostItemSaleStatus status, std::string_view saleId);
    // The rows, banner and headers in the order the tab shows them (hidden ones left out), by object name.
    std::vector<std::string> ShownOrder() const;
    BoostItemView* RowOf(std::string_view boostTypeName) const;
    Platform::Ui::Label* BannerTitle() const { return _bannerTitle.Get(); }
    Platform::Ui::Label* BannerTimer() const { return _bannerTimer.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(Service::Sales::BoostItemSaleStatus status);
    void LayOut();
    void UpdateBanner();
    Platform::Routine BannerCountdown();

    Platform::Ref<Platform::Ui::RectTransform> _list;
    Platform::Ref<Platform::GameObject> _banner;
    Platform::Ref<Platform::Ui::Label> _bannerTitle;
    Platform::Ref<Platform::Ui::Label> _bannerDescription;
    Platform::Ref<Platform::Ui::Label> _bannerTimer;
    Platform::Ref<Platform::GameObject> _headerSale;
    Platform::Ref<Platform::GameObject> _headerRegular;
    std::vector<Platform::Ref<BoostItemView>> _boostItemViews;
    // The objects of the list in the order they show.
    std::vector<Platform::Ref<Platform::GameObject>> _order;
    Service::Sales::BoostItemSaleStatus _saleStatus = Service::Sales::BoostItemSaleStatus::Undetermined;
    Platform::RoutineHandle _countdown;
};

} // namespace UI::Marketplace
