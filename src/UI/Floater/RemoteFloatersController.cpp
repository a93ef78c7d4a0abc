/*
 * Keeps a row of remote floaters in step with boosts, daily perks, admin messages and remote
 * events. The event bus handlers compare the current state with the floaters that exist, make the
 * missing ones and, except for OnRemoteEventsUpdated, remove the outdated ones. Make and Remove
 * keep the _floaters list and the scene objects together, so additions and removals go through
 * them. Handlers loop over the copy returned by Floaters, which lets them remove entries on the
 * way.
 */
#include "UI/Floater/RemoteFloatersController.h"

#include "EventBus.h"
#include "Game/ActiveBoost.h"
#include "Game/BoostController.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "UI/Floater/RemoteFloater.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <limits>
#include <string>

namespace UI::Floater {

namespace {

std::string EventName(Service::RemoteEvents::RemoteEventType type) {
    return "Event" + std::to_string(static_cast<int>(type));
}

// Events by their end, the latest first, and floaters without a remote event last: each brought to the front in
// turn, the others stand first in the row, then the events, the one ending soonest first.
int64_t SortKey(const RemoteFloater* floater) {
    // The lowest possible key puts dead entries and floaters without an event behind the events in
    // the descending sort.
    if (floater == nullptr || !floater->RemoteEvent().has_value()) {
        return std::numeric_limits<int64_t>::min();
    }
    return floater->RemoteEvent()->EndServerTimestamp;
}

} // namespace

void RemoteFloatersController::SetFloatersParent(Platform::GameObject& parent) {
    _floatersParent = Platform::Ref<Platform::GameObject>(parent);
}

void RemoteFloatersController::Start() {
    // Picks up boosts that were already running, for which no change may be announced any more.
    OnBoostsChanged();
}

void RemoteFloatersController::OnEnable() {
    // Guards against subscribing twice, which would run the handlers twice per change.
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    EventBus::OnBoostsChanged.Add(this, &RemoteFloatersController::OnBoostsChanged);
    EventBus::OnDailyPerksUpdated.Add(this, &RemoteFloatersController::OnDailyPerksUpdated);
    EventBus::OnAdminMessagesUpdated.Add(this, &RemoteFloatersController::OnAdminMessagesUpdated);
    EventBus::OnRemoteEventExpired.Add(this, &RemoteFloatersController::OnRemoteEventExpired);
    EventBus::OnRemoteEventsUpdated.Add(this, &RemoteFloatersController::OnRemoteEventsUpdated);
}

void RemoteFloatersController::OnDisable() {
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    EventBus::OnBoostsChanged.Remove(this, &RemoteFloatersController::OnBoostsChanged);
    EventBus::OnDailyPerksUpdated.Remove(this, &RemoteFloatersController::OnDailyPerksUpdated);
    EventBus::OnAdminMessagesUpdated.Remove(this, &RemoteFloatersController::OnAdminMessagesUpdated);
    EventBus::OnRemoteEventExpired.Remove(this, &RemoteFloatersController::OnRemoteEventExpired);
    EventBus::OnRemoteEventsUpdated.Remove(this, &RemoteFloatersController::OnRemoteEventsUpdated);
}

void RemoteFloatersController::OnDestroy() {
    // Unsubscribes if that has not happened yet; after an earlier OnDisable the flag makes this do
    // nothing.
    OnDisable();
}

RemoteFloater& RemoteFloatersController::Make(const char* name) {
    Platform::GameObject* parent = _floatersParent.Get();
    // Without a living parent the floater is placed under this controller's own object, so callers
    // always get a floater.
    RemoteFloater& floater = RemoteFloater::Create(parent != nullptr ? *parent : GetGameObject());
    floater.GetGameObject().SetName(name);
    _floaters.emplace_back(floater);
    return floater;
}

void RemoteFloatersController::Remove(RemoteFloater* floater) {
    if (floater == nullptr) {
        return;
    }
    // The entry is dropped before the object is destroyed, so later calls to Floaters no longer
    // return it, whenever the destruction takes effect.
    std::erase_if(_floaters, [floater](const Platform::Ref<RemoteFloater>& entry) { return entry.Get() == floater; });
    floater->GetGameObject().Destroy();
}

std::vector<RemoteFloater*> RemoteFloatersController::Floaters() const {
    std::vector<RemoteFloater*> floaters;
    for (const auto& entry : _floaters) {
        if (RemoteFloater* floater = entry.Get()) {
            floaters.push_back(floater);
        }
    }
    return floaters;
}

void RemoteFloatersController::OnBoostsChanged() {
    // Without a game state there are no boosts to compare with, so the row is left as it is.
    if (Game::GameState::Instance == nullptr) {
        return;
    }
    const Game::BoostController& boosts = Game::BoostController::Current();
    for (const Game::ActiveBoost* boost : boosts.GetAllActiveBoosts()) {
        if (boost == nullptr || !Game::BoostTypeExtensions::ShouldDisplayFloater(boost->Type) ||
            boost->Type == Game::BoostType::ItemAutoCollect) {
            continue;
        }
        // Fetched again for each boost, so a floater made earlier in this loop counts: two active
        // boosts of one type share a single floater.
        const std::vector<RemoteFloater*> floaters = Floaters();
        const bool shown = std::any_of(floaters.begin(), floaters.end(), [boost](const RemoteFloater* floater) {
            return floater->BoostType() == boost->Type;
        });
        if (!shown) {
            Make(("Boost" + std::to_string(static_cast<int>(boost->Type))).c_str()).Show(boost->Type);
        }
    }
    for (RemoteFloater* floater : Floaters()) {
        const std::optional<Game::BoostType> type = floater->BoostType();
        if (!type.has_value()) {
            continue;
        }
        if (boosts.IsBoostTypeActive(*type)) {
            // Repeated on every boost change, so that this boost goes back to the front after
            // others have been added or moved.
            if (*type == Game::BoostType::AdsFreeBoosts5d) {
                floater->GetGameObject().SetAsFirstSibling();
            }
        } else {
            Remove(floater);
        }
    }
}

void RemoteFloatersController::OnDailyPerksUpdated() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    const Game::Persistence::DailyPerks* perks = meta != nullptr ? meta->DailyPerks.get() : nullptr;
    // A premium perk counts only with a ticket to claim it: a new premium perk with 0 tickets and
    // no new daily perk shows no floater.
    const bool claimable =
        perks != nullptr && (perks->HasNewDailyPerk || (perks->HasNewPremiumPerk && perks->NumPremiumPerkTickets > 0));
    if (claimable) {
        // The ref is also false once its floater has been destroyed elsewhere, so a new one can be
        // made then.
        if (!_dailyPerkFloater) {
            RemoteFloater& floater = Make("DailyPerks");
            floater.ShowDailyPerks();
            _dailyPerkFloater = Platform::Ref<RemoteFloater>(floater);
        }
    } else if (RemoteFloater* floater = _dailyPerkFloater.Get()) {
        // The pointer was taken in the condition above, so the ref can be cleared before the
        // floater is removed.
        _dailyPerkFloater.Reset();
        Remove(floater);
    }
}

