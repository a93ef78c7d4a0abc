/*
 * Builds the full-screen welcome-back view and runs it from opening to closing. Create makes the
 * whole tree once and leaves it switched off; Show fills it, books the gains at once, starts the
 * money count-up and fades the blocks in one after another. Either collect button calls Hide,
 * while the ad button's callbacks lead to StartDoubling, which doubles the held gains and closes
 * the view when its animation ends. The held gains double as the sign that the screen is open:
 * Show merges into them when they are set, and late video callbacks do nothing to the money once
 * Hide has cleared them. The list of canvas groups is kept in fade order, so a new block must be
 * added at the right place.
 */
#include "UI/OfflineProgress/OfflineProgressView.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Money.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/GridLayoutGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "Service/InAppPurchases/IapController.h"
#include "Texts.h"
#include "UI/AdButton.h"
#include "UI/Events/EventParticleColors.h"
#include "UI/OfflineProgress/OfflineProgressContent.h"
#include "UI/OfflineProgress/OfflineProgressExpiredBoostView.h"
#include "UI/OfflineProgress/OfflineProgressLongTimeAwayOverlay.h"
#include "UI/ScreenLayer.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::OfflineProgress {

namespace {

// The area shared by all boost rows. BuildBoostRows divides it up and shrinks the rows when they
// would not fit at their full height.
constexpr float RowsWidth = 900.0f;
constexpr float RowsHeight = 325.0f;
constexpr float RowSpacing = 8.0f;
// More boosts than this go in two columns.
constexpr std::size_t RowsInOneColumn = 3;
// A rich-text tag that SetMoneyText puts before the number, so the currency icon is part of the
// label's text.
constexpr std::string_view CreditsSprite = "<sprite name=credits>";

// Gives a block its own alpha, so that Show can blank it and FadeIn can bring it in separately
// from the others.
Platform::Ui::CanvasGroup& Block(Platform::GameObject& object) {
    return object.AddComponent<Platform::Ui::CanvasGroup>();
}

Platform::Ui::Label& Caption(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                             float fontSize, Platform::ColorF color) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    return UiBuild::AddLabel(object, "", fontSize, color);
}

// Returns the button and hands its text label back through the reference parameter. The label is
// empty until Show writes to it.
Platform::Ui::Button& MakeCollectButton(Platform::GameObject& parent, std::string name, Platform::Vec2 at,
                                        Platform::Ref<Platform::Ui::Label>& label) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), {420.0f, 150.0f}, at).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, {0.95f, 0.72f, 0.2f, 1.0f});
    Platform::GameObject& text = UiBuild::Stretched(object, "Text").GetGameObject();
    label = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(text, "", 54.0f, {0.12f, 0.08f, 0.02f, 1.0f}));
    return button;
}

void SetShown(const Platform::Ref<Platform::Ui::Label>& label, bool shown) {
    if (label) {
        label->GetGameObject().SetActive(shown);
    }
}

} // namespace

