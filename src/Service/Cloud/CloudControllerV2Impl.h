#pragma once

#include "Game/GenericPopupContent.h"
#include "Service/Cloud/CloudControllerV2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {
class AuthUser;
}
namespace Platform::Backend {
class BackendDocuments;
}
namespace Game::Persistence {
class Progress;
}

namespace Service::Cloud {

// Cloud save over the backend's document "progress/<user id>". It connects when the sign-in reports a user and
// compares the cloud copy with the local save: the same save (start time and user id) whose cloud copy is not newer
// than what this device last uploaded is the player's own, and the local save is uploaded from then on, never over
// a copy another device wrote since (the write names the revision it replaces). Any other copy pauses the game
// and offers the choice: restore the cloud copy (read and checked whole before it replaces the running game), or
// keep the local save (uploaded under the signed-in user, with a retry offered when that fails).
class CloudControllerV2Impl final : public CloudControllerV2 {
public:
    static constexpr int64_t SyncInterval = 180;
    static constexpr std::string_view DocumentCollection = "progress/";
    // The legacy pair of the earliest versions, read (never written) when the account has no cloud copy yet.
    static constexpr std::string_view LegacyPlayerCollection = "players/";
    static constexpr std::string_view LegacyProgressCollection = "game_progress/";
    // Preference, one per user: LastClientSyncTimestamp of the copy this device last uploaded or restored.
    static constexpr std::string_view LastUploadedKeyPrefix = "cloud.lastUploaded.";

    explicit CloudControllerV2Impl(Platform::Backend::BackendDocuments& documents);
    ~CloudControllerV2Impl() override;
    CloudControllerV2Impl(const CloudControllerV2Impl&) = delete;
    CloudControllerV2Impl& operator=(const CloudControllerV2Impl&) = delete;

    void Sync(bool force) override;
    CloudState State() const override { return _state; }
    int64_t LastSyncTimestamp() const override { return _lastSyncTimestamp; }
    int64_t LastPendingWriteFinishedTimestampTimestamp() const override { return _lastPendingWriteFinishedTimestamp; }
    bool BackendAnswering() const override;

    // The "two saves" choice between a cloud copy and the local save, by their start times; the buttons' actions
    // are left empty.
    static Game::GenericPopupContent RestorePopupContent(int64_t cloudStart, int64_t localStart);

    // The hub's sign-in notice.
    void OnAuthState(const Platform::AuthUser* user, bool signedIn);
    bool IsSyncing() const { return _isSyncing; }

private:
    using Done = std::function<void(std::optional<std::string> error, bool stale)>;

    void Connect(std::optional<std::string> overrideUserId);
    void TryLegacyRecords(uint64_t generation);
    static std::shared_ptr<Game::Persistence::Progress> ReadLegacyPair(const std::string& playerBytes,
                                                                       const std::string& progressBytes);
    void UploadFirstCopy(std::shared_ptr<Game::Persistence::Progress> legacy);
    void ProcessCloudProgress(const std::shared_ptr<Game::Persistence::Progress>& cloudProgress, bool ownUpload);
    void ShowRestorePopup(std::shared_ptr<Game::Persistence::Progress> cloudProgress);
    void ShowConfirmation(bool restore, std::shared_ptr<Game::Persistence::Progress> cloudProgress);
    void RestoreFromCloud(const std::shared_ptr<Game::Persistence::Progress>& cloudProgress);
    void KeepLocal(std::shared_ptr<Game::Persistence::Progress> cloudProgress);
    void ShowUploadFailedPopup(std::shared_ptr<Game::Persistence::Progress> cloudProgress);
    // Uploads progress under the signed-in user, naming the revision it replaces (none: whatever is there).
    void UploadProgress(Game::Persistence::Progress& progress, bool setSessionStart,
                        std::optional<int64_t> replacesRevision, Done callback);
    void OnWriteLanded(const std::string& path, int64_t revision);
    void WaitForPendingWrites();
    std::optional<std::string> SignedInUserId() const;
    int64_t LastUploaded(const std::string& userId) const;
    void SetLastUploaded(const std::string& userId, int64_t clientSync) const;

    Platform::Backend::BackendDocuments& _documents;
    CloudState _state = CloudState::Disconnected;
    bool _isSyncing = false;
    int64_t _lastSyncTimestamp = 0;
    int64_t _lastPendingWriteFinishedTimestamp = 0;
    // Revision of the cloud copy this device last read or wrote; none until a connection has read it.
    std::optional<int64_t> _knownRevision;
    // The last upload tried: its document path, start time and client sync time, for a write that lands late.
    std::string _attemptPath;
    int64_t _attemptStart = 0;
    int64_t _attemptClientSync = 0;
    // Replies of an earlier connection attempt are dropped.
    uint64_t _connectGeneration = 0;
    // Callbacks of the backend outlive nothing: they check this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Service::Cloud
