/*
 * Puts the game's requests for popups, ceremonies, floaters, banners and interface sounds on
 * screen, and turns back-key and field presses into actions. Callers reach it through the static
 * Instance, which starts as a headless controller for a game with no main screen; several requests
 * are then logged, granted or answered at once instead of shown. SetSceneRefs hands over the
 * widgets as references that can go empty, so methods test them before use. Generic popups and
 * reward ceremonies wait in separate queues, each moved on when the current item ends, while other
 * popups sit on a back-button stack. Callbacks that may run late look the controller up again,
 * because it may have been replaced or destroyed by then.
 */
#include "UI/UIController.h"

#include "Platform/Ui/Canvas.h"
#include "UI/Collections/CollectionsPopup.h"
#include "UI/Collections/ThemePreviewPopups.h"
#include "UI/Events/EventWidgets.h"
#include "UI/Events/EventsPopup.h"
#include "UI/MainScreen.h"

#include "Game/Audio/AudioController.h"
#include "Game/Events/EventStatusController.h"
#include "Game/Events/EventTransitionType.h"
#include "Game/FieldController.h"
#include "Game/FlowPort.h"
#include "Game/GameState.h"
#include "Game/Loot.h"
#include "Game/Money.h"
#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/App/AppHost.h"
#include "Platform/Device/Display.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/RawImage.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Texts.h"
#include "UI/Achievements/AchievementsOverlay.h"
#include "UI/AdReplacement/AdReplacementView.h"
#include "UI/Ads/AdVideoView.h"
#include "UI/Banderole.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/HighlightButton.h"
#include "UI/IBackButtonStackObject.h"
#include "UI/LoadingSpinnerPopup.h"
#include "UI/LocaText.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/Marketplace/MarketplacePopup.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/Options/MorePopupRows.h"
#include "UI/Options/MorePopupV2.h"
#include "UI/Progress/ProgressPopup.h"
#include "UI/ResetCeremony/ResetCeremonyView.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"
#include "UI/RewardIcon.h"
#include "UI/ScreenLayer.h"
#include "UI/Skills/PickSkillPopup.h"
#include "UI/Skills/SkillsPopup.h"
#include "UI/SpeedupButton.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <variant>

