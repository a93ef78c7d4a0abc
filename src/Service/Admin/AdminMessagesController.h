#pragma once

namespace Service::Admin {

// The admin messages as the game flow notifies them of pauses. The online-services issue provides the real
// controller; Instance is null until then, and a missing controller is skipped.
class AdminMessagesController {
public:
    virtual ~AdminMessagesController() = default;

    static inline AdminMessagesController* Instance = nullptr;

    // On resume, fetches the messages again once an hour has passed since the last fetch.
    virtual void OnApplicationSuspendOrResume(bool pauseStatus) = 0;
};

} // namespace Service::Admin
