/*
 * Fetches the operators' messages, keeps them by id and grants their rewards when the player
 * accepts them. A sign-in, or a resume or refresh after the interval, leads to Fetch, whose answer
 * replaces the list and announces it on the EventBus. A click first asks the backend to mark the
 * message read, then grants the reward and records the id in the MetaState. That record is what
 * prevents a second grant when the read mark gets lost.
 */
#include "Service/Admin/AdminMessagesControllerImpl.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Platform/Log/Log.h"
#include "Service/AuthController.h"
#include "Service/CloudFunctions.h"
#include "Service/GetAdminMessagesResponse.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <utility>

namespace Service::Admin {

// The player may have signed in before this object existed, and that event will not come again, so
// the current state is checked after subscribing.
AdminMessagesControllerImpl::AdminMessagesControllerImpl() {
    EventBus::OnAuthState.Add(this, &AdminMessagesControllerImpl::OnAuthStateChanged);
    if (AuthController::Instance != nullptr && AuthController::Instance->IsSignedIn()) {
        Fetch();
    }
}

// The flag behind _alive is shared with the pending backend callbacks. They capture a plain this
// and may be answered later, so they must find it false before touching any member.
AdminMessagesControllerImpl::~AdminMessagesControllerImpl() {
    *_alive = false;
    EventBus::OnAuthState.Remove(this, &AdminMessagesControllerImpl::OnAuthStateChanged);
}

// A sign-in fetches whatever the age of the last answer, since the account may be a different one.
void AdminMessagesControllerImpl::OnAuthStateChanged(const Platform::AuthUser*, bool signedIn) {
    // A sign-out keeps the messages.
    if (signedIn) {
        Fetch();
    }
}

void AdminMessagesControllerImpl::OnApplicationSuspendOrResume(bool pauseStatus) {
    if (!pauseStatus) {
        RefetchIfDue();
    }
}

// A negative timestamp means that no fetch has succeeded yet, so nothing holds the first one back.
// The time is stored on a good answer, not on sending, so after a failure the next call may try
// again at once.
void AdminMessagesControllerImpl::RefetchIfDue() {
    const int64_t now = TimeController::Instance().GetTimestamp();
    if (_lastUpdateTimestamp >= 0 && now - _lastUpdateTimestamp < RefetchIntervalSeconds) {
        return;
    }
    if (AuthController::Instance != nullptr && AuthController::Instance->IsSignedIn()) {
        Fetch();
    }
}

void AdminMessagesControllerImpl::Fetch() {
    if (CloudFunctions::Instance == nullptr) {
        return;
    }
    CloudFunctions::Instance->GetAdminMessages(
        [this, alive = _alive](std::optional<GetAdminMessagesResponse> response, std::optional<std::string> error) {
            if (*alive) {
                OnAdminMessages(std::move(response), std::move(error));
            }
        });
}

// An error leaves the old messages and the timestamp as they were. An answer without error
// replaces the whole list, so a message the backend no longer delivers disappears; a missing
// response then empties it.
void AdminMessagesControllerImpl::OnAdminMessages(std::optional<GetAdminMessagesResponse> response,
                                                  std::optional<std::string> error) {
    if (error.has_value() && !error->empty()) {
        Platform::Log::Warning("Error while getting admin messages: " + *error);
        return;
    }
    _lastUpdateTimestamp = TimeController::Instance().GetTimestamp();
    _messages.clear();
    if (response.has_value()) {
        for (auto& [id, message] : response->Messages) {
            // The map's key is the message's id, whatever the record says.
            message.Id = id;
            // The id has to be set before this check, as both the check and the read mark use it.
            // The message is not in _messages, so the answer to the mark finds nothing to erase
            // and announces nothing.
            if (IsConsumed(id)) {
                // Given already; its read mark did not reach the backend: send it again, show nothing.
                RemoveAdminMessage(message);
                continue;
            }
            _messages.emplace(id, std::move(message));
        }
    }
    // Announced once after the loop, and also when the list is empty, so that listeners can take
    // down old messages.
    EventBus::AdminMessagesUpdated(_messages);
}

// The message leaves the list only when the backend confirms. After a failure it stays and can be
// clicked again, where IsConsumed stops a second reward.
void AdminMessagesControllerImpl::RemoveAdminMessage(const AdminMessage& message) {
    if (CloudFunctions::Instance == nullptr) {
        return;
    }
    // The callback may run after the caller's message is gone, so it needs its own copy of the id.
    const std::string id = message.Id;
    CloudFunctions::Instance->SetAdminMessageRead(id, [this, alive = _alive, id](std::optional<std::string> error) {
        if (!*alive) {
            return;
        }
        if (error.has_value()) {
            Platform::Log::Warning("Error while marking the admin message " + id + " read: " + *error);
            return;
        }
        // A fetch in the meantime may have dropped the id already; then nothing changed and
        // nothing is announced.
        if (_messages.erase(id) > 0) {
            EventBus::AdminMessagesUpdated(_messages);
        }
    });
}

// False without a MetaState means unknown, not unused, so OnButtonClicked checks for the MetaState
// itself before it grants.
bool AdminMessagesControllerImpl::IsConsumed(const std::string& id) {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return false;
    }
    const auto& ids = meta->ConsumedAdminMessageIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AdminMessagesControllerImpl::OnButtonClicked(const AdminMessage& message) {
    // A copy: the answer to the read mark may remove the message the caller holds.
    const AdminMessage accepted = message;
    RemoveAdminMessage(accepted);
    if (accepted.Type == MessageType::TextOnly) {
        return;
    }
    const std::shared_ptr<Game::Persistence::MetaState> meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr || accepted.Id.empty()) {
        return;
    }
    if (IsConsumed(accepted.Id)) {
        Platform::Log::Info("The admin message " + accepted.Id + " was granted already; nothing more is given");
        return;
    }
    // The id is recorded only after a successful grant; a refused one leaves no trace in the save.
    if (!Grant(accepted)) {
        return;
    }
    auto& ids = meta->ConsumedAdminMessageIds;
    ids.push_back(accepted.Id);
    // New ids are appended, so the front holds the oldest. With a limit of 100, the 101st id
    // pushes out the first.
    if (ids.size() > MaxConsumedIds) {
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() - MaxConsumedIds));
    }
    // The consumed id is saved with the next save, the one that also keeps the ceremony's pending reward.
    EventBus::MetaStateChanged(*meta);
}