namespace UI {

namespace {

// The controller of a game without a main screen.
UIController& Headless() {
    // Built on the first call, so the initializer of Instance further down can take its address
    // whatever order the program's other statics are set up in.
    static UIController controller;
    return controller;
}

} // namespace

// Compares Instance itself rather than testing for a popups parent. It turns true again when the
// main screen's controller is destroyed, because OnDestroy puts the headless one back.
bool UIController::IsScreenless() {
    return Instance == &Headless();
}

namespace {

// Leaves a log line and nothing else. The callers use it when there is no popups parent, and
// return right after it.
void NotBuiltYet(std::string_view screen) {
    Platform::Log::Info("UI: " + std::string(screen) + " is not built yet");
}

// The rewards a ceremony would hand over, granted at once.
void ApplyAtOnce(const std::vector<std::shared_ptr<Game::Reward>>& rewards) {
    for (const auto& reward : rewards) {
        // An empty entry is skipped, so a gap in the list does not keep the rewards after it from
        // being granted.
        if (reward == nullptr) {
            continue;
        }
        Platform::Log::Info("UI: reward " + reward->ToString() + " granted without a ceremony");
        reward->Apply();
        // A random fragment reward only draws its skill on the first apply.
        if (!reward->IsApplied()) {
            // The second try is made at most once per reward, and only when the first Apply left
            // the reward unapplied; a reward already applied is not granted twice.
            reward->Apply();
        }
    }
}

} // namespace

// Starts at the headless controller rather than null, so game code can make requests before a main
// screen exists, or without one.
UIController* UIController::Instance = &Headless();

// Follows the current theme when a themes controller exists and falls back to the dark theme
// otherwise, so a colour can be asked for at any time. TextHighlightColor below works the same
// way.
Platform::ColorF UIController::TextNormalColor() {
    const auto* themes = Colored::ColoredElementsController::Instance;
    return themes != nullptr ? themes->CurrentTheme().Text() : Colored::ColoredElementsTheme::Dark().Text();
}

Platform::ColorF UIController::TextHighlightColor() {
    const auto* themes = Colored::ColoredElementsController::Instance;
    return themes != nullptr ? themes->CurrentTheme().TextHighlight()
                             : Colored::ColoredElementsTheme::Dark().TextHighlight();
}

UIController::UIController() = default;
UIController::~UIController() = default;

void UIController::OnDestroy() {
    // Only the controller in charge steps down. If another one has already taken over Instance,
    // destroying this one must not push it out.
    if (Instance == this) {
        Instance = &Headless();
    }
}

// Takes over the scene's widgets. A field left null in refs gives an empty reference, and the
// methods that use it then do nothing or take their screenless path.
void UIController::SetSceneRefs(const SceneRefs& refs) {
    _popupsParent = Platform::Ref<Platform::GameObject>(refs.popupsParent);
    // Videos without a parent of their own are placed under the popups' parent.
    _videosParent =
        Platform::Ref<Platform::GameObject>(refs.videosParent != nullptr ? refs.videosParent : refs.popupsParent);
    _genericPopup = Platform::Ref<GenericPopupV2::GenericPopupView>(refs.genericPopup);
    _loadingSpinner = Platform::Ref<LoadingSpinnerPopup>(refs.loadingSpinner);
    _fieldImage = Platform::Ref<Platform::Ui::RawImage>(refs.fieldImage);
    _fieldHoldDown = Platform::Ref<Platform::Ui::HoldDownButton>(refs.fieldHoldDown);
    _buttonHoldDown = Platform::Ref<Platform::Ui::HoldDownButton>(refs.buttonHoldDown);
    _giftFloaterParent = Platform::Ref<Platform::GameObject>(refs.giftFloaterParent);
    _loadingIndicator = Platform::Ref<Platform::Ui::Image>(refs.loadingIndicator);
    _coloredElementsController = Platform::Ref<Colored::ColoredElementsController>(refs.coloredElementsController);
    _offlineProgressView = Platform::Ref<OfflineProgress::OfflineProgressView>(refs.offlineProgressView);
    _speedupButton = Platform::Ref<SpeedupButton>(refs.speedupButton);
    _banderole = Platform::Ref<Banderole>(refs.banderole);
    // Done last, when the references above are stored, so that code reached from the theme setup
    // can already use them.
    if (Colored::ColoredElementsController* themes = _coloredElementsController.Get()) {
        themes->Initialize();
    }
}

Platform::Ui::RawImage* UIController::FieldImage() const {
    return _fieldImage.Get();
}

GenericPopupV2::GenericPopupView* UIController::GenericPopupView() const {
    return _genericPopup.Get();
}

LoadingSpinnerPopup* UIController::LoadingSpinner() const {
    return _loadingSpinner.Get();
}

OfflineProgress::OfflineProgressView* UIController::OfflineProgressView() const {
    return _offlineProgressView.Get();
}

Platform::GameObject* UIController::PopupsParent() const {
    return _popupsParent.Get();
}

Platform::GameObject* UIController::VideosParent() const {
    return _videosParent.Get();
}

Platform::Ui::Image* UIController::LoadingIndicator() const {
    return _loadingIndicator.Get();
}

// Replaces the whole list. The order counts: SetTabBalls switches on the toggle at index 0 and
// switches off those at 1 to 3.
void UIController::SetTabToggles(std::vector<Platform::Ui::Toggle*> toggles) {
    _toggles.clear();
    for (Platform::Ui::Toggle* toggle : toggles) {
        _toggles.emplace_back(toggle);
    }
}

// Stores the places that flying rewards head for. The Get...TargetPosition methods read them later
// and answer with the zero vector for one that is null or gone.
void UIController::SetLandingTargets(Platform::Ui::RectTransform* vaultTab, Platform::Ui::RectTransform* boostsTab,
                                     Platform::Ui::RectTransform* moneyText, Platform::Ui::RectTransform* premiumText) {
    _vaultButton = Platform::Ref<Platform::Ui::RectTransform>(vaultTab);
    _boostTabButtonTransform = Platform::Ref<Platform::Ui::RectTransform>(boostsTab);
    _topPanelMoneyText = Platform::Ref<Platform::Ui::RectTransform>(moneyText);
    _topPanelPremiumText = Platform::Ref<Platform::Ui::RectTransform>(premiumText);
}

void UIController::ConnectBackKey(Platform::AppHost& host) {
    // The handler captures nothing and reads Instance at each press, so it follows a change of
    // controller and holds no pointer to a destroyed one.
    host.AddBackKeyHandler([] {
        if (Instance != nullptr) {
            Instance->OnBackButton();
        }
    });
}

// ---- First frame ----

void UIController::Start() {
    StartRoutine(FirstFrame());
}

// Connects the field presses first, then lets a frame pass before it sets the tabs, applies the
// screen size and starts the loading indicator.
Platform::Routine UIController::FirstFrame() {
    // Both hold-down areas feed the same handlers and the same list of pointers, so a press on
    // either one speeds the field up.
    for (const auto& holdDown : {_fieldHoldDown, _buttonHoldDown}) {
        if (Platform::Ui::HoldDownButton* button = holdDown.Get()) {
            button->onPointerDown.AddListener(
                [this](const Platform::Ui::PointerData& data) { OnFieldPointerDown(data); });
            button->onPointerUp.AddListener([this](const Platform::Ui::PointerData& data) { OnFieldPointerUp(data); });
        }
    }
    co_await Platform::WaitFrames(1);
    SetTabBalls();
    // The screen the game is shown on; a screen of its own given by a test, or the reference one without a display.
    if (const auto screen = Platform::Display::ScreenSize(); screen.has_value() && !_screenSizeGiven) {
        _screenSize = {static_cast<float>(screen->Width), static_cast<float>(screen->Height)};
    }
    EvaluateScreenSize(_screenSize);
    StartLoadingIndicator();
}

// Plays one showing of the indicator with three overlapping tweens: a fade-in of one second, a
// turn over the whole time, and a fade-out over the last second. If the random length is 6
// seconds, the turn runs from 0 to 6, the fade-out from 5 to 6, and the object is then switched
// off.
void UIController::StartLoadingIndicator() {
    const Platform::Ref<Platform::Ui::Image> indicator = _loadingIndicator;
    if (!indicator) {
        return;
    }
    // The closures hold a reference and test it each time, because a tween may still read or write
    // after the image is gone.
    auto getAlpha = [indicator] { return indicator ? indicator->color.a : 0.0f; };
    auto setAlpha = [indicator](float alpha) {
        if (indicator) {
            indicator->color.a = alpha;
        }
    };
    // Ties a tween to the image and gives it a test for whether the image still lives, so the
    // tween does not have to outlast its target.
    auto bind = [indicator](Platform::Tween& tween) -> Platform::Tween& {
        return tween.SetTarget(indicator.Anchor(), [indicator] { return indicator.IsAlive(); });
    };
    indicator->GetGameObject().SetActive(true);
    setAlpha(0.0f);
    Platform::Tween fadeIn = Platform::Tweens::To<float>(getAlpha, setAlpha, 1.0f, 1.0f);
    bind(fadeIn);
    // The shortest time is 5 seconds, so the fade-out starts after 4 seconds at the earliest, well
    // after the one-second fade-in has ended. The two would otherwise fight over the same alpha.
    const float seconds = Platform::SharedRandom::Range(5.0f, 9.0f);
    auto* rect = indicator->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    const Platform::Ref<Platform::Ui::RectTransform> rectRef(rect);
    // Turned as an angle of its own, never by the shortest way: d seconds make several hundred degrees.
    Platform::Tween turn = Platform::Tweens::To<float>([rectRef] { return rectRef ? rectRef->localRotation : 0.0f; },
                                                       [rectRef](float angle) {
                                                           if (rectRef) {
                                                               rectRef->localRotation = angle;
                                                           }
                                                       },
                                                       -LoadingIndicatorDegreesPerSecond * seconds, seconds);
    // Relative makes the end value an offset from the angle the image already has, and the linear
    // ease keeps the turning speed even from start to end.
    bind(turn).SetRelative().SetEase(Platform::Ease::Linear);
    Platform::Tween fadeOut = Platform::Tweens::To<float>(getAlpha, setAlpha, 0.0f, 1.0f);
    bind(fadeOut).SetDelay(seconds - 1.0f).OnComplete([indicator] {
        if (indicator) {
            indicator->GetGameObject().SetActive(false);
        }
    });
}

void UIController::SetTabBalls() {
    if (_toggles.empty()) {
        return;
    }
    // Covers indices 1 to 3 at most. With five toggles the last one is left as it is, and with a
    // single one the loop does not run. The first toggle is switched on after the others are off.
    for (std::size_t i = 1; i < std::min<std::size_t>(_toggles.size(), 4); ++i) {
        if (Platform::Ui::Toggle* toggle = _toggles[i].Get()) {
            toggle->SetIsOn(false);
        }
    }
    if (Platform::Ui::Toggle* sparks = _toggles[0].Get()) {
        sparks->SetIsOn(true);
    }
}

// Shows or hides the object around the speed-up button by the shape of the screen. It does nothing
// when the button is missing or has no parent, since the parent is what gets switched.
void UIController::EvaluateScreenSize(Platform::Vec2 screenSize) {
    Platform::Ui::HoldDownButton* button = _buttonHoldDown.Get();
    if (button == nullptr) {
        return;
    }
    Platform::GameObject* parent = button->GetGameObject().Parent();
    if (parent == nullptr) {
        return;
    }
    // Width divided by height: a 1080 by 2160 screen gives 0.5, which is compared with the
    // threshold. The height is tested first, so a height of zero counts as not narrow and is never
    // divided by.
    const bool narrow = screenSize.y > 0.0f && screenSize.x / screenSize.y < SpeedUpButtonThresholdAspectRatio;
    parent->SetActive(narrow);
}

// ---- Back-button stack ----

void UIController::PurgeBackButtonStack() {
    // A popup destroyed while another lay above it never reached the top to take itself off.
    std::erase_if(_backButtonStack, [](const BackButtonEntry& entry) { return !entry.IsAlive(); });
}

// Puts a popup on top of the stack with the open sound. Only the top entry is checked for a
// repeat: with A below B, pushing B changes nothing, while pushing A gives A, B, A.
void UIController::PushToBackButtonStack(IBackButtonStackObject& popup) {
    PurgeBackButtonStack();
    if (!_backButtonStack.empty() && _backButtonStack.back().popup == &popup) {
        return;
    }
    PlayUiSound(Game::Audio::UIAudioClipType::Open);
    BackButtonEntry entry;
    entry.popup = &popup;
    // The interface pointer cannot tell whether its popup still exists. The entry therefore also
    // holds a reference to the component behind it, found by a cast from the interface.
    entry.life = Platform::Ref<Platform::Component>(dynamic_cast<Platform::Component*>(&popup));
    _backButtonStack.push_back(std::move(entry));
}

// Removes the popup while it is at the top, with one close sound per entry removed. If it closes
// beneath another popup its entry stays, and a later purge drops it once it is no longer alive.
void UIController::OnPopupClose(IBackButtonStackObject& popup) {
    PurgeBackButtonStack();
    while (!_backButtonStack.empty() && _backButtonStack.back().popup == &popup) {
        PlayUiSound(Game::Audio::UIAudioClipType::Close);
        _backButtonStack.pop_back();
    }
}

// Lists the popups from the top down, so the first element is the one the back key would close.
// Being const it cannot purge the stack, so it leaves dead entries out of the result instead.
std::vector<IBackButtonStackObject*> UIController::BackButtonStack() const {
    std::vector<IBackButtonStackObject*> popups;
    for (auto it = _backButtonStack.rbegin(); it != _backButtonStack.rend(); ++it) {
        if (it->IsAlive()) {
            popups.push_back(it->popup);
        }
    }
    return popups;
}

// One press does one thing. The thank-you screen swallows it, then a showing generic popup is
// hidden, then the top of the stack is closed, and with nothing open the app would go to the
// background.
void UIController::OnBackButton() {
    // The thank-you screen covers everything, the ad offer that led to it too: the back key does nothing there.
    if (AdReplacement::AdReplacementView::Shown() != nullptr) {
        return;
    }
    // Generic popups have their own queue and are not entries of the stack, so they need this
    // separate test, made before the stack is looked at.
    if (GenericPopupV2::GenericPopupView* generic = _genericPopup.Get(); generic != nullptr && generic->IsShowing()) {
        generic->Hide();
        return;
    }
    // Must come before the top entry is read, since its raw popup pointer may be used only while
    // the popup is alive.
    PurgeBackButtonStack();
    if (!_backButtonStack.empty()) {
        IBackButtonStackObject* top = _backButtonStack.back().popup;
        // A popup in the middle of an animation keeps its place and the press is used up; a later
        // press can close it.
        if (top->IsBlockingForAnimation()) {
            Platform::Log::Info("don;t");
            return;
        }
        // Off the stack before it closes, so its own close handling finds nothing to pop and plays no sound.
        _backButtonStack.pop_back();
        top->Hide();
        return;
    }
    SendAppToBackground();
}

void UIController::SendAppToBackground() const {
    // A desktop window stays where it is; a phone build would hand the app to the background here.
    Platform::Log::Info("Back key with no popup open: the app would go to the background");
}

// Silent when there is no audio controller, so callers need no test of their own.
void UIController::PlayUiSound(Game::Audio::UIAudioClipType clipType) const {
    if (Game::Audio::AudioController::Instance != nullptr) {
        Game::Audio::AudioController::Instance->PlayUiSfx(clipType);
    }
}

// ---- Generic popups ----

void UIController::AddGenericPopupToStack(std::shared_ptr<const GenericPopupV2::GenericPopupData> data) {
    if (data == nullptr) {
        return;
    }
    // Null data was dropped above. Without a view the popup is refused here, and its text ends up
    // in the log alone.
    if (!_genericPopup) {
        // Nothing could ever show it, and a queued popup would hold back every later one.
        std::string text = "UI: generic popup \"" + data->Title + "\" shown nowhere (no main screen)";
        Platform::Log::Info(text);
        return;
    }
    // New data joins the end and the front is what gets shown. With A on screen and B added, the
    // check hands A to the view again, and B waits until OnGenericPopupClosed removes A.
    _genericPopupDataQueue.push_back(std::move(data));
    if (CheckGenericPopupDataStack()) {
        PlayUiSound(Game::Audio::UIAudioClipType::Open);
    }
}

bool UIController::IsGenericPopupShowing() const {
    const GenericPopupV2::GenericPopupView* view = _genericPopup.Get();
    return view != nullptr && view->IsShowing();
}

// Shows the front of the queue and tells whether there was one to show. The front stays queued
// while it is on screen and is removed when it closes, so the first element stands for the current
// popup.
bool UIController::CheckGenericPopupDataStack() {
    // The hold set by ShowChangelog counts only while no generic popup is up: it keeps a new one
    // from opening but does not disturb one already showing.
    if (_genericPopupDataQueue.empty() || (_genericPopupsHeld && !IsGenericPopupShowing())) {
        return false;
    }
    if (GenericPopupV2::GenericPopupView* view = _genericPopup.Get()) {
        view->Show(_genericPopupDataQueue.front());
    }
    return true;
}

// Drops the popup that has just closed, then moves on to the next. With A and B queued, closing A
// shows B without a close sound; closing B leaves the queue empty and plays it.
void UIController::OnGenericPopupClosed() {
    // A close reported with nothing queued is tolerated, because erasing the first element of an
    // empty list would be undefined.
    if (!_genericPopupDataQueue.empty()) {
        _genericPopupDataQueue.erase(_genericPopupDataQueue.begin());
    }
    if (!CheckGenericPopupDataStack()) {
        PlayUiSound(Game::Audio::UIAudioClipType::Close);
    }
}

// Translates the game's description of a popup, which names no view types, into the data the popup
// view takes, then queues it. Titles, texts and callbacks are moved out of content, which is this
// method's own copy.
void UIController::ShowGenericPopup(Game::GenericPopupContent content) {
    GenericPopupV2::GenericPopupData data;
    // A term is a key to be looked up, while an explicit title is already the finished text. The
    // button labels below make the same distinction.
    if (content.TitleIsTerm) {
        data.Setup(std::move(content.Title));
    } else {
        data.SetupExplicitly(std::move(content.Title));
    }
    data.CloseCallback = std::move(content.OnClose);
    // Runs one step past the last text, so an insert can also stand at the end. With two texts and
    // RewardDisplayAt 2, steps 0 and 1 add the texts and step 2 adds just the reward. With no
    // texts, step 0 still places the inserts.
    for (std::size_t i = 0; i <= content.Texts.size(); ++i) {
        // Inserts go ahead of the text with the same index, in the order preview, reward, offer. A
        // position outside the loop's range, such as -1, matches no step and so means no insert.
        if (content.NimbraControlsPreviewAt == static_cast<int>(i)) {
            data.AddNimbraControlsPreview();
        }
        if (content.RewardDisplayAt == static_cast<int>(i) && content.RewardDisplay != nullptr) {
            data.AddRewardDisplay(content.RewardDisplay);
        }
        if (content.IapOfferAt == static_cast<int>(i) && content.IapOffer != nullptr) {
            data.AddIapOffer(*content.IapOffer);
        }
        // The icon shares a block with the first text and takes the place of its ordinary text
        // block. Without any text there is no block to carry it, and the icon is left out.
        if (i == 0 && !content.IconSprite.empty() && !content.Texts.empty()) {
            data.AddContentLabeledIconWithExplicitText(std::move(content.Texts[0]), Sprites::Get(content.IconSprite));
        } else if (i < content.Texts.size() && content.TextsArePlain) {
            data.AddPlainText(std::move(content.Texts[i]));
        } else if (i < content.Texts.size()) {
            data.AddTextExplicitly(std::move(content.Texts[i]));
        }
    }
    for (Game::GenericPopupContent::Button& button : content.Buttons) {
        // An accept button with an action of its own gets a randomly chosen accept label; one
        // without an action is left to the popup's ready-made accept button.
        if (button.IsGenericAccept && button.Action) {
            data.AddButton(std::string(Texts::GetRandomAcceptScriptTerm()), std::move(button.Action));
        } else if (button.IsGenericAccept) {
            data.AddGenericAcceptButton();
        } else if (button.LabelIsTerm) {
            data.AddButton(std::move(button.Label), std::move(button.Action));
        } else {
            data.AddButtonExplicitly(std::move(button.Label), std::move(button.Action));
        }
    }
    for (Game::GenericPopupContent::VideoButton& video : content.VideoButtons) {
        // Copied for the closure below, which is kept with the popup's data and may be asked long
        // after content is gone. Each time it runs it asks the ads service afresh, and a missing
        // service counts as no video.
        const std::string placement = video.Placement;
        data.AddButtonForRewardedVideo(
            video.Placement, std::move(video.Label),
            [placement] {
                Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance;
                return ads != nullptr && ads->HasRewardedVideoForPlacement(placement);
            },
            {}, std::move(video.Success), std::move(video.Failure), std::move(video.AllDone));
    }
    AddGenericPopupToStack(std::make_shared<GenericPopupV2::GenericPopupData>(std::move(data)));
}

// Without a floaters controller the request simply ends: the reward is not granted here and onTap
// is not called.
void UIController::AddFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                              std::function<bool()> onTap) {
    if (Floater::FloatersController* floaters = Floater::FloatersController::Instance) {
        floaters->AddFloater(floaterType, std::move(reward), std::move(onTap));
    }
}

