/*
 * Carries the data for a popup button that plays a rewarded video: the placement, the label term
 * and the callbacks for the ad flow. It holds no logic of its own.
 */
#pragma once

#include "UI/GenericPopupV2/GenericPopupButtonData.h"

#include <functional>
#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// The popup's one rewarded-video button: it plays a video for the placement and closes the popup once the ad flow
// has ended.
struct GenericPopupButtonForRewardedVideoData final : GenericPopupButtonData {
    // The base is built first and gets a copy of the term, since the same parameter is moved into
    // ButtonAvailableTerm afterwards. It also gets no callback, so code that runs Callback must
    // check it first.
    GenericPopupButtonForRewardedVideoData(std::string placement, std::string buttonAvailableTerm,
                                           std::function<bool()> conditionCallback,
                                           std::function<void()> updateCallback, std::function<void()> successCallback,
                                           std::function<void(const std::string&)> failureCallback,
                                           std::function<void()> allDoneCallback)
        : GenericPopupButtonData(buttonAvailableTerm, nullptr, false), Placement(std::move(placement)),
          ButtonAvailableTerm(std::move(buttonAvailableTerm)), ConditionCallback(std::move(conditionCallback)),
          UpdateCallback(std::move(updateCallback)), SuccessCallback(std::move(successCallback)),
          FailureCallback(std::move(failureCallback)), AllDoneCallback(std::move(allDoneCallback)) {}

    // Being const, these fields are fixed at construction; the object cannot be assigned to, and
    // moving it copies them.
    const std::string Placement;
    const std::string ButtonAvailableTerm;
    const std::function<bool()> ConditionCallback;
    const std::function<void()> UpdateCallback;
    const std::function<void()> SuccessCallback;
    const std::function<void(const std::string&)> FailureCallback;
    const std::function<void()> AllDoneCallback;
};

} // namespace UI::GenericPopupV2
