#pragma once

#include "UI/GenericPopupV2/GenericPopupData.h"

#include <cstdint>
#include <string>

namespace Game {
class GameState;
}
namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
} // namespace Game::Persistence::Statistics

namespace UI::Statistics {

// Turns the statistics records into texts: the popups of the current run and of the account's lifetime, and the
// one random line about a finished run that the reset ceremony shows.
class StatisticsDisplayHelper {
public:
    StatisticsDisplayHelper() = delete;

    // Lines the reset ceremony draws from; the last one only for runs that earned premium currency.
    static constexpr int NumResetLines = 7;
    static constexpr int ResetLinePremium = 6;

    // Both popups read the running game state and the device clock; nothing shows without a game state.
    static void ShowCurrentStatsPopup();
    static void ShowOverallStatsPopup();
    // One translated line about the finished run, drawn with the shared generator; empty when numRestarts is 0.
    static std::string
    GetRandomStatsTextForResetCeremony(int numRestarts,
                                       const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                                       const Game::Persistence::Statistics::MetaStatistics& metaStatistics);

    // The popup records, at the device time now (unix seconds). Before the run's first start both are the "not
    // yet" popup.
    static GenericPopupV2::GenericPopupData CurrentStatsPopup(const Game::GameState& gameState, int64_t now);
    static GenericPopupV2::GenericPopupData
    OverallStatsPopup(const Game::GameState& gameState,
                      const Game::Persistence::Statistics::MetaStatistics& metaStatistics, int64_t now);
    // The reset ceremony's line number k (0 to 6). The lifetime totals already hold the finished run, so a run's
    // share is measured against them alone. Empty for a duration whose start is unknown and for k out of range.
    static std::string ResetCeremonyLine(int k, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                                         const Game::Persistence::Statistics::MetaStatistics& metaStatistics,
                                         int64_t now);
};

} // namespace UI::Statistics
