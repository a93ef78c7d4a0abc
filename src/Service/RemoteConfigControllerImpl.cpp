/*
 * Runs the remote configuration as a chain of asynchronous steps on _config: defaults, fetch,
 * activate, then the processing of the activated values. Initialize walks the whole chain, while
 * Refetch enters it at the fetch and leaves out the update prompt and RemoteConfigFetched. The
 * callbacks of the chain share the _alive flag with the object and check it before they touch a
 * member. A failed fetch in Initialize sets _fetchFailed, which the sign-in handler reads to start
 * the chain again.
 */
#include "Service/RemoteConfigControllerImpl.h"

#include "AppInfo.h"
#include "AppVersionRemoteConfig.h"
#include "EventBus.h"
#include "Game/FloaterType.h"
#include "Game/GenericPopupContent.h"
#include "Game/PresentationPort.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Backend/BackendRemoteConfig.h"
#include "Platform/Log/Log.h"
#include "Service/RemoteConfigKeys.h"
#include "Service/RemoteEvents/RemoteEventController.h"

#include <map>
#include <utility>

namespace Service {

RemoteConfigControllerImpl::RemoteConfigControllerImpl(Platform::Backend::BackendRemoteConfig& config)
    : _config(config) {
    // The first fetch of a start may come before the sign-in, which the backend needs: it is made again then.
    EventBus::OnAuthState.Add(this, [this](const Platform::AuthUser*, bool signedIn) {
        // The flag keeps a sign-in after a successful fetch from repeating the update prompt and
        // RemoteConfigFetched.
        if (signedIn && _fetchFailed) {
            // Cleared before the call, so that a new failure can set it again even if the
            // callbacks run inside Initialize.
            _fetchFailed = false;
            Initialize();
        }
    });
}

// Pending callbacks hold their own copy of the shared pointer, so the flag outlives this object
// and they can still read it. It is a plain bool, so this relies on callbacks and destruction
// sharing one thread.
RemoteConfigControllerImpl::~RemoteConfigControllerImpl() {
    *_alive = false;
    // The sign-in handler captures this without checking _alive, so only its removal keeps it from
    // running on a destroyed object.
    EventBus::OnAuthState.Remove(this);
}

std::string RemoteConfigControllerImpl::StorePageUrl() {
    return "market://details?id=" + std::string(AppInfo::PackageName);
}

void RemoteConfigControllerImpl::Initialize() {
    // The defaults are handed over as text, so the two numbers become "180" and "3000".
    std::map<std::string, std::string> defaults{
        {std::string(RemoteConfigKeys::CloudSyncIntervalSeconds), std::to_string(DefaultCloudSyncIntervalSeconds)},
        {std::string(RemoteConfigKeys::NimbraControlsPricePrisms), std::to_string(DefaultNimbraControlsPricePrisms)},
    };
    _config.SetDefaults(std::move(defaults), [this, alive = _alive] {
        if (!*alive) {
            return;
        }
        _config.Fetch([this, alive](std::optional<std::string> error) {
            if (!*alive) {
                return;
            }
            // Ends the chain before Activate: nothing is processed and RemoteConfigFetched is not
            // raised until a later Initialize gets through.
            if (error) {
                Platform::Log::Warning("[FRC] fetch task canceled or faulted " + *error);
                _fetchFailed = true;
                return;
            }
            // The result is ignored: the processing and the event follow either way, with whatever
            // values _config then holds.
            _config.Activate([this, alive](bool) {
                if (!*alive) {
                    return;
                }
                ProcessAppVersions();
                ProcessBoostItemSales();
                ProcessRemoteEvents();
                // Raised last, so that listeners already find the new sales text and the remote
                // events handed over.
                EventBus::RemoteConfigFetched();
            });
        });
    });
}

// A failure here leaves _fetchFailed alone, so the next sign-in does not repeat a failed refetch.
void RemoteConfigControllerImpl::Refetch() {
    _config.Fetch([this, alive = _alive](std::optional<std::string> error) {
        if (!*alive) {
            return;
        }
        if (error) {
            Platform::Log::Warning("[FRC] refetch failed, the values stay " + *error);
            return;
        }
        _config.Activate([this, alive](bool) {
            if (!*alive) {
                return;
            }
            ProcessBoostItemSales();
            ProcessRemoteEvents();
        });
    });
}

int64_t RemoteConfigControllerImpl::GetLong(std::string_view key, int64_t fallback) const {
    const std::string name(key);
    if (!_config.HasKey(name)) {
        return fallback;
    }
    // The fallback also covers a key that is present but whose value gives no number.
    return _config.GetLong(name).value_or(fallback);
}

std::optional<std::string> RemoteConfigControllerImpl::GetString(std::string_view key) const {
    const std::string name(key);
    if (!_config.HasKey(name)) {
        return std::nullopt;
    }
    return _config.GetString(name);
}

void RemoteConfigControllerImpl::ProcessAppVersions() {
    const std::string key(RemoteConfigKeys::AppVersions);
    if (!_config.HasKey(key)) {
        return;
    }
    const std::optional<AppVersionRemoteConfig> versions = AppVersionRemoteConfig::Parse(_config.GetString(key));
    // Only a strictly newer build is announced: with an InternalVersion of 50, a CurrentVersion of
    // 50 ends here and 51 goes on to the prompt.
    if (!versions || !versions->Android || AppInfo::InternalVersion >= versions->Android->CurrentVersion) {
        return;
    }
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    // A copy for the callback, which may run after the parsed versions have gone out of scope. The
    // callback captures no this either, so it does not depend on the controller's lifetime.
    const PlatformVersionConfig announced = *versions->Android;
    Game::PresentationPort::Instance->AddTextFloater(
        Game::FloaterType::Technical, "Popups/AppUpdateFloater", [announced] {
            // "{VERSION}" first, so an additional text that itself holds "{VERSION}" keeps it.
            std::string body = Library::Loca::Get("Popups/AppUpdatePopupBody").value_or("Popups/AppUpdatePopupBody");
            Library::StringExtensions::ReplaceAllIn(body, "{VERSION}", announced.CurrentVersionString);
            Library::StringExtensions::ReplaceAllIn(body, "{ADD}", announced.AdditionalText);
            Game::GenericPopupContent popup;
            popup.Title = "Popups/AppUpdatePopupTitle";
            popup.Texts.push_back(std::move(body));
            popup.TextsArePlain = true;
            popup.Buttons.push_back({"Main/ButtonLater", true, {}});
            // The store's page through the screens, as the review prompt's fallback opens it.
            popup.Buttons.push_back({"Main/ButtonUpdate", true, [] {
                                         // Looked up again at the press, since the port may have
                                         // changed or gone since the popup was built.
                                         Game::PresentationPort* screens = Game::PresentationPort::Instance;
                                         if (screens == nullptr || !screens->OpenStorePage(StorePageUrl())) {
                                             Platform::Log::Warning("could not open the store page " + StorePageUrl());
                                         }
                                     }});
            if (Game::PresentationPort::Instance != nullptr) {
                Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
            }
            return true;
        });
}

void RemoteConfigControllerImpl::ProcessRemoteEvents() {
    const std::string key(RemoteConfigKeys::RemoteEvents);
    if (!_config.HasKey(key) || RemoteEvents::RemoteEventController::Instance == nullptr) {
        return;
    }
    std::string error;
    std::optional<std::vector<RemoteEvents::RemoteEvent>> events =
        RemoteEvents::RemoteEvent::ListFromJson(_config.GetString(key), &error);
    // Only an unreadable text stops here, and the event controller is then not called. An empty
    // list is a valid result and is handed over as such.
    if (!events) {
        Platform::Log::Warning("[FRC] remote events unreadable, none are kept: " + error);
        return;
    }
    RemoteEvents::RemoteEventController::Instance->Initialize(std::move(*events));
}

// Keeps the text unparsed. When the key is missing, the text of an earlier fetch stays in place.
void RemoteConfigControllerImpl::ProcessBoostItemSales() {
    const std::string key(RemoteConfigKeys::BoostItemSales);
    if (_config.HasKey(key)) {
        _boostItemSalesConfig = _config.GetString(key);
    }
}

} // namespace Service
