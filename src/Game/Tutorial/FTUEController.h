#pragma once

#include "Game/Tutorial/FTUEStep.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {
class MainLoop;
}

namespace Service::InAppPurchases {
struct IapOffer;
struct IapProduct;
struct IapShopConfig;
} // namespace Service::InAppPurchases

namespace Game {

class GameState;
struct GenericPopupContent;

// Guides a new player through the first steps (speed up, collect, buy a spark, merge, the first ascensions) one at a
// time, and offers a few one-time prompts alongside (the starter bundle, the safe's bonus, a review, notifications).
// Each done step is a bit of the home game's FTUESteps; live events' games never gain any, and switching back home
// picks the chain up where it stood.
class FTUEController {
public:
    static inline FTUEController* Instance = nullptr;

    // The start waits this long while a new player has the speed-up step to do, else the shorter delay.
    static constexpr double NewPlayerDelaySeconds = 8.0;
    static constexpr double ReturningPlayerDelaySeconds = 4.0;
    static constexpr int64_t HALF_A_DAY = 43200;
    static constexpr int64_t TWO_DAYS = 172800;
    static constexpr int64_t TWO_HOURS = 7200;
    // The store page the review falls back to.
    static std::string StorePageUrl();
    // The starter bundle's prompt: its two texts round the offer's card (where there is an offer), "maybe later" and
    // the price, which opens the shop and starts the purchase of the product from the catalogue the tap finds.
    static GenericPopupContent
    StarterBundlePrompt(const Service::InAppPurchases::IapProduct& product,
                        const Service::InAppPurchases::IapOffer* offer, std::string priceText,
                        std::function<const Service::InAppPurchases::IapShopConfig*()> catalogue);

    FTUEController();
    ~FTUEController();
    FTUEController(const FTUEController&) = delete;
    FTUEController& operator=(const FTUEController&) = delete;

    // Drives the start delay from the loop's frames.
    static void AttachTo(Platform::MainLoop& loop);
    void Update(double deltaSeconds);

    static bool HasDoneStep(FTUEStep step) { return FTUESteps::HasDoneStep(step); }
    // Unless a live event's game runs: sets the step and moves the chain on.
    void SetStepDone(FTUEStep step);
    void CheckFTUESequence();
    // A repeatable event's cooldown has passed: its explanation floater, while the step is open.
    void CheckForFirstRepeatableEventExplanation();
    // The review routine at once (the cheats panel).
    void TestReviewFlow();

    bool InitialDelayIsDone() const { return _initialDelayIsDone; }

    // The checks, each subscribed to GameStateChanged while its step is open.
    void CheckSpeedupMoney(GameState& gs);
    void CheckSpeedupBash();
    void CheckCollectMoney(GameState& gs);
    void CheckAddBall(GameState& gs);
    void CheckMerge(GameState& gs);
    void CheckAscendOne(GameState& gs);
    void CheckAscendTwo(GameState& gs);
    void CheckAscendThree(GameState& gs);
    void CheckStarterBundleOffer(GameState& gs);
    void CheckReceiveBonusPlayerActions(GameState& gs);
    void CheckRateTheGame(GameState& gs);
    void CheckRequestNotificationPermission(GameState& gs);

private:
    using Check = void (FTUEController::*)(GameState&);
    void Subscribe(Check check);
    void Unsubscribe(Check check);
    void OnGameStateSwitched();
    void StartReviewFlow();
    void ShowRateTheGameFloater();
    void LaunchReview();

    double _elapsed = 0.0;
    double _startDelay = -1.0;
    bool _initialDelayIsDone = false;
    bool _hasDisplayedSpeedupHint = false;
    bool _didDisplayAscendOne = false;
    bool _didDisplayAscendTwo = false;
    bool _didDisplayAscendThree = false;
    bool _didSeeStarterBundleOffer = false;
    bool _didReceiveBonusPlayerActions = false;
    bool _didDisplayRateTheGame = false;
    bool _didDisplayRequestNotificationsPopup = false;
};

} // namespace Game
