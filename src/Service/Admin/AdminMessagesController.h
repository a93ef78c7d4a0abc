#pragma once

#include "Service/Admin/AdminMessage.h"

#include <map>
#include <string>

namespace Service::Admin {

// The operators' messages to this player: fetched from the backend and announced with AdminMessagesUpdated; the
// remote floaters show them and accept them through OnButtonClicked. The app installs AdminMessagesControllerImpl
// with the online services; Instance is null without them, and a missing controller is skipped.
class AdminMessagesController {
public:
    virtual ~AdminMessagesController() = default;

    static inline AdminMessagesController* Instance = nullptr;

    // On resume, fetches the messages again once an hour has passed since the last fetch.
    virtual void OnApplicationSuspendOrResume(bool pauseStatus) = 0;
    // While the game runs, as at a resume: fetches the messages again once an hour has passed since the last fetch.
    virtual void RefetchIfDue() {}
    // The message popup's button: marks the message read and grants its reward, once per message id.
    virtual void OnButtonClicked(const AdminMessage& message) = 0;
    // The current messages by id.
    virtual const std::map<std::string, AdminMessage>& Messages() const = 0;
};

} // namespace Service::Admin
