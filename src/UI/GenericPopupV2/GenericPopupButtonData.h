#pragma once

#include <functional>
#include <string>
#include <utility>

namespace UI::GenericPopupV2 {

// A button of a generic popup: its label (a term, or literal text when explicit) and what it does before the popup
// closes.
struct GenericPopupButtonData {
    GenericPopupButtonData(std::string label, std::function<void()> callback, bool isExplicit)
        : Label(std::move(label)), Callback(std::move(callback)), IsExplicit(isExplicit) {}
    virtual ~GenericPopupButtonData() = default;

    std::string Label;
    std::function<void()> Callback;
    bool IsExplicit = false;
};

} // namespace UI::GenericPopupV2
