/*
 * Keeps the running save and the signed-in user's cloud document in step by moving _state between
 * Disconnected, Connecting, Connected and Conflict. A sign-in, or a Sync while disconnected,
 * starts Connect; the copy it finds goes to ProcessCloudProgress, which either connects or pauses
 * the game and lets the player choose through popups. While connected, Sync uploads through
 * UploadProgress and names the revision it expects to replace, so a write from another device
 * comes back as stale and leads to a new Connect. Document callbacks check the shared _alive flag
 * first, and the reads made while connecting also check a generation number.
 */
#include "Service/Cloud/CloudControllerV2Impl.h"

#include "EventBus.h"
#include "Game/FlowPort.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/CloudProgressDocument.h"
#include "Game/Persistence/LegacyGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Backend/AuthUser.h"
#include "Platform/Backend/BackendDocuments.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/AuthController.h"
#include "Service/TimeController.h"

#include <charconv>
#include <utility>

namespace Service::Cloud {

using Game::Persistence::CloudProgressDocument;
using Game::Persistence::Progress;

namespace {

// Falls back to the term itself when there is no text for it, so a popup is not left blank.
std::string Text(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

std::string WithTime(std::string_view term, int64_t timestamp) {
    return Library::StringExtensions::ReplaceAll(Text(term), "{TIME}", Game::Format::Date(timestamp));
}

int64_t Now() {
    return TimeController::Instance().GetTimestamp();
}

void Present(Game::GenericPopupContent content) {
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(content));
    }
}

void Banderole(const std::string& term) {
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->ShowBanderole(term, "");
    }
}

void PauseGame() {
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->Pause();
    }
}

void UnpauseGame() {
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->Unpause();
    }
}

} // namespace

CloudControllerV2Impl::CloudControllerV2Impl(Platform::Backend::BackendDocuments& documents) : _documents(documents) {
    // Armed once at the start, so writes still pending from before are reported too; each upload
    // that succeeds arms it again.
    WaitForPendingWrites();
    // This handler captures a bare this without the _alive flag, which is why the destructor has
    // to clear it.
    _documents.SetLandedHandler([this](const std::string& path, int64_t revision) { OnWriteLanded(path, revision); });
    EventBus::OnAuthState.Add(this, &CloudControllerV2Impl::OnAuthState);
    // Forcing skips the interval check and nothing else: an ascension while connecting, in
    // conflict or during a running upload starts no upload.
    EventBus::OnAscended.Add(this, [this](int) { Sync(true); });
}

CloudControllerV2Impl::~CloudControllerV2Impl() {
    *_alive = false;
    _documents.SetLandedHandler({});
    EventBus::OnAuthState.Remove(this, &CloudControllerV2Impl::OnAuthState);
    EventBus::OnAscended.Remove(this);
}

// Gives a copy of the id, so callbacks can keep it after the user changes. An empty id counts as
// signed out, because a document path built from it would name no user.
std::optional<std::string> CloudControllerV2Impl::SignedInUserId() const {
    const AuthController* auth = AuthController::Instance;
    const Platform::AuthUser* user = auth != nullptr && auth->IsSignedIn() ? auth->CurrentUser() : nullptr;
    if (user == nullptr || user->UserId.empty()) {
        return std::nullopt;
    }
    return user->UserId;
}

