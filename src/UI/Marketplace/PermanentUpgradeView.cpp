/*
 * Shows one permanent upgrade as a row with icon, texts, progress bar and purchase button, and
 * passes purchases on to the UpgradeController. Create builds the widgets and Initialize binds an
 * upgrade; until then the update methods return without doing anything. LookOf works out the whole
 * display state from the model and the MetaState without touching a widget, and Refresh copies
 * that state into the row. While enabled, the row listens on the EventBus for upgrade, meta state
 * and language changes, and it refreshes on being enabled to catch up on levels it missed.
 */
#include "UI/Marketplace/PermanentUpgradeView.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/UpgradeController.h"
#include "Game/UpgradeModel.h"
#include "Game/UpgradeType.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Marketplace {

namespace {

using Game::UpgradeType;

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};
constexpr Platform::ColorF RowColor{0.16f, 0.17f, 0.25f, 1.0f};
constexpr Platform::ColorF PriceColor{0.45f, 0.3f, 0.85f, 1.0f};
constexpr Platform::ColorF IconColor{0.35f, 0.5f, 0.85f, 1.0f};

// Compares exactly, which suits a test against a fixed marker colour. A colour that differs from
// the marker even slightly counts as a real one.
bool SameColor(Platform::ColorF a, Platform::ColorF b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The text with a sign in front.
std::string Signed(char sign, std::string text) {
    text.insert(text.begin(), sign);
    return text;
}

// Calls SetActive only when the state really changes, so repeated refreshes do not switch objects
// needlessly. An empty Ref is ignored.
template <class T> void Show(const Platform::Ref<T>& widget, bool shown) {
    if (T* target = widget.Get(); target != nullptr && target->GetGameObject().ActiveSelf() != shown) {
        target->GetGameObject().SetActive(shown);
    }
}

Platform::Ui::Label& Text(Platform::GameObject& row, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                          float fontSize, Platform::ColorF color,
                          Platform::Ui::HorizontalAlignment alignment = Platform::Ui::HorizontalAlignment::Left) {
    Platform::GameObject& object = UiBuild::Rect(row, std::move(name), size, at).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, color, alignment);
    // Row texts are for display only and must not catch presses.
    label.raycastTarget = false;
    return label;
}

} // namespace

// An upgrade with no entry in Enhancements has never been bought and counts as level 0.
int PermanentUpgradeView::LevelOf(const Game::UpgradeModel& model, const Game::Persistence::MetaState& metaState) {
    const auto owned = metaState.Enhancements.find(model.Id);
    return owned != metaState.Enhancements.end() ? owned->second : 0;
}

// The effect grows linearly with the level: an EffectPerLevel of 0.5 at level 3 gives 1.5, which
// the type then formats as a time or a percentage and gives a sign. Level 0 returns before the
// switch, so a type without a case is logged only once a level is owned.
std::string PermanentUpgradeView::EffectText(const Game::UpgradeModel& model, int level) {
    if (level <= 0) {
        return {};
    }
    const float value = model.EffectPerLevel * static_cast<float>(level);
    switch (model.UpgradeType) {
    case UpgradeType::PermanentOfflineGainsDuration:
    case UpgradeType::PermanentBoostDuration:
    case UpgradeType::PermanentBoostDurationTwo:
        return Signed('+', Game::Format::Time(value));
    // These types make something smaller, so the percentage gets a minus sign although the value
    // itself is not negated.
    case UpgradeType::PermanentAddBallCostReduction:
    case UpgradeType::PermanentLevelUpCostReduction:
    case UpgradeType::PermanentMergeDurationFactor:
    case UpgradeType::PermanentHoldButtonDelayFactor:
        return Signed('-', Game::Format::Percent(value, 0));
    case UpgradeType::PermanentTimeToTargetingReduction:
        return Signed('+', Game::Format::ShortTimeInSeconds(value));
    // An unlock has no amount to show, so the text stays empty at every level.
    case UpgradeType::PermanentNimbraControlsUnlock:
        return {};
    case UpgradeType::PermanentOfflineGainsPercentage:
    case UpgradeType::PermanentSoulSparksEffectBonus:
    case UpgradeType::PermanentDamageBonus:
    case UpgradeType::PermanentMoneyBonus:
    case UpgradeType::PermanentSpeedBonus:
        return Signed('+', Game::Format::Percent(value, 0));
    // A new permanent type needs its own case above. Until it has one, its row shows question
    // marks and each refresh at level 1 or higher logs a warning.
    default:
        Platform::Log::Warning("unclear effect for permanentupgrade " + model.Id);
        return "???";
    }
}

