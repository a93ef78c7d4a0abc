/*
 * Builds one buyable upgrade row, fills it from an offered level and turns taps into purchase
 * requests. Create wires the parts into the view, Initialize stores an offer, and UpdateFields
 * copies the texts, price and button state worked out by LookOf into the parts. While enabled, the
 * row listens for clicks and for language or number format changes, which refill it. Without a
 * model, filling and clicks do nothing, so a row can exist before its first offer.
 */
#include "UI/Upgrades/UpgradeView.h"

#include "EventBus.h"
#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/Money.h"
#include "Game/UpgradeModel.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Upgrades {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF RowColor{0.12f, 0.13f, 0.19f, 1.0f};
constexpr Platform::ColorF IconBackgroundColor{0.25f, 0.27f, 0.38f, 1.0f};
constexpr Platform::ColorF DescriptionColor{0.8f, 0.82f, 0.9f, 1.0f};
constexpr Platform::ColorF ButtonColor{0.2f, 0.55f, 0.85f, 1.0f};

// The placeholder is matched in upper case because LookOf upper-cases the template first; the
// price goes in afterwards and keeps the case Format::Money gave it. A template "BUY {PRICE}" with
// price "5k" becomes "BUY 5k".
std::string ReplacePrice(std::string text, const std::string& price) {
    return Library::StringExtensions::ReplaceAll(std::move(text), "{PRICE}", price);
}

} // namespace

UpgradeView::Look UpgradeView::LookOf(const Game::UpgradeModel& upgradeModel, int upgradeLevel) {
    Look look;
    look.Title = upgradeModel.Title(upgradeLevel);
    look.Description = upgradeModel.Description(upgradeLevel);
    // OnButtonClick repeats this expression to decide on the callback, so a change here must be
    // made there too.
    look.Price = Game::Calculate::UpgradeCost(upgradeModel.Cost(upgradeLevel));
    look.ButtonText = ReplacePrice(Library::Loca::GetUpper("Main/ButtonUpgrade"), Game::Format::Money(look.Price));
    look.Interactable = Game::Money::CanAfford(look.Price);
    return look;
}

UpgradeView& UpgradeView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    // Built inactive, so that the view's OnEnable finds its parts.
    row.SetActive(false);
    UiBuild::AddImage(row, RowColor);

    // Measured from the row's centre, the parts stack without overlap within the 390 high row:
    // icon 80 to 180, title 22 to 78, description -90 to 20, button -185 to -105.
    Platform::GameObject& icon = UiBuild::Rect(row, "Icon", {100.0f, 100.0f}, {0.0f, 130.0f}).GetGameObject();
    Platform::Ui::Image& background = UiBuild::AddImage(icon, IconBackgroundColor);
    background.raycastTarget = false;
    Platform::GameObject& symbol = UiBuild::Rect(icon, "Symbol", {76.0f, 76.0f}).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(symbol, White);
    image.raycastTarget = false;

    Platform::GameObject& title = UiBuild::Rect(row, "Title", {Width - 20.0f, 56.0f}, {0.0f, 50.0f}).GetGameObject();
    Platform::Ui::Label& titleText = UiBuild::AddLabel(title, "", 32.0f, White);
    // Long translations shrink towards minSize to fit the box; maxSize equals the size given to
    // AddLabel, so short texts keep it. The description and button texts follow the same pattern.
    titleText.autoSize = true;
    titleText.minSize = 18.0f;
    titleText.maxSize = 32.0f;
    Platform::GameObject& description =
        UiBuild::Rect(row, "Description", {Width - 20.0f, 110.0f}, {0.0f, -35.0f}).GetGameObject();
    Platform::Ui::Label& descriptionText = UiBuild::AddLabel(description, "", 24.0f, DescriptionColor);
    descriptionText.autoSize = true;
    descriptionText.minSize = 14.0f;
    descriptionText.maxSize = 24.0f;

    Platform::GameObject& button =
        UiBuild::Rect(row, "Button", {Width - 30.0f, 80.0f}, {0.0f, -145.0f}).GetGameObject();
    Platform::Ui::Button& buyButton = UiBuild::AddButton(button, ButtonColor);
    Platform::GameObject& buttonLabel = UiBuild::Stretched(button, "Text").GetGameObject();
    Platform::Ui::Label& buttonText = UiBuild::AddLabel(buttonLabel, "", 30.0f, White);
    buttonText.autoSize = true;
    buttonText.minSize = 16.0f;
    buttonText.maxSize = 30.0f;

    auto& view = row.AddComponent<UpgradeView>();
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._imageBackground = Platform::Ref<Platform::Ui::Image>(background);
    view._title = Platform::Ref<Platform::Ui::Label>(titleText);
    view._description = Platform::Ref<Platform::Ui::Label>(descriptionText);
    view._button = Platform::Ref<Platform::Ui::Button>(buyButton);
    view._buttonText = Platform::Ref<Platform::Ui::Label>(buttonText);
    // OnEnable skips the click listener when _button is empty, so activating before the refs are
    // set would leave a row that ignores taps.
    row.SetActive(true);
    return view;
}