// Works like AddFloater, but also reports when the floater goes away. If no floater came into
// being, onRemoved runs at once, so a caller that waits for the removal is not left waiting.
void UIController::AddFloaterWithRemoval(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                                         std::function<bool()> onTap, std::function<void()> onRemoved) {
    Floater::FloatersController* floaters = Floater::FloatersController::Instance;
    Floater::Floater* floater =
        floaters != nullptr ? floaters->AddFloater(floaterType, std::move(reward), std::move(onTap)) : nullptr;
    if (floater != nullptr) {
        // Named for what it offers, so a script of taps can pick it among the others.
        // The ghost and special sparks start at once: their reward is a boost item marked so.
        const Game::Reward* offered = floater->Reward().get();
        // The reward is read back from the floater because the parameter was moved into it. The
        // order of the tests matters: ParameterTwo can hold other types, and std::get throws
        // unless it really holds a bool.
        const bool special = floaterType == Game::FloaterType::AdOffer && offered != nullptr &&
                             offered->RewardType == Game::RewardType::BoostItem &&
                             std::holds_alternative<bool>(offered->ParameterTwo) &&
                             std::get<bool>(offered->ParameterTwo);
        // A floater that is neither a random reward nor special takes the last name, whatever its
        // type.
        floater->GetGameObject().SetName(floaterType == Game::FloaterType::RandomReward ? "RandomFind"
                                         : special                                      ? "SpecialSpark"
                                                                                        : "AdOffer");
        floater->SetOnRemoved(std::move(onRemoved));
    } else if (onRemoved) {
        onRemoved();
    }
}