// At level 3 of 10 this gives "3 / 10", the price of level 4 and a progress of 0.3. An upgrade
// marked IsHiddenIfUntouched still gets its price text, but its button cannot be pressed.
PermanentUpgradeView::Look PermanentUpgradeView::LookOf(const Game::UpgradeModel& model,
                                                        const Game::Persistence::MetaState& metaState) {
    Look look;
    const int level = LevelOf(model, metaState);
    const int maximum = model.MaxLevel;
    look.LevelText = std::to_string(level) + " / " + std::to_string(maximum);
    look.EffectText = EffectText(model, level);
    // A stored level above the maximum, for instance after the maximum was lowered, also counts as
    // finished.
    look.AtMaximum = level >= maximum;
    // The price is that of the next level, so it is asked for only while there is one.
    // GetPremiumCostForLevel is therefore never called here with a level beyond the maximum.
    if (!look.AtMaximum) {
        look.PriceText = Game::Format::PremiumWithIcon(model.GetPremiumCostForLevel(level + 1));
    }
    // The casts keep this from being an integer division, which would give 0 for 3 of 10. A
    // maximum of 0 would divide by zero, so it shows a full bar, in line with AtMaximum being
    // true.
    look.Progress = maximum > 0 ? static_cast<float>(level) / static_cast<float>(maximum) : 1.0f;
    // Affordability is not asked here: a tap without enough premium explains itself.
    look.Interactable = !look.AtMaximum && !model.IsHiddenIfUntouched;
    return look;
}