OfflineProgressView& OfflineProgressView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "OfflineProgress").GetGameObject();
    // Switched off before the view component is added, so OnEnable, with its sound and its
    // listeners, waits until Show turns the object on.
    object.SetActive(false);
    // The backdrop takes every press: the screen closes only by its buttons.
    UiBuild::AddImage(object, {0.05f, 0.04f, 0.12f, 0.96f});
    auto& view = object.AddComponent<OfflineProgressView>();
    // Loaded once per view; Show looks up the particle colours of the current event or of the
    // default in this list.
    view._visualModels = Game::Events::EventStateVisualModel::LoadAll();
    const Platform::ColorF normal = UIController::TextNormalColor();
    const Platform::ColorF highlight = UIController::TextHighlightColor();

    Platform::GameObject& header = UiBuild::Stretched(object, "Header").GetGameObject();
    // The order in which blocks are added to _canvasGroups is the order in which they fade in:
    // header, money, subtitle, gifts, boosts, then the buttons.
    view._canvasGroups.emplace_back(Block(header));
    Platform::GameObject& particles =
        UiBuild::Rect(header, "Particles", {10.0f, 10.0f}, {0.0f, 740.0f}).GetGameObject();
    auto& particleSystem = particles.AddComponent<Platform::Ui::UiParticleSystem>();
    particleSystem.rate = 12.0f;
    particleSystem.lifetime = 2.5f;
    particleSystem.minSpeed = 40.0f;
    particleSystem.maxSpeed = 120.0f;
    particleSystem.startSize = 18.0f;
    particleSystem.endSize = 2.0f;
    // Each particle keeps its colour and loses its opacity over its life. The start colour is set
    // separately by Show.
    particleSystem.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    particleSystem.Play();
    view._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(particleSystem);
    view._welcomeMessage = Platform::Ref<Platform::Ui::Label>(
        Caption(header, "WelcomeMessage", {1000.0f, 200.0f}, {0.0f, 740.0f}, 72.0f, normal));

    Platform::GameObject& money = UiBuild::Stretched(object, "Money").GetGameObject();
    view._canvasGroups.emplace_back(Block(money));
    view._moneyTitle =
        Platform::Ref<Platform::Ui::Label>(Caption(money, "Title", {900.0f, 80.0f}, {0.0f, 570.0f}, 48.0f, highlight));
    view._money =
        Platform::Ref<Platform::Ui::Label>(Caption(money, "Amount", {1000.0f, 140.0f}, {0.0f, 470.0f}, 104.0f, normal));

    Platform::GameObject& subtitle = UiBuild::Stretched(object, "Subtitle").GetGameObject();
    view._canvasGroups.emplace_back(Block(subtitle));
    view._subtitle =
        Platform::Ref<Platform::Ui::Label>(Caption(subtitle, "Text", {960.0f, 280.0f}, {0.0f, 250.0f}, 40.0f, normal));

    Platform::Ui::Label& gifts = Caption(object, "GiftRewards", {960.0f, 70.0f}, {0.0f, 90.0f}, 42.0f, highlight);
    // The group is on the label's own object, so when SetShown hides an empty gift line, FadeIn
    // skips the block as well.
    view._canvasGroups.emplace_back(Block(gifts.GetGameObject()));
    view._giftRewardsText = Platform::Ref<Platform::Ui::Label>(gifts);

    view._longTimeAwayOverlay =
        Platform::Ref<OfflineProgressLongTimeAwayOverlay>(OfflineProgressLongTimeAwayOverlay::Create(object));
    // The overlay is not put into _canvasGroups, so the loops in Show and FadeIn never touch it.
    // Show only calls its Initialize, which decides whether it appears.
    view._longTimeAwayOverlay->GetGameObject().SetActive(false);

    Platform::GameObject& boosts = UiBuild::Stretched(object, "Boosts").GetGameObject();
    view._canvasGroups.emplace_back(Block(boosts));
    view._boostsBlock = Platform::Ref<Platform::GameObject>(boosts);
    view._boostTitle = Platform::Ref<Platform::Ui::Label>(
        Caption(boosts, "Title", {900.0f, 70.0f}, {0.0f, -210.0f}, 46.0f, highlight));
    // Between the title and the ads-free bundle's text, in one column or two.
    Platform::GameObject& rows =
        UiBuild::Rect(boosts, "Rows", {RowsWidth, RowsHeight}, {0.0f, -250.0f - RowsHeight / 2}).GetGameObject();
    auto& grid = rows.AddComponent<Platform::Ui::GridLayoutGroup>();
    grid.spacing = {RowSpacing, RowSpacing};
    grid.constraint = Platform::Ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Only a starting value: BuildBoostRows sets the column count and the cell size for each list
    // it builds.
    grid.constraintCount = 1;
    grid.childAlignment = Platform::Ui::ChildAlignment::UpperCenter;
    view._expiredBoostViewsParent = Platform::Ref<Platform::GameObject>(rows);

    Platform::GameObject& buttons = UiBuild::Stretched(object, "Buttons").GetGameObject();
    // This group is kept in a field as well as in the list, because Show has to switch the whole
    // block on or off. The same goes for the ads-free block below, and Show leaves exactly one of
    // the two on.
    view._defaultButtonsCanvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(Block(buttons));
    view._canvasGroups.push_back(view._defaultButtonsCanvasGroup);
    view._collectButton = Platform::Ref<Platform::Ui::Button>(
        MakeCollectButton(buttons, "CollectButton", {-240.0f, -790.0f}, view._collectButtonText));
    Platform::GameObject& doubleParent =
        UiBuild::Rect(buttons, "DoubleButton", {420.0f, 150.0f}, {240.0f, -790.0f}).GetGameObject();
    AdButton& adButton = AdButton::Create(doubleParent, {420.0f, 150.0f});
    view._adButton = Platform::Ref<AdButton>(adButton);
    // The caption stands just above the button: the button reaches 75 up from its centre, and the
    // caption covers 80 to 140.
    view._adButtonText = Platform::Ref<Platform::Ui::Label>(
        Caption(doubleParent, "Caption", {420.0f, 60.0f}, {0.0f, 110.0f}, 38.0f, highlight));

    Platform::GameObject& adsFree = UiBuild::Stretched(object, "AdsFreeBundle").GetGameObject();
    view._adsFreeBundleActiveCanvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(Block(adsFree));
    view._canvasGroups.push_back(view._adsFreeBundleActiveCanvasGroup);
    view._adsFreeBundleActiveText =
        Platform::Ref<Platform::Ui::Label>(Caption(adsFree, "Text", {960.0f, 130.0f}, {0.0f, -650.0f}, 34.0f, normal));
    view._collectWithAdsFreeBundleButton = Platform::Ref<Platform::Ui::Button>(
        MakeCollectButton(adsFree, "CollectButton", {0.0f, -800.0f}, view._collectWithAdsFreeBundleButtonText));

    // The ad button keeps these callbacks, and a video can end after the view is gone. They
    // therefore hold a ref and test it on each call instead of capturing the view itself.
    const Platform::Ref<OfflineProgressView> self(view);
    adButton.Initialize(
        std::string(Game::BoostModel::RewardedVideoPlacement),
        Library::Loca::Get("OfflineProgress/ButtonTimesTwo").value_or(""), [] { return true; }, [] {},
        [self] {
            if (self) {
                self->OnDoubleGainsSuccess();
            }
        },
        [self](const std::string& reason) {
            if (self) {
                self->OnDoubleGainsFailure(reason);
            }
        },
        [self] {
            if (self) {
                self->OnDoubleGainsAllDone();
            }
        });
    return view;
}