bool AdminMessagesControllerImpl::Grant(const AdminMessage& message) {
    if (!message.RewardModel.has_value()) {
        Platform::Log::Warning("The admin message " + message.Id + " has no reward to grant");
        return false;
    }
    if (message.RewardModel->RewardType == Game::RewardType::StarterBundleViaAdminTool) {
        return GrantStarterBundle(message);
    }
    std::shared_ptr<Game::Reward> reward = Game::Reward::FromRewardModel(*message.RewardModel, false);
    reward->IsIapReward = true;
    reward->IsGift = true;
    // The ceremony takes over the reward when there is a presentation; without one it is applied
    // here, or the player would get nothing.
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->ShowRewardCeremony(reward, nullptr, "");
    } else {
        reward->Apply();
    }
    return true;
}

bool AdminMessagesControllerImpl::GrantStarterBundle(const AdminMessage& message) {
    // The built-in catalogue's bundle, whatever the remote one sells.
    const InAppPurchases::IapShopConfig& catalogue = InAppPurchases::IapShopConfig::DefaultIapShopConfig();
    const InAppPurchases::IapProduct* bundle =
        catalogue.FindProduct(InAppPurchases::IapShopConfig::StarterBundleProductId);
    const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance;
    const std::shared_ptr<Game::Persistence::MetaState> meta = Game::Persistence::MetaState::Instance;
    // Everything needed is checked before the first change, so a refusal leaves neither parked
    // rewards nor a raised purchase count.
    if (bundle == nullptr || gameState == nullptr || meta == nullptr) {
        Platform::Log::Warning("The admin message " + message.Id + " grants a starter bundle that cannot be had");
        return false;
    }
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    for (const Game::RewardModel& model : bundle->RewardModels) {
        std::shared_ptr<Game::Reward> reward = Game::Reward::FromRewardModel(model, true);
        reward->IsGift = true;
        // This list and UncollectedRewards share the same Reward objects, so the ceremony works on
        // the parked ones and not on copies.
        rewards.push_back(reward);
        // Parked with the run until the ceremony applies it, so a closed app loses none of it.
        gameState->UncollectedRewards.push_back(reward);
    }
    // The gift is booked like a purchase: NumPurchases is also the counter behind the
    // AnyIapPurchase achievements.
    meta->HasPurchasedStarterBundle = true;
    meta->NumPurchases += 1;
    if (Game::PresentationPort::Instance != nullptr) {
        Game::PresentationPort::Instance->ShowRewardCeremonyOf(
            rewards, std::string(InAppPurchases::IapShopConfig::StarterBundleProductId));
    } else {
        for (const auto& reward : rewards) {
            reward->Apply();
        }
    }
    // Raised after all changes so that listeners see the finished state. OnButtonClicked raises
    // MetaStateChanged again once the id is recorded.
    EventBus::GameStateChanged(*gameState);
    EventBus::MetaStateChanged(*meta);
    return true;
}

} // namespace Service::Admin
