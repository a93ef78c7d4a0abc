/*
 * Leads a new player through hints, one state change at a time. After a start delay
 * CheckFTUESequence finds the first open step of an ordered chain, subscribes its check to state
 * changes and runs it; a few independent steps are handled alongside. A check shows a highlight or
 * floater, or finds its goal met, and SetStepDone then records the step and runs the sequence
 * again, which starts the next one. Steps are not recorded while an event is the running state.
 * Callbacks that fire later look up the controller and the presentation port again, since either
 * may be gone by then.
 */
#include "Game/Tutorial/FTUEController.h"

#include "AppInfo.h"
#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/BallModel.h"
#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PlayerProgressController.h"
#include "Game/PresentationPort.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Store/Store.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/Notifications/NotificationController.h"
#include "Service/TimeController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Game {

namespace {

std::string Translate(std::string_view term) {
    // A term without a translation is shown as the term itself instead of as blank text.
    return Library::Loca::Get(std::string(term)).value_or(std::string(term));
}

int64_t DeviceNow() {
    return Service::TimeController::Instance().GetTimestamp();
}

bool IsRunningEvent() {
    // Looks at the running state, which need not be the one handed to a check.
    const GameState* state = GameState::Instance.get();
    return state != nullptr && state->IsEvent();
}

double NextSparkCost() {
    // Both money checks use this one price, so the speed-up hint and the collect hint agree on
    // what the player can afford.
    return BallModel::Get(0).GetCostsForNextBall();
}

int BallsOf(const GameState& gs, std::size_t mergeLevel) {
    // A level beyond the vector counts as zero balls, so callers need not test its size.
    return mergeLevel < gs.CurrentBalls.size() ? gs.CurrentBalls[mergeLevel] : 0;
}

void Play(TutorialHighlight highlight) {
    if (PresentationPort* port = PresentationPort::Instance) {
        port->PlayTutorialHighlight(highlight);
    }
}

void Stop(TutorialHighlight highlight) {
    if (PresentationPort* port = PresentationPort::Instance) {
        port->StopTutorialHighlight(highlight);
    }
}

bool HasHighlight(TutorialHighlight highlight) {
    // Also false without a port, and CheckAddBall then leaves its step open.
    return PresentationPort::Instance != nullptr && PresentationPort::Instance->HasTutorialHighlight(highlight);
}

GenericPopupContent::Button ButtonOf(std::string term, std::function<void()> action = {}) {
    GenericPopupContent::Button button;
    // The label is taken as a term; a caller with finished text, such as a price, has to clear
    // LabelIsTerm afterwards.
    button.Label = std::move(term);
    button.Action = std::move(action);
    return button;
}

// A tutorial floater whose tap shows the popup; onShown runs as the popup is shown. The title is a term, or a
// finished text the floater shows as it stands.
void AddTutorialFloater(const std::string& title, GenericPopupContent popup, std::function<void()> onShown = {}) {
    PresentationPort* port = PresentationPort::Instance;
    // Without a port the floater is dropped and onShown does not run, so a step that depends on it
    // stays open.
    if (port == nullptr) {
        return;
    }
    port->AddTextFloater(FloaterType::Tutorial, title,
                         [popup = std::move(popup), onShown = std::move(onShown)]() mutable {
                             // Fetched again at the tap, which may come long after the floater was
                             // added.
                             if (PresentationPort* shown = PresentationPort::Instance) {
                                 shown->ShowGenericPopup(popup);
                             }
                             // Tied to the tap, so a floater the player ignores does not complete
                             // its step.
                             if (onShown) {
                                 onShown();
                             }
                             return true;
                         });
}

} // namespace

std::string FTUEController::StorePageUrl() {
    // The market scheme opens the app's page in Android's store app.
    return "market://details?id=" + std::string(AppInfo::PackageName);
}

FTUEController::FTUEController() {
    // Just the switch of state is watched from the start; the checks subscribe later, through
    // CheckFTUESequence.
    EventBus::OnGameStateSwitched.Add(this, &FTUEController::OnGameStateSwitched);
}