void UIController::AddTextFloater(Game::FloaterType floaterType, std::string_view titleTerm,
                                  std::function<bool()> onTap) {
    if (Floater::FloatersController* floaters = Floater::FloatersController::Instance) {
        Floater::Floater* floater = floaters->AddFloater(floaterType, titleTerm, std::move(onTap));
        // The other floater types keep the name and the place in the row that the floaters
        // controller gave them.
        if (floater != nullptr && floaterType == Game::FloaterType::Tutorial) {
            // A hint leads the row, where a full row of gifts cannot push it off the screen.
            floater->GetGameObject().SetName("Tutorial");
            floater->GetGameObject().SetAsFirstSibling();
        }
    }
}

void UIController::ShowAdVideo(const std::string& placement, int seconds, std::function<void(bool watched)> closed) {
    if (PopupsParent() == nullptr) {
        Platform::Log::Info("UI: ad video for " + placement + " shown nowhere; counted as watched");
        if (closed) {
            // Answered as watched, so that a game without a screen goes on as it would after a
            // video.
            closed(true);
        }
        return;
    }
    Ads::AdVideoView::Show(*this, placement, seconds, std::move(closed));
}

void UIController::ShowAdReplacement(std::function<void()> done) {
    if (PopupsParent() == nullptr) {
        // With no screen to thank the player on, the follow-up step runs straight away.
        if (done) {
            done();
        }
        return;
    }
    if (AdReplacement::AdReplacementView* view = AdReplacement::AdReplacementView::Create(*this)) {
        view->Show(std::move(done));
    }
}

void UIController::ShowAchievementsOverlay(std::vector<Game::AchievementOverlayRow> rows, bool signedIn) {
    Achievements::AchievementsOverlay::Show(*this, rows, signedIn);
}

void UIController::ShowStoreDialog(const std::string& productTitle, const std::string& priceText,
                                   std::function<void(bool confirmed)> answered) {
    // One answer per dialog: Buy answers yes, and any other way of closing it answers no.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(answered));
    // The function is held through a shared pointer, so the copies in the buttons and the close
    // callback all see the same state. After Buy has answered yes, the no from the closing popup
    // finds it empty and does nothing.
    const auto once = [answer](bool confirmed) {
        // Taken out before the call and then emptied explicitly, because a moved-from
        // std::function may still hold something. An answer given from inside the callback
        // therefore finds nothing left to call.
        if (std::function<void(bool)> callback = std::move(*answer)) {
            *answer = nullptr;
            callback(confirmed);
        }
    };
    // A missing translation falls back to its own key, so the dialog still opens and the player
    // can still answer.
    std::string body = Library::Loca::Get("Store/DialogBody").value_or("Store/DialogBody");
    Library::StringExtensions::ReplaceAllIn(body, "{PRODUCT}", productTitle);
    Library::StringExtensions::ReplaceAllIn(body, "{PRICE}", priceText);
    auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
    data->Setup("Store/DialogTitle", {}, [once] { once(false); })
        .AddTextExplicitly(std::move(body))
        .AddButton("Store/ButtonCancel", [once] { once(false); })
        .AddButton("Store/ButtonBuy", [once] { once(true); });
    // The store's dialog stands above the purchase's spinner, as the store's own screen would.
    if (GenericPopupV2::GenericPopupView* popup = _genericPopup.Get()) {
        ScreenLayerMark::BringToFront(popup->GetGameObject());
    }
    AddGenericPopupToStack(std::move(data));
}

// The body is finished text and is shown as it is, not looked up as a term. The support button
// opens a mail link with supportInfo on a line of its own.
void UIController::ShowPurchaseErrorPopup(const std::string& body, const std::string& supportInfo) {
    auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
    data->Setup("Popups/ErrorTitle")
        .AddTextExplicitly(body)
        .AddButton("Shop/SupportButton",
                   [supportInfo] { Platform::UrlOpener::Open(Texts::ShopErrorMail("\n" + supportInfo)); })
        .AddButton("Main/ButtonOk", nullptr);
    AddGenericPopupToStack(std::move(data));
}

void UIController::ShowRewardCeremonyOf(std::vector<std::shared_ptr<Game::Reward>> rewards,
                                        const std::string& iapProductId) {
    ShowRewardCeremony(std::move(rewards), nullptr, iapProductId);
}

void UIController::HideAdReplacement() {
    if (AdReplacement::AdReplacementView* view = AdReplacement::AdReplacementView::Shown()) {
        view->Hide();
    }
}

void UIController::ShowNotEnoughPrismsPopup() {
    auto data = std::make_shared<GenericPopupV2::GenericPopupData>();
    data->Setup("Main/NotEnoughPremiumTitle")
        .AddText("Main/NotEnoughPremiumBody")
        .AddButton("Main/ButtonBack", nullptr)
        .AddButton("Main/ButtonShop", [] {
            // Looked up when the button is tapped rather than captured, since the controller may
            // have changed while the popup was waiting in the queue.
            if (Instance != nullptr) {
                Instance->ShowIapShop();
            }
        });
    AddGenericPopupToStack(std::move(data));
}

// ---- Reward ceremonies ----

void UIController::ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                                      const std::string& iapProductId) {
    // Wraps the single reward in a list, so both overloads share one path. A null reward becomes
    // one empty entry.
    ShowRewardCeremony(std::vector<std::shared_ptr<Game::Reward>>{std::move(reward)}, std::move(callback),
                       iapProductId);
}