// Runs each time Show switches the object on. The listeners are added here and removed in
// OnDisable, so they last for one showing; without the removal a reopened screen would react
// several times to one press.
void OfflineProgressView::OnEnable() {
    // A player who muted the effects hears no overlay sound, not even at the mixer's floor.
    if (Game::Audio::AudioController::Instance != nullptr &&
        Game::Audio::AudioSettingsController::Instance().Settings().SfxVolume > 0.0f) {
        Game::Audio::AudioController::Instance->PlayUiSfx(Game::Audio::UIAudioClipType::OpenOverlay);
    }
    const Platform::Ref<OfflineProgressView> self(this);
    if (Platform::Ui::Button* collect = _collectButton.Get()) {
        _collectListener = collect->onClick.AddListener([self] {
            if (self) {
                self->Hide();
            }
        });
    }
    if (Platform::Ui::Button* collect = _collectWithAdsFreeBundleButton.Get()) {
        _adsFreeCollectListener = collect->onClick.AddListener([self] {
            if (self) {
                self->Hide();
            }
        });
    }
}

// Runs when Hide switches the object off. It needs the handles that OnEnable stored, and the
// buttons may already be gone when the view is torn down.
void OfflineProgressView::OnDisable() {
    if (Platform::Ui::Button* collect = _collectButton.Get()) {
        collect->onClick.RemoveListener(_collectListener);
    }
    if (Platform::Ui::Button* collect = _collectWithAdsFreeBundleButton.Get()) {
        collect->onClick.RemoveListener(_adsFreeCollectListener);
    }
}