FTUEController::~FTUEController() {
    EventBus::OnGameStateSwitched.Remove(this, &FTUEController::OnGameStateSwitched);
    EventBus::OnStartBashing.Remove(this, &FTUEController::CheckSpeedupBash);
    // Lists the checks of both tables in CheckFTUESequence, whichever are subscribed at the
    // moment. A new check must be added here too, or the bus would keep calling into a destroyed
    // controller.
    for (Check check : {&FTUEController::CheckSpeedupMoney, &FTUEController::CheckCollectMoney,
                        &FTUEController::CheckAddBall, &FTUEController::CheckMerge, &FTUEController::CheckAscendOne,
                        &FTUEController::CheckAscendTwo, &FTUEController::CheckAscendThree,
                        &FTUEController::CheckStarterBundleOffer, &FTUEController::CheckReceiveBonusPlayerActions,
                        &FTUEController::CheckRateTheGame, &FTUEController::CheckRequestNotificationPermission}) {
        Unsubscribe(check);
    }
}

void FTUEController::AttachTo(Platform::MainLoop& loop) {
    // Goes through Instance instead of capturing this, so the hook does nothing once the
    // controller is gone.
    loop.AddLateFrameHook(0, [](float dt) {
        if (Instance != nullptr) {
            Instance->Update(dt);
        }
    });
}

void FTUEController::Update(double deltaSeconds) {
    if (_initialDelayIsDone) {
        return;
    }
    // A negative delay means not yet decided. The frame that decides it returns early, so its own
    // duration, which may include loading, does not count towards the wait.
    if (_startDelay < 0.0) {
        // Decided at the first frame: a new player waits longer before the first hint.
        _startDelay = GameState::Instance != nullptr && !HasDoneStep(FTUEStep::SpeedUp) ? NewPlayerDelaySeconds
                                                                                        : ReturningPlayerDelaySeconds;
        return;
    }
    _elapsed += deltaSeconds;
    if (_elapsed >= _startDelay) {
        _initialDelayIsDone = true;
        CheckFTUESequence();
    }
}

void FTUEController::OnGameStateSwitched() {
    // A switch during the start delay needs no action, as the sequence runs for whatever state is
    // current when the delay ends.
    if (_initialDelayIsDone) {
        CheckFTUESequence();
    }
}

void FTUEController::Subscribe(Check check) {
    // Removing first keeps a single registration, however often the sequence runs with the same
    // step open.
    EventBus::OnGameStateChanged.Remove(this, check);
    EventBus::OnGameStateChanged.Add(this, check);
}

void FTUEController::Unsubscribe(Check check) {
    EventBus::OnGameStateChanged.Remove(this, check);
}

void FTUEController::SetStepDone(FTUEStep step) {
    GameState* state = GameState::Instance.get();
    if (state == nullptr || state->IsEvent()) {
        return;
    }
    // The step must be recorded before the sequence runs again; otherwise the same check would be
    // started anew and could recurse without end. Setting a step twice changes nothing in the
    // mask.
    state->FTUESteps |= static_cast<int>(step);
    CheckFTUESequence();
}

