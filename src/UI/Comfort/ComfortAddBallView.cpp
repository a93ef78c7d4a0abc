/*
 * Builds and runs the control that picks a merge level and adds a spark to it. Create lays out the
 * scene objects and hands their references to the view; Start then sets up the selector, the hold
 * listener and the first picture. The shared state is _mergeLevel: the selector writes it, and
 * button, picture and merge animation follow it. Merge, state-switch and ascension events refresh
 * these parts at once, while money changes merely mark the button for the next Update. Shortly
 * after an enable, and on a state switch or ascension, the control returns to level 0.
 */
#include "UI/Comfort/ComfortAddBallView.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/Ball.h"
#include "Game/BallModel.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "UI/Balls/BallView.h"
#include "UI/CycleControlComponent.h"
#include "UI/LongPressButton.h"
#include "UI/LongPressButtonAudioConfig.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Comfort {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF ButtonColor{0.2039216f, 0.5245097f, 0.52941173f, 1.0f};
constexpr Platform::ColorF ArrowColor{0.16f, 0.18f, 0.26f, 1.0f};
// The start colour of the merge bar's fill; it fades to opaque over the merge.
constexpr Platform::ColorF MergeFillStart{1.0f, 1.0f, 1.0f, 0.2f};
// The spark picture's share of its anchor.
constexpr float PictureScale = 0.66f;
// Real seconds after an enable at which the control goes back to the first merge level.
constexpr double ResetDelaySeconds = 0.5;

int BallsPerMerge() {
    return Game::Balancing::Instance().BallsPerMerge;
}

std::string ActiveSparkThemeId() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    return meta != nullptr ? meta->ActiveSparkTheme : std::string();
}

// The label covers the whole arrow but takes no raycasts, so a tap lands on the button under it.
Platform::Ui::Button& Arrow(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                            const char* text) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, ArrowColor);
    UiBuild::AddLabel(UiBuild::Stretched(object, "Text").GetGameObject(), text, 40.0f, White).raycastTarget = false;
    return button;
}

} // namespace

// Computed afresh from the game state and the field on every call; nothing is cached, so callers
// must ask again after a change.
ComfortAddBallView::ButtonLook ComfortAddBallView::ButtonLookOf(int mergeLevel) {
    ButtonLook look;
    const auto& state = Game::GameState::Instance;
    // Without a running game, or for a level outside 0 to NumberOfBalls - 1, the default look
    // stays: no label and not interactable. The check must come before BallModel::Get, which takes
    // the level.
    if (state == nullptr || mergeLevel < 0 || mergeLevel >= Game::BallModel::NumberOfBalls) {
        return look;
    }
    const Game::BallModel& model = Game::BallModel::Get(mergeLevel);
    const double price = model.GetCostsForNextBall();
    const int count = state->GetBallCountWithMergeLevel(mergeLevel);
    const bool full = count >= BallsPerMerge();
    // Full wins over the merge label, and the merge label over the price. With BallsPerMerge at
    // 10, a level holding 10 sparks reads as full even when its model is mergable; at 9 it shows
    // merge or the price.
    if (full) {
        look.Label = Library::Loca::GetUpper("Sparks/BallView/Full");
    } else if (model.IsMergable()) {
        look.Label = Library::Loca::GetUpper("Sparks/BallView/Merge");
    } else {
        look.Label = Game::Format::Money(price);
    }
    const Game::FieldController* field = Game::FieldController::Instance;
    // A merge into the level needs a spark of it to be affordable too.
    look.Interactable = !full && Game::Money::CanAfford(price) && (field == nullptr || !field->IsMerging());
    return look;
}

// Levels count from 0, so a highest level of 3 gives four choices. The fallback is 1 because
// CycleControlComponent::Setup throws on zero choices.
int ComfortAddBallView::NumChoices() {
    const auto& state = Game::GameState::Instance;
    return state != nullptr ? state->GetHighestBallMergeLevel() + 1 : 1;
}

