#pragma once

#include "Platform/Ui/Sprite.h"
#include "UI/GenericPopupListEntryData.h"
#include "UI/GenericPopupV2/GenericPopupButtonData.h"
#include "UI/GenericPopupV2/IGenericPopupContentData.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Game {
class Reward;
}
namespace Service::InAppPurchases {
struct IapOffer;
}

namespace UI::GenericPopupV2 {

// The description of one generic popup: a title, content items top to bottom and buttons left to right, built by
// chained calls that start with Setup and end with Show, which queues a copy at the UI controller.
class GenericPopupData {
public:
    std::string Title;
    bool IsExplicit = false;
    // Runs each time the view has built the popup.
    std::function<void()> OpenCallback;
    // Runs when the popup is hidden.
    std::function<void()> CloseCallback;
    std::vector<std::shared_ptr<const IGenericPopupContentData>> ContentData;
    std::vector<std::shared_ptr<const GenericPopupButtonData>> ButtonData;

    GenericPopupData& Setup(std::string titleTerm, std::function<void()> openCallback = {},
                            std::function<void()> closeCallback = {});
    GenericPopupData& SetupExplicitly(std::string title, std::function<void()> openCallback = {},
                                      std::function<void()> closeCallback = {});
    GenericPopupData& AddText(std::string term);
    GenericPopupData& AddTextExplicitly(std::string text);
    // Literal text from outside the game (backend, remote configuration): its tags are shown, not read.
    GenericPopupData& AddPlainText(std::string text);
    GenericPopupData& AddContentLabeledIcon(std::string term, std::shared_ptr<const Platform::Ui::Sprite> sprite);
    GenericPopupData& AddContentLabeledIconWithExplicitText(std::string text,
                                                            std::shared_ptr<const Platform::Ui::Sprite> sprite);
    GenericPopupData& AddRewardDisplay(std::shared_ptr<Game::Reward> reward);
    GenericPopupData& AddNimbraControlsPreview();
    GenericPopupData& AddListEntries(std::span<const GenericPopupListEntryData> entries);
    // The offer's card without its buy and info buttons; only the starter bundle's can be shown, any other is
    // left out of the popup.
    GenericPopupData& AddIapOffer(const Service::InAppPurchases::IapOffer& iapOffer);
    GenericPopupData& AddButton(std::string term, std::function<void()> callback);
    GenericPopupData& AddButtonExplicitly(std::string text, std::function<void()> callback);
    // A button with a randomly drawn accept term that only closes the popup.
    GenericPopupData& AddGenericAcceptButton();
    GenericPopupData& AddButtonForRewardedVideo(std::string placement, std::string buttonAvailableTerm,
                                                std::function<bool()> conditionCallback,
                                                std::function<void()> updateCallback,
                                                std::function<void()> successCallback,
                                                std::function<void(const std::string&)> failureCallback,
                                                std::function<void()> allDoneCallback);
    // Queues the popup; nothing is shown without a UI controller.
    void Show() const;

private:
    GenericPopupData& Start(std::string title, bool isExplicit, std::function<void()> openCallback,
                            std::function<void()> closeCallback);
};

} // namespace UI::GenericPopupV2
