/*
 * Keeps one popup object and refills it for each record it is given. Create lays out the fixed
 * frame once: backdrop, panel, title, content column and a button row with a single ad button.
 * Show destroys what the previous record built, fills the frame from the new record and then
 * activates the object; Hide runs the record's close callback, deactivates the object and tells
 * the UI controller. Objects made for one record are registered through Track, which is how the
 * next Show finds them, while the ad button is kept and reused.
 */
#include "UI/GenericPopupV2/GenericPopupView.h"

#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/HorizontalLayoutGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "UI/AdButton.h"
#include "UI/GenericPopupListEntryData.h"
#include "UI/GenericPopupV2/GenericPopupButtonForRewardedVideoData.h"
#include "UI/GenericPopupV2/GenericPopupButtonView.h"
#include "UI/GenericPopupV2/GenericPopupContentLabeledIconData.h"
#include "UI/GenericPopupV2/GenericPopupContentTextData.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/GenericPopupV2/GenericPopupIAPOfferData.h"
#include "UI/GenericPopupV2/GenericPopupLabeledIconView.h"
#include "UI/GenericPopupV2/GenericPopupListEntryView.h"
#include "UI/GenericPopupV2/GenericPopupNimbraControlsPreviewData.h"
#include "UI/GenericPopupV2/GenericPopupRewardDisplayData.h"
#include "UI/GenericPopupV2/GenericPopupRewardDisplayView.h"
#include "UI/LocaText.h"
#include "UI/Marketplace/IapShop/IapOfferView.h"
#include "UI/ScreenLayer.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::GenericPopupV2 {

namespace {

constexpr Platform::ColorF PanelColor{0.12f, 0.14f, 0.22f, 0.98f};

// Stacks the object's children at full width, each at its own preferred height. Height is not
// force-expanded, so spare room is not spread between the rows and the panel can shrink to its
// content.
Platform::Ui::VerticalLayoutGroup& Column(Platform::GameObject& object, float spacing) {
    auto& column = object.AddComponent<Platform::Ui::VerticalLayoutGroup>();
    column.spacing = spacing;
    column.childControlWidth = true;
    column.childControlHeight = true;
    column.childForceExpandWidth = true;
    column.childForceExpandHeight = false;
    return column;
}

} // namespace

// Builds the part that all records share. The panel's column places its children in the order they
// are created, so the order of the title, content and button blocks here is their order on screen.
GenericPopupView& GenericPopupView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "GenericPopup").GetGameObject();
    // The dimmed backdrop takes every press: the popup has no close control but its buttons and the back key.
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.6f});
    auto& view = object.AddComponent<GenericPopupView>();

    Platform::Ui::RectTransform& panel = UiBuild::Rect(object, "Panel", {PanelWidth, 600.0f});
    UiBuild::AddImage(panel.GetGameObject(), PanelColor);
    auto& panelColumn = Column(panel.GetGameObject(), 36.0f);
    panelColumn.padding = {48.0f, 48.0f, 48.0f, 48.0f};
    // Replaces the panel's starting height of 600 with what the column asks for, so the panel
    // grows and shrinks with the content; the width stays at PanelWidth.
    panel.GetGameObject().AddComponent<Platform::Ui::ContentSizeFitter>().verticalFit =
        Platform::Ui::ContentSizeFitter::Fit::PreferredSize;
    view._panel = Platform::Ref<Platform::Ui::RectTransform>(panel);

    Platform::GameObject& title = UiBuild::Rect(panel.GetGameObject(), "Title", {800.0f, 90.0f}).GetGameObject();
    title.AddComponent<Platform::Ui::LayoutElement>().preferredHeight = 90.0f;
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::FitToBox(UiBuild::AddLabel(title, "", 64.0f, UIController::TextNormalColor()), 40.0f));

    Platform::Ui::RectTransform& content = UiBuild::Rect(panel.GetGameObject(), "Content", {800.0f, 100.0f});
    // The content column has no size fitter of its own, because the panel's column already
    // controls the height of its children.
    Column(content.GetGameObject(), 24.0f);
    view._contentParent = Platform::Ref<Platform::Ui::RectTransform>(content);

    Platform::Ui::RectTransform& buttons = UiBuild::Rect(panel.GetGameObject(), "Buttons", {800.0f, 130.0f});
    auto& row = buttons.GetGameObject().AddComponent<Platform::Ui::HorizontalLayoutGroup>();
    row.spacing = 30.0f;
    row.childControlWidth = true;
    row.childControlHeight = true;
    // One button fills the row and several divide it, so no width has to be worked out from the
    // number of buttons.
    row.childForceExpandWidth = true;
    buttons.GetGameObject().AddComponent<Platform::Ui::LayoutElement>().preferredHeight = 130.0f;
    view._buttonsParent = Platform::Ref<Platform::Ui::RectTransform>(buttons);

    // Made up front and never tracked, so it outlives the records; BuildButtons moves it, sets it
    // up and shows it when a record has a video button.
    AdButton& adButton = AdButton::Create(buttons.GetGameObject(), {300.0f, 130.0f});
    auto& adLayout = adButton.GetGameObject().AddComponent<Platform::Ui::LayoutElement>();
    adLayout.preferredHeight = 130.0f;
    adLayout.flexibleWidth = 1.0f;
    adButton.GetGameObject().SetActive(false);
    view._adButton = Platform::Ref<AdButton>(adButton);

    object.SetActive(false);
    return view;
}

