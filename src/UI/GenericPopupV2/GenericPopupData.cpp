/*
 * Gathers the description of a popup step by step and then hands a copy of it to the UI
 * controller. Setup or SetupExplicitly comes first, because both clear the items and buttons
 * collected so far; the Add calls append in order and return the same object so that they chain;
 * Show comes last. Texts arrive either as a term to look up or as finished text, and a flag stored
 * with them tells the view which it is. Items and buttons are kept as shared pointers to const
 * data, which the view later tells apart by their dynamic type.
 */
#include "UI/GenericPopupV2/GenericPopupData.h"

#include "Texts.h"
#include "UI/GenericPopupV2/GenericPopupButtonForRewardedVideoData.h"
#include "UI/GenericPopupV2/GenericPopupContentLabeledIconData.h"
#include "UI/GenericPopupV2/GenericPopupContentTextData.h"
#include "UI/GenericPopupV2/GenericPopupIAPOfferData.h"
#include "UI/GenericPopupV2/GenericPopupNimbraControlsPreviewData.h"
#include "UI/GenericPopupV2/GenericPopupRewardDisplayData.h"
#include "UI/UIController.h"

#include <utility>

namespace UI::GenericPopupV2 {

// Overwrites every field, so one object can describe several popups in turn without carrying over
// a title, callback or row from the last one.
GenericPopupData& GenericPopupData::Start(std::string title, bool isExplicit, std::function<void()> openCallback,
                                          std::function<void()> closeCallback) {
    Title = std::move(title);
    IsExplicit = isExplicit;
    OpenCallback = std::move(openCallback);
    CloseCallback = std::move(closeCallback);
    // This drops only this object's pointers. A copy queued earlier by Show holds its own pointers
    // to the same items and keeps its contents.
    ContentData.clear();
    ButtonData.clear();
    return *this;
}

GenericPopupData& GenericPopupData::Setup(std::string titleTerm, std::function<void()> openCallback,
                                          std::function<void()> closeCallback) {
    return Start(std::move(titleTerm), false, std::move(openCallback), std::move(closeCallback));
}

GenericPopupData& GenericPopupData::SetupExplicitly(std::string title, std::function<void()> openCallback,
                                                    std::function<void()> closeCallback) {
    return Start(std::move(title), true, std::move(openCallback), std::move(closeCallback));
}

GenericPopupData& GenericPopupData::AddText(std::string term) {
    ContentData.push_back(std::make_shared<GenericPopupContentTextData>(std::move(term), false));
    return *this;
}

GenericPopupData& GenericPopupData::AddTextExplicitly(std::string text) {
    ContentData.push_back(std::make_shared<GenericPopupContentTextData>(std::move(text), true));
    return *this;
}

GenericPopupData& GenericPopupData::AddPlainText(std::string text) {
    // Explicit as well as plain: the text is not looked up as a term, and the view then switches
    // its label to plain mode.
    ContentData.push_back(std::make_shared<GenericPopupContentTextData>(std::move(text), true, true));
    return *this;
}

GenericPopupData& GenericPopupData::AddContentLabeledIcon(std::string term,
                                                          std::shared_ptr<const Platform::Ui::Sprite> sprite) {
    ContentData.push_back(
        std::make_shared<GenericPopupContentLabeledIconData>(std::move(term), std::move(sprite), false));
    return *this;
}

GenericPopupData&
GenericPopupData::AddContentLabeledIconWithExplicitText(std::string text,
                                                        std::shared_ptr<const Platform::Ui::Sprite> sprite) {
    ContentData.push_back(
        std::make_shared<GenericPopupContentLabeledIconData>(std::move(text), std::move(sprite), true));
    return *this;
}

GenericPopupData& GenericPopupData::AddRewardDisplay(std::shared_ptr<Game::Reward> reward) {
    ContentData.push_back(std::make_shared<GenericPopupRewardDisplayData>(std::move(reward)));
    return *this;
}

GenericPopupData& GenericPopupData::AddNimbraControlsPreview() {
    ContentData.push_back(std::make_shared<GenericPopupNimbraControlsPreviewData>());
    return *this;
}

GenericPopupData& GenericPopupData::AddListEntries(std::span<const GenericPopupListEntryData> entries) {
    // Each entry is copied into an item of its own, so the span has to stay valid only during this
    // call. An empty span adds nothing, and the view then builds no list for it.
    for (const GenericPopupListEntryData& entry : entries) {
        ContentData.push_back(std::make_shared<GenericPopupListEntryData>(entry));
    }
    return *this;
}

GenericPopupData& GenericPopupData::AddIapOffer(const Service::InAppPurchases::IapOffer& iapOffer) {
    // The item stores its own offer, so the caller's may go away before the popup is shown.
    ContentData.push_back(std::make_shared<GenericPopupIAPOfferData>(iapOffer));
    return *this;
}

GenericPopupData& GenericPopupData::AddButton(std::string term, std::function<void()> callback) {
    ButtonData.push_back(std::make_shared<GenericPopupButtonData>(std::move(term), std::move(callback), false));
    return *this;
}

GenericPopupData& GenericPopupData::AddButtonExplicitly(std::string text, std::function<void()> callback) {
    // Explicit here means only that the label is not looked up; the view still turns it into upper
    // case.
    ButtonData.push_back(std::make_shared<GenericPopupButtonData>(std::move(text), std::move(callback), true));
    return *this;
}

GenericPopupData& GenericPopupData::AddGenericAcceptButton() {
    // The term is drawn now, not when the popup is built, so a queued copy keeps the same label.
    // The null callback becomes an empty function.
    return AddButton(std::string(Texts::GetRandomAcceptScriptTerm()), nullptr);
}

GenericPopupData& GenericPopupData::AddButtonForRewardedVideo(std::string placement, std::string buttonAvailableTerm,
                                                              std::function<bool()> conditionCallback,
                                                              std::function<void()> updateCallback,
                                                              std::function<void()> successCallback,
                                                              std::function<void(const std::string&)> failureCallback,
                                                              std::function<void()> allDoneCallback) {
    // Stored among the ordinary buttons, where the view recognises it by its type. The view owns a
    // single ad button and sets it up for such an entry. An empty updateCallback selects the
    // view's own check for an available video.
    ButtonData.push_back(std::make_shared<GenericPopupButtonForRewardedVideoData>(
        std::move(placement), std::move(buttonAvailableTerm), std::move(conditionCallback), std::move(updateCallback),
        std::move(successCallback), std::move(failureCallback), std::move(allDoneCallback)));
    return *this;
}

void GenericPopupData::Show() const {
    if (UIController::Instance != nullptr) {
        // The queued object is a copy, so this one can be set up again at once. Without a
        // controller the request is dropped and neither callback runs.
        UIController::Instance->AddGenericPopupToStack(std::make_shared<GenericPopupData>(*this));
    }
}

} // namespace UI::GenericPopupV2
