#include "Game/ChapterController.h"

namespace Game {

ChapterController* ChapterController::Instance = nullptr;

const ChapterController& ChapterController::Current() {
    static const ChapterController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

} // namespace Game
