/*
 * Runs one row of the spark list: it builds the widgets, works out what they should show from the
 * game state, and passes presses on to the field, the purchase code and the skill popups. Create
 * builds the row, hands the widgets to the view and then sets the model; Start connects the
 * buttons, and OnEnable subscribes to the event bus until OnDisable. Notices about state, money
 * and upgrades raise dirty flags that Update works off, while changes of text or level-up mode
 * refresh at once. StateLookOf and PriceLookOf compute a look without touching a widget, and
 * ApplyState and ApplyPrices write it out.
 */
#include "UI/Balls/BallView.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/Ball.h"
#include "Game/BallModel.h"
#include "Game/Calculate.h"
#include "Game/Collectibles/SparkSprite.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Game/Skills/SkillTutorial.h"
#include "Game/Skills/SkillTypeExtensions.h"
#include "Game/SpecialSparkType.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Slider.h"
#include "UI/Balls/BallIconUiView.h"
#include "UI/Balls/SkillUnlockHighlightView.h"
#include "UI/LongPressButton.h"
#include "UI/LongPressButtonAudioConfig.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace UI::Balls {

namespace {

using Game::Comforts::ComfortLevelUpMode;

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF RowColor{0.12f, 0.13f, 0.19f, 1.0f};
constexpr Platform::ColorF BuyColor{0.95f, 0.6f, 0.1f, 1.0f};
constexpr Platform::ColorF LevelUpColor{0.2f, 0.55f, 0.85f, 1.0f};
constexpr Platform::ColorF UnlockColor{0.35f, 0.7f, 0.3f, 1.0f};
constexpr Platform::ColorF BarColor{0.0f, 0.0f, 0.0f, 0.25f};
constexpr Platform::ColorF CountColor{0.05f, 0.05f, 0.08f, 0.85f};
// The start colour of the merge bar's fill; it fades to opaque over the merge.
constexpr Platform::ColorF MergeFillStart{1.0f, 1.0f, 1.0f, 0.2f};
int BallsPerMerge() {
    return Game::Balancing::Instance().BallsPerMerge;
}

// "{0}\n{1} / {2}": the label, a line break, then c of the sparks a merge needs.
std::string WithProgress(const std::string& label, int count) {
    return label + "\n" + std::to_string(count) + " / " + std::to_string(BallsPerMerge());
}

// Skips a null object and one whose own flag already has the wanted value, so ApplyState can call
// this on every pass without switching objects again and again.
void SetActive(Platform::GameObject* object, bool active) {
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

void SetActive(const Platform::Ref<Platform::GameObject>& object, bool active) {
    SetActive(object.Get(), active);
}

// Switches the whole object that carries the widget, so its background and children go with it. A
// widget that no longer exists is passed over.
template <class T> void SetActive(const Platform::Ref<T>& widget, bool active) {
    if (T* target = widget.Get()) {
        SetActive(&target->GetGameObject(), active);
    }
}

void SetText(const Platform::Ref<Platform::Ui::Label>& label, const std::string& text) {
    if (Platform::Ui::Label* target = label.Get()) {
        target->SetText(text);
    }
}

template <class T> void SetInteractable(const Platform::Ref<T>& button, bool interactable) {
    if (T* target = button.Get()) {
        target->SetInteractable(interactable);
    }
}

// A hold-to-repeat button with its label and, when asked, a progress bar behind the label.
struct ButtonParts {
    UI::LongPressButton* button = nullptr;
    Platform::Ui::Label* text = nullptr;
    // Both stay null for a button made without a bar, as with the level-up button.
    Platform::Ui::Slider* slider = nullptr;
    Platform::Ui::Image* fill = nullptr;
};

ButtonParts MakeButton(Platform::GameObject& row, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                       Platform::ColorF color, bool withBar) {
    Platform::GameObject& object = UiBuild::Rect(row, std::move(name), size, at).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(object, color);
    object.AddComponent<UI::LongPressButtonAudioConfig>();
    auto& button = object.AddComponent<UI::LongPressButton>();
    button.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(image);
    ButtonParts parts;
    parts.button = &button;
    if (withBar) {
        Platform::GameObject& bar = UiBuild::Stretched(object, "Progress").GetGameObject();
        auto& slider = bar.AddComponent<Platform::Ui::Slider>();
        // The slider is a display that PlayMergeAnimation moves; the player must not be able to
        // drag it.
        slider.SetInteractable(false);
        Platform::Ui::RectTransform& fillRect = UiBuild::Stretched(bar, "Fill");
        Platform::Ui::Image& fill = UiBuild::AddImage(fillRect.GetGameObject(), MergeFillStart);
        // The fill covers the button as it grows, so it must not take the presses meant for the
        // button under it.
        fill.raycastTarget = false;
        slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fillRect);
        slider.SetValue(0.0f);
        parts.slider = &slider;
        parts.fill = &fill;
    }
    Platform::GameObject& text = UiBuild::Stretched(object, "Text").GetGameObject();
    parts.text = &UiBuild::AddLabel(text, "", 30.0f, White);
    parts.text->autoSize = true;
    parts.text->minSize = 16.0f;
    parts.text->maxSize = 32.0f;
    return parts;
}

} // namespace