// Takes one of three ways: with no popups parent the rewards are granted now, during another
// ceremony the request is queued, and otherwise a view is created and played. The first and the
// last end in RewardCeremonyDone, which starts the next queued one.
void UIController::ShowRewardCeremony(std::vector<std::shared_ptr<Game::Reward>> rewards,
                                      std::function<void()> callback, const std::string& iapProductId) {
    Platform::GameObject* parent = _popupsParent.Get();
    if (parent == nullptr) {
        // No screen to hold a ceremony: the rewards are granted at once and the ceremony's end follows.
        _rewardCeremonyRunning = true;
        // The running flag is already up, so HasRewardCeremony answers yes to code that asks while
        // the rewards are being applied. RewardCeremonyDone takes it down again.
        ApplyAtOnce(rewards);
        RewardCeremonyDone(std::move(callback));
        return;
    }
    if (HasRewardCeremony()) {
        // Each ceremony ends in its own done step; a second one waits whole, its callback and product included.
        _rewardQueue.push_back({std::move(rewards), std::move(callback), iapProductId});
        return;
    }
    RewardCeremony::RewardCeremonyView& view = RewardCeremony::RewardCeremonyView::Create(*parent, *this);
    const Platform::Ref<RewardCeremony::RewardCeremonyView> shown(view);
    _rewardCeremonyView = shown;
    // The view may finish after this controller is gone. The view is then still destroyed, but the
    // callback and the queue are not touched.
    const Platform::Ref<UIController> self(this);
    // Mutable because it moves the callback out when it runs, which makes it good for one ending
    // of the ceremony.
    view.Play(std::move(rewards), iapProductId, [self, shown, callback = std::move(callback)]() mutable {
        if (RewardCeremony::RewardCeremonyView* done = shown.Get()) {
            done->GetGameObject().Destroy();
        }
        if (UIController* ui = self.Get()) {
            // Cleared before RewardCeremonyDone, so the finished view no longer counts as a
            // running ceremony. The comparison keeps a newer view, should one have been stored
            // meanwhile, from being forgotten.
            if (ui->_rewardCeremonyView == shown) {
                ui->_rewardCeremonyView.Reset();
            }
            ui->RewardCeremonyDone(std::move(callback));
        }
    });
}

// The order is the rule here: first the ceremony counts as over, then the caller is told, then the
// queue moves on. If A ends with B queued and A's callback opens C, then C plays at once and B
// follows after C.
void UIController::RewardCeremonyDone(std::function<void()> callback) {
    _rewardCeremonyRunning = false;
    if (callback) {
        callback();
    }
    ShowNextRewardCeremony();
}

void UIController::ShowNextRewardCeremony() {
    // The caller's callback may have opened a ceremony itself; the queue then waits for that one's end.
    if (_rewardQueue.empty() || HasRewardCeremony()) {
        return;
    }
    // Moved out and removed before it is shown, because showing it can change the queue again:
    // without a screen the whole ceremony, up to the next one in the queue, runs inside that call.
    PendingCeremony next = std::move(_rewardQueue.front());
    _rewardQueue.pop_front();
    ShowRewardCeremony(std::move(next.rewards), std::move(next.callback), next.iapProductId);
}

void UIController::EnqueueRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                                         const std::string& iapProductId) {
    if (!HasRewardCeremony()) {
        ShowRewardCeremony(std::move(reward), std::move(callback), iapProductId);
        return;
    }
    _rewardQueue.push_back({{std::move(reward)}, nullptr, std::string()});
}

// The flag covers rewards being granted without a screen, the view covers a ceremony on screen. A
// view that still exists but is inactive no longer counts.
bool UIController::HasRewardCeremony() const {
    const RewardCeremony::RewardCeremonyView* view = _rewardCeremonyView.Get();
    return _rewardCeremonyRunning || (view != nullptr && view->GetGameObject().ActiveInHierarchy());
}

RewardCeremony::RewardCeremonyView* UIController::RewardCeremonyView() const {
    return _rewardCeremonyView.Get();
}

// ---- Gift obstacle reward ----

Platform::Vec2 UIController::FieldToWorld(Game::WorldPoint position) const {
    const Platform::Ui::RawImage* image = _fieldImage.Get();
    const Platform::Ui::RectTransform* rect = image != nullptr ? image->Rect() : nullptr;
    // Without a field image there is nothing to measure against, and the answer is the zero
    // vector.
    if (rect == nullptr) {
        return {};
    }
    const auto corners = rect->WorldCorners();
    const float side = 2.0f * Game::FieldController::FieldHalfSize;
    // Turns a field coordinate, which has its zero in the middle, into a fraction of the image's
    // side. With half size H, X = -H gives 0, X = 0 gives 0.5 and X = H/2 gives (H/2 + H) / 2H =
    // 0.75.
    const float u = (position.X + Game::FieldController::FieldHalfSize) / side;
    const float v = (position.Y + Game::FieldController::FieldHalfSize) / side;
    // Corner 0 is the starting point, corner 3 lies across from it and corner 1 above it. Going
    // along these two edges makes the result follow the image's place and size on screen.
    const Platform::Vec2 across = corners[3] - corners[0];
    const Platform::Vec2 up = corners[1] - corners[0];
    return corners[0] + across * u + up * v;
}

// Lets a locked icon fly from the obstacle to the middle of the gift area, then hands it to the
// floaters. The reward is not granted on arrival; a tap on the floater opens its ceremony.
void UIController::ShowGiftObstacleReward(Game::WorldPoint position, std::shared_ptr<Game::Reward> reward,
                                          std::function<void()> doneCallback) {
    Platform::GameObject* parent = _giftFloaterParent.Get();
    if (parent == nullptr || Floater::FloatersController::Instance == nullptr) {
        // Without a floater there is no tap: the reward stays pending in the run's uncollected rewards.
        Platform::Log::Info("UI: gift reward " + (reward != nullptr ? reward->ToString() : std::string("null")) +
                            " waits for a main screen");
        return;
    }
    RewardIcon& icon = RewardIcon::Create(*parent, Floater::Floater::Size * 0.6f);
    Platform::Ui::RectTransform& rect = Platform::Ui::RectTransform::Of(icon.GetGameObject());
    // Placed and shrunk before the tweens are made, since they start from the icon's current
    // position and scale.
    rect.SetWorldPosition(FieldToWorld(position));
    rect.localScale = {0.2f, 0.2f};
    // The icon shows the locked picture, so what is inside stays hidden until the player taps.
    icon.SetReward(Game::Reward::Locked());

    const Platform::Ref<Platform::Ui::RectTransform> iconRef(rect);
    const Platform::Ref<Platform::GameObject> parentRef(parent);
    auto bind = [iconRef](Platform::Tween& tween) -> Platform::Tween& {
        return tween.SetTarget(iconRef.Anchor(), [iconRef] { return iconRef.IsAlive(); });
    };
    const auto* parentRect = parent->GetComponent<Platform::Ui::RectTransform>();
    const Platform::Vec2 centre = parentRect != nullptr ? parentRect->WorldPosition() : Platform::Vec2{};
    Platform::Tween move = Platform::Tweens::To<Platform::Vec2>(
        [iconRef] { return iconRef ? iconRef->WorldPosition() : Platform::Vec2{}; },
        [iconRef](Platform::Vec2 world) {
            if (iconRef) {
                iconRef->SetWorldPosition(world);
            }
        },
        centre, 1.0f);
    bind(move);
    Platform::Tween scale = Platform::Tweens::To<Platform::Vec2>(
        [iconRef] {
            return iconRef ? iconRef->localScale : Platform::Vec2{1, 1};
        },
        [iconRef](Platform::Vec2 value) {
            if (iconRef) {
                iconRef->localScale = value;
            }
        },
        Platform::Vec2{1.0f, 1.0f}, 1.0f);
    // Move and scale both last one second, so the end of the scale also marks the arrival, and the
    // hand-over hangs on this one tween.
    bind(scale).OnComplete([iconRef, reward, doneCallback = std::move(doneCallback)] {
        Floater::FloatersController* floaters = Floater::FloatersController::Instance;
        Platform::Ui::RectTransform* flying = iconRef.Get();
        // If the floaters or the icon went away during the flight, no floater is made and neither
        // the reward nor doneCallback is used here.
        if (floaters == nullptr || flying == nullptr) {
            return;
        }
        // Returns whether the tap was accepted. During another ceremony it answers false and
        // leaves the icon, the callback and the reward as they were; otherwise the icon goes,
        // doneCallback runs, and the ceremony opens last.
        auto tap = [iconRef, reward, doneCallback] {
            UIController* ui = UIController::Instance;
            if (ui == nullptr || ui->HasRewardCeremony()) {
                return false;
            }
            if (Platform::Ui::RectTransform* caught = iconRef.Get()) {
                caught->GetGameObject().Destroy();
            }
            if (doneCallback) {
                doneCallback();
            }
            ui->ShowRewardCeremony(reward, nullptr, std::string());
            return true;
        };
        floaters->AddLockedRewardFloater(Game::FloaterType::MysteryReward, reward, tap, *flying);
    });
}

