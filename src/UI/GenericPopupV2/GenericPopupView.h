#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/AdButton.h"

#include <memory>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Label;
class RectTransform;
} // namespace Platform::Ui

namespace UI {
class AdButton;
}
namespace Service::InAppPurchases {
struct IapOffer;
}

namespace UI::GenericPopupV2 {

class GenericPopupData;

// The one generic popup of the main screen: it builds the record at the head of the UI controller's queue (title,
// content column, button row with at most one rewarded-video button), and tells the controller when it closes.
class GenericPopupView final : public Platform::Component {
public:
    static constexpr float PanelWidth = 920.0f;
    static constexpr float OfferCardWidth = 800.0f;
    static constexpr float OfferCardHeight = 200.0f;

    // The view over the whole of parent, hidden.
    static GenericPopupView& Create(Platform::GameObject& parent);

    // Builds the popup from scratch (also when it shows this record already) and shows it on top.
    void Show(std::shared_ptr<const GenericPopupData> data);
    // Closes the popup shown: its close action, then the controller's queue goes on. Does nothing while hidden.
    void Hide();
    bool IsShowing() const;
    const std::shared_ptr<const GenericPopupData>& ShownData() const { return _popupData; }

    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::RectTransform* ContentParent() const { return _contentParent.Get(); }
    Platform::Ui::RectTransform* ButtonsParent() const { return _buttonsParent.Get(); }
    Platform::Ui::RectTransform* Panel() const { return _panel.Get(); }
    AdButton* RewardedVideoButton() const { return _adButton.Get(); }

private:
    void BuildButtons(const std::shared_ptr<const GenericPopupData>& data);
    void BuildContent(const GenericPopupData& data);
    // The shop's card of the offer, without its buttons; false when the offer has no card for a popup.
    bool BuildOfferCard(Platform::GameObject& content, const Service::InAppPurchases::IapOffer& offer);
    void Track(Platform::GameObject& object);

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::RectTransform> _panel;
    Platform::Ref<Platform::Ui::RectTransform> _contentParent;
    Platform::Ref<Platform::Ui::RectTransform> _buttonsParent;
    Platform::Ref<AdButton> _adButton;
    std::shared_ptr<const GenericPopupData> _popupData;
    std::vector<Platform::Ref<Platform::GameObject>> _builtObjects;
};

} // namespace UI::GenericPopupV2