Platform::ColorF BallView::SparkColor(int mergeLevel) {
    return Game::Collectibles::SparkSprite::LevelColor(mergeLevel);
}

// Finds the first threshold strictly above the given level, or the last threshold when there is
// none. With thresholds 10, 25 and 50, level 9 gives 10, level 10 gives 25, and both 50 and 60
// give 50, so the result can be equal to or below the input. The list must be sorted in ascending
// order and must not be empty, because back() is read when the search runs off the end.
int BallView::NextSkillUnlockLevel(int upgradeLevel) {
    const auto& levels = Game::Balancing::Instance().SkillUnlockUpgradeLevels;
    const auto next = std::upper_bound(levels.begin(), levels.end(), upgradeLevel);
    return next != levels.end() ? *next : levels.back();
}

// Works out how many upgrade levels one press buys and what they cost. Both the label in
// PriceLookOf and the purchase in OnLevelUpBallButton go through here, so the price shown and the
// price paid follow the same rule. Without a game state the default parameters come back.
BallView::LevelUpParameters BallView::ProcessLevelUpParameters(const Game::BallModel& ballModel,
                                                               ComfortLevelUpMode mode) {
    LevelUpParameters parameters;
    if (Game::GameState::Instance == nullptr) {
        return parameters;
    }
    const int bought = Game::GameState::Instance->GetBallUpgradeLevel(ballModel.Level);
    // Past the last skill threshold the distance is not positive; one level-up is asked for then, so the button
    // never offers nothing at no price.
    const int requested = mode == ComfortLevelUpMode::Default ? 1 : std::max(1, NextSkillUnlockLevel(bought) - bought);
    // The price is the return value, while the number of levels comes back through the last
    // argument. With thresholds 10 and 25 and 12 levels bought, the modes other than Default ask
    // for 25 - 12 = 13 levels, and Maximum also passes true as the second argument.
    parameters.Price = ballModel.GetLevelUpCosts(requested, mode == ComfortLevelUpMode::Maximum, parameters.Count);
    return parameters;
}

// The level in the small second line is the number of upgrades bought for this merge level, not
// the merge level itself. The damage is that of a spark without a special type. Without a game
// state the level reads 0.
std::string BallView::GetDamageAndLevelText(int mergeLevel) {
    const int bought =
        Game::GameState::Instance != nullptr ? Game::GameState::Instance->GetBallUpgradeLevel(mergeLevel) : 0;
    return Game::Format::Damage(Game::Calculate::BallDamage(mergeLevel, Game::SpecialSparkType::None, false), false) +
           "\n<size=60%>" + Library::Loca::GetUpper("Sparks/BallView/Level") + " " + std::to_string(bought) + "</size>";
}

// A row takes one of three shapes. The base row (level 0) buys sparks, a higher row that can still
// be unlocked shows just the large unlock button, and an unlocked higher row uses the add button
// for merging. Fields not set in a branch keep the defaults of StateLook, and ApplyState relies on
// that to hide the widgets that do not belong to the shape.
BallView::StateLook BallView::StateLookOf(const Game::BallModel& ballModel) {
    StateLook look;
    const auto& state = Game::GameState::Instance;
    if (state == nullptr) {
        return look;
    }
    const int level = ballModel.Level;
    const int own = state->GetBallCountWithMergeLevel(level);
    look.CountText = std::to_string(own);
    if (level == 0) {
        look.ShowAddBall = true;
        look.ShowLevelUp = true;
        look.ShowCount = true;
        // Below the full count HasAddBallLabel is left alone, because the button then carries the
        // buy price that PriceLookOf supplies. At the full count this branch takes the button over
        // and blocks buying.
        if (own >= BallsPerMerge()) {
            look.HasAddBallLabel = true;
            look.AddBallLabel = Library::Loca::GetUpper("Sparks/BallView/Full");
            look.AddBallInteractable = false;
        }
        look.StatsText = GetDamageAndLevelText(level);
        return look;
    }
    // A merge into this level uses sparks of the level below, so the progress counts those. For
    // level 3 with two sparks of level 2 and five needed, the label ends in "2 / 5".
    const int below = state->GetBallCountWithMergeLevel(level - 1);
    const bool mergeable = ballModel.IsMergable();
    if (ballModel.IsUnlockable()) {
        const std::string unlock = Library::Loca::GetUpper("Sparks/BallView/Unlock");
        look.ShowUnlock = true;
        look.UnlockLabel = mergeable ? unlock : WithProgress(unlock, below);
        look.UnlockInteractable = mergeable;
        return look;
    }
    const std::string merge = Library::Loca::GetUpper("Sparks/BallView/Merge");
    look.ShowAddBall = true;
    look.ShowLevelUp = true;
    look.ShowCount = true;
    look.HasAddBallLabel = true;
    // The line break and the blank after it keep the label two lines high even without the
    // progress, so the word stays in place when the merge becomes possible.
    look.AddBallLabel = mergeable ? merge + "\n " : WithProgress(merge, below);
    look.AddBallInteractable = mergeable;
    look.StatsText = GetDamageAndLevelText(level);
    return look;
}