// ---- Spinner, banner ----

void UIController::ShowLoadingSpinner(const std::string& titleTerm, const std::string& bodyTerm, bool showParticles) {
    // Title and body are terms looked up here, and the title is also set in small caps. Without a
    // spinner widget the call has no effect.
    if (LoadingSpinnerPopup* spinner = _loadingSpinner.Get()) {
        spinner->Show(LocaText::SmallCaps(titleTerm), LocaText::Get(bodyTerm), showParticles);
    }
}

void UIController::SetLoadingSpinnerText(const std::string& term) {
    if (LoadingSpinnerPopup* spinner = _loadingSpinner.Get()) {
        spinner->SetBody(LocaText::Get(term));
    }
}

void UIController::HideLoadingSpinner() {
    if (LoadingSpinnerPopup* spinner = _loadingSpinner.Get()) {
        spinner->Hide();
    }
}

void UIController::ShowBanderole(const std::string& term, const std::string& subterm) {
    // An empty subterm means no second line. It is passed on as empty instead of being looked up
    // like a term.
    ShowBanderoleExplicitly(LocaText::SmallCaps(term), subterm.empty() ? std::string() : LocaText::SmallCaps(subterm));
}

void UIController::ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) {
    // Logged before the widget is looked for, so the text is on record even when there is no
    // banner to show it.
    Platform::Log::Info("UI: banner " + text + (subtext.empty() ? std::string() : " / " + subtext));
    if (Banderole* banner = _banderole.Get()) {
        banner->Show(text, subtext);
    }
}

void UIController::HighlightPathToChapters() {
    if (Main::BottomPanelView* menu = Main::BottomPanelView::Instance) {
        menu->HighlightPathToChapters();
    }
}

// ---- Field presses ----

void UIController::OnFieldPointerDown(const Platform::Ui::PointerData& data) {
    // A pointer is listed once, however many down events it sends, so the list holds exactly the
    // pointers now pressing.
    if (std::find(_downPointerIds.begin(), _downPointerIds.end(), data.pointerId) == _downPointerIds.end()) {
        _downPointerIds.push_back(data.pointerId);
    }
    CheckForSpeedup();
}

void UIController::OnFieldPointerUp(const Platform::Ui::PointerData& data) {
    std::erase(_downPointerIds, data.pointerId);
    CheckForSpeedup();
}

// Derives the speed-up from the list after each change. With pointers 0 and 1 down, lifting 0
// leaves one entry and the field goes on at speed; lifting 1 empties the list and ends it.
void UIController::CheckForSpeedup() {
    if (Game::FieldController::Instance != nullptr) {
        Game::FieldController::Instance->SetBashing(!_downPointerIds.empty());
    }
}

void UIController::OnSuspend() {
    Options::AudioSettingsView::OnApplicationPause();
    // A finger lifted while the app is away may send no up event, and its leftover id would keep
    // the field sped up. The check must follow the clearing, since it reads the list.
    _downPointerIds.clear();
    CheckForSpeedup();
    if (SpeedupButton* button = _speedupButton.Get()) {
        button->OnSuspend();
    }
}

// ---- Landing points ----

Platform::Vec2 UIController::GetRectTransformCenterPosition(const Platform::Ui::RectTransform* rect,
                                                            Platform::Vec2 offset) {
    // A missing target gives the plain zero vector, without the offset added.
    if (rect == nullptr) {
        return {};
    }
    return rect->WorldPosition() + offset;
}

// Adds half the tab's size to its world position. A tab of 200 by 100 at (300, 40) gives (400,
// 90). The boosts tab below is worked out the same way.
Platform::Vec2 UIController::GetVaultTabTargetPosition() const {
    const Platform::Ui::RectTransform* rect = _vaultButton.Get();
    const Platform::Vec2 size = rect != nullptr ? rect->Size() : Platform::Vec2{};
    return GetRectTransformCenterPosition(rect, {size.x / 2, size.y / 2});
}

Platform::Vec2 UIController::GetBoostsTabTargetPosition() const {
    const Platform::Ui::RectTransform* rect = _boostTabButtonTransform.Get();
    const Platform::Vec2 size = rect != nullptr ? rect->Size() : Platform::Vec2{};
    return GetRectTransformCenterPosition(rect, {size.x / 2, size.y / 2});
}

// Uses a fixed step of 64 to the side, whatever the width of the text, and half the height in the
// negative direction: a height of 40 gives the offset (64, -20). The premium text below does the
// same with a step of 16.
Platform::Vec2 UIController::GetMoneyTextTargetPosition() const {
    const Platform::Ui::RectTransform* rect = _topPanelMoneyText.Get();
    const float height = rect != nullptr ? rect->Size().y : 0.0f;
    return GetRectTransformCenterPosition(rect, {64.0f, -height / 2});
}

Platform::Vec2 UIController::GetPremiumTextTargetPosition() const {
    const Platform::Ui::RectTransform* rect = _topPanelPremiumText.Get();
    const float height = rect != nullptr ? rect->Size().y : 0.0f;
    return GetRectTransformCenterPosition(rect, {16.0f, -height / 2});
}

// ---- Screens of later issues ----

void UIController::ShowResetCeremony(int numAscensions,
                                     const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                                     const Game::Persistence::Statistics::MetaStatistics& metaStatistics) {
    // A second request while a ceremony is showing is dropped, not queued.
    if (ResetCeremony::ResetCeremonyView::IsShowing()) {
        return;
    }
    if (!_popupsParent) {
        Platform::Log::Info("UI: reset ceremony after ascension " + std::to_string(numAscensions) +
                            " shown nowhere (no main screen)");
        // Nobody is there to tap the ceremony away, so play goes on at once.
        if (Game::FlowPort::Instance != nullptr) {
            Game::FlowPort::Instance->Unpause();
        }
        return;
    }
    ResetCeremony::ResetCeremonyView::Show(*this, numAscensions, gameStatistics, metaStatistics);
}

void UIController::ShowEventDetailsPopup(Model::EventGameStates::EventState* eventState) {
    // With no event to show, the event controller is asked to refresh its states instead of a
    // popup being opened.
    if (eventState == nullptr) {
        Platform::Log::Warning("Can't show eventDetailsPopup for eventState == null!");
        if (Game::Events::EventStatusController::Instance != nullptr) {
            Game::Events::EventStatusController::Instance->UpdateEventStates();
        }
        return;
    }
    Events::EventDetailsPopup::Show(*this, *eventState);
}

void UIController::HideEventsPopup() {
    Events::EventsPopup::HideEventsPopup();
}

void UIController::HideEventDetailsPopup() {
    Events::EventDetailsPopup::HideEventDetailsPopup();
}

void UIController::ShowEventsPopupOverview() {
    Events::EventsPopup::ShowOverview(*this);
}

void UIController::ShowEventsPopupCurrentEvent() {
    Events::EventsPopup::ShowCurrentEvent(*this);
}

void UIController::ShowEventsHelpPopup() {
    Events::EventsPopup::ShowHelp(*this);
}

