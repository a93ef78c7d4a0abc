#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/DailyPerks/DailyPerksPanel.h"

namespace UI::DailyPerks {

// The progress popup's daily perks page: the login and premium tracks. Each time it is shown it asks the daily
// perks service for the player's day and draws both tracks from the saved state, and again at every change of
// the daily perks while it is shown.
class DailyPerksTab final : public Platform::Component {
public:
    static DailyPerksTab& Create(Platform::GameObject& parent);

    void InitializePopupContent();

    DailyPerksPanel* LoginPanel() const { return _dailyLoginPerksPanel.Get(); }
    DailyPerksPanel* PremiumPanel() const { return _dailyPremiumPerksPanel.Get(); }
    DailyPerksPremiumTicketsPanel* Tickets() const { return _tickets.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<DailyPerksPanel> _dailyLoginPerksPanel;
    Platform::Ref<DailyPerksPanel> _dailyPremiumPerksPanel;
    Platform::Ref<DailyPerksPremiumTicketsPanel> _tickets;
    bool _subscribed = false;
};

} // namespace UI::DailyPerks