ComfortAddBallView& ComfortAddBallView::Create(Platform::GameObject& parent, Platform::Vec2 size,
                                               Platform::Vec2 position) {
    Platform::GameObject& object = UiBuild::Rect(parent, "AddBall", size, position).GetGameObject();
    // Children are placed from the block's centre, so the left edge lies at minus half the width.
    // From there the first arrow covers 0 to 56, the picture 57 to 137 and the second arrow 138 to
    // 194.
    const float left = -size.x / 2.0f;
    SceneRefs refs;
    Platform::GameObject& body = UiBuild::Rect(object, "Body", {size.x, 30.0f}, {0.0f, 40.0f}).GetGameObject();
    refs.body = &UiBuild::AddLabel(body, "", 26.0f, White, Platform::Ui::HorizontalAlignment::Left);
    refs.body->raycastTarget = false;

    auto& cycle = object.AddComponent<CycleControlComponent>();
    Platform::Ui::Button& previous = Arrow(object, "Previous", {56.0f, 70.0f}, {left + 28.0f, -20.0f}, "<");
    Platform::Ui::Button& next = Arrow(object, "Next", {56.0f, 70.0f}, {left + 166.0f, -20.0f}, ">");
    cycle.Bind(previous, next);
    refs.cycleControl = &cycle;
    refs.imageParent = &UiBuild::Rect(object, "Image", {80.0f, 80.0f}, {left + 97.0f, -20.0f}).GetGameObject();

    // The button takes what the selector leaves: it starts 205 from the left edge and ends 5
    // before the right one. A block 410 wide gives a button of 200. The width must exceed 210 for
    // any button to remain.
    const float buttonWidth = size.x - 210.0f;
    Platform::GameObject& button =
        UiBuild::Rect(object, "Button", {buttonWidth, 70.0f}, {left + 205.0f + buttonWidth / 2.0f, -20.0f})
            .GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(button, ButtonColor);
    button.AddComponent<LongPressButtonAudioConfig>();
    auto& press = button.AddComponent<LongPressButton>();
    press.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(image);
    refs.addBallButton = &press;
    Platform::GameObject& bar = UiBuild::Stretched(button, "Progress").GetGameObject();
    auto& slider = bar.AddComponent<Platform::Ui::Slider>();
    // The slider serves as a progress bar, so the player must not be able to drag it.
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fillRect = UiBuild::Stretched(bar, "Fill");
    Platform::Ui::Image& fill = UiBuild::AddImage(fillRect.GetGameObject(), MergeFillStart);
    fill.raycastTarget = false;
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fillRect);
    refs.mergeBallsSlider = &slider;
    refs.fillSlider = &fill;
    Platform::GameObject& text = UiBuild::Stretched(button, "Text").GetGameObject();
    refs.priceText = &UiBuild::AddLabel(text, "", 30.0f, White);
    refs.priceText->raycastTarget = false;
    // Price, full and merge texts differ in length by language and number format; the label
    // shrinks from 30 down to 16 to fit them.
    refs.priceText->autoSize = true;
    refs.priceText->minSize = 16.0f;
    refs.priceText->maxSize = 30.0f;

    // Awake already reads the slider reference, so the references go in through the prepare
    // callback and not after the component is added. The callback captures the local refs by
    // reference and must not outlive this call.
    return object.AddComponentPrepared<ComfortAddBallView>(
        [&refs](ComfortAddBallView& view) { view.SetSceneRefs(refs); });
}

void ComfortAddBallView::SetSceneRefs(const SceneRefs& refs) {
    _body = Platform::Ref<Platform::Ui::Label>(refs.body);
    _cycleControl = Platform::Ref<CycleControlComponent>(refs.cycleControl);
    _addBallButton = Platform::Ref<LongPressButton>(refs.addBallButton);
    _mergeBallsSlider = Platform::Ref<Platform::Ui::Slider>(refs.mergeBallsSlider);
    _fillSlider = Platform::Ref<Platform::Ui::Image>(refs.fillSlider);
    _imageParent = Platform::Ref<Platform::GameObject>(refs.imageParent);
    _priceText = Platform::Ref<Platform::Ui::Label>(refs.priceText);
}