// The destroyed check comes first so that the object is not touched once the component is gone. A
// popup under an inactive parent counts as not showing, and Hide then does nothing.
bool GenericPopupView::IsShowing() const {
    return !IsDestroyed() && GetGameObject().ActiveInHierarchy();
}

// Registers an object that belongs to the current record, for the next Show to destroy. An object
// built for a record but not registered, directly or through a tracked parent, would stay in the
// popup for the records after it.
void GenericPopupView::Track(Platform::GameObject& object) {
    _builtObjects.emplace_back(object);
}

// A null record is ignored and leaves the popup as it is. Replacing a record that is still shown
// does not run its CloseCallback; that happens in Hide alone.
void GenericPopupView::Show(std::shared_ptr<const GenericPopupData> data) {
    if (data == nullptr) {
        return;
    }
    // Set before anything is built or called, so ShownData already gives the new record when
    // OpenCallback runs.
    _popupData = data;
    // Hide leaves the built objects in place, so they are cleared here. A Ref whose object has
    // gone in the meantime gives null and is skipped.
    for (const auto& built : _builtObjects) {
        if (Platform::GameObject* object = built.Get()) {
            object->Destroy();
        }
    }
    _builtObjects.clear();
    if (_adButton) {
        // Without this, a record that has no video button would inherit the ad button from the
        // record before it.
        _adButton->GetGameObject().SetActive(false);
    }

    if (_titleText) {
        // An explicit title is shown as written, with the opening tag put in front of it: "Ok"
        // becomes "<smallcaps>Ok". Any other title goes through the term lookup first.
        _titleText->SetText(data->IsExplicit ? "<smallcaps>" + data->Title : LocaText::SmallCaps(data->Title));
    }
    BuildButtons(data);
    BuildContent(*data);
    if (data->OpenCallback) {
        // Runs when title, buttons and content are built but before the activation below. If the
        // view was hidden until now, IsShowing is still false at this point.
        data->OpenCallback();
    }
    ScreenLayerMark::BringToFront(GetGameObject());
    GetGameObject().SetActive(true);
    // The popup has its final size in the frame it is first drawn in.
    if (Platform::Ui::RectTransform* panel = _panel.Get()) {
        Platform::Ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    }
}