Platform::Ui::Label* UpgradeView::TitleText() const {
    return _title.Get();
}
Platform::Ui::Label* UpgradeView::DescriptionText() const {
    return _description.Get();
}
Platform::Ui::Button* UpgradeView::Button() const {
    return _button.Get();
}
Platform::Ui::Label* UpgradeView::ButtonText() const {
    return _buttonText.Get();
}
Platform::Ui::Image* UpgradeView::Icon() const {
    return _image.Get();
}

void UpgradeView::Initialize(const Game::UpgradeController::AvailableUpgrade& availableUpgrade,
                             std::function<void(UpgradeView&)> callback) {
    _upgradeLevel = availableUpgrade.UpgradeLevel;
    // Sprites and callback are taken only when the model changes. A new level of the same model
    // refreshes the texts and price but keeps the callback from the earlier call.
    if (availableUpgrade.UpgradeModel != _upgradeModel) {
        _upgradeModel = availableUpgrade.UpgradeModel;
        _callback = std::move(callback);
        // A null model empties the offer but leaves the old texts standing; UpdateFields and
        // OnButtonClick then return early.
        if (_upgradeModel == nullptr) {
            return;
        }
        if (Platform::Ui::Image* image = _image.Get()) {
            image->sprite = Sprites::Get(_upgradeModel->Sprite);
        }
        if (Platform::Ui::Image* background = _imageBackground.Get()) {
            background->sprite = Sprites::Get(_upgradeModel->SpriteBackground);
        }
    }
    UpdateFields();
}

void UpgradeView::UpdateFields() {
    if (_upgradeModel == nullptr) {
        return;
    }
    const Look look = LookOf(*_upgradeModel, _upgradeLevel);
    // Taken from the same Look as the button text, so CostsForNextLevel agrees with the price on
    // display.
    _costsForNextLevel = look.Price;
    if (Platform::Ui::Label* title = _title.Get()) {
        title->SetText(look.Title);
    }
    if (Platform::Ui::Label* description = _description.Get()) {
        description->SetText(look.Description);
    }
    if (Platform::Ui::Label* text = _buttonText.Get()) {
        text->SetText(look.ButtonText);
    }
    if (Platform::Ui::Button* button = _button.Get()) {
        button->SetInteractable(look.Interactable);
    }
}

void UpgradeView::OnButtonClick() {
    if (_upgradeModel == nullptr) {
        return;
    }
    // Model and level are held in locals because the callback gets the row itself and may give it
    // another offer; the purchase below must still be for the level that was tapped.
    const Game::UpgradeModel& model = *_upgradeModel;
    const int level = _upgradeLevel;
    if (Game::Money::CanAfford(Game::Calculate::UpgradeCost(model.Cost(level))) && _callback) {
        _callback(*this);
    }
    // Refused without enough money; the controller announces a purchase, and the tab refills its rows then.
    if (Game::UpgradeController* controller = Game::UpgradeController::Instance) {
        controller->Purchase(model, level, false);
    }
}

void UpgradeView::OnEnable() {
    if (Platform::Ui::Button* button = _button.Get()) {
        // The id is kept because RemoveListener in OnDisable needs it; the lambda captures this,
        // so it must not outlive the view.
        _clickListener = button->onClick.AddListener([this] { OnButtonClick(); });
    }
    EventBus::OnLanguageChanged.Add(this, &UpgradeView::OnTextsChanged);
    EventBus::OnNumberFormatChanged.Add(this, &UpgradeView::OnTextsChanged);
}

void UpgradeView::OnDisable() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_clickListener);
    }
    EventBus::OnLanguageChanged.Remove(this, &UpgradeView::OnTextsChanged);
    EventBus::OnNumberFormatChanged.Remove(this, &UpgradeView::OnTextsChanged);
}

// Refilling goes through LookOf again, so affordability is also rechecked against the current
// money, not just the wording.
void UpgradeView::OnTextsChanged() {
    UpdateFields();
}

} // namespace UI::Upgrades