// This and the accessors below can return null, so callers have to check, as the methods of this
// class do.
Platform::Ui::Label* ComfortAddBallView::Body() const {
    return _body.Get();
}
Platform::Ui::Label* ComfortAddBallView::PriceText() const {
    return _priceText.Get();
}
LongPressButton* ComfortAddBallView::AddBallButton() const {
    return _addBallButton.Get();
}
CycleControlComponent* ComfortAddBallView::Selector() const {
    return _cycleControl.Get();
}
Platform::Ui::Slider* ComfortAddBallView::MergeBar() const {
    return _mergeBallsSlider.Get();
}
Platform::GameObject* ComfortAddBallView::ImageParent() const {
    return _imageParent.Get();
}

// The ascension handler stays from Awake to OnDestroy, unlike those added in OnEnable, so an
// ascension resets the level even while the control is disabled.
void ComfortAddBallView::Awake() {
    if (Platform::Ui::Slider* bar = _mergeBallsSlider.Get()) {
        bar->SetValue(0.0f);
    }
    EventBus::OnAscended.Add(this, &ComfortAddBallView::OnAscended);
}

void ComfortAddBallView::OnDestroy() {
    EventBus::OnAscended.Remove(this, &ComfortAddBallView::OnAscended);
    if (LongPressButton* button = _addBallButton.Get()) {
        button->onInterval.RemoveListener(_intervalListener);
    }
}

// The handlers added here must match those removed in OnDisable one for one, or a disabled view
// would go on reacting.
void ComfortAddBallView::OnEnable() {
    EventBus::OnActiveSparkThemeChanged.Add(this, &ComfortAddBallView::OnActiveSparkThemeChanged);
    EventBus::OnMoneyChanged.Add(this, &ComfortAddBallView::OnMoneyChanged);
    EventBus::OnMergingBallStatus.Add(this, &ComfortAddBallView::OnMergingBallStatus);
    EventBus::OnLanguageChanged.Add(this, &ComfortAddBallView::SetBody);
    EventBus::OnGameStateSwitched.Add(this, &ComfortAddBallView::OnGameStateSwitched);
    // Changes made while the view was disabled were not heard, so a known button is recomputed. On
    // the first enable it has not been computed yet and Start does it.
    if (_isInitialized) {
        UpdateButton(_mergeLevel);
    }
    SetBody();
    StartRoutine(DelayedReset());
}

void ComfortAddBallView::OnDisable() {
    EventBus::OnActiveSparkThemeChanged.Remove(this, &ComfortAddBallView::OnActiveSparkThemeChanged);
    EventBus::OnMoneyChanged.Remove(this, &ComfortAddBallView::OnMoneyChanged);
    EventBus::OnMergingBallStatus.Remove(this, &ComfortAddBallView::OnMergingBallStatus);
    EventBus::OnLanguageChanged.Remove(this, &ComfortAddBallView::SetBody);
    EventBus::OnGameStateSwitched.Remove(this, &ComfortAddBallView::OnGameStateSwitched);
    // Both tweens end with the view's disabling, so they stop writing to a bar that is no longer
    // shown.
    _fillTween.Kill();
    _barTween.Kill();
}

// The level is set before SetupSelector, which passes it on as the start index.
void ComfortAddBallView::Start() {
    _mergeLevel = 0;
    SetupSelector();
    if (LongPressButton* button = _addBallButton.Get()) {
        _intervalListener = button->onInterval.AddListener([this] { OnAddBallButton(); });
    }
    // No force is needed: _shownLevel is still -1 before the first picture, so level 0 counts as a
    // change.
    UpdateImage(0, false);
    UpdateButton(0);
}