void FTUEController::CheckFTUESequence() {
    GameState* state = GameState::Instance.get();
    if (state == nullptr || state->IsEvent()) {
        return;
    }
    struct Sequential {
        FTUEStep step;
        Check check;
    };
    // The order here is the order of the tutorial, as a later entry waits until those before it
    // are done.
    static const Sequential chain[] = {
        {FTUEStep::SpeedUp, &FTUEController::CheckSpeedupMoney},
        {FTUEStep::CollectMoney, &FTUEController::CheckCollectMoney},
        {FTUEStep::AddBall, &FTUEController::CheckAddBall},
        {FTUEStep::Merge, &FTUEController::CheckMerge},
        {FTUEStep::AscendOne, &FTUEController::CheckAscendOne},
        {FTUEStep::AscendTwo, &FTUEController::CheckAscendTwo},
        {FTUEStep::AscendThree, &FTUEController::CheckAscendThree},
    };
    for (const Sequential& entry : chain) {
        // With SpeedUp and CollectMoney done, AddBall is picked and the loop stops, so Merge is
        // not yet subscribed.
        if (HasDoneStep(entry.step)) {
            continue;
        }
        // Subscribed before it runs, because the check may finish and unsubscribe itself right
        // away; the other way round, a finished check would be added again.
        Subscribe(entry.check);
        // This step can also end by bashing, so it listens to a second event.
        if (entry.step == FTUEStep::SpeedUp) {
            EventBus::OnStartBashing.Remove(this, &FTUEController::CheckSpeedupBash);
            EventBus::OnStartBashing.Add(this, &FTUEController::CheckSpeedupBash);
        }
        (this->*entry.check)(*state);
        break;
    }
    // These do not wait for one another or for the chain; each check carries its own conditions.
    static const Sequential alongside[] = {
        {FTUEStep::StarterBundleOffer, &FTUEController::CheckStarterBundleOffer},
        {FTUEStep::ReceiveBonusPlayerActions, &FTUEController::CheckReceiveBonusPlayerActions},
        {FTUEStep::RateTheGame, &FTUEController::CheckRateTheGame},
        {FTUEStep::RequestNotificationPermission, &FTUEController::CheckRequestNotificationPermission},
    };
    for (const Sequential& entry : alongside) {
        // A check run above may have switched the state or moved the chain on.
        GameState* running = GameState::Instance.get();
        if (running == nullptr || running->IsEvent()) {
            return;
        }
        if (!HasDoneStep(entry.step)) {
            Subscribe(entry.check);
            (this->*entry.check)(*running);
        }
    }
}

void FTUEController::CheckSpeedupMoney(GameState& gs) {
    // Tests the state it was given as well as the running one, and takes the highlight down on
    // leaving.
    if (gs.IsEvent() || IsRunningEvent() || HasDoneStep(FTUEStep::SpeedUp)) {
        Unsubscribe(&FTUEController::CheckSpeedupMoney);
        Stop(TutorialHighlight::Speedup);
        return;
    }
    // Uncollected money counts: at a cost of 100, holding 60 with 50 waiting makes 110 and ends
    // the step, while exactly 100 does not. The subscription stays for now and is dropped at the
    // next call, by the branch above.
    if (gs.Money + gs.UncollectedMoney > NextSparkCost() || gs.MaxLevelReached >= 26) {
        Stop(TutorialHighlight::Speedup);
        SetStepDone(FTUEStep::SpeedUp);
        return;
    }
    PresentationPort* port = PresentationPort::Instance;
    // A highlight already on screen is played again; otherwise the banner appears, and the flag
    // keeps later state changes from repeating it.
    if (port != nullptr && port->IsTutorialHighlightVisible(TutorialHighlight::Speedup)) {
        port->PlayTutorialHighlight(TutorialHighlight::Speedup);
    } else if (port != nullptr && !_hasDisplayedSpeedupHint) {
        _hasDisplayedSpeedupHint = true;
        port->ShowBanderole("Main/SpeedUp", "Main/SpeedUpTablets");
    }
}

void FTUEController::CheckSpeedupBash() {
    // Leaving an event brings the listener back, since the switch of state runs the sequence while
    // the step is open.
    if (IsRunningEvent() || HasDoneStep(FTUEStep::SpeedUp)) {
        EventBus::OnStartBashing.Remove(this, &FTUEController::CheckSpeedupBash);
        return;
    }
    Stop(TutorialHighlight::Speedup);
    // The listener remains after this and removes itself at the next bash.
    SetStepDone(FTUEStep::SpeedUp);
}

void FTUEController::CheckCollectMoney(GameState& gs) {
    const double cost = NextSparkCost();
    // An event state skips the money tests and goes straight to the clean-up; SetStepDone then
    // records nothing if that event is the running state.
    if (!gs.IsEvent()) {
        // At a cost of 100, holding 60 with 50 uncollected shows the highlight, because collecting
        // would make the spark affordable.
        if (cost > gs.Money && cost <= gs.Money + gs.UncollectedMoney) {
            Play(TutorialHighlight::Collect);
            return;
        }
        // Still too little money even after collecting, or exactly the price: keep waiting.
        // Holding 120 at a cost of 100 falls through and completes the step.
        if (cost >= gs.Money) {
            return;
        }
    }
    Stop(TutorialHighlight::Collect);
    Unsubscribe(&FTUEController::CheckCollectMoney);
    SetStepDone(FTUEStep::CollectMoney);
}