// Builds the widgets first, then adds the component and hands it a Ref to each widget it updates
// later. The row has no upgrade yet, so its texts stay empty until Initialize is called.
PermanentUpgradeView& PermanentUpgradeView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    UiBuild::AddImage(row, RowColor);

    Platform::GameObject& iconBack =
        UiBuild::Rect(row, "ImageBackground", {130.0f, 130.0f}, {-375.0f, 10.0f}).GetGameObject();
    Platform::Ui::Image& background = UiBuild::AddImage(iconBack, IconColor);
    background.raycastTarget = false;
    Platform::GameObject& icon = UiBuild::Rect(iconBack, "Image", {100.0f, 100.0f}).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(icon, White);
    image.raycastTarget = false;

    Platform::GameObject& highlight =
        UiBuild::Rect(row, "TitleHighlight", {460.0f, 50.0f}, {-50.0f, 65.0f}).GetGameObject();
    // Lies on the same rectangle as the title and starts fully transparent. Initialize makes it
    // visible for upgrades with a colour of their own.
    Platform::Ui::Image& titleHighlight = UiBuild::AddImage(highlight, {1.0f, 1.0f, 1.0f, 0.0f});
    titleHighlight.raycastTarget = false;
    Platform::Ui::Label& title =
        UiBuild::FitToBox(Text(row, "Title", {460.0f, 50.0f}, {-50.0f, 65.0f}, 34.0f, White), 20.0f);
    Platform::Ui::Label& description =
        UiBuild::FitToBox(Text(row, "Description", {460.0f, 70.0f}, {-50.0f, 10.0f}, 24.0f, Soft), 16.0f);
    description.wrap = true;
    Platform::Ui::Label& levelText = Text(row, "Level", {200.0f, 40.0f}, {-180.0f, -55.0f}, 26.0f, White);
    Platform::Ui::Label& effectText = Text(row, "Effect", {240.0f, 40.0f}, {50.0f, -55.0f}, 26.0f, Soft);

    Platform::GameObject& bar = UiBuild::Rect(row, "Progress", {460.0f, 12.0f}, {-50.0f, -85.0f}).GetGameObject();
    UiBuild::AddImage(bar, {0.1f, 0.1f, 0.15f, 1.0f}).raycastTarget = false;
    auto& slider = bar.AddComponent<Platform::Ui::Slider>();
    // The slider serves as a progress bar, so the player must not be able to drag it.
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fill = UiBuild::Stretched(bar, "Fill");
    UiBuild::AddImage(fill.GetGameObject(), {0.95f, 0.7f, 0.3f, 1.0f}).raycastTarget = false;
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
    slider.SetValue(0.0f);

    Platform::GameObject& buy = UiBuild::Rect(row, "PurchaseButton", {210.0f, 100.0f}, {330.0f, 10.0f}).GetGameObject();
    Platform::Ui::Button& buyButton = UiBuild::AddButton(buy, PriceColor);
    Platform::Ui::Label& price = UiBuild::AddLabel(UiBuild::Stretched(buy, "Text").GetGameObject(), "", 32.0f, White);
    price.raycastTarget = false;
    // Sits at the same centre as the purchase button. Refresh shows one or the other, depending on
    // whether the maximum is reached.
    Platform::GameObject& check = UiBuild::Rect(row, "Checkmark", {90.0f, 90.0f}, {330.0f, 10.0f}).GetGameObject();
    Platform::Ui::Image& checkImage = UiBuild::AddImage(check, White);
    checkImage.sprite = Sprites::Get("checkmark");
    checkImage.raycastTarget = false;
    Platform::GameObject& info = UiBuild::Rect(row, "InfoButton", {60.0f, 60.0f}, {220.0f, 65.0f}).GetGameObject();
    Platform::Ui::Button& infoButton = UiBuild::AddButton(info, {0.25f, 0.35f, 0.55f, 1.0f});
    UiBuild::AddLabel(UiBuild::Stretched(info, "Text").GetGameObject(), "i", 36.0f, White).raycastTarget = false;

    auto& view = row.AddComponent<PermanentUpgradeView>();
    view._image = Platform::Ref<Platform::Ui::Image>(image);
    view._imageBackground = Platform::Ref<Platform::Ui::Image>(background);
    view._titleText = Platform::Ref<Platform::Ui::Label>(title);
    view._descriptionText = Platform::Ref<Platform::Ui::Label>(description);
    view._currentLevelText = Platform::Ref<Platform::Ui::Label>(levelText);
    view._currentEffectText = Platform::Ref<Platform::Ui::Label>(effectText);
    view._purchaseButtonText = Platform::Ref<Platform::Ui::Label>(price);
    view._purchaseButton = Platform::Ref<Platform::Ui::Button>(buyButton);
    view._progressSlider = Platform::Ref<Platform::Ui::Slider>(slider);
    view._completionCheckmark = Platform::Ref<Platform::GameObject>(check);
    view._infoButton = Platform::Ref<Platform::Ui::Button>(infoButton);
    view._titleHighlight = Platform::Ref<Platform::Ui::Image>(titleHighlight);
    // Stays attached for the life of the row, enabled or not, and is removed in OnDestroy. The
    // info button's listener comes and goes with OnEnable and OnDisable instead.
    view._purchaseListener = buyButton.onClick.AddListener([&view] { view.OnPurchaseButton(); });
    return view;
}

