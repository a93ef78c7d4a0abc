#pragma once

#include "UI/Vault/VaultTile.h"

namespace Game {
class GameState;
}
namespace Game::Persistence {
class MetaState;
}

namespace UI::Vault {

// The vault tile of the chapters, open from level 100 or after the first ascension; never tappable in a live event.
class ChaptersView final : public VaultTile {
public:
    // The look for the given running state and account (either may be null).
    static TileLook LookOf(const Game::GameState* gameState, const Game::Persistence::MetaState* metaState);

protected:
    TileLook Look() const override;
    void Subscribe() override;
    void Unsubscribe() override;
};

} // namespace UI::Vault
