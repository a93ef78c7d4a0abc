#pragma once

namespace Game {

// The tutorial's steps, one bit each of the home game's FTUESteps.
enum class FTUEStep : int {
    None = 0,
    SpeedUp = 1,
    CollectMoney = 2,
    AddBall = 4,
    Merge = 8,
    AscendOne = 16,
    AscendTwo = 32,
    AscendThree = 64,
    RateTheGame = 128,
    ReceiveBonusPlayerActions = 256,
    RequestNotificationPermission = 512,
    FirstSkillPick = 1024,
    StarterBundleOffer = 2048,
    FirstRepeatableEvent = 4096,
};

class FTUESteps {
public:
    FTUESteps() = delete;

    // True without a running game, or when the running game has the step: a live event's game never has any.
    static bool HasDoneStep(FTUEStep step);
};

} // namespace Game