// Works out the buy price, which exists just for the base row, and the level-up price, which is
// computed for every row even while its level-up button is hidden.
BallView::PriceLook BallView::PriceLookOf(const Game::BallModel& ballModel) {
    PriceLook look;
    const auto& state = Game::GameState::Instance;
    if (state == nullptr) {
        return look;
    }
    // The exact opposite of the full check in StateLookOf. Keep the two conditions in step: if
    // both held, the two looks would overwrite each other's label, and if neither did, the button
    // would keep an old one.
    if (ballModel.Level == 0 && state->GetBallCountWithMergeLevel(0) < BallsPerMerge()) {
        const double price = ballModel.GetCostsForNextBall();
        look.HasBuyPrice = true;
        look.BuyLabel = "+\n" + Game::Format::Money(price);
        look.BuyInteractable = Game::Money::CanAfford(price);
    }
    const ComfortLevelUpMode mode = state->ComfortLevelUpMode;
    const LevelUpParameters parameters = ProcessLevelUpParameters(ballModel, mode);
    const std::string label = Library::Loca::GetWithMoney("Sparks/BallView/Upgrade", parameters.Price, true);
    switch (mode) {
    case ComfortLevelUpMode::NextUnlock: {
        // The label names the level reached, not the number of levels bought: with 12 bought and a
        // count of 13 it starts with "> 25".
        const int target = state->GetBallUpgradeLevel(ballModel.Level) + parameters.Count;
        look.LevelUpLabel =
            Library::ColorExtensions::Color("> " + std::to_string(target) + "\n", UIController::TextHighlightColor()) +
            label;
        break;
    }
    case ComfortLevelUpMode::Maximum:
        // A count of 0 is shown as 1, so the label does not offer zero levels.
        look.LevelUpLabel = std::to_string(std::max(parameters.Count, 1)) + "\n" + label;
        break;
    case ComfortLevelUpMode::Default:
    default:
        look.LevelUpLabel = label;
        break;
    }
    look.LevelUpInteractable = Game::Money::CanAfford(parameters.Price);
    return look;
}

// Builds the widget tree first and adds the view last. SetWidgets has to come before SetBallModel,
// which switches buttons and sets up the skill marker through the references stored there. The
// scroll area may be null; SetScrollEnabled then does nothing.
BallView& BallView::Create(Platform::GameObject& parent, std::string name, const Game::BallModel& ballModel,
                           Platform::Ui::ScrollRect* scrollRect) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    UiBuild::AddImage(row, RowColor);
    Widgets widgets;

    Platform::GameObject& stats = UiBuild::Rect(row, "Stats", {Width - 20.0f, 80.0f}, {0.0f, 150.0f}).GetGameObject();
    // Shrinks for the long numbers of a late game rather than wrapping over the spark picture.
    widgets.statsText = &UiBuild::FitToBox(UiBuild::AddLabel(stats, "", 34.0f, White), 16.0f);

    widgets.imageParent = &UiBuild::Rect(row, "Image", {100.0f, 100.0f}, {0.0f, 55.0f});
    // OnActiveSparkThemeChanged looks this child up by the name "Spark" to change its picture, so
    // the two names must stay the same.
    Platform::GameObject& spark = UiBuild::Stretched(widgets.imageParent->GetGameObject(), "Spark").GetGameObject();
    Platform::Ui::Image& sparkImage =
        UiBuild::AddImage(spark, Game::Collectibles::SparkSprite::LevelColor(ballModel.Level));
    sparkImage.sprite = Sprites::Get("circle");
    sparkImage.raycastTarget = false;
    spark.AddComponent<BallIconUiView>().SetImage(sparkImage);
    widgets.skillUnlockView = &SkillUnlockHighlightView::Create(row, {150.0f, 150.0f}, {0.0f, 55.0f});
    Platform::GameObject& skillButton =
        UiBuild::Rect(row, "SkillButton", {140.0f, 120.0f}, {0.0f, 55.0f}).GetGameObject();
    // A fully transparent button centred on the spark picture and somewhat larger than it, 140 by
    // 120 against 100 by 100. It makes the picture open the skill popups through
    // OnSkillButtonClicked.
    widgets.buttonArea = &UiBuild::AddButton(skillButton, {0.0f, 0.0f, 0.0f, 0.0f});

    Platform::GameObject& count = UiBuild::Rect(row, "Count", {70.0f, 44.0f}, {80.0f, 95.0f}).GetGameObject();
    UiBuild::AddImage(count, CountColor).raycastTarget = false;
    Platform::GameObject& countText = UiBuild::Stretched(count, "Text").GetGameObject();
    widgets.countBackground = &count;
    widgets.countText = &UiBuild::AddLabel(countText, "", 28.0f, White);

    const ButtonParts addBall = MakeButton(row, "AddBall", {Width - 20.0f, 80.0f}, {0.0f, -65.0f}, BuyColor, true);
    widgets.addBall = addBall.button;
    widgets.addBallText = addBall.text;
    widgets.mergeSlider = addBall.slider;
    widgets.mergeFill = addBall.fill;
    const ButtonParts levelUp =
        MakeButton(row, "LevelUp", {Width - 20.0f, 80.0f}, {0.0f, -150.0f}, LevelUpColor, false);
    widgets.levelUp = levelUp.button;
    widgets.levelUpText = levelUp.text;
    // Takes the place of the other two buttons together: 166 high and centred at -107 it reaches
    // from -24 to -190, while the add button spans -25 to -105 and the level-up button -110 to
    // -190. StateLookOf must therefore not show it along with them.
    const ButtonParts unlock = MakeButton(row, "Unlock", {Width - 20.0f, 166.0f}, {0.0f, -107.0f}, UnlockColor, true);
    widgets.unlock = unlock.button;
    widgets.unlockText = unlock.text;
    widgets.unlockSlider = unlock.slider;
    widgets.unlockFill = unlock.fill;

    auto& view = row.AddComponent<BallView>();
    view.SetWidgets(widgets, scrollRect);
    view.SetBallModel(ballModel);
    return view;
}