Platform::Ui::Label* PermanentUpgradeView::TitleText() const {
    return _titleText.Get();
}
Platform::Ui::Label* PermanentUpgradeView::CurrentLevelText() const {
    return _currentLevelText.Get();
}
Platform::Ui::Label* PermanentUpgradeView::CurrentEffectText() const {
    return _currentEffectText.Get();
}
Platform::Ui::Button* PermanentUpgradeView::PurchaseButton() const {
    return _purchaseButton.Get();
}
Platform::Ui::Label* PermanentUpgradeView::PurchaseButtonText() const {
    return _purchaseButtonText.Get();
}
Platform::Ui::Slider* PermanentUpgradeView::ProgressSlider() const {
    return _progressSlider.Get();
}
Platform::GameObject* PermanentUpgradeView::CompletionCheckmark() const {
    return _completionCheckmark.Get();
}
Platform::Ui::Button* PermanentUpgradeView::InfoButton() const {
    return _infoButton.Get();
}

void PermanentUpgradeView::Initialize(const Game::UpgradeModel& upgradeModel) {
    // Only the address is kept, so the model has to outlive the row or be replaced by another
    // Initialize call.
    _upgradeModel = &upgradeModel;
    if (Platform::Ui::Image* image = _image.Get()) {
        image->sprite = Sprites::Get(upgradeModel.Sprite);
    }
    if (Platform::Ui::Image* background = _imageBackground.Get()) {
        background->sprite = Sprites::Get(upgradeModel.SpriteBackground);
    }
    const Platform::ColorF tint = upgradeModel.SpriteColorOverride;
    // NoColorOverride is a marker and not a colour to draw. In that case the title highlight is
    // made transparent, and the icon and its background keep the colours they have.
    if (SameColor(tint, Game::UpgradeModel::NoColorOverride)) {
        if (Platform::Ui::Image* highlight = _titleHighlight.Get()) {
            highlight->color = {1.0f, 1.0f, 1.0f, 0.0f};
        }
    } else {
        if (Platform::Ui::Image* image = _image.Get()) {
            image->color = tint;
        }
        if (Platform::Ui::Image* background = _imageBackground.Get()) {
            background->color = tint;
        }
        if (Platform::Ui::Image* highlight = _titleHighlight.Get()) {
            // Uses the same tint at half opacity, so that it stays a backdrop for the title.
            highlight->color = {tint.r, tint.g, tint.b, 0.5f};
        }
    }
    // The info button appears only for upgrades that have something to call.
    Show(_infoButton, static_cast<bool>(upgradeModel.InfoButtonCallback));
    UpdateTexts();
    Refresh();
}

// Writes just the two texts that depend on the model alone. The level, effect and price texts
// belong to Refresh.
void PermanentUpgradeView::UpdateTexts() {
    if (_upgradeModel == nullptr) {
        return;
    }
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(_upgradeModel->Title(0));
    }
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        description->SetText(_upgradeModel->Description(0));
    }
}

// Does nothing until an upgrade is bound and both the MetaState and the GameState exist. The
// GameState is only tested for here, not read.
void PermanentUpgradeView::Refresh() {
    const Game::Persistence::MetaState* metaState = Game::Persistence::MetaState::Instance.get();
    if (_upgradeModel == nullptr || metaState == nullptr || Game::GameState::Instance == nullptr) {
        return;
    }
    const Look look = LookOf(*_upgradeModel, *metaState);
    if (Platform::Ui::Label* level = _currentLevelText.Get()) {
        level->SetText(look.LevelText);
    }
    if (Platform::Ui::Label* effect = _currentEffectText.Get()) {
        effect->SetText(look.EffectText);
    }
    Show(_purchaseButton, !look.AtMaximum);
    // The check mark is held as a GameObject and not as a component, so the Show helper does not
    // fit and its test is repeated here.
    if (Platform::GameObject* check = _completionCheckmark.Get();
        check != nullptr && check->ActiveSelf() != look.AtMaximum) {
        check->SetActive(look.AtMaximum);
    }
    // At the maximum the button is hidden, so its old price text and state can stay as they are.
    if (!look.AtMaximum) {
        if (Platform::Ui::Label* price = _purchaseButtonText.Get()) {
            price->SetText(look.PriceText);
        }
        UpdatePurchaseButton(*metaState);
    }
    if (Platform::Ui::Slider* slider = _progressSlider.Get()) {
        slider->SetValue(look.Progress);
    }
}