Platform::Ui::CanvasGroup* OfflineProgressView::DefaultButtons() const {
    return _defaultButtonsCanvasGroup.Get();
}

Platform::Ui::CanvasGroup* OfflineProgressView::AdsFreeBundleButtons() const {
    return _adsFreeBundleActiveCanvasGroup.Get();
}

OfflineProgressLongTimeAwayOverlay* OfflineProgressView::LongTimeAwayOverlay() const {
    return _longTimeAwayOverlay.Get();
}

// Leaves out rows whose objects no longer exist, so the result can be shorter than the stored list
// but holds no null pointers.
std::vector<OfflineProgressExpiredBoostView*> OfflineProgressView::ExpiredBoostViews() const {
    std::vector<OfflineProgressExpiredBoostView*> rows;
    for (const auto& row : _expiredBoostViews) {
        if (OfflineProgressExpiredBoostView* alive = row.Get()) {
            rows.push_back(alive);
        }
    }
    return rows;
}

// ---- Showing ----

void OfflineProgressView::Show(std::shared_ptr<Game::OfflineGains> gains) {
    // Without gains nothing is shown or booked, and a screen that is already open stays as it is.
    if (gains == nullptr) {
        return;
    }
    if (_gains != nullptr) {
        // Already on screen: the texts stay, the new gains are booked into their own state (gift rewards included)
        // and join the held sum that a video doubles.
        _gains->AddFrom(*gains);
        Book(gains);
        // A present that comes with later gains is applied without being displayed, since the
        // overlay is set up only when the screen opens.
        if (const std::shared_ptr<Game::Reward> present = OfflineProgressLongTimeAwayOverlay::PresentFor(*gains)) {
            present->Apply();
        }
        return;
    }
    // From here on the screen counts as open. The view shares this object with the caller, so the
    // ads-free doubling of _gains->Money further down is also seen through gains when it is
    // booked.
    _gains = gains;
    // The flags describe one video run. A leftover from an earlier showing could otherwise start a
    // doubling without a new reward.
    _adError = false;
    _adSucceeded = false;
    _waitingForAdSuccess = false;
    _isDoubling = false;

    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    const Model::EventGameStates::EventConfiguration* configuration = nullptr;
    // The home game keeps the default id. In an event the id is replaced even when no
    // configuration is found for it; the model lookup may then yield nothing and the particles
    // keep their colour.
    std::string visualModelId(Game::Events::EventStateVisualModel::DefaultId);
    if (state != nullptr && state->IsEvent()) {
        if (const Model::EventGameStates::EventState* eventState = state->EventState()) {
            visualModelId = eventState->ConfigId;
            if (Game::Events::EventConfigController::Instance != nullptr) {
                configuration = Game::Events::EventConfigController::Instance->Get(eventState->ConfigId);
            }
        }
    }
    const std::string welcome = Library::Loca::GetSmallCaps(Texts::GetRandomWelcomeBackScriptTerm());
    if (Platform::Ui::Label* label = _welcomeMessage.Get()) {
        if (state != nullptr && state->IsEvent()) {
            // An event without a configuration still passes a name, an empty one, while null is
            // passed only outside events.
            const std::string name = configuration != nullptr ? configuration->DisplayName() : std::string();
            label->SetText(OfflineProgressContent::WelcomeMessage(welcome, &name));
        } else {
            label->SetText(OfflineProgressContent::WelcomeMessage(welcome, nullptr));
        }
    }
    if (const auto* model = Game::Events::EventStateVisualModel::Find(_visualModels, visualModelId);
        model != nullptr && _particleSystem) {
        _particleSystem->startColor = UI::Events::ParticleGradientOf(model->EventIconParticleGradient);
    }

    // Read before the content is built, because the remaining time goes into From, which sets
    // IsAdsFree and so decides which button block is shown.
    const int64_t adsFreeSeconds =
        Game::BoostController::Current().GetRemainingSecondsForBoost(Game::BoostType::AdsFreeBoosts5d);
    const OfflineProgressContent content = OfflineProgressContent::From(*gains, configuration, adsFreeSeconds);
    if (Platform::Ui::Label* subtitle = _subtitle.Get()) {
        subtitle->SetText(content.Subtitle);
    }
    if (Platform::Ui::Label* giftText = _giftRewardsText.Get()) {
        giftText->SetText(content.GiftRewardsText);
    }
    SetShown(_giftRewardsText, !content.GiftRewardsText.empty());

    SetShown(_boostTitle, content.ShowBoosts);
    if (_boostTitle) {
        _boostTitle->SetText(Library::Loca::GetSmallCaps("OfflineProgress/BoostsTitle"));
    }
    if (Platform::GameObject* rows = _expiredBoostViewsParent.Get()) {
        rows->SetActive(content.ShowBoosts);
    }
    if (Platform::GameObject* block = _boostsBlock.Get()) {
        block->SetActive(content.ShowBoosts);
    }
    // Called even when the boosts are hidden, so rows from an earlier showing are removed in any
    // case.
    BuildBoostRows(content.BoostRows);

    if (content.IsAdsFree) {
        // The inactive block is skipped by the fade loops too, so the ads-free block takes its
        // place in the sequence without a gap.
        _defaultButtonsCanvasGroup->GetGameObject().SetActive(false);
        if (Platform::Ui::Label* text = _adsFreeBundleActiveText.Get()) {
            text->SetText(content.AdsFreeText);
            text->GetGameObject().SetActive(true);
        }
        if (Platform::Ui::Label* label = _collectWithAdsFreeBundleButtonText.Get()) {
            label->SetText(Library::Loca::GetUpper("Main/ButtonCollect"));
        }
        _collectWithAdsFreeBundleButton->GetGameObject().SetActive(true);
        _adsFreeBundleActiveCanvasGroup->GetGameObject().SetActive(true);
        // Must come before the count-up and before Book, which both use this value: with 1500
        // earned, the label counts to 3000 and 3000 is handed over for booking, unless the clamp
        // lowers it.
        _gains->Money = Game::Money::ClampCredit(_gains->Money * 2.0);
    } else {
        _adsFreeBundleActiveCanvasGroup->GetGameObject().SetActive(false);
        if (Platform::Ui::Label* label = _collectButtonText.Get()) {
            label->SetText(Library::Loca::GetUpper("Main/ButtonCollect"));
        }
        if (Platform::Ui::Label* label = _adButtonText.Get()) {
            label->SetText(Library::Loca::GetUpper("Main/ButtonDouble"));
        }
        // StartDoubling switches these two buttons off one by one, so turning on only their parent
        // block would leave them missing the next time the screen opens.
        _adButton->GetGameObject().SetActive(true);
        _collectButton->GetGameObject().SetActive(true);
        _defaultButtonsCanvasGroup->GetGameObject().SetActive(true);
    }

    if (Platform::Ui::Label* title = _moneyTitle.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("OfflineProgress/CreditsTitle"));
    }
    // Clears the amount left by an earlier showing, since the count-up starts only after its
    // delay.
    SetMoneyText(0.0);
    for (const auto& group : _canvasGroups) {
        // The object's own switch is tested, because the screen as a whole is still off at this
        // point.
        if (group && group->GetGameObject().ActiveSelf()) {
            // Stops fades left from an earlier showing, which FadeIn registered under the same
            // anchor. They would otherwise go on raising the alpha that is reset here.
            Platform::Tweens::KillAll(group.Anchor());
            group->alpha = 0.001f;
        }
    }

    const Platform::Ref<OfflineProgressView> self(this);
    // Only one tween may write the money label at a time, so the old one is stopped before its
    // handle is replaced.
    _countUp.Kill();
    _countUp = Platform::Tweens::To<double>([] { return 0.0; },
                                            [self](double value) {
                                                if (self) {
                                                    self->SetMoneyText(value);
                                                }
                                            },
                                            _gains->Money, CountUpSeconds);
    // The count starts one step before the first block's fade delay. The money block is second in
    // the list and so waits two steps longer than the count. The target check ties the tween to
    // the life of the view.
    _countUp.SetTarget(self.Anchor(), [self] { return self.IsAlive(); }).SetDelay(baseDelay - delay);

    std::shared_ptr<Game::Reward> present;
    if (OfflineProgressLongTimeAwayOverlay* overlay = _longTimeAwayOverlay.Get()) {
        present = overlay->Initialize(*gains);
    }
    // Booked now, not when the screen closes: a save while it is up keeps the gains and the present.
    Book(gains);
    // Applied once here at opening; collecting later only closes the screen and grants nothing
    // more.
    if (present != nullptr) {
        present->Apply();
    }

    // On top of the field and the HUD, under every popup, message and video it may open.
    ScreenLayerMark::BringToFront(GetGameObject());
    // Switched on only after the texts, rows and alphas are set, so no half-filled screen appears.
    // This also triggers OnEnable, which connects the collect buttons.
    GetGameObject().SetActive(true);
    StartRoutine(FadeIn());
}