void ComfortAddBallView::Update() {
    if (_buttonDirty) {
        UpdateButton(_mergeLevel);
    }
}

Platform::Routine ComfortAddBallView::DelayedReset() {
    co_await Platform::WaitSecondsRealtime(ResetDelaySeconds);
    // The routine ends with the view's disabling, so reaching here means it is still shown.
    if (_isInitialized) {
        ResetToFirstLevel();
    }
}

void ComfortAddBallView::SetBody() {
    if (Platform::Ui::Label* body = _body.Get()) {
        body->SetText(Library::Loca::GetSmallCaps("NimbraControls/AddSparkTitle"));
    }
}

// Runs again on every merge status and reset, because the number of unlocked levels may have
// changed. Setup does not report its start index, so OnCycleControl is not called from here.
void ComfortAddBallView::SetupSelector() {
    if (CycleControlComponent* cycle = _cycleControl.Get()) {
        cycle->Setup([this](int level) { OnCycleControl(level); }, NumChoices(), _mergeLevel);
    }
}

// Picture and button get the new level as an argument; _mergeLevel is stored for the later
// refreshes by Update and the events.
void ComfortAddBallView::OnCycleControl(int mergeLevel) {
    UpdateImage(mergeLevel, false);
    UpdateButton(mergeLevel);
    _mergeLevel = mergeLevel;
}

void ComfortAddBallView::UpdateButton(int mergeLevel) {
    // Any direct call also settles a pending money change, so Update does not compute the same
    // button again.
    _buttonDirty = false;
    const ButtonLook look = ButtonLookOf(mergeLevel);
    if (Platform::Ui::Label* text = _priceText.Get()) {
        text->SetText(look.Label);
    }
    if (LongPressButton* button = _addBallButton.Get()) {
        button->SetInteractable(look.Interactable);
    }
    _isInitialized = true;
}

// Rebuilds the picture when the spark theme or the level differs from what is shown; force
// rebuilds it regardless.
void ComfortAddBallView::UpdateImage(int mergeLevel, bool force) {
    const std::string theme = ActiveSparkThemeId();
    if (!force && theme == _currentSparkThemeId && mergeLevel == _shownLevel) {
        return;
    }
    Platform::GameObject* parent = _imageParent.Get();
    if (parent == nullptr) {
        return;
    }
    // Create leaves the parent empty and each rebuild adds one child, so the front child is the
    // previous picture.
    if (!parent->Children().empty()) {
        parent->Children().front()->Destroy();
    }
    // The parent made by Create is 80 by 80, which gives a spark of 52.8 by 52.8.
    const Platform::Vec2 side = Platform::Ui::RectTransform::Of(*parent).sizeDelta * PictureScale;
    Platform::GameObject& spark = UiBuild::Rect(*parent, "Spark", side).GetGameObject();
    Platform::Ui::Image& image = UiBuild::AddImage(spark, Balls::BallView::SparkColor(mergeLevel));
    // In the active spark style, as the sparks tab shows it.
    image.sprite = Sprites::Get(Balls::BallView::SparkSpriteName(mergeLevel));
    image.raycastTarget = false;
    // Recorded only once the new picture exists. The early return for a lost parent leaves both
    // values alone, so a later call tries again.
    _currentSparkThemeId = theme;
    _shownLevel = mergeLevel;
}

void ComfortAddBallView::OnMoneyChanged(double /*money*/, bool /*skipAudio*/) {
    _buttonDirty = true;
}

// Selector and button are refreshed for a merge of any level, as a running merge blocks the button
// whatever level is chosen. The animation needs the chosen level: with level 2 chosen, a merge
// into 2 plays it and one into 3 does not.
void ComfortAddBallView::OnMergingBallStatus(int level, bool isMerging) {
    SetupSelector();
    UpdateButton(_mergeLevel);
    if (isMerging && level == _mergeLevel) {
        PlayMergeAnimation();
    }
}