void FTUEController::CheckAddBall(GameState& gs) {
    const bool exists = HasHighlight(TutorialHighlight::AddBall);
    // While there is exactly one ball at index 0 the hint plays, provided its highlight exists.
    if (BallsOf(gs, 0) == 1) {
        if (exists) {
            Play(TutorialHighlight::AddBall);
        }
        return;
    }
    // Without a highlight the step stays open, so it is not completed before the screen can show
    // it.
    if (!exists) {
        return;
    }
    Stop(TutorialHighlight::AddBall);
    Unsubscribe(&FTUEController::CheckAddBall);
    SetStepDone(FTUEStep::AddBall);
}

void FTUEController::CheckMerge(GameState& gs) {
    const bool exists = HasHighlight(TutorialHighlight::Merge);
    if (BallsOf(gs, 0) == 10 && exists) {
        Play(TutorialHighlight::Merge);
    }
    const bool merging = FieldController::Instance != nullptr && FieldController::Instance->IsMerging();
    // A running merge ends the step even without a highlight. The other condition does not need to
    // catch the merge in progress: a ball at index 1 is enough, given the highlight and a summed
    // amount of at least 10.
    if (merging || (exists && gs.SummedUpBallAmount() >= 10 && BallsOf(gs, 1) > 0)) {
        Stop(TutorialHighlight::Merge);
        Unsubscribe(&FTUEController::CheckMerge);
        SetStepDone(FTUEStep::Merge);
    }
}

void FTUEController::CheckAscendOne(GameState& gs) {
    // An ascension completes the step whether or not the hint was shown.
    if (gs.IsEvent() || gs.NumAscensions > 0) {
        Unsubscribe(&FTUEController::CheckAscendOne);
        SetStepDone(FTUEStep::AscendOne);
        return;
    }
    // The flag stops later state changes from adding the floater again. Showing it does not
    // complete the step; the ascension count tested above does.
    if (gs.Soulballs() >= Balancing::Instance().SoulballsRequiredForAscension && !_didDisplayAscendOne) {
        _didDisplayAscendOne = true;
        GenericPopupContent popup;
        popup.Title = "Tutorial/RestartTitle";
        popup.Texts.push_back(Translate("Tutorial/RestartBody"));
        popup.Buttons.push_back(ButtonOf("Main/ButtonLater"));
        popup.Buttons.push_back(ButtonOf("Main/ButtonGoThere", [] {
            if (PresentationPort* port = PresentationPort::Instance) {
                port->OpenSoulballsPopup();
            }
        }));
        AddTutorialFloater("Tutorial/RestartTitle", std::move(popup));
    }
}

void FTUEController::CheckAscendTwo(GameState& gs) {
    if (gs.IsEvent()) {
        return;
    }
    // A second ascension before the floater was taken (or after it was cleared) must not stall the chain.
    if (gs.NumAscensions >= 2) {
        Unsubscribe(&FTUEController::CheckAscendTwo);
        SetStepDone(FTUEStep::AscendTwo);
        return;
    }
    // Waits until the player is past level 1 after the first ascension.
    if (gs.NumAscensions == 1 && gs.CurrentLevel > 1 && !_didDisplayAscendTwo) {
        _didDisplayAscendTwo = true;
        GenericPopupContent popup;
        popup.Title = "Tutorial/AfterRestartPopupTitle";
        popup.Texts.push_back(Translate("Tutorial/AfterRestartPopupBody"));
        popup.Buttons.push_back(ButtonOf("Main/ButtonLetsGo", [] {
            // Completed by the button and not by opening the popup, so closing it another way
            // leaves the step open until a second ascension.
            if (FTUEController* ftue = Instance) {
                ftue->Unsubscribe(&FTUEController::CheckAscendTwo);
                ftue->SetStepDone(FTUEStep::AscendTwo);
            }
            if (BoostController* boosts = BoostController::Instance) {
                // The boost is started if its model is found; the step is already recorded by then
                // and does not depend on it.
                if (const BoostModel* model = boosts->GetBoostModel(BoostType::AutoCollect)) {
                    boosts->ActivateBoost(*model);
                }
            }
        }));
        AddTutorialFloater("Tutorial/AfterRestartTitle", std::move(popup));
    }
}