// Returns whether a transition view took the request. On false none of start, middle and end has
// been or will be called from here, so the caller has to carry on by itself.
bool UIController::PlayEventTransition(int transitionType, Model::EventGameStates::EventState* from,
                                       Model::EventGameStates::EventState* to, std::function<void()> start,
                                       std::function<void()> middle, std::function<void()> end) {
    if (PopupsParent() == nullptr) {
        return false;
    }
    // A view that already exists is used again. Only when there is none is a new one created on
    // the canvas, and without a canvas the request is refused.
    Events::EventTransitionView* view = Events::EventTransitionView::Current();
    if (view == nullptr) {
        Platform::Ui::Canvas* canvas = MainScreen::CanvasOf(*this);
        if (canvas == nullptr) {
            return false;
        }
        view = &Events::EventTransitionView::Create(canvas->GetGameObject());
    }
    // The kind comes in as a plain number, so a value that matches none of the cases falls through
    // to the error below. Start uses only the new event, Finish only the old one, and Switch both.
    switch (static_cast<Game::Events::EventTransitionType>(transitionType)) {
    case Game::Events::EventTransitionType::Start:
        view->StartNewEvent(to, std::move(start), std::move(middle), std::move(end));
        return true;
    case Game::Events::EventTransitionType::Switch:
        view->Switch(from, to, std::move(start), std::move(middle), std::move(end));
        return true;
    case Game::Events::EventTransitionType::Finish:
        view->EndEvent(from, std::move(start), std::move(middle), std::move(end));
        return true;
    }
    Platform::Log::Error("An event transition of an unknown kind: " + std::to_string(transitionType));
    return false;
}

void UIController::ShowBoostItems() {
    // Logged rather than attempted without a popups parent, as in the other Show methods below
    // that make this test.
    if (!_popupsParent) {
        NotBuiltYet("boost items");
        return;
    }
    if (Marketplace::MarketplacePopup* popup = Marketplace::MarketplacePopup::Open(*this)) {
        popup->ShowBoostItems();
    }
}

void UIController::ShowChangelog() {
    ShowMorePopup();
    // Without a screen ShowMorePopup opens nothing. The hold is set only once a popup is found,
    // because the callback given to that popup is what lifts it again.
    if (Options::MorePopupV2* popup = Options::MorePopupV2::Current()) {
        // The news of an update: the popups still queued wait until the player has read it and closed it.
        _genericPopupsHeld = true;
        const Platform::Ref<UIController> self(this);
        popup->ShowChangelogAlone([self] {
            if (UIController* ui = self.Get()) {
                ui->_genericPopupsHeld = false;
                // Popups queued during the hold get their turn now. If a generic popup is already
                // up this is skipped, since the check would hand the same front entry to the view
                // again and the open sound would play for nothing new.
                if (!ui->IsGenericPopupShowing() && ui->CheckGenericPopupDataStack()) {
                    ui->PlayUiSound(Game::Audio::UIAudioClipType::Open);
                }
            }
        });
    }
}

void UIController::ShowCollectionLevelThemes() {
    // Opening can yield no popup, and the request then ends quietly; the two methods below behave
    // the same.
    if (Collections::CollectionsPopup* popup = Collections::CollectionsPopup::Open(*this)) {
        popup->ShowLevelThemes();
    }
}

void UIController::ShowCollectionSparkThemes() {
    if (Collections::CollectionsPopup* popup = Collections::CollectionsPopup::Open(*this)) {
        popup->ShowSparkThemes();
    }
}

void UIController::ShowCollectionTrailThemes() {
    if (Collections::CollectionsPopup* popup = Collections::CollectionsPopup::Open(*this)) {
        popup->ShowTrailThemes();
    }
}

void UIController::HideCollectionsPopup() {
    Collections::CollectionsPopup::HideCollectionsPopup();
}

void UIController::ShowLevelThemePreviewPopup(const Game::Collectibles::LevelThemeModel& levelThemeModel,
                                              const std::string& id, bool isUnlocked) {
    // A preview still open is closed first, so the new one does not end up on top of it.
    Collections::LevelThemePreviewPopup::HideLevelThemePreviewPopup();
    if (Collections::LevelThemePreviewPopup* popup = Collections::LevelThemePreviewPopup::Open(*this)) {
        popup->Show(levelThemeModel, id, isUnlocked);
    }
}

void UIController::ShowSparkThemePreviewPopup(const Game::Collectibles::SparkTheme& sparkTheme) {
    Collections::SparkStylePreviewPopup::HideSparkStylePreviewPopup();
    if (Collections::SparkStylePreviewPopup* popup = Collections::SparkStylePreviewPopup::Open(*this)) {
        popup->Show(sparkTheme);
    }
}

void UIController::ShowTrailThemePreviewPopup(const Game::Collectibles::TrailTheme& trailTheme) {
    // Spark and trail themes share one preview popup, so opening a trail preview also closes a
    // spark preview, and the other way round.
    Collections::SparkStylePreviewPopup::HideSparkStylePreviewPopup();
    if (Collections::SparkStylePreviewPopup* popup = Collections::SparkStylePreviewPopup::Open(*this)) {
        popup->Show(trailTheme);
    }
}

void UIController::HideLevelThemePreviewPopup() {
    Collections::LevelThemePreviewPopup::HideLevelThemePreviewPopup();
}

void UIController::HideSparkStylePreviewPopup() {
    Collections::SparkStylePreviewPopup::HideSparkStylePreviewPopup();
}

// Gives null when no factory has been set, so callers have to be ready for having no preview.
Game::FieldPreviewController* UIController::MakeFieldPreview() const {
    return FieldPreviewFactory ? FieldPreviewFactory() : nullptr;
}

void UIController::ShowIapShop() {
    if (!_popupsParent) {
        NotBuiltYet("shop");
        return;
    }
    if (Marketplace::MarketplacePopup* popup = Marketplace::MarketplacePopup::Open(*this)) {
        popup->ShowIapShop();
    }
}

void UIController::ShowPermanentUpgrades() {
    if (!_popupsParent) {
        NotBuiltYet("permanent upgrades");
        return;
    }
    if (Marketplace::MarketplacePopup* popup = Marketplace::MarketplacePopup::Open(*this)) {
        popup->ShowPermanentUpgrades();
    }
}

void UIController::ShowSoulballsPopup() {
    if (!_popupsParent) {
        NotBuiltYet("ascension page");
        return;
    }
    Progress::ProgressPopup::ShowSoulballsPopup(*this);
}

void UIController::ShowChapters() {
    if (!_popupsParent) {
        NotBuiltYet("chapters page");
        return;
    }
    if (Progress::ProgressPopup* popup = Progress::ProgressPopup::Open(*this)) {
        popup->ShowChapters();
    }
}

void UIController::ShowDailyPerksPopup() {
    if (!_popupsParent) {
        NotBuiltYet("daily perks page");
        return;
    }
    if (Progress::ProgressPopup* popup = Progress::ProgressPopup::Open(*this)) {
        popup->ShowDailyPerks();
    }
}

void UIController::ShowMorePopup() {
    if (!_popupsParent) {
        NotBuiltYet("options popup");
        return;
    }
    Options::MorePopupV2::Open(*this);
}

void UIController::ShowMorePopupWithLanguageOverlay() {
    ShowMorePopup();
    // Fetched separately because ShowMorePopup returns nothing; null here means that no popup was
    // opened.
    if (Options::MorePopupV2* popup = Options::MorePopupV2::Current()) {
        popup->ShowLanguageOverlay();
    }
}

void UIController::HideMorePopup() {
    Options::MorePopupV2::HideMorePopup();
}

void UIController::ShowSkillsPopupActiveSkills(int ballLevel) {
    Skills::SkillsPopup::ShowActiveSkillsOf(*this, ballLevel);
}

void UIController::ShowSkillsPopupCollection() {
    Skills::SkillsPopup::ShowCollectionOf(*this);
}

void UIController::HideSkillsPopup() {
    Skills::SkillsPopup::HideSkillsPopup();
}

void UIController::ShowPickSkillPopup(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick) {
    Skills::PickSkillPopup::Open(*this, ballMergeLevel, availableSkillPick);
}

void UIController::HidePickSkillPopup() {
    Skills::PickSkillPopup::HidePickSkillPopup();
}