void ComfortAddBallView::OnActiveSparkThemeChanged() {
    UpdateImage(_mergeLevel, false);
}

void ComfortAddBallView::OnGameStateSwitched() {
    ResetToFirstLevel();
}

void ComfortAddBallView::OnAscended(int /*levelBefore*/) {
    ResetToFirstLevel();
}

// The order matters: the state's highest level is reset first because NumChoices reads it, and
// _mergeLevel is cleared before the selector and the button are set up from it.
void ComfortAddBallView::ResetToFirstLevel() {
    if (const auto& state = Game::GameState::Instance) {
        state->ResetHighestBallMergeLevel();
    }
    _mergeLevel = 0;
    // Called directly for its refresh of selector and button; false keeps the animation from
    // playing.
    OnMergingBallStatus(0, false);
    UpdateImage(0, true);
}

void ComfortAddBallView::OnAddBallButton() {
    Game::FieldController* field = Game::FieldController::Instance;
    const auto& state = Game::GameState::Instance;
    // A held button keeps repeating, so a repeat can arrive while a merge is running and must then
    // do nothing.
    if (field == nullptr || state == nullptr || field->IsMerging()) {
        return;
    }
    const Game::BallModel& model = Game::BallModel::Get(std::clamp(_mergeLevel, 0, Game::BallModel::NumberOfBalls - 1));
    // Merging comes before buying. If no merge is possible, a spark is bought while the level has
    // room: with BallsPerMerge at 10, a count of 9 buys and a count of 10 does nothing.
    if (model.IsMergable()) {
        field->Merge(model.Level);
    } else if (state->GetBallCountWithMergeLevel(model.Level) < BallsPerMerge()) {
        field->BuyBall(model);
    }
    UpdateButton(_mergeLevel);
}

// Fills the bar from 0 to 1 and its opacity from 0.2 to 1 over the length of the merge; the bar
// moves linearly, so it stands at 0.5 halfway through.
void ComfortAddBallView::PlayMergeAnimation() {
    const Platform::Ref<Platform::Ui::Slider> slider = _mergeBallsSlider;
    const Platform::Ref<Platform::Ui::Image> fill = _fillSlider;
    if (!slider || !fill) {
        return;
    }
    // A tween left from an earlier merge would write to the same bar and colour as the new one.
    _fillTween.Kill();
    _barTween.Kill();
    const float duration = Game::Ball::MERGE_TOTAL_DURATION();
    // Colour and bar go back to their start values before the tweens are made, since the tweens
    // read their current values through the getters.
    fill->color = MergeFillStart;
    slider->SetValue(0.0f);
    _fillTween = Platform::Tweens::To<float>([fill] { return fill ? fill->color.a : 1.0f; },
                                             [fill](float alpha) {
                                                 if (fill) {
                                                     fill->color.a = alpha;
                                                 }
                                             },
                                             1.0f, duration);
    _fillTween.SetTarget(fill.Anchor(), [fill] { return fill.IsAlive(); });
    // The completion callback holds a Ref and not this, so it can tell whether the view still
    // exists when the merge time is over.
    const Platform::Ref<ComfortAddBallView> self(*this);
    _barTween = Platform::Tweens::To<float>([slider] { return slider ? slider->Value() : 1.0f; },
                                            [slider](float value) {
                                                if (slider) {
                                                    slider->SetValue(value);
                                                }
                                            },
                                            1.0f, duration);
    // On completion the bar empties and the button is recomputed, so it does not keep the look it
    // had during the merge.
    _barTween.SetTarget(slider.Anchor(), [slider] { return slider.IsAlive(); })
        .SetEase(Platform::Ease::Linear)
        .OnComplete([slider, self] {
            if (slider) {
                slider->SetValue(0.0f);
            }
            if (ComfortAddBallView* view = self.Get()) {
                view->UpdateButton(view->_mergeLevel);
            }
        });
}

} // namespace UI::Comfort