// Fills the row in the order of ButtonData and skips null entries. All video entries use the one
// ad button, so with two of them in a record the later one sets it up again and takes it to its
// own place.
void GenericPopupView::BuildButtons(const std::shared_ptr<const GenericPopupData>& data) {
    Platform::Ui::RectTransform* buttons = _buttonsParent.Get();
    if (buttons == nullptr) {
        return;
    }
    // The callbacks below can run after this view is destroyed, so they hold a Ref and test it
    // instead of capturing this.
    const Platform::Ref<GenericPopupView> self(this);
    int plainButtons = 0;
    for (const auto& button : data->ButtonData) {
        if (button == nullptr) {
            continue;
        }
        if (const auto* video = dynamic_cast<const GenericPopupButtonForRewardedVideoData*>(button.get())) {
            AdButton* adButton = _adButton.Get();
            if (adButton == nullptr) {
                continue;
            }
            auto* rect = adButton->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
            rect->SetParent(&buttons->GetGameObject(), false);
            // Puts the ad button behind the buttons made so far, which keeps the record's order:
            // reused as it is, it would otherwise stay where the last record left it.
            adButton->GetGameObject().SetAsLastSibling();
            const Platform::Ref<AdButton> adRef = _adButton;
            // Copied out of the record, so that the callbacks do not reach into it after it may
            // have been released.
            const std::string placement = video->Placement;
            const std::function<void()> updateCallback = video->UpdateCallback;
            // The record's own UpdateCallback replaces the default check entirely. By default the
            // button can be pressed only while a video is ready for the placement; with no ads
            // service it is disabled.
            auto update = [adRef, placement, updateCallback] {
                if (updateCallback) {
                    updateCallback();
                    return;
                }
                Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance;
                if (adRef) {
                    adRef->SetInteractable(ads != nullptr && ads->HasRewardedVideoForPlacement(placement));
                }
            };
            // Closes only the popup that owns the button: the back key may have closed it already while the ad
            // ran, and another popup may be showing by now.
            const std::weak_ptr<const GenericPopupData> owner = data;
            const std::function<void()> allDoneCallback = video->AllDoneCallback;
            // The record's callback goes first, and what is showing is read only after it, since
            // it may have changed that. Example: the ad of record A ends while record B is up; the
            // lock gives A or null, _popupData is B, and B stays open.
            auto allDone = [self, owner, allDoneCallback] {
                if (allDoneCallback) {
                    allDoneCallback();
                }
                GenericPopupView* view = self.Get();
                const std::shared_ptr<const GenericPopupData> shown = owner.lock();
                if (view != nullptr && shown != nullptr && view->IsShowing() && view->_popupData == shown) {
                    view->Hide();
                }
            };
            adButton->Initialize(placement, LocaText::Upper(video->ButtonAvailableTerm), video->ConditionCallback,
                                 update, video->SuccessCallback, video->FailureCallback, allDone);
            adButton->GetGameObject().SetActive(true);
            continue;
        }
        GenericPopupButtonView& view = GenericPopupButtonView::Create(buttons->GetGameObject());
        // "Button", then "Button2", "Button3": a script of taps can name each one.
        if (++plainButtons > 1) {
            // Video entries are not counted: plain, video, plain gives "Button" and "Button2". The
            // first plain button keeps the name it was created with.
            view.GetGameObject().SetName("Button" + std::to_string(plainButtons));
        }
        // Both branches end in upper case; an explicit label only skips the term lookup.
        const std::string label =
            button->IsExplicit ? Platform::Localization::ToUpper(button->Label) : LocaText::Upper(button->Label);
        // The button is given Hide and not a bare deactivation, so closing through it also runs
        // the record's CloseCallback and informs the controller.
        view.Initialize(label, button->Callback, [self] {
            if (GenericPopupView* popup = self.Get()) {
                popup->Hide();
            }
        });
        Track(view.GetGameObject());
    }
}

// Builds a row for each item by testing it against the known kinds in turn. List entries are
// gathered in one container, made at the first of them: entry, text, entry gives a list of two
// rows with the text below it.
void GenericPopupView::BuildContent(const GenericPopupData& data) {
    Platform::Ui::RectTransform* contentRect = _contentParent.Get();
    if (contentRect == nullptr) {
        return;
    }
    Platform::GameObject& content = contentRect->GetGameObject();
    Platform::GameObject* list = nullptr;
    for (const auto& item : data.ContentData) {
        if (const auto* text = dynamic_cast<const GenericPopupContentTextData*>(item.get())) {
            Platform::GameObject& object = UiBuild::Rect(content, "Text", {800.0f, 60.0f}).GetGameObject();
            Platform::Ui::Label& label =
                UiBuild::AddLabel(object, text->IsExplicit ? text->Text : LocaText::Get(text->Text), 42.0f,
                                  UIController::TextNormalColor());
            if (text->IsPlain) {
                label.SetMode(Platform::Text::TextMode::Plain);
            }
            Track(object);
        } else if (const auto* icon = dynamic_cast<const GenericPopupContentLabeledIconData*>(item.get())) {
            GenericPopupLabeledIconView& view = GenericPopupLabeledIconView::Create(content);
            view.Initialize(icon->IsExplicit ? icon->Text : LocaText::Get(icon->Text), icon->Sprite);
            Track(view.GetGameObject());
        } else if (const auto* reward = dynamic_cast<const GenericPopupRewardDisplayData*>(item.get())) {
            GenericPopupRewardDisplayView& view = GenericPopupRewardDisplayView::Create(content);
            view.Initialize(reward->Reward);
            Track(view.GetGameObject());
        } else if (dynamic_cast<const GenericPopupNimbraControlsPreviewData*>(item.get()) != nullptr) {
            Platform::GameObject& object =
                UiBuild::Rect(content, "NimbraControlsPreview", {320.0f, 320.0f}).GetGameObject();
            object.AddComponent<Platform::Ui::LayoutElement>().preferredHeight = 320.0f;
            Platform::Ui::Image& preview = UiBuild::AddImage(object, {1.0f, 1.0f, 1.0f, 1.0f});
            preview.sprite = Sprites::Get("nimbra_controls_preview");
            Track(object);
        } else if (const auto* offer = dynamic_cast<const GenericPopupIAPOfferData*>(item.get())) {
            // Only the starter bundle has a card for a popup; any other offer is left out and the rest of the
            // popup still shows, so the queue never waits behind a popup that cannot be built.
            if (!BuildOfferCard(content, offer->IapOffer)) {
                Platform::Log::Error("cannot display iap offer with id " + offer->IapOffer.ProductId.value_or(""));
            }
        } else if (const auto* row = dynamic_cast<const GenericPopupListEntryData*>(item.get())) {
            if (list == nullptr) {
                list = &UiBuild::Rect(content, "List", {800.0f, 64.0f}).GetGameObject();
                Column(*list, 0.0f);
                // Only the container is tracked; destroying it takes its rows with it.
                Track(*list);
            }
            // The container's children so far pick the style, so the rows alternate across every block.
            const bool even = list->Children().size() % 2 == 0;
            // The first row sees 0 children and gets Style::One, the second sees 1 and gets
            // Style::Two, the third sees 2 and gets Style::One again.
            GenericPopupListEntryView& view = GenericPopupListEntryView::Create(
                *list, even ? GenericPopupListEntryView::Style::One : GenericPopupListEntryView::Style::Two);
            view.Initialize(*row, even);
        } else {
            // A dynamic_cast of a null pointer gives null, so an empty item fails each test above
            // and ends here as well.
            Platform::Log::Error("contentData: a generic popup item of unknown kind (or none) was left out");
        }
    }
}

