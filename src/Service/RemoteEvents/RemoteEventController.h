#pragma once

namespace Service::RemoteEvents {

// The factors of the active remote events that damage, money and prices read, each the product of the
// values of the active events of its kind. This stand-in holds the values with no event active; the
// online-services issue computes them.
class RemoteEventController {
public:
    // The controller in effect; null until the services create it.
    static RemoteEventController* Instance;

    // Instance, or a controller with no event active while none exists.
    static const RemoteEventController& Current();

    double DamageFactor = 1.0;
    double MoneyEarnedFactor = 1.0;
    double UpgradeCostsFactor = 1.0;
    double NewBallCostsFactor = 1.0;
    double BallLevelUpCostsFactor = 1.0;
};

} // namespace Service::RemoteEvents
