#include "Service/RemoteEvents/RemoteEventController.h"

namespace Service::RemoteEvents {

RemoteEventController* RemoteEventController::Instance = nullptr;

const RemoteEventController& RemoteEventController::Current() {
    static const RemoteEventController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

} // namespace Service::RemoteEvents
