#pragma once

#include "Game/OfflineGains.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Model::EventGameStates {
class EventConfiguration;
}

namespace UI::OfflineProgress {

// What the welcome-back screen shows for one offline result, apart from the counting money: the subtitle lines,
// the mystery-item line, the boost rows and which buttons. A plain function of the gains and the running event.
struct OfflineProgressContent {
    std::string Subtitle;
    // Empty: the line is hidden.
    std::string GiftRewardsText;
    // The boost title and rows are shown (the rows may hold only the kept prolongation, which stays hidden then).
    bool ShowBoosts = false;
    std::vector<Game::OfflineGains::BoostExpiration> BoostRows;
    // The ads-free bundle ran: the money is doubled at once and only a collect button is offered.
    bool IsAdsFree = false;
    std::string AdsFreeText;

    // eventConfiguration is that of the running live event, null in the home game; adsFreeRemainingSeconds is what
    // is left of the ads-free bundle.
    static OfflineProgressContent From(const Game::OfflineGains& gains,
                                       const Model::EventGameStates::EventConfiguration* eventConfiguration,
                                       int64_t adsFreeRemainingSeconds);
    // The headline: the welcome text, in an event together with the event's name.
    static std::string WelcomeMessage(std::string_view welcomeText, const std::string* eventName);
};

} // namespace UI::OfflineProgress