// The client sync stamp of the last copy this installation uploaded or restored for that user.
// Missing text, trailing characters as in "1700x" and numbers out of range all give 0, and then a
// cloud copy with any positive stamp counts as newer and is offered to the player.
int64_t CloudControllerV2Impl::LastUploaded(const std::string& userId) const {
    const std::string text = Platform::Preferences::GetString(std::string(LastUploadedKeyPrefix) + userId, "");
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void CloudControllerV2Impl::SetLastUploaded(const std::string& userId, int64_t clientSync) const {
    Platform::Preferences::SetString(std::string(LastUploadedKeyPrefix) + userId, std::to_string(clientSync));
    // Saved at once: if the stored mark fell behind the uploaded copy's stamp, the next connect
    // would offer this device's own upload as another device's progress.
    Platform::Preferences::Save();
}

void CloudControllerV2Impl::WaitForPendingWrites() {
    _documents.WaitForPendingWrites([this, alive = _alive] {
        if (*alive) {
            _lastPendingWriteFinishedTimestamp = Now();
        }
    });
}

void CloudControllerV2Impl::OnAuthState(const Platform::AuthUser* user, bool signedIn) {
    if (!signedIn || user == nullptr) {
        // Also ends a connect under way, since its callbacks go on only while the state is
        // Connecting.
        _state = CloudState::Disconnected;
        return;
    }
    Platform::Log::SetMetadata("CloudUserId", user->UserId);
    if (const auto& state = Game::GameState::Instance) {
        Platform::Log::SetMetadata("LegacyUserId", state->LegacyUserId);
    }
    const std::shared_ptr<Progress>& local = Game::Run::Root();
    if (local == nullptr) {
        return;
    }
    // A save without an owner is claimed by the first user who signs in.
    if (!local->CloudUserId.has_value() || local->CloudUserId->empty()) {
        local->CloudUserId = user->UserId;
    } else if (*local->CloudUserId != user->UserId) {
        // The save keeps its old id here, so that ProcessCloudProgress sees the two ids differ and
        // asks the player. It changes when the save is uploaded under the new account, or is
        // replaced by a restored copy.
        Platform::Log::Warning("CloudUserId mismatch between auth and local save");
        Connect(user->UserId);
        return;
    }
    // A connect under way, an open choice or a working connection is not started over by a
    // repeated notice for the same user.
    if (_state == CloudState::Disconnected) {
        Connect(std::nullopt);
    }
}

// The override selects no document; it is a check that the caller's user is still the one signed
// in, and a mismatch ends in Disconnected.
void CloudControllerV2Impl::Connect(std::optional<std::string> overrideUserId) {
    _state = CloudState::Connecting;
    // The document is always the signed-in user's: a path is never built from the save's own id. Nobody signed
    // in: nothing to connect to, and the next sync tries again.
    const std::optional<std::string> userId = SignedInUserId();
    if (!userId || (overrideUserId && *overrideUserId != *userId)) {
        _state = CloudState::Disconnected;
        return;
    }
    // Numbers this attempt so that answers to earlier ones are dropped. If a second connect starts
    // while the first read is out, the first answer carries 1, the member holds 2, and the
    // callback returns without touching the state.
    const uint64_t generation = ++_connectGeneration;
    _documents.Get(std::string(DocumentCollection) + *userId,
                   [this, alive = _alive, generation](Platform::Backend::BackendDocuments::ReadResult result) {
                       if (!*alive || generation != _connectGeneration || _state != CloudState::Connecting) {
                           return;
                       }
                       // A failed read must not pass for a missing document, or the local save
                       // would be uploaded as a first copy. Disconnected lets the next Sync try
                       // again.
                       if (result.Error || !result.Document) {
                           _state = CloudState::Disconnected;
                           return;
                       }
                       if (result.Document->Exists) {
                           std::shared_ptr<Progress> cloud =
                               CloudProgressDocument::Read(result.Document->Bytes, result.Document->UpdateTimeMs);
                           if (cloud == nullptr) {
                               // Nothing is written over a copy this build cannot read; the local save stays.
                               Platform::Log::Warning("The cloud save cannot be read; cloud save waits");
                               _state = CloudState::Disconnected;
                               return;
                           }
                           // Noted before the player is asked, so that KeepLocal replaces exactly
                           // the copy that was offered and not a later one.
                           _knownRevision = result.Document->Revision;
                           ProcessCloudProgress(cloud, false);
                           return;
                       }
                       // No cloud copy yet: the legacy pair of the earliest versions, if the account has one, is
                       // offered like a cloud copy; else the local save becomes it.
                       TryLegacyRecords(generation);
                   });
}

// Reads the two legacy records one after the other, the player first. Both are needed: without
// either one, UploadFirstCopy gets null and takes the local save.
void CloudControllerV2Impl::TryLegacyRecords(uint64_t generation) {
    const std::optional<std::string> userId = SignedInUserId();
    if (!userId) {
        _state = CloudState::Disconnected;
        return;
    }
    // Checked after each of the two reads, because a sign-out or a newer connect can come between
    // them.
    const auto current = [this, generation] {
        return generation == _connectGeneration && _state == CloudState::Connecting;
    };
    _documents.Get(
        std::string(LegacyPlayerCollection) + *userId,
        [this, alive = _alive, current, userId = *userId](Platform::Backend::BackendDocuments::ReadResult player) {
            if (!*alive || !current()) {
                return;
            }
            if (player.Error || !player.Document || !player.Document->Exists) {
                UploadFirstCopy(nullptr);
                return;
            }
            // Uses the id captured at the start, so both records belong to the same account even
            // if the sign-in changes between the reads.
            _documents.Get(std::string(LegacyProgressCollection) + userId,
                           [this, alive, current, playerBytes = player.Document->Bytes](
                               Platform::Backend::BackendDocuments::ReadResult progress) {
                               if (!*alive || !current()) {
                                   return;
                               }
                               if (progress.Error || !progress.Document || !progress.Document->Exists) {
                                   UploadFirstCopy(nullptr);
                                   return;
                               }
                               UploadFirstCopy(ReadLegacyPair(playerBytes, progress.Document->Bytes));
                           });
        });
}

// Null when either record or the game state inside cannot be read; the caller then goes on as if
// there were no legacy pair. Nothing is written to the records themselves.
std::shared_ptr<Progress> CloudControllerV2Impl::ReadLegacyPair(const std::string& playerBytes,
                                                                const std::string& progressBytes) {
    const std::optional<Game::Persistence::LegacyPlayer> player =
        Game::Persistence::LegacyPlayer::FromJson(playerBytes);
    const std::optional<Game::Persistence::LegacyGameProgress> progress =
        Game::Persistence::LegacyGameProgress::FromJson(progressBytes);
    if (!player || !progress) {
        Platform::Log::Warning("The legacy cloud records cannot be read; they are left as they are");
        return nullptr;
    }
    Platform::Log::Info("Found the legacy cloud records " + player->ToString() + " " + progress->ToString());
    std::string error;
    std::shared_ptr<Progress> legacy = Progress::FromLegacyCloud(*player, *progress, &error);
    if (legacy == nullptr) {
        Platform::Log::Warning("The legacy cloud game state cannot be read (" + error + "); it is left as it is");
        return nullptr;
    }
    // Fills the serialized states, because RestoreFromCloud starts from a copy of this object and
    // calls DeserializeStates on it, as it does for a downloaded document.
    legacy->SerializeStates();
    return legacy;
}

// The legacy pair is offered like a cloud copy; without one the local save becomes the cloud copy.
void CloudControllerV2Impl::UploadFirstCopy(std::shared_ptr<Progress> legacy) {
    if (legacy != nullptr) {
        ProcessCloudProgress(legacy, false);
        return;
    }
    const std::shared_ptr<Progress> local = Game::Run::Root();
    if (local == nullptr) {
        _state = CloudState::Disconnected;
        return;
    }
    // Taken before the upload, so the sync interval counts from its start and not from the
    // backend's answer.
    const int64_t now = Now();
    // Passes 0 where the other uploads pass _knownRevision, as no document was found that could be
    // replaced.
    UploadProgress(*local, true, 0, [this, alive = _alive, local, now](std::optional<std::string> error, bool) {
        if (!*alive) {
            return;
        }
        if (error) {
            _state = CloudState::Disconnected;
            return;
        }
        _lastSyncTimestamp = now;
        // The local save is handed in as the cloud copy too, so the comparisons find no difference
        // and the state becomes Connected.
        ProcessCloudProgress(local, true);
    });
}

// Decides between Connected and Conflict. Different start times mean different runs, different
// user ids mean different accounts, and a newer stamp means progress from elsewhere; any one of
// them leads to the popup. ownUpload leaves out the stamp test for a copy this device has just
// written or restored.
void CloudControllerV2Impl::ProcessCloudProgress(const std::shared_ptr<Progress>& cloudProgress, bool ownUpload) {
    const std::shared_ptr<Progress> local = Game::Run::Root();
    if (local == nullptr || cloudProgress == nullptr) {
        _state = CloudState::Disconnected;
        return;
    }
    const std::optional<std::string> userId = SignedInUserId();
    // A copy written since this device last uploaded is another device's progress: offered, never overwritten.
    const bool newerElsewhere =
        !ownUpload && userId.has_value() && cloudProgress->LastClientSyncTimestamp > LastUploaded(*userId);
    if (local->StartTimestamp != cloudProgress->StartTimestamp || local->CloudUserId != cloudProgress->CloudUserId ||
        newerElsewhere) {
        // Set before the popup opens: its OnClose reopens it only in this state, and Sync writes
        // nothing while the choice is open.
        _state = CloudState::Conflict;
        PauseGame();
        ShowRestorePopup(cloudProgress);
        return;
    }
    local->LastSessionStartTimestamp = Now();
    _state = CloudState::Connected;
}

// The order of the buttons matters: ShowRestorePopup attaches the restore action to index 0 and
// the keep action to index 1.
Game::GenericPopupContent CloudControllerV2Impl::RestorePopupContent(int64_t cloudStart, int64_t localStart) {
    Game::GenericPopupContent popup;
    popup.Title = "Popups/AccountRestorePopupTitle";
    popup.Texts.push_back(Text("Popups/AccountRestorePopupBody"));
    popup.Buttons.push_back({WithTime("Popups/AccountRestoreButtonRestoreFromCloud", cloudStart), false, {}});
    popup.Buttons.push_back({WithTime("Popups/AccountRestoreButtonKeepLocal", localStart), false, {}});
    return popup;
}

void CloudControllerV2Impl::ShowRestorePopup(std::shared_ptr<Progress> cloudProgress) {
    const std::shared_ptr<Progress> local = Game::Run::Root();
    // The local save's own start: the date that tells the two apart.
    Game::GenericPopupContent popup =
        RestorePopupContent(cloudProgress->StartTimestamp, local != nullptr ? local->StartTimestamp : 0);
    // Shared by both buttons and OnClose, so that closing can tell a choice made from a popup
    // dismissed without one.
    const auto chosen = std::make_shared<bool>(false);
    popup.Buttons[0].Action = [this, alive = _alive, chosen, cloudProgress] {
        *chosen = true;
        if (*alive) {
            ShowConfirmation(true, cloudProgress);
        }
    };
    popup.Buttons[1].Action = [this, alive = _alive, chosen, cloudProgress] {
        *chosen = true;
        if (*alive) {
            ShowConfirmation(false, cloudProgress);
        }
    };
    // The game waits on this choice: the back key cannot take it away, the popup comes back.
    popup.OnClose = [this, alive = _alive, chosen, cloudProgress] {
        if (!*chosen && *alive && _state == CloudState::Conflict) {
            ShowRestorePopup(cloudProgress);
        }
    };
    Present(std::move(popup));
}

// The second step of the choice. Until Yes is pressed nothing is restored or uploaded; Back
// returns to the first popup with the same cloud copy, and the state stays Conflict throughout.
void CloudControllerV2Impl::ShowConfirmation(bool restore, std::shared_ptr<Progress> cloudProgress) {
    Game::GenericPopupContent popup;
    popup.Title = "Popups/AccountRestoreConfirmationPopupTitle";
    popup.Texts.push_back(Text(restore ? "Popups/AccountRestoreConfirmationPopupCloudBody"
                                       : "Popups/AccountRestoreConfirmationPopupLocalBody"));
    const auto chosen = std::make_shared<bool>(false);
    popup.Buttons.push_back({"Main/ButtonBack", true, [this, alive = _alive, chosen, cloudProgress] {
                                 *chosen = true;
                                 if (*alive) {
                                     ShowRestorePopup(cloudProgress);
                                 }
                             }});
    popup.Buttons.push_back({"Main/ButtonYes", true, [this, alive = _alive, chosen, restore, cloudProgress] {
                                 *chosen = true;
                                 if (!*alive) {
                                     return;
                                 }
                                 if (restore) {
                                     RestoreFromCloud(cloudProgress);
                                 } else {
                                     KeepLocal(cloudProgress);
                                 }
                             }});
    // The back key goes back as the popup's own Back does.
    popup.OnClose = [this, alive = _alive, chosen, cloudProgress] {
        // The state test keeps the popup from coming back once the conflict is over, for instance
        // after a sign-out has set Disconnected.
        if (!*chosen && *alive && _state == CloudState::Conflict) {
            ShowRestorePopup(cloudProgress);
        }
    };
    Present(std::move(popup));
}

// Replaces the running game with the cloud copy. The steps that can fail run first, on a copy, and
// the running game is touched after they succeed. On failure the local save plays on.
void CloudControllerV2Impl::RestoreFromCloud(const std::shared_ptr<Progress>& cloudProgress) {
    // Read and raised to this build's version aside: only a copy that came through whole replaces the running game,
    // so a broken download never reaches the save files.
    auto restored = std::make_shared<Progress>(*cloudProgress);
    std::string error;
    // Migrate runs only on states that were read. If Migrate is what fails, error can still be
    // empty, which is why the warning adds the reason only when there is one.
    if (!restored->DeserializeStates(&error) || !restored->Migrate()) {
        Platform::Log::Warning("The cloud save cannot be restored" + (error.empty() ? std::string() : ": " + error) +
                               "; the local save stays");
        // Not Connected, because then the next Sync would upload over the copy that could not be
        // restored. From Disconnected it connects again and compares anew.
        _state = CloudState::Disconnected;
        UnpauseGame();
        Game::GenericPopupContent popup;
        popup.Title = "Popups/AccountRestoreFailedTitle";
        popup.Texts.push_back(Text("Popups/AccountRestoreFailedBody"));
        popup.Buttons.push_back({"Main/ButtonOk", true, {}});
        Present(std::move(popup));
        return;
    }
    const std::optional<std::string> userId = SignedInUserId();
    // A copy without an owner gets the signed-in user, so that the next sign-in notice finds
    // matching ids.
    if (userId && (!restored->CloudUserId || restored->CloudUserId->empty())) {
        restored->CloudUserId = *userId;
    }
    // A day this installation heard of before the restore stays claimable.
    const std::shared_ptr<Progress> replaced = Game::Run::Root();
    if (replaced != nullptr && replaced->MetaState != nullptr && replaced->MetaState->DailyPerks != nullptr &&
        restored->MetaState != nullptr && restored->MetaState->DailyPerks != nullptr) {
        restored->MetaState->DailyPerks->TakeNewerDayFrom(*replaced->MetaState->DailyPerks);
    }
    Game::Run::Begin(restored);
    // Run::Root now gives the restored save, so it is compared with itself and the state becomes
    // Connected.
    ProcessCloudProgress(restored, true);
    if (userId) {
        // Marks the restored copy as known to this device; without it the next connect would find
        // the same copy newer and offer it again.
        SetLastUploaded(*userId, restored->LastClientSyncTimestamp);
    }
    // The account record just arrived: it gets what the achievements need before anything reads it.
    if (Service::Achievements::AchievementsController::Instance != nullptr) {
        Service::Achievements::AchievementsController::Instance->Initialize();
    }
    if (restored->MetaState != nullptr) {
        EventBus::MetaStateChanged(*restored->MetaState);
        // The perks tab, its bubble and the shop's daily offers show the restored record's day.
        EventBus::DailyPerksUpdated();
    }
    if (Game::FlowPort::Instance != nullptr) {
        Game::FlowPort::Instance->ResetToGameState(restored->DefaultGameState, true, false, false);
    }
    // Undoes the pause from ProcessCloudProgress after the restored game is in place, so that the
    // replaced one does not run on.
    UnpauseGame();
    Banderole("Popups/AccountRestoreBanderoleCloudRestored");
}

// Uploads the local save over the copy the player turned down. The game stays paused until the
// upload succeeds or the player cancels after a failure.
void CloudControllerV2Impl::KeepLocal(std::shared_ptr<Progress> cloudProgress) {
    const std::shared_ptr<Progress> local = Game::Run::Root();
    if (local == nullptr) {
        return;
    }
    const int64_t now = Now();
    // Names the revision that was offered. If another device has written since, the backend
    // reports the upload as stale instead of replacing that newer copy.
    UploadProgress(*local, true, _knownRevision,
                   [this, alive = _alive, local, now, cloudProgress](std::optional<std::string> error, bool stale) {
                       if (!*alive) {
                           return;
                       }
                       // Tested before error, because a stale upload carries an error as well and
                       // would otherwise show the failure popup.
                       if (stale) {
                           // Written again elsewhere meanwhile: the choice is offered anew for that copy.
                           Connect(std::nullopt);
                           return;
                       }
                       if (error) {
                           _state = CloudState::Disconnected;
                           ShowUploadFailedPopup(cloudProgress);
                           return;
                       }
                       _lastSyncTimestamp = now;
                       ProcessCloudProgress(local, true);
                       UnpauseGame();
                       Banderole("Popups/AccountRestoreBanderoleCloudSynced");
                   });
}

void CloudControllerV2Impl::ShowUploadFailedPopup(std::shared_ptr<Progress> cloudProgress) {
    Game::GenericPopupContent popup;
    popup.Title = "Popups/CloudUploadFailedTitle";
    popup.Texts.push_back(Text("Popups/CloudUploadFailedBody"));
    const auto chosen = std::make_shared<bool>(false);
    popup.Buttons.push_back({"Main/ButtonCancel", true, [alive = _alive, chosen] {
                                 *chosen = true;
                                 // Play goes on; the next sync connects again and offers the choice once more.
                                 if (*alive) {
                                     UnpauseGame();
                                 }
                             }});
    popup.Buttons.push_back({"Main/ButtonRetry", true, [this, alive = _alive, chosen, cloudProgress] {
                                 *chosen = true;
                                 if (*alive) {
                                     // The failed upload left Disconnected, where a Sync would
                                     // start a connect beside the retry; in Conflict, Sync does
                                     // nothing.
                                     _state = CloudState::Conflict;
                                     KeepLocal(cloudProgress);
                                 }
                             }});
    // The back key cancels.
    popup.OnClose = [alive = _alive, chosen] {
        if (!*chosen && *alive) {
            UnpauseGame();
        }
    };
    Present(std::move(popup));
}

// What a call does depends on the state: Connected uploads, Disconnected only starts a connect and
// leaves the upload to a later call, and the other two ignore it.
void CloudControllerV2Impl::Sync(bool force) {
    switch (_state) {
    case CloudState::Connected: {
        // One upload at a time, even when forced: a second one would name the same revision as the
        // first and could come back stale through this device's own write.
        if (_isSyncing) {
            return;
        }
        const int64_t now = Now();
        // With an interval of 180 s and a last sync at 1000, an unforced call at 1179 returns and
        // one at 1180 uploads.
        if (!force && now - _lastSyncTimestamp < SyncInterval) {
            return;
        }
        const std::shared_ptr<Progress> local = Game::Run::Root();
        if (local == nullptr) {
            return;
        }
        _isSyncing = true;
        UploadProgress(*local, false, _knownRevision,
                       [this, alive = _alive, now](std::optional<std::string> error, bool stale) {
                           if (!*alive) {
                               return;
                           }
                           // Cleared for every result, before the stale and error cases part, or
                           // no later Sync would upload again.
                           _isSyncing = false;
                           if (stale) {
                               // Another device wrote since: read it before anything more is written.
                               _knownRevision.reset();
                               Connect(std::nullopt);
                               return;
                           }
                           // A failure leaves the old time in place, so the next unforced call
                           // tries again without waiting for another interval.
                           if (!error) {
                               _lastSyncTimestamp = now;
                           }
                       });
        return;
    }
    case CloudState::Disconnected:
        if (SignedInUserId().has_value()) {
            Connect(std::nullopt);
        }
        return;
    // No upload while the cloud copy is still being read or the player has not chosen, since it
    // could replace progress nobody has decided on.
    case CloudState::Connecting:
    case CloudState::Conflict:
        return;
    }
}

// Writes the save to the signed-in user's document and reports through callback: an error text or
// nothing, and whether the write was stale. Callers pass the running save itself, so the fields
// set here stay changed even if the upload fails. With nobody signed in, callback runs before this
// method returns.
void CloudControllerV2Impl::UploadProgress(Progress& progress, bool setSessionStart,
                                           std::optional<int64_t> replacesRevision, Done callback) {
    const std::optional<std::string> userId = SignedInUserId();
    if (!userId) {
        callback("upload failed", false);
        return;
    }
    const int64_t now = Now();
    if (setSessionStart) {
        progress.LastSessionStartTimestamp = now;
    }
    // Kept under the signed-in user: after a change of account the save moves to the new one.
    progress.CloudUserId = *userId;
    progress.LastSyncTimestamp.reset();
    // Must come before Write, so that the document holds the current state of the game and not the
    // one last serialized.
    progress.SerializeStates();
    // The three _attempt members describe the latest upload for OnWriteLanded, which may hear of
    // its arrival after the callback has already reported a failure.
    _attemptPath = std::string(DocumentCollection) + *userId;
    _attemptStart = now;
    _attemptClientSync = progress.LastClientSyncTimestamp;
    // A copy for the callback: by the time the answer comes, the running save may carry a later
    // stamp, and the mark must match what was sent.
    const int64_t clientSync = progress.LastClientSyncTimestamp;
    _documents.Set(_attemptPath, CloudProgressDocument::Write(progress), replacesRevision,
                   [this, alive = _alive, userId = *userId, clientSync,
                    callback = std::move(callback)](Platform::Backend::BackendDocuments::WriteResult result) {
                       if (!*alive) {
                           return;
                       }
                       if (result.Error) {
                           callback("upload failed", result.Stale);
                           return;
                       }
                       // Set before callback runs, so that the next upload names the revision just
                       // written and is not refused as stale.
                       _knownRevision = result.Revision;
                       // Uses the captured id, so the mark goes to the account that was written to
                       // even if another user has signed in meanwhile.
                       SetLastUploaded(userId, clientSync);
                       WaitForPendingWrites();
                       callback(std::nullopt, false);
                   });
}

// Does for a late arrival what the success branch of UploadProgress does for a prompt one. Writes
// to other paths, such as an earlier account's document, are ignored.
void CloudControllerV2Impl::OnWriteLanded(const std::string& path, int64_t revision) {
    // An upload that failed at first arrived on a later try: it is what the cloud holds now.
    if (path != _attemptPath) {
        return;
    }
    // Say revision 7 is known and a failed upload later lands as 8: the next Sync must name 8, or
    // this device's own write would look like another device's.
    _knownRevision = revision;
    if (const std::optional<std::string> userId = SignedInUserId()) {
        SetLastUploaded(*userId, _attemptClientSync);
    }
    // The interval counts from the start of the attempt, as after a prompt success. In the other
    // states the time is left alone, since the connection is not settled.
    if (_state == CloudState::Connected) {
        _lastSyncTimestamp = _attemptStart;
    }
    WaitForPendingWrites();
}

// Asked of the documents at each call and not kept in _state, so it can be false while the state
// is Connected.
bool CloudControllerV2Impl::BackendAnswering() const {
    return _documents.BackendAnswering();
}

} // namespace Service::Cloud