void RemoteFloatersController::OnAdminMessagesUpdated(
    const std::map<std::string, Service::Admin::AdminMessage>& messages) {
    for (const auto& [id, message] : messages) {
        const std::vector<RemoteFloater*> floaters = Floaters();
        const bool shown = std::any_of(floaters.begin(), floaters.end(), [&id](const RemoteFloater* floater) {
            // Messages are matched by id alone. The map key and the message's own Id must agree:
            // otherwise the floater made here would be removed by the loop below in the same call.
            return floater->AdminMessage().has_value() && floater->AdminMessage()->Id == id;
        });
        if (!shown) {
            Make("Message").Show(message);
        }
    }
    for (RemoteFloater* floater : Floaters()) {
        if (floater->AdminMessage().has_value() && messages.find(floater->AdminMessage()->Id) == messages.end()) {
            Remove(floater);
        }
    }
}

void RemoteFloatersController::OnRemoteEventExpired(const Service::RemoteEvents::RemoteEvent& remoteEvent) {
    for (RemoteFloater* floater : Floaters()) {
        // Compares whole events with their own equality, the same test that OnRemoteEventsUpdated
        // uses to find an event already shown.
        if (floater->RemoteEvent().has_value() && *floater->RemoteEvent() == remoteEvent) {
            Remove(floater);
        }
    }
}

void RemoteFloatersController::OnRemoteEventsUpdated() {
    const Service::RemoteEvents::RemoteEventController& controller =
        Service::RemoteEvents::RemoteEventController::Current();
    // This pass only adds. An event that has left the active list keeps its floater until
    // OnRemoteEventExpired names it.
    for (const Service::RemoteEvents::RemoteEvent& event : controller.ActiveRemoteEvents()) {
        const std::vector<RemoteFloater*> floaters = Floaters();
        const bool shown = std::any_of(floaters.begin(), floaters.end(), [&event](const RemoteFloater* floater) {
            return floater->RemoteEvent().has_value() && *floater->RemoteEvent() == event;
        });
        if (!shown) {
            Make(EventName(event.Type).c_str()).Show(event);
        }
    }
    // The sort is stable, so floaters with equal keys keep their order in the list and do not swap
    // places from one update to the next.
    std::stable_sort(_floaters.begin(), _floaters.end(),
                     [](const Platform::Ref<RemoteFloater>& a, const Platform::Ref<RemoteFloater>& b) {
                         return SortKey(a.Get()) > SortKey(b.Get());
                     });
    // Each floater goes in front of the ones before it, which turns the list round. With events
    // ending at 200 and 100 and one boost, the list is 200, 100, boost, and the row becomes boost,
    // 100, 200.
    for (RemoteFloater* floater : Floaters()) {
        floater->GetGameObject().SetAsFirstSibling();
        floater->GetGameObject().SetActive(true);
    }
}

void RemoteFloatersController::ShowEventFloater(const std::string& title, const std::string& body,
                                                const std::string& denyButtonText, const std::string& acceptButtonText,
                                                std::function<void()> callback) {
    // Each call makes a new floater, with no check for one already shown. It carries no boost,
    // message or event, so the handlers above do not remove it; its popup buttons do, through the
    // callback below.
    RemoteFloater& floater = Make("Prepared");
    // The popup's buttons may be pressed after the floater is gone, so the callback holds a ref
    // and removes only what still exists.
    const Platform::Ref<RemoteFloater> self(floater);
    floater.Show(title, body, denyButtonText, acceptButtonText, std::move(callback), [this, self] {
        if (RemoteFloater* made = self.Get()) {
            Remove(made);
        }
    });
}

} // namespace UI::Floater