void BallView::SetWidgets(const Widgets& widgets, Platform::Ui::ScrollRect* scrollRect) {
    _scrollRect = Platform::Ref<Platform::Ui::ScrollRect>(scrollRect);
    _imageParent = Platform::Ref<Platform::Ui::RectTransform>(widgets.imageParent);
    _addBallLongPressButton = Platform::Ref<UI::LongPressButton>(widgets.addBall);
    _addBallButtonText = Platform::Ref<Platform::Ui::Label>(widgets.addBallText);
    _levelUpBallButton = Platform::Ref<UI::LongPressButton>(widgets.levelUp);
    _levelUpBallButtonText = Platform::Ref<Platform::Ui::Label>(widgets.levelUpText);
    _mergeBallsButton = Platform::Ref<UI::LongPressButton>(widgets.unlock);
    _mergeBallsButtonText = Platform::Ref<Platform::Ui::Label>(widgets.unlockText);
    _mergeBallsSlider = Platform::Ref<Platform::Ui::Slider>(widgets.mergeSlider);
    _fillSlider = Platform::Ref<Platform::Ui::Image>(widgets.mergeFill);
    _unlockSlider = Platform::Ref<Platform::Ui::Slider>(widgets.unlockSlider);
    _unlockFill = Platform::Ref<Platform::Ui::Image>(widgets.unlockFill);
    _ballStatsText = Platform::Ref<Platform::Ui::Label>(widgets.statsText);
    _countBackground = Platform::Ref<Platform::GameObject>(widgets.countBackground);
    _countText = Platform::Ref<Platform::Ui::Label>(widgets.countText);
    _buttonArea = Platform::Ref<Platform::Ui::Button>(widgets.buttonArea);
    _skillUnlockView = Platform::Ref<SkillUnlockHighlightView>(widgets.skillUnlockView);
}

// Keeps a pointer to the model, not a copy, so the model must outlive the view or be replaced by
// another call.
void BallView::SetBallModel(const Game::BallModel& ballModel) {
    _ballModel = &ballModel;
    const bool isBase = ballModel.Level == 0;
    // A first guess by level alone, so that the row has a sensible shape before a game state is
    // read. ApplyState replaces it, for instance for a higher level that is already unlocked.
    SetActive(_mergeBallsButton, !isBase);
    SetActive(_addBallLongPressButton, isBase);
    SetActive(_levelUpBallButton, isBase);
    if (SkillUnlockHighlightView* marker = _skillUnlockView.Get()) {
        marker->Initialize(ballModel);
    }
    // An inactive row needs no refresh here, since OnEnable does one when the row is shown.
    if (IsActiveAndEnabled()) {
        Refresh();
    }
}