// Replaces the whole list and sizes the rows to fit the fixed area. Up to three rows use one
// column of full width; from four on there are two columns, each (900 - 8) / 2 = 446 wide.
void OfflineProgressView::BuildBoostRows(const std::vector<Game::OfflineGains::BoostExpiration>& rows) {
    for (const auto& row : _expiredBoostViews) {
        if (OfflineProgressExpiredBoostView* old = row.Get()) {
            old->GetGameObject().Destroy();
        }
    }
    _expiredBoostViews.clear();
    Platform::GameObject* parent = _expiredBoostViewsParent.Get();
    if (parent == nullptr) {
        return;
    }
    const int columns = rows.size() > RowsInOneColumn ? 2 : 1;
    // Rounds up, so that an odd row still gets a line: five rows in two columns give (5 + 1) / 2 =
    // 3 lines.
    const std::size_t perColumn =
        (rows.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
    const float width = (RowsWidth - RowSpacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    // Rows keep their normal height of 96 until the area is too small. Three lines would allow 103
    // and stay at 96; seven rows make four lines of (325 - 24) / 4 = 75.25. An empty list is
    // handled first, because it would divide by zero.
    const float height =
        perColumn == 0
            ? OfflineProgressExpiredBoostView::Height
            : std::min(OfflineProgressExpiredBoostView::Height,
                       (RowsHeight - RowSpacing * static_cast<float>(perColumn - 1)) / static_cast<float>(perColumn));
    if (auto* grid = parent->GetComponent<Platform::Ui::GridLayoutGroup>()) {
        grid->constraintCount = columns;
        grid->cellSize = {width, height};
    }
    for (const Game::OfflineGains::BoostExpiration& expiration : rows) {
        OfflineProgressExpiredBoostView& row = OfflineProgressExpiredBoostView::Create(*parent, width, height);
        // Kept off while it is being filled, so the row becomes active with its icon and texts
        // already in place.
        row.GetGameObject().SetActive(false);
        row.SetExpiredBoost(expiration);
        _expiredBoostViews.emplace_back(row);
        row.GetGameObject().SetActive(true);
    }
}

void OfflineProgressView::SetMoneyText(double value) {
    if (Platform::Ui::Label* money = _money.Get()) {
        money->SetText(std::string(CreditsSprite) + Game::Format::Money(value, false, false, false));
    }
}

// Starts one fade per visible block, each a step later than the one before. It only sets up the
// tweens and ends; they run on by themselves.
Platform::Routine OfflineProgressView::FadeIn() {
    // Waits one frame after the screen is switched on before any fade is set up.
    co_await Platform::WaitFrames(1);
    // Counts only the blocks that are shown. Without gifts and boosts the header, money, subtitle
    // and buttons get 0, 1, 2 and 3, so hidden blocks cause no pause.
    int k = 0;
    for (const auto& group : _canvasGroups) {
        if (!group || !group->GetGameObject().ActiveSelf()) {
            continue;
        }
        Platform::Tween fade = Platform::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                                           [group](float alpha) {
                                                               if (group) {
                                                                   group->alpha = alpha;
                                                               }
                                                           },
                                                           1.0f, duration);
        // The group's anchor is the key by which Show finds and kills these fades when the screen
        // is opened again.
        fade.SetTarget(group.Anchor(), [group] { return group.IsAlive(); })
            .SetDelay(baseDelay + delay * static_cast<float>(k));
        ++k;
    }
}

// Hands the gains to the offline controller and remembers the booking it returns. BookDoubling
// later needs these records, so gains without a booking are left out of a doubling by video.
void OfflineProgressView::Book(const std::shared_ptr<Game::OfflineGains>& gains) {
    Game::OfflineController* offline = Game::OfflineController::Instance;
    if (offline == nullptr) {
        Platform::Log::Error("Offline gains shown without the offline calculation: not booked");
        return;
    }
    // The controller may return no booking; then there is nothing to remember.
    if (const auto booking = offline->BookIntoRunningState(gains)) {
        _bookings.push_back(*booking);
    }
}

// ---- Closing ----

void OfflineProgressView::Hide() {
    // The collect buttons, a failed video and the end of the doubling can all lead here. Only the
    // first call on an open screen does the work.
    if (!IsActiveAndEnabled()) {
        return;
    }
    _countUp.Kill();
    // Marks the screen as closed: the next Show builds it afresh, and video callbacks that are
    // still to come find nothing to double.
    _gains = nullptr;
    // The records belong to this showing. If they stayed, a later video would double gains that
    // were already collected.
    _bookings.clear();
    _adError = false;
    _adSucceeded = false;
    // A grace wait that is still running checks this flag when it wakes and then does nothing.
    _waitingForAdSuccess = false;
    _isDoubling = false;
    GetGameObject().SetActive(false);
    // Purchase rewards that waited while the view was up are handed over now.
    if (Service::InAppPurchases::IapController::Instance != nullptr) {
        Service::InAppPurchases::IapController::Instance->CheckForUncollectedIapRewards();
    }
}

// ---- Doubling by video ----

void OfflineProgressView::OnDoubleGainsSuccess() {
    _adError = false;
    _adSucceeded = true;
    // Counted for each earned reward, even if the screen has closed in the meantime.
    if (const std::shared_ptr<Game::Persistence::MetaState> meta = Game::Persistence::MetaState::Instance) {
        meta->CountPlayerAction();
    }
    // The end of the video was reported first, so no further call is expected to start the
    // doubling. The grace timer is stopped and the doubling starts from here.
    if (_waitingForAdSuccess) {
        _waitingForAdSuccess = false;
        StopRoutine(_graceRoutine);
        StartDoubling();
    }
}

// Closes the screen with the gains undoubled; they were booked on opening, so nothing is lost.
// Hide also clears the gains, which makes a following all-done call return early.
void OfflineProgressView::OnDoubleGainsFailure(const std::string& reason) {
    _adError = true;
    Hide();
    if (UIController::Instance != nullptr) {
        UIController::Instance->ShowBanderoleExplicitly("Ad Error: " + reason, std::string());
    }
}

void OfflineProgressView::OnDoubleGainsAllDone() {
    if (_gains == nullptr || !IsActiveAndEnabled()) {
        // The screen has closed already: the late end of a video changes nothing.
        return;
    }
    if (_adError) {
        Platform::Log::Info("nopey!");
        Hide();
        return;
    }
    // The usual order: the reward was reported before the end of the video.
    if (_adSucceeded) {
        StartDoubling();
        return;
    }
    // The video's end came before its reward, or it was closed early and earned none: wait for the reward a
    // little, then close undoubled.
    _waitingForAdSuccess = true;
    _graceRoutine = StartRoutine(WaitForAdSuccess());
}

// Gives a late reward SuccessGraceSeconds to arrive before the screen closes with the plain
// amount.
Platform::Routine OfflineProgressView::WaitForAdSuccess() {
    co_await Platform::WaitSecondsRealtime(SuccessGraceSeconds);
    // Checked again after the wait, since the reward may have arrived or the player may have
    // collected in the meantime.
    if (_waitingForAdSuccess) {
        _waitingForAdSuccess = false;
        Platform::Log::Info("Offline gains: the video earned no reward, collected undoubled");
        Hide();
    }
}

// Passes on all bookings made since the screen opened, so gains that joined while it was up are
// doubled too.
void OfflineProgressView::BookDoubling() {
    if (Game::OfflineController* offline = Game::OfflineController::Instance) {
        offline->BookDoubling(_bookings);
    }
}

void OfflineProgressView::StartDoubling() {
    // Runs at most once per showing. A second run would start from the doubled sum, turning 1500
    // into 6000 instead of 3000.
    if (_isDoubling || _gains == nullptr) {
        return;
    }
    _isDoubling = true;
    // The old amount is kept because the field is overwritten on the next line, and the animation
    // needs it as its starting point.
    const double m = _gains->Money;
    _gains->Money = Game::Money::ClampCredit(m * 2.0);
    // Booked before the animation starts, so the doubled amount does not depend on the animation
    // reaching its end.
    BookDoubling();

    Platform::Ui::Label* money = _money.Get();
    // Read before the animation begins to change it. Every step scales this fixed size, so the
    // changes do not build up, and the end restores it.
    const float fontSize = money != nullptr ? money->FontSize() : 0.0f;
    // With both buttons gone the player can neither collect halfway through nor start another
    // video. Show turns them on again.
    _adButton->GetGameObject().SetActive(false);
    _collectButton->GetGameObject().SetActive(false);
    if (Platform::Ui::Label* welcome = _welcomeMessage.Get()) {
        welcome->SetText(Library::Loca::GetUpper("OfflineProgress/AdWatchedThanks"));
    }
    // The opening count may still be running, and it writes to the same label.
    _countUp.Kill();
    const Platform::Ref<OfflineProgressView> self(this);
    const Platform::Ref<Platform::Ui::Label> label(money);
    _countUp =
        Platform::Tweens::To<double>([m] { return m; },
                                     [self, label, fontSize](double value) {
                                         if (self) {
                                             self->SetMoneyText(value);
                                         }
                                         if (label) {
                                             // The amount flickers in size while it counts: at a
                                             // base of 104 each step picks a size between 83.2 and
                                             // 119.6.
                                             label->SetFontSize(fontSize * Platform::SharedRandom::Range(0.8f, 1.15f));
                                         }
                                     },
                                     _gains->Money, DoublingSeconds);
    // The size is restored before the view closes, because the same label is used for the next
    // showing.
    _countUp.SetTarget(self.Anchor(), [self] { return self.IsAlive(); }).OnComplete([self, label, fontSize] {
        if (label) {
            label->SetFontSize(fontSize);
        }
        if (self) {
            self->Hide();
        }
    });
}

// ---- Scene references ----

Platform::Ui::Label* OfflineProgressView::WelcomeMessage() const {
    return _welcomeMessage.Get();
}

Platform::Ui::Label* OfflineProgressView::MoneyText() const {
    return _money.Get();
}

Platform::Ui::Label* OfflineProgressView::SubtitleText() const {
    return _subtitle.Get();
}

Platform::Ui::Label* OfflineProgressView::BoostTitle() const {
    return _boostTitle.Get();
}

Platform::Ui::Label* OfflineProgressView::GiftRewardsText() const {
    return _giftRewardsText.Get();
}

Platform::GameObject* OfflineProgressView::ExpiredBoostViewsParent() const {
    return _expiredBoostViewsParent.Get();
}

// Also returned while the button is switched off, as it is during the doubling, so a caller must
// check its active state separately.
Platform::Ui::Button* OfflineProgressView::CollectButton() const {
    return _collectButton.Get();
}

AdButton* OfflineProgressView::DoubleButton() const {
    return _adButton.Get();
}

Platform::Ui::Button* OfflineProgressView::CollectWithAdsFreeBundleButton() const {
    return _collectWithAdsFreeBundleButton.Get();
}

Platform::Ui::Label* OfflineProgressView::AdsFreeBundleText() const {
    return _adsFreeBundleActiveText.Get();
}

} // namespace UI::OfflineProgress