void FTUEController::CheckAscendThree(GameState& gs) {
    // At least 16 is needed if the amount is whole, as 15 itself is refused.
    if (gs.IsEvent() || gs.NumAscensions < 1 || gs.Soulballs() <= 15 || _didDisplayAscendThree) {
        return;
    }
    // Returns before the flag is set, so the hint can still come at a later state change when the
    // indicator is below 0.23.
    if (PlayerProgressController::Instance().CalculateProgressIndicator() >= 0.23) {
        return;
    }
    _didDisplayAscendThree = true;
    GenericPopupContent popup;
    popup.Title = "Tutorial/RestartTitle";
    popup.Texts.push_back(Translate("Tutorial/RestartHintBody"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonLater"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonGoThere", [] {
        if (PresentationPort* port = PresentationPort::Instance) {
            port->OpenSoulballsPopup();
        }
    }));
    AddTutorialFloater("Tutorial/RestartTitle", std::move(popup), [] {
        // Opening the popup is enough here, unlike in the first two ascension steps.
        if (FTUEController* ftue = Instance) {
            ftue->Unsubscribe(&FTUEController::CheckAscendThree);
            ftue->SetStepDone(FTUEStep::AscendThree);
        }
    });
}

GenericPopupContent
FTUEController::StarterBundlePrompt(const Service::InAppPurchases::IapProduct& product,
                                    const Service::InAppPurchases::IapOffer* offer, std::string priceText,
                                    std::function<const Service::InAppPurchases::IapShopConfig*()> catalogue) {
    GenericPopupContent popup;
    popup.Title = product.Title();
    // The product's title is finished text and must not be looked up as a term.
    popup.TitleIsTerm = false;
    popup.Texts.push_back(Translate("Tutorial/StarterBundleOffer"));
    popup.Texts.push_back(Translate("Tutorial/StarterBundleNoPressure"));
    if (offer != nullptr) {
        // The popup gets its own copy, so it does not depend on the catalogue that the offer came
        // from.
        popup.IapOffer = std::make_shared<const Service::InAppPurchases::IapOffer>(*offer);
        popup.IapOfferAt = 1;
    }
    popup.Buttons.push_back(ButtonOf("Main/ButtonMaybeLater"));
    // Keeps the product id and a way to fetch the catalogue instead of the product itself, since
    // the catalogue may have been replaced by the time the button is pressed.
    GenericPopupContent::Button buy =
        ButtonOf(std::move(priceText), [productId = product.ProductId, catalogue = std::move(catalogue)] {
            // The shop opens before the purchase starts, so the player still lands there when the
            // store or the product cannot be found.
            if (PresentationPort* port = PresentationPort::Instance) {
                port->OpenIapShop();
            }
            Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
            const Service::InAppPurchases::IapShopConfig* shop = catalogue();
            const Service::InAppPurchases::IapProduct* bought =
                shop != nullptr ? shop->FindProduct(productId) : nullptr;
            if (store != nullptr && bought != nullptr) {
                store->InitiatePurchase(*bought);
            }
        });
    buy.LabelIsTerm = false;
    popup.Buttons.push_back(std::move(buy));
    return popup;
}