Platform::Ui::RectTransform* BallView::ImageParent() const {
    return _imageParent.Get();
}
UI::LongPressButton* BallView::AddBallButton() const {
    return _addBallLongPressButton.Get();
}
UI::LongPressButton* BallView::LevelUpButton() const {
    return _levelUpBallButton.Get();
}
UI::LongPressButton* BallView::UnlockButton() const {
    return _mergeBallsButton.Get();
}
Platform::Ui::Label* BallView::AddBallButtonText() const {
    return _addBallButtonText.Get();
}
Platform::Ui::Label* BallView::LevelUpButtonText() const {
    return _levelUpBallButtonText.Get();
}
Platform::Ui::Label* BallView::UnlockButtonText() const {
    return _mergeBallsButtonText.Get();
}
Platform::Ui::Label* BallView::StatsText() const {
    return _ballStatsText.Get();
}
Platform::Ui::Label* BallView::CountText() const {
    return _countText.Get();
}
Platform::Ui::Slider* BallView::MergeSlider() const {
    return _mergeBallsSlider.Get();
}
Platform::Ui::Slider* BallView::UnlockSlider() const {
    return _unlockSlider.Get();
}
Platform::Ui::Button* BallView::SkillButton() const {
    return _buttonArea.Get();
}
SkillUnlockHighlightView* BallView::SkillUnlockView() const {
    return _skillUnlockView.Get();
}

// The callbacks capture this view, so OnDestroy has to remove them; the ids stored here are what
// it needs for that. The buy and level-up buttons act on onInterval, which lets a held button
// repeat, and their onPointerUp gives scrolling back.
void BallView::Start() {
    if (UI::LongPressButton* button = _addBallLongPressButton.Get()) {
        _addBallListener = button->onInterval.AddListener([this] { OnAddBallButton(); });
        _addBallUpListener =
            button->onPointerUp.AddListener([this](const Platform::Ui::PointerData&) { OnButtonUp(); });
    }
    if (UI::LongPressButton* button = _levelUpBallButton.Get()) {
        _levelUpListener = button->onInterval.AddListener([this] { OnLevelUpBallButton(); });
        _levelUpUpListener =
            button->onPointerUp.AddListener([this](const Platform::Ui::PointerData&) { OnButtonUp(); });
    }
    // No release listener is needed here, because OnMergeBallsButton does not switch scrolling
    // off.
    if (UI::LongPressButton* button = _mergeBallsButton.Get()) {
        _unlockListener = button->onInterval.AddListener([this] { OnMergeBallsButton(); });
    }
    if (Platform::Ui::Button* button = _buttonArea.Get()) {
        _skillButtonListener = button->onClick.AddListener([this] { OnSkillButtonClicked(); });
    }
    _connected = true;
}

void BallView::OnDestroy() {
    // A row destroyed before its Start has no listeners, and its ids were not given out by any
    // button, so nothing may be removed.
    if (!_connected) {
        return;
    }
    if (UI::LongPressButton* button = _addBallLongPressButton.Get()) {
        button->onInterval.RemoveListener(_addBallListener);
        button->onPointerUp.RemoveListener(_addBallUpListener);
    }
    if (UI::LongPressButton* button = _levelUpBallButton.Get()) {
        button->onInterval.RemoveListener(_levelUpListener);
        button->onPointerUp.RemoveListener(_levelUpUpListener);
    }
    if (UI::LongPressButton* button = _mergeBallsButton.Get()) {
        button->onInterval.RemoveListener(_unlockListener);
    }
    if (Platform::Ui::Button* button = _buttonArea.Get()) {
        button->onClick.RemoveListener(_skillButtonListener);
    }
}

// Every Add here has its matching Remove in OnDisable; a new subscription must go into both, or
// the bus would keep calling a view that is hidden or gone.
void BallView::OnEnable() {
    EventBus::OnMergingBallStatus.Add(this, &BallView::OnMergingBallStatus);
    EventBus::OnUpgradesChanged.Add(this, &BallView::OnUpgradesChanged);
    EventBus::OnLanguageChanged.Add(this, &BallView::OnTextsChanged);
    EventBus::OnNumberFormatChanged.Add(this, &BallView::OnTextsChanged);
    EventBus::OnGameStateChanged.Add(this, &BallView::OnGameStateChanged);
    EventBus::OnMoneyChanged.Add(this, &BallView::OnMoneyChanged);
    EventBus::OnComfortLevelUpModeChanged.Add(this, &BallView::OnTextsChanged);
    EventBus::OnActiveSparkThemeChanged.Add(this, &BallView::OnActiveSparkThemeChanged);
    OnActiveSparkThemeChanged();
    // Notices sent while the row was disabled did not reach it, so everything is rebuilt now.
    Refresh();
}

// Looks for the theme's picture of this level, then for that of level 0, and falls back to the
// plain circle. If a theme has no picture for level 4, that row shows the level 0 picture.
std::string BallView::SparkSpriteName(int mergeLevel) {
    const Game::Collectibles::SparkThemeController* sparks = Game::Collectibles::SparkThemeController::Instance;
    if (sparks == nullptr) {
        return "circle";
    }
    for (const int level : {mergeLevel, 0}) {
        // The theme may name a picture that the sprite store does not have; such a name is skipped
        // like a missing one.
        if (const std::optional<std::string> sprite = sparks->GetFieldSprite(level);
            sprite.has_value() && Sprites::Has(*sprite)) {
            return *sprite;
        }
    }
    return "circle";
}