// Sets only whether the button can be pressed, so a meta state change leaves the texts and the bar
// alone. The flag comes from LookOf, which keeps the rule in one place.
void PermanentUpgradeView::UpdatePurchaseButton(const Game::Persistence::MetaState& metaState) {
    if (_upgradeModel == nullptr) {
        return;
    }
    if (Platform::Ui::Button* button = _purchaseButton.Get()) {
        button->SetInteractable(LookOf(*_upgradeModel, metaState).Interactable);
    }
}

void PermanentUpgradeView::OnPurchaseButton() {
    const Game::Persistence::MetaState* metaState = Game::Persistence::MetaState::Instance.get();
    Game::UpgradeController* upgrades = Game::UpgradeController::Instance;
    if (_upgradeModel == nullptr || metaState == nullptr || upgrades == nullptr) {
        return;
    }
    // The level is read again at the moment of the press and not taken from the label, so a
    // purchase made in the meantime counts.
    const int level = LevelOf(*_upgradeModel, *metaState);
    if (level < _upgradeModel->MaxLevel) {
        // Passes the level owned now, not the one being bought: at level 3 it passes 3, while the
        // button shows the price of level 4. The row is not redrawn here; that happens when
        // OnUpgradesChanged reports this upgrade's Id.
        upgrades->Purchase(*_upgradeModel, level, false);
    }
}

// A press without a callback to run hides the button, so it cannot be pressed in vain again.
void PermanentUpgradeView::OnInfoButton() {
    if (_upgradeModel != nullptr && _upgradeModel->InfoButtonCallback) {
        _upgradeModel->InfoButtonCallback();
    } else {
        Show(_infoButton, false);
    }
}

// The event reaches every enabled row, so each one picks out its own upgrade by Id and skips the
// rest.
void PermanentUpgradeView::OnUpgradesChanged(std::string_view upgradeModelId) {
    if (_upgradeModel != nullptr && upgradeModelId == _upgradeModel->Id) {
        Refresh();
    }
}

// The event does not tell what changed, so the button state is worked out anew each time.
void PermanentUpgradeView::OnMetaStateChanged(Game::Persistence::MetaState& metaState) {
    UpdatePurchaseButton(metaState);
}

// Each subscription here needs its counterpart in OnDisable, with the same object and method. The
// bus would otherwise keep calling a row that is switched off or gone.
void PermanentUpgradeView::OnEnable() {
    EventBus::OnUpgradesChanged.Add(this, &PermanentUpgradeView::OnUpgradesChanged);
    EventBus::OnMetaStateChanged.Add(this, &PermanentUpgradeView::OnMetaStateChanged);
    EventBus::OnLanguageChanged.Add(this, &PermanentUpgradeView::UpdateTexts);
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        _infoListener = info->onClick.AddListener([this] { OnInfoButton(); });
    }
    // Levels may have changed while the row was disabled and not listening. For a row that has no
    // upgrade yet this does nothing.
    Refresh();
}

void PermanentUpgradeView::OnDisable() {
    EventBus::OnUpgradesChanged.Remove(this, &PermanentUpgradeView::OnUpgradesChanged);
    EventBus::OnMetaStateChanged.Remove(this, &PermanentUpgradeView::OnMetaStateChanged);
    EventBus::OnLanguageChanged.Remove(this, &PermanentUpgradeView::UpdateTexts);
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        // Removes the listener added by the last OnEnable. Without this, each time the row is
        // enabled would add one more, and a single press would run the callback several times.
        info->onClick.RemoveListener(_infoListener);
    }
}

// The purchase listener refers to this view, so it must not stay on the button once the view is
// gone. The bus subscriptions and the info listener are dropped in OnDisable.
void PermanentUpgradeView::OnDestroy() {
    if (Platform::Ui::Button* button = _purchaseButton.Get()) {
        button->onClick.RemoveListener(_purchaseListener);
    }
}

} // namespace UI::Marketplace