void FTUEController::CheckStarterBundleOffer(GameState& gs) {
    Service::InAppPurchases::IapController* iap = Service::InAppPurchases::IapController::Instance;
    // An unmet condition leaves the flag unset, and the next state change tries again. The port is
    // tested here because AddTutorialFloater would silently drop the floater after the flag had
    // been spent. The age must exceed half a day; exactly that is too early.
    if (gs.IsEvent() || _didSeeStarterBundleOffer || gs.NumAscensions < 2 || gs.CurrentLevel < 80 ||
        !gs.HasUnlockedSkills || iap == nullptr || !iap->IsInitialized() || PresentationPort::Instance == nullptr ||
        DeviceNow() - gs.StartTimestamp <= HALF_A_DAY) {
        return;
    }
    const Service::InAppPurchases::IapShopConfig* config = iap->ShopConfig();
    if (config == nullptr) {
        return;
    }
    const std::string productId(Service::InAppPurchases::IapShopConfig::StarterBundleProductId);
    const Service::InAppPurchases::IapProduct* product = config->FindProduct(productId);
    if (product == nullptr) {
        return;
    }
    // The shop page's offer of the bundle gives the card its icon; the built-in one when the store's catalogue
    // places the bundle nowhere.
    const auto offerOf = [&productId](const Service::InAppPurchases::IapShopConfig& catalogue) {
        const Service::InAppPurchases::IapOffer* found = nullptr;
        for (const Service::InAppPurchases::IapOffer& offer : catalogue.Offers) {
            // The first match wins, and null is returned when the catalogue does not offer the
            // product.
            if (offer.ProductId == productId) {
                found = &offer;
                break;
            }
        }
        return found;
    };
    const Service::InAppPurchases::IapOffer* offer = offerOf(*config);
    if (offer == nullptr) {
        offer = offerOf(Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig());
    }
    _didSeeStarterBundleOffer = true;
    // Without the store's product there is no price to show, so the button gets the translated
    // shop label. It is translated here because the prompt treats the label as finished text.
    const Platform::StoreProduct* storeProduct = iap->GetProduct(productId);
    GenericPopupContent popup = StarterBundlePrompt(
        *product, offer, storeProduct != nullptr ? storeProduct->PriceText : Translate("Main/ButtonShop"), [] {
            Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
            return store != nullptr ? store->ShopConfig() : nullptr;
        });
    // Opening the popup completes the step, whether or not anything is bought.
    AddTutorialFloater(product->Title(), std::move(popup), [] {
        if (FTUEController* ftue = Instance) {
            ftue->Unsubscribe(&FTUEController::CheckStarterBundleOffer);
            ftue->SetStepDone(FTUEStep::StarterBundleOffer);
        }
    });
}

void FTUEController::CheckReceiveBonusPlayerActions(GameState& gs) {
    if (gs.IsEvent() || _didReceiveBonusPlayerActions || gs.NumAscensions < 3 || gs.CurrentLevel < 125 ||
        DeviceNow() - gs.StartTimestamp <= HALF_A_DAY) {
        return;
    }
    _didReceiveBonusPlayerActions = true;
    GenericPopupContent popup;
    popup.Title = "Tutorial/SafeTitle";
    // The amount shown must match the one added when the floater is tapped.
    popup.Texts.push_back(Library::StringExtensions::ReplaceAll(Translate("Tutorial/SafeBody"), "{AMOUNT}",
                                                                Format::SafePremiumWithIcon(1000)));
    popup.Buttons.push_back(ButtonOf("Main/ButtonMaybeLater"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonShow", [] {
        if (PresentationPort* port = PresentationPort::Instance) {
            port->OpenIapShop();
        }
    }));
    AddTutorialFloater("Tutorial/SafeTitle", std::move(popup), [] {
        GameState* state = GameState::Instance.get();
        Persistence::MetaState* meta = Persistence::MetaState::Instance.get();
        // With either state missing nothing is granted and the step stays open.
        if (state == nullptr || meta == nullptr) {
            return;
        }
        // Granted at the tap and not when the floater appears.
        meta->PlayerActionsBonus += 1000;
        // This check is still subscribed and its step still open when the change is announced; the
        // flag set earlier keeps it from offering the bonus again.
        EventBus::GameStateChanged(*state);
        EventBus::PlayerActionsChanged();
        if (FTUEController* ftue = Instance) {
            ftue->Unsubscribe(&FTUEController::CheckReceiveBonusPlayerActions);
            ftue->SetStepDone(FTUEStep::ReceiveBonusPlayerActions);
        }
    });
}

void FTUEController::CheckRateTheGame(GameState& gs) {
    if (gs.IsEvent() || _didDisplayRateTheGame || gs.NumAscensions < 5 || gs.CurrentLevel < 80 ||
        DeviceNow() - gs.StartTimestamp <= TWO_DAYS) {
        return;
    }
    // The request answers through a callback, so the step stays open for a while. If the sequence
    // subscribes the check again in that time, the flag makes it return.
    Unsubscribe(&FTUEController::CheckRateTheGame);
    StartReviewFlow();
}

void FTUEController::TestReviewFlow() {
    // Skips the ascension, level and age conditions of CheckRateTheGame.
    StartReviewFlow();
}