void BallView::OnActiveSparkThemeChanged() {
    const Game::Collectibles::SparkThemeController* sparks = Game::Collectibles::SparkThemeController::Instance;
    // The id of the theme last seen is remembered, so showing the row again under the same theme
    // does not search for the picture again.
    if (sparks == nullptr || sparks->CurrentSparkTheme().Id == _currentSparkThemeId) {
        return;
    }
    _currentSparkThemeId = sparks->CurrentSparkTheme().Id;
    // The theme's outline in the row's colour: its picture, white, takes the tint.
    Platform::Ui::RectTransform* parent = _imageParent.Get();
    Platform::GameObject* spark = parent != nullptr ? parent->GetGameObject().Find("Spark") : nullptr;
    Platform::Ui::Image* image = spark != nullptr ? spark->GetComponent<Platform::Ui::Image>() : nullptr;
    if (image != nullptr) {
        image->sprite = Sprites::Get(SparkSpriteName(_ballModel != nullptr ? _ballModel->Level : 0));
    }
}

void BallView::OnDisable() {
    EventBus::OnMergingBallStatus.Remove(this, &BallView::OnMergingBallStatus);
    EventBus::OnUpgradesChanged.Remove(this, &BallView::OnUpgradesChanged);
    EventBus::OnLanguageChanged.Remove(this, &BallView::OnTextsChanged);
    EventBus::OnNumberFormatChanged.Remove(this, &BallView::OnTextsChanged);
    EventBus::OnGameStateChanged.Remove(this, &BallView::OnGameStateChanged);
    EventBus::OnMoneyChanged.Remove(this, &BallView::OnMoneyChanged);
    EventBus::OnComfortLevelUpModeChanged.Remove(this, &BallView::OnTextsChanged);
    EventBus::OnActiveSparkThemeChanged.Remove(this, &BallView::OnActiveSparkThemeChanged);
    // A bar stopped half way would stay half full the next time the row shows.
    _fillTween.Kill();
    _barTween.Kill();
    if (Platform::Ui::Slider* slider = _mergeBallsSlider.Get()) {
        slider->SetValue(0.0f);
    }
    if (Platform::Ui::Slider* slider = _unlockSlider.Get()) {
        slider->SetValue(0.0f);
    }
    // A row hidden while its button is held may miss the release. The scroll area is passed in
    // from outside, and without this line it would stay locked.
    SetScrollEnabled(true);
}

// Each Apply method clears its own flag, so any number of notices between two updates costs one
// rebuild, and an update without notices costs two checks.
void BallView::Update() {
    if (_stateDirty) {
        ApplyState();
    }
    if (_pricesDirty) {
        ApplyPrices();
    }
}

// The order of the two calls is free: they share the add button, but for a given state just one of
// them writes its label and its interactable flag.
void BallView::Refresh() {
    ApplyPrices();
    ApplyState();
}

void BallView::OnGameStateChanged(Game::GameState& /*gameState*/) {
    // Every hit changes the state: the texts are rebuilt once in the frame's update, not at each notice.
    _stateDirty = true;
    // Sparks and level-ups change the prices too, whether or not money moved.
    _pricesDirty = true;
}

void BallView::OnMoneyChanged(double /*money*/, bool /*skipAudio*/) {
    _pricesDirty = true;
}

void BallView::OnUpgradesChanged(std::string_view /*upgradeModelId*/) {
    _pricesDirty = true;
}

void BallView::OnTextsChanged() {
    Refresh();
}

void BallView::ApplyState() {
    // Cleared before the checks, so a row without a model or a game state does not try again on
    // each update. It keeps its old look until the next notice or refresh.
    _stateDirty = false;
    if (_ballModel == nullptr || Game::GameState::Instance == nullptr) {
        return;
    }
    const StateLook look = StateLookOf(*_ballModel);
    // Without this check the base row would lose its buy price, which ApplyPrices wrote to the
    // same label.
    if (look.HasAddBallLabel) {
        SetText(_addBallButtonText, look.AddBallLabel);
        SetInteractable(_addBallLongPressButton, look.AddBallInteractable);
    }
    SetText(_mergeBallsButtonText, look.UnlockLabel);
    SetInteractable(_mergeBallsButton, look.UnlockInteractable);
    SetText(_ballStatsText, look.StatsText);
    SetText(_countText, look.CountText);
    SetActive(_addBallLongPressButton, look.ShowAddBall);
    SetActive(_levelUpBallButton, look.ShowLevelUp);
    SetActive(_countBackground, look.ShowCount);
    SetActive(_mergeBallsButton, look.ShowUnlock);
}

