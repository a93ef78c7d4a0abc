#pragma once

#include "Game/GenericPopupContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game {
class GameState;
}

namespace Game::Persistence {

class MetaState;

// The migration ladder: raises one game state, with the account state, from any older save version to the current
// one. One step per version threshold, in ascending order; a save of version v runs every step whose condition
// holds for v. Steps convert data that changed shape, repair known damage, grant the update gifts and queue one
// update popup each, so the player learns what changed.
class Migrate {
public:
    Migrate() = delete;

    // Players who were past this level before skills existed get fragments for it.
    static constexpr int BackfillSkillsThresholdMaxLevels = 200;

    // What a pass of the ladder leaves to do once every state of the save came through: the popups in the order
    // the steps ran, and the hub notices of the changes.
    struct Outcome {
        std::vector<GenericPopupContent> Popups;
        bool UpgradesChanged = false;
        bool PlayerActionsChanged = false;
    };

    // Changes gs and ms in place. progressStartTimestamp seeds the skill-fragment backfill. Gifts that the update
    // popups announce are given here, never only by a button, so that no way of closing a popup loses one.
    static void Game(GameState* gs, MetaState& ms, int savegameVersion, bool isEventGameState,
                     int64_t progressStartTimestamp, Outcome& outcome);

    // The skill fragments for a run past level 200 from before skills existed; the lines of what was added, or
    // none. Nothing when the run has unlocked skills already.
    static std::vector<std::string> BackfillSkills(MetaState& metaState, const GameState& gameState,
                                                   int64_t progressStartTimestamp);
    // The fragment count BackfillSkills shares out for a highest level.
    static int BackfillFragmentCount(int maxLevelReached);
};

} // namespace Game::Persistence
