/*
 * Builds the strip at the top of the game screen and keeps its money, premium, level, progress and
 * collect displays up to date. Create lays out the objects and hands them over through
 * SetSceneRefs; Start fills them once, and from then on EventBus events drive the updates. Money
 * changes are only noted by their event and shown in Update, where gains count up through a tween,
 * while the other events write to their labels directly. Static functions work out most texts and
 * the level progress from a given state, apart from the widgets that show them.
 */
#include "UI/TopPanelController.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/Audio/UIAudioClipType.h"
#include "Game/BoostController.h"
#include "Game/BoostEffectType.h"
#include "Game/BoostType.h"
#include "Game/Calculate.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PlayerProgressController.h"
#include "Game/Settings/SettingsController.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "Service/TimeController.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <cmath>

namespace UI {

TopPanelController* TopPanelController::Instance = nullptr;

namespace {

// Null while no game is running. Callers fetch the pointer anew each time and check it, so no
// pointer to a replaced game state is kept.
const Game::GameState* Running() {
    return Game::GameState::Instance.get();
}

} // namespace

// Decides text, tappability and refresh together so that they cannot disagree. The order of the
// checks matters: no auto-collect, then sources shown without a countdown, then the timed boosts.
// The first return reads neither state nor now, which UpdateCollectButton relies on when it has no
// game.
TopPanelController::CollectLook TopPanelController::CollectButtonLook(const Game::GameState& state,
                                                                      const Game::BoostController* boosts,
                                                                      double amount, int64_t now) {
    if (boosts == nullptr || !boosts->AutoCollect) {
        return {Library::Loca::GetWithMoney("Main/Collect", amount, true), true, false};
    }
    // Fetched once, as each of the auto-collect results below starts with this word.
    const std::string collecting = Library::Loca::GetUpper("Main/Collecting");
    const Model::EventGameStates::EventState* eventState = state.IsEvent() ? state.EventState() : nullptr;
    const Model::EventGameStates::EventConfiguration* config =
        eventState != nullptr && Game::Events::EventConfigController::Instance != nullptr
            ? Game::Events::EventConfigController::Instance->Get(eventState->ConfigId)
            : nullptr;
    // An event can bring auto-collect through its configuration or through its randomized effect,
    // and either is enough. A missing configuration rules out only the first; the randomized
    // effect is still checked.
    const bool fromEvent =
        eventState != nullptr &&
        ((config != nullptr && config->HasActiveBoostEffect(Game::BoostEffectType::AutoCollect)) ||
         eventState->ActiveRandomizedBoostEffectType == static_cast<int>(Game::BoostEffectType::AutoCollect));
    // These sources show no countdown, even if a timed auto-collect boost is running as well.
    // Refresh stays on, so the button is worked out again regularly and can follow a change of
    // source.
    if (fromEvent || boosts->IsBoostTypeActive(Game::BoostType::AdsFreeBoosts5d)) {
        return {collecting, false, true};
    }
    // Takes the first match in list order; if both boost types are active, the countdown belongs
    // to whichever comes first.
    const auto timed = std::find_if(state.ActiveBoosts.begin(), state.ActiveBoosts.end(), [](const auto& boost) {
        return boost.Type == Game::BoostType::ItemAutoCollect || boost.Type == Game::BoostType::AutoCollect;
    });
    // Auto-collect from a source without an end (an event's fixed effects) still says so and stays untappable,
    // rather than leaving a stale, tappable collect text.
    if (timed == state.ActiveBoosts.end() || timed->EndsAtTimestamp == Game::ActiveBoost::NeverEnds) {
        return {collecting, false, true};
    }
    // With an end at 1000 and now at 940, 60 seconds are formatted. An end that has passed while
    // the boost is still listed counts as 0 rather than as a negative time.
    const double remaining = std::max<double>(0.0, static_cast<double>(timed->EndsAtTimestamp - now));
    return {collecting + "\n" + Game::Format::Time(static_cast<float>(remaining)), false, true};
}

// The smallcaps tag is left open and so covers the rest of the label's text.
std::string TopPanelController::LevelText(int level) {
    return "<smallcaps>#" + std::to_string(level);
}

std::string TopPanelController::LevelNameText(const Game::GameState& state) {
    if (state.IsEvent() || state.NumAscensions <= 0) {
        return {};
    }
    // The level is below 0 only inside an ascension; chapter I then.
    const int level = std::max(state.CurrentLevel, 0);
    // A chapter spans 100 levels by integer division: levels 0 to 99 give I, level 100 gives II
    // and level 250 gives 250 / 100 + 1 = 3, so III.
    return Library::Loca::GetSmallCaps("Main/Chapter") + " " + Game::Format::RomanNumeral(level / 100 + 1);
}

// The reward is compared with >= because the maximum depends on the current level, so a reward
// above it also counts as full.
std::string TopPanelController::SafeLineText(const Game::Persistence::MetaState& meta) {
    const int reward = Game::Calculate::CurrentSafeReward(meta);
    std::string text = Game::Format::SafePremiumWithIcon(reward);
    if (reward >= Game::Calculate::MaxSafeSizeForCurrentLevel(meta)) {
        // Get returns an optional; without a translation the key itself is shown, so the warning
        // is never blank.
        text += Library::ColorExtensions::Color(
            " <size=80%>" + Library::Loca::Get("Main/SafeFull").value_or(std::string("Main/SafeFull")),
            Library::ColorExtensions::WARNING_RED);
    }
    return text;
}

// Returns the destroyed share, not the remaining one: 25 of 100 hit points left gives 0.75. A
// level without hit points divides 0 by 0, and that NaN is taken as untouched, so the bar shows 0.
float TopPanelController::LevelProgress(const Game::GameState& state) {
    const double total = state.CurrentLevelState.TotalHitpoints;
    float left = static_cast<float>(state.CurrentLevelState.CurrentHitpoints() / total);
    // The NaN test has to come first, since std::clamp returns NaN unchanged.
    left = std::isnan(left) ? 1.0f : std::clamp(left, 0.0f, 1.0f);
    return 1.0f - left;
}

TopPanelController& TopPanelController::Create(Platform::GameObject& parent) {
    Platform::GameObject& strip = UiBuild::Rect(parent, "TopPanel", {1080.0f, 300.0f}, {0.0f, 810.0f}).GetGameObject();
    const Platform::ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
    SceneRefs refs;
    // Makes a label that starts out empty and ignores taps, so that it cannot take them from a
    // button it overlaps. The pointer goes into refs.
    auto label = [&](std::string name, Platform::Vec2 size, Platform::Vec2 at, float fontSize, Platform::ColorF color) {
        Platform::GameObject& object = UiBuild::Rect(strip, std::move(name), size, at).GetGameObject();
        Platform::Ui::Label& text = UiBuild::AddLabel(object, "", fontSize, color);
        text.raycastTarget = false;
        return &text;
    };
    refs.moneyText = label("Money", {620.0f, 130.0f}, {-200.0f, 60.0f}, 64.0f, white);
    refs.premiumText = label("Premium", {260.0f, 80.0f}, {250.0f, 80.0f}, 44.0f, {0.75f, 0.55f, 1.0f, 1.0f});
    refs.safeText = label("SafeLine", {420.0f, 56.0f}, {190.0f, 22.0f}, 32.0f, {0.85f, 0.8f, 1.0f, 1.0f});
    // One line each, smaller for the largest amounts rather than broken or cut.
    for (Platform::Ui::Label* line : {refs.premiumText, refs.safeText}) {
        line->wrap = false;
        line->autoSize = true;
        line->maxSize = line->FontSize();
        line->minSize = 18.0f;
    }
    // The money counter's coin beside it.
    Platform::GameObject& coin = UiBuild::Rect(strip, "MoneyIcon", {76.0f, 76.0f}, {-470.0f, 60.0f}).GetGameObject();
    Platform::Ui::Image& coinImage = UiBuild::AddImage(coin, white);
    coinImage.sprite = Sprites::Get("credits");
    coinImage.raycastTarget = false;
    refs.levelText = label("Level", {260.0f, 70.0f}, {330.0f, -35.0f}, 44.0f, white);
    refs.levelNameText = label("LevelName", {260.0f, 50.0f}, {330.0f, -90.0f}, 30.0f, {0.8f, 0.8f, 0.85f, 1.0f});

    Platform::GameObject& collect =
        UiBuild::Rect(strip, "CollectButton", {440.0f, 110.0f}, {-290.0f, -70.0f}).GetGameObject();
    refs.collectButton = &UiBuild::AddButton(collect, {0.95f, 0.6f, 0.1f, 1.0f});
    Platform::GameObject& collectText = UiBuild::Stretched(collect, "Text").GetGameObject();
    // The button's caption covers its whole face, so it must not be a raycast target, or it could
    // catch the taps meant for the button.
    refs.collectButtonText = &UiBuild::AddLabel(collectText, "", 34.0f, white);
    refs.collectButtonText->raycastTarget = false;

    Platform::GameObject& shop = UiBuild::Rect(strip, "ShopButton", {110.0f, 110.0f}, {465.0f, 80.0f}).GetGameObject();
    refs.shopButton = &UiBuild::AddButton(shop, {0.2f, 0.7f, 0.35f, 1.0f});
    // The face is the image on the button's own object; without one the button just keeps its
    // plain look.
    if (auto* face = shop.GetComponent<Platform::Ui::Image>(); face != nullptr) {
        face->sprite = Sprites::Get("button");
    }
    Platform::GameObject& shopIcon = UiBuild::Rect(shop, "Icon", {80.0f, 80.0f}).GetGameObject();
    Platform::Ui::Image& shopIconImage = UiBuild::AddImage(shopIcon, white);
    shopIconImage.sprite = Sprites::Get("prism");
    shopIconImage.raycastTarget = false;

    Platform::GameObject& progress =
        UiBuild::Rect(strip, "LevelProgress", {1040.0f, 24.0f}, {0.0f, -138.0f}).GetGameObject();
    UiBuild::AddImage(progress, {0.15f, 0.15f, 0.2f, 1.0f}).raycastTarget = false;
    auto& slider = progress.AddComponent<Platform::Ui::Slider>();
    // The slider is used purely as a display; left interactable, the player could drag the level's
    // progress.
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fill = UiBuild::Stretched(progress, "Fill");
    UiBuild::AddImage(fill.GetGameObject(), {0.35f, 0.8f, 1.0f, 1.0f}).raycastTarget = false;
    // UpdateSlider also finds the image to colour through fillRect, so the fill needs both this
    // link and its own image.
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
    slider.SetValue(0.0f);
    refs.levelProgress = &slider;

    auto& panel = strip.AddComponent<TopPanelController>();
    // The component has no widgets until this call, and Start expects them, so it must follow
    // AddComponent directly.
    panel.SetSceneRefs(refs);
    return panel;
}

TopPanelController::~TopPanelController() {
    // Cleared only while it still points to this panel, so destroying an old panel does not take
    // the pointer away from a newer one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Call it once per panel: listeners are added and not replaced, so a second call with the same
// buttons would run each tap twice. Null entries are accepted, as the code that uses these
// references checks them first.
void TopPanelController::SetSceneRefs(const SceneRefs& refs) {
    _moneyText = Platform::Ref<Platform::Ui::Label>(refs.moneyText);
    _premiumText = Platform::Ref<Platform::Ui::Label>(refs.premiumText);
    _safeText = Platform::Ref<Platform::Ui::Label>(refs.safeText);
    _collectButton = Platform::Ref<Platform::Ui::Button>(refs.collectButton);
    _collectButtonText = Platform::Ref<Platform::Ui::Label>(refs.collectButtonText);
    _levelProgress = Platform::Ref<Platform::Ui::Slider>(refs.levelProgress);
    _levelText = Platform::Ref<Platform::Ui::Label>(refs.levelText);
    _levelNameText = Platform::Ref<Platform::Ui::Label>(refs.levelNameText);
    _shopButton = Platform::Ref<Platform::Ui::Button>(refs.shopButton);
    _switchEventsButton = Platform::Ref<Platform::GameObject>(refs.switchEventsButton);
    if (Platform::Ui::Label* money = _moneyText.Get()) {
        // Kept because big gains change the font size while counting; this is the size the label
        // returns to.
        _moneyFontSizeOriginal = money->FontSize();
    }
    if (Platform::Ui::Button* button = _collectButton.Get()) {
        button->onClick.AddListener([this] { OnCollectClicked(); });
    }
    if (Platform::Ui::Button* button = _shopButton.Get()) {
        button->onClick.AddListener([this] { OnShopClicked(); });
    }
}

Platform::Ui::Label* TopPanelController::MoneyText() const {
    return _moneyText.Get();
}
Platform::Ui::Label* TopPanelController::PremiumText() const {
    return _premiumText.Get();
}
Platform::Ui::Label* TopPanelController::SafeText() const {
    return _safeText.Get();
}
Platform::Ui::Button* TopPanelController::CollectButton() const {
    return _collectButton.Get();
}
Platform::Ui::Label* TopPanelController::CollectButtonText() const {
    return _collectButtonText.Get();
}
Platform::Ui::Slider* TopPanelController::LevelProgressSlider() const {
    return _levelProgress.Get();
}
Platform::Ui::Label* TopPanelController::LevelTextLabel() const {
    return _levelText.Get();
}
Platform::Ui::Label* TopPanelController::LevelNameTextLabel() const {
    return _levelNameText.Get();
}
Platform::Ui::Button* TopPanelController::ShopButton() const {
    return _shopButton.Get();
}

bool TopPanelController::IsCountingUp() const {
    return _moneyTween.IsActive();
}

void TopPanelController::OnEnable() {
    EventBus::OnLevelStarted.Add(this, &TopPanelController::OnLevelStarted);
    // This event and the next pass a state the panel does not need, so small lambdas drop it; the
    // update methods read the current instances themselves.
    EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { UpdateSlider(); });
    EventBus::OnMetaStateChanged.Add(this, [this](Game::Persistence::MetaState&) { UpdatePremium(); });
    EventBus::OnMoneyChanged.Add(this, &TopPanelController::OnMoneyChanged);
    EventBus::OnUncollectedMoneyChanged.Add(this, &TopPanelController::OnUncollectedMoneyChanged);
    EventBus::OnBoostsChanged.Add(this, &TopPanelController::OnBoostsChanged);
    EventBus::OnLanguageChanged.Add(this, &TopPanelController::OnLanguageChanged);
    // Shares the language handler because both changes alter how amounts are written, though not
    // the amounts themselves.
    EventBus::OnNumberFormatChanged.Add(this, &TopPanelController::OnLanguageChanged);
    EventBus::OnPlayerActionsChanged.Add(this, &TopPanelController::OnPlayerActionsChanged);
}

void TopPanelController::OnDisable() {
    EventBus::OnLevelStarted.Remove(this, &TopPanelController::OnLevelStarted);
    // A lambda cannot be named again for removal, so these two are removed by owner alone.
    EventBus::OnGameStateChanged.Remove(this);
    EventBus::OnMetaStateChanged.Remove(this);
    EventBus::OnMoneyChanged.Remove(this, &TopPanelController::OnMoneyChanged);
    EventBus::OnUncollectedMoneyChanged.Remove(this, &TopPanelController::OnUncollectedMoneyChanged);
    EventBus::OnBoostsChanged.Remove(this, &TopPanelController::OnBoostsChanged);
    EventBus::OnLanguageChanged.Remove(this, &TopPanelController::OnLanguageChanged);
    EventBus::OnNumberFormatChanged.Remove(this, &TopPanelController::OnLanguageChanged);
    EventBus::OnPlayerActionsChanged.Remove(this, &TopPanelController::OnPlayerActionsChanged);
    // A change noted but not yet shown is dropped, so an old one is not played on re-enabling. The
    // audio flag goes back to true, the neutral start for the && in OnMoneyChanged.
    _moneyDirty = false;
    _moneyDirtySkipAudio = true;
}

void TopPanelController::OnDestroy() {
    StopCountUp();
    if (_safeTotalPrismsTween.IsActive()) {
        _safeTotalPrismsTween.Kill();
    }
    if (Instance == this) {
        Instance = nullptr;
    }
}

void TopPanelController::Start() {
    UpdateSlider();
    const Game::GameState* state = Running();
    UpdateCollectButton(state != nullptr ? state->UncollectedMoney : 0.0);
    // Forced and silent, because the first amount is not a gain: the label shows it at once
    // without counting up.
    UpdateMoney(true, true);
    UpdatePremium();
    UpdateLevelText();
    if (Platform::Ui::Label* safe = _safeText.Get()) {
        // The safe line stays empty until the first player actions event fills it.
        safe->SetText("");
    }
    _isAnimateCredits = Game::Settings::SettingsController::IsOn("opt.animateCredits");
}

void TopPanelController::OnPlayerActionsChanged() {
    const Game::GameState* state = Running();
    const Game::Persistence::MetaState* meta = Game::Persistence::MetaState::Instance.get();
    Platform::Ui::Label* safe = _safeText.Get();
    // The safe is only for players who know it: after a first restart, or in an event.
    if (state == nullptr || meta == nullptr || safe == nullptr || (!state->IsEvent() && state->NumAscensions < 1)) {
        return;
    }
    // The old fade has to go before the alpha is set back, or it would go on dimming the new text.
    // Repeated events therefore restart the full showing time.
    if (_safeTotalPrismsTween.IsActive()) {
        _safeTotalPrismsTween.Kill();
    }
    safe->color.a = 1.0f;
    safe->SetText(SafeLineText(*meta));
    // The tween's lambdas capture this weak reference instead of the panel or a raw pointer, so a
    // label destroyed during the delay or the fade is noticed and not written to.
    const Platform::Ref<Platform::Ui::Label> safeRef = _safeText;
    _safeTotalPrismsTween = Platform::Tweens::To<float>([safeRef] { return safeRef ? safeRef->color.a : 0.0f; },
                                                        [safeRef](float alpha) {
                                                            if (safeRef) {
                                                                safeRef->color.a = alpha;
                                                            }
                                                        },
                                                        0.0f, SafeLineFadeSeconds)
                                .SetDelay(SafeLineShowSeconds)
                                .SetTarget(safeRef.Anchor(), [safeRef] { return safeRef.IsAlive(); });
}

// Several money changes between two frames lead to one UpdateMoney, so there is one sound and one
// count-up for them together.
void TopPanelController::Update() {
    if (_moneyDirty) {
        // The flags are copied and reset before the call, so a change reported during UpdateMoney
        // is kept for the next frame instead of being wiped afterwards.
        const bool skipAudio = _moneyDirtySkipAudio;
        _moneyDirty = false;
        _moneyDirtySkipAudio = true;
        UpdateMoney(false, skipAudio);
    }
    if (_isAutoCollectRefreshing) {
        // Counts down by frame time, so a countdown in the button's text moves on even when no
        // money or boost event arrives.
        _autoCollectRefreshIn -= Platform::Time::DeltaTime();
        if (_autoCollectRefreshIn <= 0.0f) {
            _autoCollectRefreshIn = AutoCollectRefreshSeconds;
            const Game::GameState* state = Running();
            UpdateCollectButton(state != nullptr ? state->UncollectedMoney : 0.0);
        }
    }
}

void TopPanelController::OnMoneyChanged(double /*money*/, bool skipAudio) {
    _moneyDirty = true;
    // One change that wants sound is enough: true && false gives false, and later silent changes
    // leave it at false until Update resets it. The amount is ignored, as UpdateMoney reads the
    // current one.
    _moneyDirtySkipAudio = _moneyDirtySkipAudio && skipAudio;
}

void TopPanelController::OnUncollectedMoneyChanged(double amount, bool /*skipAudio*/) {
    UpdateCollectButton(amount);
}

// Also called on language changes, so it takes the uncollected amount from the state instead of
// expecting it from an event.
void TopPanelController::OnBoostsChanged() {
    const Game::GameState* state = Running();
    UpdateCollectButton(state != nullptr ? state->UncollectedMoney : 0.0);
}

void TopPanelController::OnLanguageChanged() {
    UpdateMoney(true, true);
    OnBoostsChanged();
    UpdateLevelText();
}

void TopPanelController::OnLevelStarted() {
    UpdateLevelText();
    UpdateSlider();
    UpdatePremium();
}

void TopPanelController::OnCollectClicked() {
    if (Game::GameState::Instance != nullptr) {
        Game::GameState::Instance->Collect(false);
    }
}

void TopPanelController::OnShopClicked() {
    if (UIController::Instance != nullptr) {
        UIController::Instance->ShowIapShop();
    }
}

// The limit is the offline damage per second divided by the cube of the progress indicator, times
// 5000. At 10 damage per second and an indicator of 2 it is 10 / 8 * 5000 = 6250, and a gain must
// be larger than that.
bool TopPanelController::IsBigGain(double gain) const {
    if (!_isAnimateCredits) {
        return false;
    }
    const double indicator = Game::PlayerProgressController::Instance().CalculateProgressIndicator();
    // Rules out a division by 0, and being negated it also turns NaN away.
    if (!(indicator > 0.0)) {
        return false;
    }
    return gain > Game::Calculate::OfflineDamagePerSecond() / (indicator * indicator * indicator) * 5000.0;
}

// Leaves _lastMoney at the value last written by the tween, and assigns an empty tween so that
// IsCountingUp is false right away.
void TopPanelController::StopCountUp() {
    if (_moneyTween.IsActive()) {
        _moneyTween.Kill();
    }
    _moneyTween = Platform::Tween();
}

void TopPanelController::ShowMoney(double money) {
    Platform::Ui::Label* text = _moneyText.Get();
    if (text == nullptr) {
        return;
    }
    const Platform::GameObject* switchEvents = _switchEventsButton.Get();
    text->SetText(Game::Format::LongMoney(money, switchEvents != nullptr && switchEvents->ActiveInHierarchy()));
}

// A gain over the amount last aimed at is counted up, even with force. Otherwise the first
// display, force or an amount below the shown one is written at once, and an unchanged amount does
// nothing. _lastMoney is the shown value and _targetMoney the one being counted to.
void TopPanelController::UpdateMoney(bool force, bool skipAudio) {
    const Game::GameState* state = Running();
    if (state == nullptr) {
        return;
    }
    const double money = state->Money;
    Platform::Ui::Label* text = _moneyText.Get();
    // The maximum double marks that nothing has been shown yet; without this test the first amount
    // could be counted up from that marker.
    const bool nothingShown = _lastMoney == std::numeric_limits<double>::max();
    // Compared with the target and not with the shown value, so a repeated report of the same
    // amount does not restart a running count.
    if (!nothingShown && _targetMoney < money) {
        StopCountUp();
        // A new gain during a count goes on from what is on screen: with 150 shown on the way to
        // 200 and money now 300, it counts from 150 to 300, and 150 is the gain that IsBigGain
        // judges.
        const double from = _lastMoney;
        const bool big = IsBigGain(money - from);
        if (!skipAudio && Game::Audio::AudioController::Instance != nullptr) {
            Game::Audio::AudioController::Instance->PlayUiSfx(big ? Game::Audio::UIAudioClipType::CollectBig
                                                                  : Game::Audio::UIAudioClipType::Collect);
        }
        // The shown value travels as a fraction so that a double beyond float range counts up too.
        auto fraction = std::make_shared<float>(0.0f);
        _moneyTween = Platform::Tweens::To<float>(
            [fraction] { return *fraction; },
            [this, fraction, from, money, big](float f) {
                *fraction = f;
                // From 100 to 300 a fraction of 0.25 shows 150. The last step takes money itself,
                // so the float fraction cannot leave a rounding error in the final amount.
                const double shown = f >= 1.0f ? money : from + (money - from) * f;
                if (Platform::Ui::Label* label = _moneyText.Get()) {
                    // A big gain draws a new size on each step, 0.85 to 1.1 times the original,
                    // which makes the number flicker in size while it counts.
                    label->SetFontSize(big ? Platform::SharedRandom::Range(0.85f, 1.1f) * _moneyFontSizeOriginal
                                           : _moneyFontSizeOriginal);
                }
                _lastMoney = shown;
                ShowMoney(shown);
            },
            1.0f, big ? BigCountUpSeconds : CountUpSeconds);
        _moneyTween.SetEase(Platform::Ease::Linear);
        // Both callbacks capture this, so the tween is given the panel as its weakly held target.
        // The completion step is needed because the last random size would otherwise remain.
        _moneyTween.SetTarget(weak_from_this()).OnComplete([this] {
            if (Platform::Ui::Label* label = _moneyText.Get()) {
                label->SetFontSize(_moneyFontSizeOriginal);
            }
        });
    } else if (nothingShown || force || money < _lastMoney) {
        StopCountUp();
        ShowMoney(money);
        // A stopped count may have left the label at a random size, and its completion step is not
        // there to restore it.
        if (text != nullptr) {
            text->SetFontSize(_moneyFontSizeOriginal);
        }
    } else {
        return;
    }
    // Set for both branches. During a count-up the tween overwrites _lastMoney with the value
    // shown at each step, while _targetMoney keeps the full amount.
    _lastMoney = money;
    _targetMoney = money;
}

void TopPanelController::UpdateCollectButton(double amount) {
    const Game::GameState* state = Running();
    const Game::BoostController* boosts = Game::BoostController::Instance;
    if (state == nullptr) {
        // Without a game the boosts are ignored, so CollectButtonLook takes its first return and
        // never looks into the empty state passed in place of a real one.
        boosts = nullptr;
    }
    const Game::GameState empty;
    // The clock is asked only when auto-collect is on; otherwise CollectButtonLook returns before
    // it uses now, and the 0 has no effect.
    const int64_t now =
        boosts != nullptr && boosts->AutoCollect ? Service::TimeController::Instance().GetTimestamp() : 0;
    const CollectLook look = CollectButtonLook(state != nullptr ? *state : empty, boosts, amount, now);
    if (Platform::Ui::Label* text = _collectButtonText.Get()) {
        text->SetText(look.text);
    }
    if (Platform::Ui::Button* button = _collectButton.Get()) {
        button->SetInteractable(look.interactable);
    }
    // The interval is set only when refreshing begins. Uncollected money can change often, and
    // restarting the countdown each time would keep pushing the next refresh back.
    if (look.refresh && !_isAutoCollectRefreshing) {
        _isAutoCollectRefreshing = true;
        _autoCollectRefreshIn = AutoCollectRefreshSeconds;
    } else if (!look.refresh) {
        _isAutoCollectRefreshing = false;
    }
}

void TopPanelController::UpdateLevelText() {
    const Game::GameState* state = Running();
    if (state == nullptr) {
        return;
    }
    if (Platform::Ui::Label* text = _levelText.Get()) {
        text->SetText(LevelText(state->CurrentLevel));
    }
    // Outside ascensions and in events the text is empty, which clears a chapter left from an
    // earlier state.
    if (Platform::Ui::Label* text = _levelNameText.Get()) {
        text->SetText(LevelNameText(*state));
    }
}

void TopPanelController::UpdateSlider() {
    const Game::GameState* state = Running();
    Platform::Ui::Slider* slider = _levelProgress.Get();
    if (state != nullptr && slider != nullptr) {
        const float destroyed = LevelProgress(*state);
        slider->SetValue(destroyed);
        // The bar wears the level theme's main gradient at the share of hit points left.
        const Game::Collectibles::Gradient* main = Game::Collectibles::LevelThemeController::Current().MainGradient();
        Platform::Ui::RectTransform* fill = slider->fillRect.Get();
        Platform::Ui::Image* image =
            fill != nullptr ? fill->GetGameObject().GetComponent<Platform::Ui::Image>() : nullptr;
        if (main != nullptr && image != nullptr) {
            // Evaluated at the remaining share: with 0.75 destroyed the gradient is read at 0.25.
            // Without a gradient or an image the bar keeps its colour and still moves.
            image->color = main->Evaluate(1.0f - destroyed);
        }
    }
}

void TopPanelController::UpdatePremium() {
    const Game::Persistence::MetaState* meta = Game::Persistence::MetaState::Instance.get();
    // Meta state events can come for many reasons, so the label is written again only when the
    // premium amount differs from the one last shown.
    if (meta == nullptr || meta->Premium == _premiumBefore) {
        return;
    }
    _premiumBefore = meta->Premium;
    if (Platform::Ui::Label* text = _premiumText.Get()) {
        text->SetText(Game::Format::PremiumWithIcon(meta->Premium));
    }
}

} // namespace UI
