#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Service/Admin/AdminMessage.h"
#include "Service/RemoteEvents/RemoteEvent.h"
#include "UI/Floater/RemoteFloater.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UI::Floater {

// The second floater row, for what lasts a while and comes from outside the run: active boosts, the operators'
// messages, remote events and a claimable daily perk. It follows the hub's notices: a floater for each new thing,
// none for what has ended.
class RemoteFloatersController final : public Platform::Component {
public:
    void SetFloatersParent(Platform::GameObject& parent);

    void OnBoostsChanged();
    void OnDailyPerksUpdated();
    void OnAdminMessagesUpdated(const std::map<std::string, Service::Admin::AdminMessage>& messages);
    void OnRemoteEventExpired(const Service::RemoteEvents::RemoteEvent& remoteEvent);
    void OnRemoteEventsUpdated();
    // A floater with a prepared popup; its buttons remove the floater.
    void ShowEventFloater(const std::string& title, const std::string& body, const std::string& denyButtonText,
                          const std::string& acceptButtonText, std::function<void()> callback);

    // The floaters that still exist, in the list's order.
    std::vector<RemoteFloater*> Floaters() const;
    RemoteFloater* DailyPerkFloater() const { return _dailyPerkFloater.Get(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RemoteFloater& Make(const char* name);
    void Remove(RemoteFloater* floater);

    Platform::Ref<Platform::GameObject> _floatersParent;
    std::vector<Platform::Ref<RemoteFloater>> _floaters;
    Platform::Ref<RemoteFloater> _dailyPerkFloater;
    bool _subscribed = false;
};

} // namespace UI::Floater
