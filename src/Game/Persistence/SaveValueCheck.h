#pragma once

#include "Game/Persistence/Progress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Game {
class GameState;
}

namespace Game::Persistence {

class MetaState;

// Every value of a loaded save held against what the game's own rules can reach, so that no save (damaged, edited
// or written by another build) can make the start or a frame cost more than a late-game save does: a level of
// billions of obstacles, a million sparks or a price sum over two billion level-ups never reach the game.
// - Amounts are put back to the nearest value in range, and each repair is listed: money, cash and hit points lie
//   in [0, 1e308] (the game caps them there), running totals (damage dealt, soul sparks, statistics) in
//   [0, infinity], counts of sparks, items and actions in [0, their limit]; a not-a-number counts as none (0).
// - Everything else (levels, merge levels, enumeration values, timestamps, list lengths, texts) has no nearest
//   value whose meaning is plain: one of them out of range makes the whole save unreadable, so that the loader
//   falls back to the other file.
class SaveValueCheck {
public:
    // Far beyond any clock a device is set to (about the year 33,600), and small enough that the difference of
    // two such times never overflows.
    static constexpr int64_t TimestampLimit = 1'000'000'000'000;
    // Counts kept in an int (premium, items, tickets, purchases, run counters): room left for every increment.
    static constexpr int64_t MaxCount = 1'000'000'000;
    // Counts kept in a long (player actions, lifetime counters).
    static constexpr int64_t MaxLongCount = 1'000'000'000'000'000;
    // Ids and names (user ids, theme, event and sale ids, enumeration names used as keys).
    static constexpr std::size_t MaxIdLength = 128;
    // Texts of rewards (titles, descriptions and their parts).
    static constexpr std::size_t MaxTextLength = 4096;
    // Rewards waiting to be taken; the start shows each one. A gift needs a level of its own, and a late-game
    // run keeps a handful.
    static constexpr std::size_t MaxPendingRewards = 100;
    // One state per live-event configuration; the game knows four, and a few more at a time from the backend.
    static constexpr std::size_t MaxEventStates = 8;
    // Theme lists, achievements, enhancements and other maps of ids the game offers by the dozen.
    static constexpr std::size_t MaxIdList = 256;
    // Boost-item sales announced over the life of an account.
    static constexpr std::size_t MaxAnnouncedSales = 4096;
    // Milestones of one live event.
    static constexpr int MaxMilestones = 1000;
    // The lifetime big-integer totals grow past 1e308 by additions of at most 1e308 each; 2^1200 (about 1e361)
    // takes more hits than any account makes.
    static constexpr unsigned MaxBigTotalBits = 1200;

    // The highest level a run can be on: the first level whose hit points reach the largest amount the game keeps
    // (1e308, about level 5,300), beyond which no spark's hits add up to a level. Late-game runs play around level
    // 1,500.
    static int MaxLevel();
    // Site indexes of a level state lie below this: the obstacles and blockers of the highest level, twice over.
    static int MaxSites();

    struct Result {
        // Empty when the save can be played; else the first value out of range, with its place in the save.
        std::string Unreadable;
        // The values put back into range ("DefaultGameState.Money: inf -> 1e+308"), at most MaxListedRepairs.
        std::vector<std::string> Repairs;
        // All repairs made, listed or not.
        std::size_t RepairCount = 0;

        bool IsReadable() const { return Unreadable.empty(); }
    };
    static constexpr std::size_t MaxListedRepairs = 20;

    // Checks and repairs the save root in place. An unreadable save may be left partly repaired; it must not be
    // used.
    static Result Check(Progress& progress);
    // The same for the three states of a cloud document.
    static Result Check(GameState& gameState, MetaState& metaState, Progress::EventStateList& eventStates);
};

} // namespace Game::Persistence
