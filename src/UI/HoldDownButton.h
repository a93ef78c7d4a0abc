#pragma once

#include "Platform/Ui/HoldDownButton.h"

namespace UI {

// The press-and-hold button of the screens: a button that reports every pointer going down and up on it with the
// pointer's data, interactable or not, and releases its pointers when it is disabled.
using HoldDownButton = Platform::Ui::HoldDownButton;

} // namespace UI
