#pragma once

#include "Service/Admin/AdminMessagesController.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Platform {
class AuthUser;
}
namespace Service {
struct GetAdminMessagesResponse;
}

namespace Service::Admin {

// Fetches the signed-in player's messages at every sign-in and on a resume an hour after the last fetch. A message
// leaves the list only when the backend confirms it read. Its reward is granted at the first accept and its id kept
// in the save, so neither a failed read mark, a restart nor a second tap grants it again; a message that comes
// back after its reward was given is only marked read again.
class AdminMessagesControllerImpl final : public AdminMessagesController {
public:
    static constexpr int64_t RefetchIntervalSeconds = 3600;
    // Consumed ids kept in the save; the oldest go first, long after the backend has marked them read.
    static constexpr std::size_t MaxConsumedIds = 200;

    AdminMessagesControllerImpl();
    ~AdminMessagesControllerImpl() override;
    AdminMessagesControllerImpl(const AdminMessagesControllerImpl&) = delete;
    AdminMessagesControllerImpl& operator=(const AdminMessagesControllerImpl&) = delete;

    void OnApplicationSuspendOrResume(bool pauseStatus) override;
    void RefetchIfDue() override;
    void OnButtonClicked(const AdminMessage& message) override;
    const std::map<std::string, AdminMessage>& Messages() const override { return _messages; }

    void OnAuthStateChanged(const Platform::AuthUser* user, bool signedIn);
    // Marks the message read; the answer removes it from the list, an error keeps it.
    void RemoveAdminMessage(const AdminMessage& message);

private:
    void Fetch();
    void OnAdminMessages(std::optional<GetAdminMessagesResponse> response, std::optional<std::string> error);
    static bool IsConsumed(const std::string& id);
    // Grants the message's reward through the reward ceremony; false when there is nothing it could grant.
    static bool Grant(const AdminMessage& message);
    // The built-in starter bundle's rewards, counted as one more purchase of it.
    static bool GrantStarterBundle(const AdminMessage& message);

    std::map<std::string, AdminMessage> _messages;
    int64_t _lastUpdateTimestamp = -1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::Admin