void FTUEController::StartReviewFlow() {
    _didDisplayRateTheGame = true;
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        return;
    }
    // The answer may arrive after the controller is gone, so the callback looks it up instead of
    // capturing this.
    port->RequestReviewFlow([](const std::string& error) {
        FTUEController* ftue = Instance;
        if (ftue == nullptr) {
            return;
        }
        // An empty text means success. A failed request also completes the step, so it is not
        // asked again; otherwise the floater completes it when tapped.
        if (!error.empty()) {
            ftue->SetStepDone(FTUEStep::RateTheGame);
            Platform::Log::Error("Error when requesting Review Flow: " + error);
            return;
        }
        ftue->ShowRateTheGameFloater();
    });
}

void FTUEController::ShowRateTheGameFloater() {
    GenericPopupContent popup;
    popup.Title = "Tutorial/RateTheGameTitle";
    popup.Texts.push_back(Translate("Tutorial/RateTheGameBodyStore"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonNo"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonGoThere", [] {
        if (FTUEController* ftue = Instance) {
            ftue->LaunchReview();
        }
    }));
    // Translated and put in capitals here, because the floater shows finished text as it stands.
    // The tap completes the step before the player chooses a button.
    AddTutorialFloater(Platform::Localization::ToUpper(Translate("Tutorial/RateTheGameTitle")), std::move(popup), [] {
        if (FTUEController* ftue = Instance) {
            ftue->SetStepDone(FTUEStep::RateTheGame);
        }
    });
}

void FTUEController::LaunchReview() {
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        return;
    }
    port->LaunchReviewFlow([](const std::string& error) {
        // The step is already done at this point, so success needs no further work.
        if (error.empty()) {
            return;
        }
        PresentationPort* screens = PresentationPort::Instance;
        const std::string url = StorePageUrl();
        // When the review cannot be launched, the store page serves as the fallback. The launch
        // error is logged in either case, with a warning before it if the page did not open
        // either.
        if (screens == nullptr || !screens->OpenStorePage(url)) {
            Platform::Log::Warning("could not open the store page " + url);
        }
        Platform::Log::Error("Error when launching Review Flow: " + error);
    });
}

void FTUEController::CheckRequestNotificationPermission(GameState& gs) {
    Service::Notifications::NotificationController* notifications =
        Service::Notifications::NotificationController::Instance;
    // A permission already held completes the step without asking.
    bool done = notifications != nullptr && notifications->HasPermission();
    // Asks after a first ascension, from level 20 on and more than two hours after the start,
    // provided the notification controller agrees.
    if (!done && !gs.IsEvent() && !_didDisplayRequestNotificationsPopup && gs.NumAscensions >= 1 &&
        gs.CurrentLevel >= 20 && notifications != nullptr && notifications->ShouldRequest() &&
        DeviceNow() - gs.StartTimestamp > TWO_HOURS) {
        _didDisplayRequestNotificationsPopup = true;
        notifications->RequestNotificationPermission();
        // Having asked is enough, whatever the player answers.
        done = true;
    }
    if (done) {
        Unsubscribe(&FTUEController::CheckRequestNotificationPermission);
        SetStepDone(FTUEStep::RequestNotificationPermission);
    }
}

void FTUEController::CheckForFirstRepeatableEventExplanation() {
    // This step is in neither table of the sequence, so it has no subscription and depends on this
    // method being called.
    if (GameState::Instance == nullptr || HasDoneStep(FTUEStep::FirstRepeatableEvent)) {
        return;
    }
    GenericPopupContent popup;
    popup.Title = "Tutorial/EventClearedTitle";
    popup.Texts.push_back(Translate("Tutorial/EventClearedBody"));
    popup.Texts.push_back("<size=80%>" + Translate("Tutorial/EventClearedHint"));
    popup.Buttons.push_back(ButtonOf("Main/ButtonOk"));
    AddTutorialFloater("Tutorial/EventClearedTitle", std::move(popup), [] {
        if (FTUEController* ftue = Instance) {
            // Recorded at the tap, so an explanation that was not opened can be offered again by a
            // later call.
            ftue->SetStepDone(FTUEStep::FirstRepeatableEvent);
        }
    });
}

} // namespace Game