void BallView::ApplyPrices() {
    _pricesDirty = false;
    if (_ballModel == nullptr || Game::GameState::Instance == nullptr) {
        return;
    }
    const PriceLook look = PriceLookOf(*_ballModel);
    // Holds for the base row below its full count. Otherwise the label and the flag set by
    // ApplyState stay.
    if (look.HasBuyPrice) {
        SetText(_addBallButtonText, look.BuyLabel);
        SetInteractable(_addBallLongPressButton, look.BuyInteractable);
    }
    SetText(_levelUpBallButtonText, look.LevelUpLabel);
    SetInteractable(_levelUpBallButton, look.LevelUpInteractable);
}

// Runs on each interval while the button is held, so every condition is checked anew. On the base
// row it buys a spark; on a higher row it merges sparks into this level.
void BallView::OnAddBallButton() {
    Game::FieldController* field = Game::FieldController::Instance;
    const auto& state = Game::GameState::Instance;
    if (_ballModel == nullptr || field == nullptr || state == nullptr || field->IsMerging()) {
        return;
    }
    const int level = _ballModel->Level;
    if (level > 0) {
        // The level passed is the one being made, not the one whose sparks are used up. The button
        // is then locked until a later ApplyState sets it again from IsMergable.
        field->Merge(level);
        SetInteractable(_addBallLongPressButton, false);
    } else {
        // The button's look can lag behind the state until the next Update, so the limit is
        // checked here as well, before anything is bought.
        if (state->GetBallCountWithMergeLevel(0) >= BallsPerMerge()) {
            return;
        }
        field->BuyBall(*_ballModel);
    }
    // Holding the button must not drag the list along. OnButtonUp lets it scroll again, and so
    // does OnDisable.
    SetScrollEnabled(false);
}

void BallView::OnLevelUpBallButton() {
    const auto& state = Game::GameState::Instance;
    if (_ballModel == nullptr || state == nullptr) {
        return;
    }
    // Count and price are worked out from the state at this moment, not taken from the label,
    // because a held button can buy again before the label is rebuilt.
    const LevelUpParameters parameters = ProcessLevelUpParameters(*_ballModel, state->ComfortLevelUpMode);
    // Covers the case where no level can be had, so no purchase of zero levels is started.
    if (parameters.Count < 1) {
        return;
    }
    // The callback captures the model pointer and the count instead of this view, so it does not
    // depend on the row still existing. It also fetches the game state again when it runs. The
    // model has to live that long.
    const Game::BallModel* model = _ballModel;
    const int count = parameters.Count;
    Game::Money::TryBuy(
        parameters.Price,
        [model, count] {
            if (const auto& running = Game::GameState::Instance) {
                running->LevelUpBall(*model, count);
            }
        },
        false);
    SetScrollEnabled(false);
}

void BallView::OnMergeBallsButton() {
    Game::FieldController* field = Game::FieldController::Instance;
    // A running merge (automatic merging, another row) would refuse this one; nothing is shown to start then.
    if (_ballModel == nullptr || field == nullptr || field->IsMerging()) {
        return;
    }
    // Locks the button against a second press while the merge runs; a later ApplyState unlocks or
    // hides it.
    SetInteractable(_mergeBallsButton, false);
    // Started before the merge, so that PlayMergeAnimation asks IsUnlockable while the row still
    // counts as locked and picks the bar of the unlock button.
    PlayMergeAnimation();
    field->Merge(_ballModel->Level);
}

void BallView::OnButtonUp() {
    SetScrollEnabled(true);
}

