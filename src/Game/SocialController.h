#pragma once

namespace Game {

// The platform game services as the delayed sign-in starts them. The game-services issue provides the real
// controller; Instance is null until then and the sign-in is skipped.
class SocialController {
public:
    virtual ~SocialController() = default;

    static inline SocialController* Instance = nullptr;

    // Signs in to the game services; on success the cloud sign-in follows.
    virtual void Authenticate() = 0;
};

} // namespace Game
