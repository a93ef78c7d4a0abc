#include "UI/UIController.h"

#include "UI/DefaultUIController.h"

namespace UI {

namespace {
DefaultUIController defaultController;
} // namespace

UIController* UIController::Instance = &defaultController;

} // namespace UI