void UIController::HighlightPathToSkills() {
    if (Main::BottomPanelView* menu = Main::BottomPanelView::Instance) {
        menu->HighlightPathToSkills();
    }
}

void UIController::StopHighlightingPathToSkills() {
    if (Main::BottomPanelView* menu = Main::BottomPanelView::Instance) {
        menu->StopHighlightingPathToSkills();
    }
}

bool UIController::IsOfflineProgressViewVisible() const {
    const OfflineProgress::OfflineProgressView* view = _offlineProgressView.Get();
    return view != nullptr && view->IsActiveAndEnabled();
}

// Hands the gains to the view, whose player collects them there. Null gains are logged and dropped
// before either path.
void UIController::ShowOfflineProgress(std::shared_ptr<Game::OfflineGains> gains) {
    if (gains == nullptr) {
        Platform::Log::Warning("UI: offline progress without gains");
        return;
    }
    if (OfflineProgress::OfflineProgressView* view = _offlineProgressView.Get()) {
        view->Show(std::move(gains));
        return;
    }
    // No screen to show them on: the gains are collected at once, as the view's collect button would: the money
    // doubled by a running ads-free bundle, the gains booked into the running run, then the welcome-back present of
    // a long absence.
    Platform::Log::Info("UI: offline progress collected at once (no main screen)");
    // Must happen before Apply, which is given the same gains and so gets the doubled sum: 500
    // becomes 1000, limited by ClampCredit.
    if (gains->WasAdsFreeBundleActive) {
        gains->Money = Game::Money::ClampCredit(gains->Money * 2.0);
    }
    if (Game::OfflineController* offline = Game::OfflineController::Instance) {
        offline->Apply(Game::GameState::Instance, gains, true);
    }
    constexpr int64_t secondsPerDay = 86400;
    // Whole days by integer division: 200000 seconds away give 2. The limit is applied while the
    // value is still 64 bits wide, so the cast to int cannot overflow on a huge absence.
    const auto days =
        static_cast<int>(std::min<int64_t>(gains->TotalAwaySeconds / secondsPerDay, std::numeric_limits<int>::max()));
    // An absence that earns no present gives null. This step does not depend on the offline
    // controller, so a present is granted even when there was none to book the gains.
    if (const std::shared_ptr<Game::Reward> present = Game::Loot::GetLongTimeAwayReward(days)) {
        present->Apply();
    }
}

} // namespace UI

namespace UI {

namespace {

// The stand-in review prompt's setting: "dialog" (the default), "requestfail" (no review flow can be had) or
// "launchfail" (the prompt cannot be shown).
std::string ReviewSetting() {
    // Read anew at each request. The callers compare it only with the two failure words, so an
    // unknown value acts like the default dialog.
    const char* text = std::getenv("VELMORA_REVIEW");
    return text != nullptr ? std::string(text) : std::string("dialog");
}

// A pulse image over the whole button, hidden until it plays.
HighlightButton& AddTutorialPulse(Platform::GameObject& over) {
    Platform::GameObject& object = UiBuild::Stretched(over, "TutorialHighlight").GetGameObject();
    // The alpha of zero keeps the flash image itself invisible until the pulse plays.
    Platform::Ui::Image& image = UiBuild::AddImage(object, {1.0f, 0.95f, 0.6f, 0.0f});
    // Neither image catches pointers, so taps pass through the highlight to the button beneath it.
    image.raycastTarget = false;
    // A steady glow under the flashes, so the button stands out between them too.
    Platform::Ui::Image& glow =
        UiBuild::AddImage(UiBuild::Stretched(object, "Glow").GetGameObject(), {1.0f, 0.9f, 0.35f, 0.45f});
    glow.raycastTarget = false;
    auto& pulse = object.AddComponent<HighlightButton>();
    pulse.SetHighlight(image);
    return pulse;
}

} // namespace

// The enum value serves as the index into the pulses. The result is null until
// PlayTutorialHighlight has made that pulse, and again after the pulse is destroyed.
HighlightButton* UIController::TutorialPulse(Game::TutorialHighlight highlight) const {
    return _tutorialPulses[static_cast<std::size_t>(highlight)].Get();
}

// Asks for the target each time, and builds the pulse on first use. If the button was destroyed
// together with its pulse, the reference is empty and a new pulse is made on the current target;
// otherwise the old one plays again.
void UIController::PlayTutorialHighlight(Game::TutorialHighlight highlight) {
    Platform::GameObject* target = _tutorialTargets ? _tutorialTargets(highlight) : nullptr;
    if (target == nullptr) {
        return;
    }
    Platform::Ref<HighlightButton>& pulse = _tutorialPulses[static_cast<std::size_t>(highlight)];
    if (!pulse) {
        pulse = Platform::Ref<HighlightButton>(AddTutorialPulse(*target));
    }
    // Moved behind its siblings in order, so that children added to the button since then do not
    // cover the pulse.
    pulse->GetGameObject().SetAsLastSibling();
    pulse->Play();
}

void UIController::StopTutorialHighlight(Game::TutorialHighlight highlight) {
    if (HighlightButton* pulse = TutorialPulse(highlight)) {
        pulse->Stop();
    }
}

// Tells whether the highlighted target is active in the scene, not whether a pulse is playing on
// it. HasTutorialHighlight below asks only whether there is a target, active or not.
bool UIController::IsTutorialHighlightVisible(Game::TutorialHighlight highlight) const {
    Platform::GameObject* target = _tutorialTargets ? _tutorialTargets(highlight) : nullptr;
    return target != nullptr && target->ActiveInHierarchy();
}

bool UIController::HasTutorialHighlight(Game::TutorialHighlight highlight) const {
    return _tutorialTargets && _tutorialTargets(highlight) != nullptr;
}

// Answers before it returns, with an empty string for success. The callback must be set, because
// calling an empty std::function throws.
void UIController::RequestReviewFlow(std::function<void(const std::string& error)> answered) {
    answered(ReviewSetting() == "requestfail" ? "RequestFailed" : "");
}

void UIController::LaunchReviewFlow(std::function<void(const std::string& error)> launched) {
    if (ReviewSetting() == "launchfail") {
        launched("LaunchFailed");
        return;
    }
    // The platform's prompt stands in as a dialog; it answers once, however it closes.
    auto answer = std::make_shared<std::function<void(const std::string&)>>(std::move(launched));
    GenericPopupV2::GenericPopupData data;
    data.Setup("Review/DialogTitle", {}, [answer] {
        // The same one-answer pattern as in ShowStoreDialog. The answer hangs on the closing and
        // not on a button, and it is the empty string for Later and Submit alike, so the caller
        // cannot tell them apart.
        if (*answer) {
            std::function<void(const std::string&)> once = std::move(*answer);
            *answer = nullptr;
            once("");
        }
    });
    data.AddText("Review/DialogBody");
    data.AddButton("Main/ButtonLater", {});
    data.AddButton("Review/ButtonSubmit", [] { Platform::Log::Info("review: the stand-in prompt was submitted"); });
    AddGenericPopupToStack(std::make_shared<GenericPopupV2::GenericPopupData>(std::move(data)));
}

void UIController::ShowAdThanks() {
    ShowBanderole(std::string(Texts::GetRandomAdThanksTitleScriptTerm()),
                  std::string(Texts::GetRandomAdThanksBodyScriptTerms()));
}

bool UIController::OpenStorePage(const std::string& url) {
    // Only the game's own page: the link is built by the game, never taken from outside.
    const std::string prefix = "market://details?id=";
    // The search is limited to position 0, which makes it a test for how the link begins. A link
    // that consists of the prefix alone names no page and is refused as well.
    if (url.rfind(prefix, 0) != 0 || url.size() == prefix.size()) {
        return false;
    }
    // The desktop has no store app: the stand-in says where the player would have gone.
    ShowBanderoleExplicitly(url, "");
    Platform::Log::Info("store page: " + url);
    // True means that the link was accepted and announced; no store is opened here.
    return true;
}

} // namespace UI