// Decides everything before it creates anything, so a false result leaves the content column
// untouched.
bool GenericPopupView::BuildOfferCard(Platform::GameObject& content, const Service::InAppPurchases::IapOffer& offer) {
    using Service::InAppPurchases::IapShopConfig;
    // An empty ProductId is unequal to the constant too, so past this point it holds a value and
    // can be dereferenced.
    if (offer.ProductId != IapShopConfig::StarterBundleProductId) {
        return false;
    }
    // The product the store sells, as the shop page shows it.
    const Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
    const IapShopConfig* catalogue = store != nullptr ? store->ShopConfig() : nullptr;
    const Service::InAppPurchases::IapProduct* product =
        catalogue != nullptr ? catalogue->FindProduct(*offer.ProductId) : nullptr;
    // The default catalogue steps in when there is no store, when the store has no catalogue, or
    // when its catalogue lacks the product.
    if (product == nullptr) {
        product = IapShopConfig::DefaultIapShopConfig().FindProduct(*offer.ProductId);
    }
    if (product == nullptr) {
        return false;
    }
    Marketplace::IapShop::IapOfferView& card =
        Marketplace::IapShop::IapOfferView::Create(content, "OfferCard", {OfferCardWidth, OfferCardHeight});
    card.GetGameObject().AddComponent<Platform::Ui::LayoutElement>().preferredHeight = OfferCardHeight;
    // The card is given pointers. The offer belongs to the record, which _popupData keeps alive
    // while it is shown; the product belongs to the catalogue it was found in.
    card.SetIapOffer({Marketplace::IapShop::IapShopLayout::Card::Starter, &offer, product});
    card.HideButton();
    card.HideInfoButton();
    card.GetGameObject().SetActive(true);
    Track(card.GetGameObject());
    return true;
}

void GenericPopupView::Hide() {
    // A second close (the back key, then the end of the ad that was running) must not close the next popup.
    if (!IsShowing()) {
        return;
    }
    // This copy keeps the record, and with it the callback being run, alive even if _popupData is
    // replaced during the call.
    const std::shared_ptr<const GenericPopupData> data = _popupData;
    if (data != nullptr && data->CloseCallback) {
        data->CloseCallback();
    }
    // _popupData is not cleared, so ShownData still gives the last record after closing; IsShowing
    // tells whether it is on screen.
    GetGameObject().SetActive(false);
    if (UIController::Instance != nullptr) {
        // Comes last because the controller may show its next record on this same view, and a
        // deactivation after the call would hide that one.
        UIController::Instance->OnGenericPopupClosed();
    }
}

} // namespace UI::GenericPopupV2