// Without an open skill pick for this level the tap shows the active skills. With one, the outcome
// is the tutorial popup, a random pick or the pick popup, tested in that order. Rows that are not
// unlocked ignore the tap.
void BallView::OnSkillButtonClicked() {
    const auto& state = Game::GameState::Instance;
    if (_ballModel == nullptr || state == nullptr || !_ballModel->IsUnlocked()) {
        return;
    }
    const int level = _ballModel->Level;
    const auto& picks = state->Skills.AvailableSkillPicks;
    // Takes the first open pick of this merge level; a further one for the same level has to wait
    // for another tap.
    const auto first = std::find_if(picks.begin(), picks.end(), [level](const Game::Skills::AvailableSkillPick& pick) {
        return pick.BallMergeLevel == level;
    });
    // In an event the tutorial does not count as pending, whatever its stored progress.
    const bool tutorialPending = !state->IsEvent() && !Game::Skills::SkillTutorial::HasDoneFirstSkillPick();
    UIController* ui = UIController::Instance;
    if (first == picks.end()) {
        // While the tutorial is pending, a tap on a level without a pick does nothing at all.
        if (!tutorialPending && ui != nullptr) {
            ui->ShowSkillsPopupActiveSkills(level);
        }
        return;
    }
    // A copy, not a reference into the list: the popup's callback runs later, and the list may
    // have changed by then.
    const Game::Skills::AvailableSkillPick pick = *first;
    if (tutorialPending) {
        if (ui != nullptr) {
            ui->GenericPopup()
                .Setup("Skills/SkillsPopupTitle")
                .AddText("Tutorial/FirstSkillPick")
                .AddButton("Main/ButtonShow",
                           [level, pick] {
                               // The tutorial is marked as done when the popup's button is
                               // pressed, not when the popup is shown. Until then a tap on a row
                               // with a pick shows the explanation again.
                               Game::Skills::SkillTutorial::SetFirstSkillPickDone();
                               if (UIController::Instance != nullptr) {
                                   UIController::Instance->ShowPickSkillPopup(level, pick);
                               }
                           })
                .Show();
        }
        return;
    }
    if (state->ComfortSkillPickMode == Game::Comforts::ComfortSkillPickMode::RandomPick) {
        // The pick is made even without a UI controller; just the banner that announces it needs
        // one.
        const std::optional<Game::Skills::ActiveSkill> picked = state->Skills.PickRandomSkill(pick);
        if (picked.has_value() && ui != nullptr) {
            const Game::Skills::SkillModel* model = Game::Skills::SkillModelDatabase::ModelOf(picked->SkillType);
            ui->ShowBanderoleExplicitly(
                Library::Loca::GetSmallCaps(Game::Skills::SkillTypeExtensions::GetDisplayNameTerm(picked->SkillType)) +
                    " - <smallcaps><size=80%>" +
                    Game::Skills::SkillRarityExtensions::GetDisplayText(
                        Game::Skills::SkillRarityExtensions::Offset(
                            picked->SkillRarity, model != nullptr ? model->SkillRarityDisplayOffset : 0),
                        true),
                Library::Loca::GetSmallCaps("NimbraControls/SkillPickedRandomlyBanderoleSubtitle"));
        }
        return;
    }
    if (ui != nullptr) {
        ui->ShowPickSkillPopup(level, pick);
    }
}

// The notice goes to every enabled row, so each one reacts to its own level alone. At the end of a
// merge just the base row marks its prices here; a row that played the bar renews its prices when
// the bar completes.
void BallView::OnMergingBallStatus(int level, bool isMerging) {
    if (_ballModel == nullptr || level != _ballModel->Level) {
        return;
    }
    if (isMerging) {
        PlayMergeAnimation();
    } else if (level == 0) {
        _pricesDirty = true;
    }
}

void BallView::PlayMergeAnimation() {
    if (_ballModel == nullptr) {
        return;
    }
    const bool unlocking = _ballModel->IsUnlockable();
    // An unlockable row shows its large unlock button and any other row its add button, so the bar
    // has to be the one on the visible button. The references are copied because the tween
    // callbacks use them after this method has returned.
    const Platform::Ref<Platform::Ui::Slider> slider = unlocking ? _unlockSlider : _mergeBallsSlider;
    const Platform::Ref<Platform::Ui::Image> fill = unlocking ? _unlockFill : _fillSlider;
    if (!slider || !fill) {
        return;
    }
    // A second start (the unlock tap, then the field's merge notice) starts the bar again rather than running two.
    _fillTween.Kill();
    _barTween.Kill();
    // The bar runs exactly as long as the merge, so it is full when the merge is due to end.
    const float duration = Game::Ball::MERGE_TOTAL_DURATION();
    fill->color = MergeFillStart;
    slider->SetValue(0.0f);
    // Fades the fill from an alpha of 0.2 to 1. If the image is gone, the getter returns the end
    // value and the setter does nothing.
    _fillTween = Platform::Tweens::To<float>([fill] { return fill ? fill->color.a : 1.0f; },
                                             [fill](float alpha) {
                                                 if (fill) {
                                                     fill->color.a = alpha;
                                                 }
                                             },
                                             1.0f, duration);
    _fillTween.SetTarget(fill.Anchor(), [fill] { return fill.IsAlive(); });
    // The row may be destroyed before the bar is full, so the completion callback holds a
    // reference it can test instead of a bare this pointer.
    const Platform::Ref<BallView> self(*this);
    _barTween = Platform::Tweens::To<float>([slider] { return slider ? slider->Value() : 1.0f; },
                                            [slider](float value) {
                                                if (slider) {
                                                    slider->SetValue(value);
                                                }
                                            },
                                            1.0f, duration);
    _barTween.SetTarget(slider.Anchor(), [slider] { return slider.IsAlive(); })
        .SetEase(Platform::Ease::Linear)
        .OnComplete([slider, self] {
            if (slider) {
                // Empties the bar for the next merge; a full one would otherwise stay on the
                // button.
                slider->SetValue(0.0f);
            }
            if (BallView* view = self.Get()) {
                view->ApplyPrices();
            }
        });
}

// Acts on the scroll area given to Create, which is not part of the row, so each path that
// switches it off needs one that switches it on again.
void BallView::SetScrollEnabled(bool enabled) {
    if (Platform::Ui::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->SetEnabled(enabled);
    }
}

} // namespace UI::Balls
