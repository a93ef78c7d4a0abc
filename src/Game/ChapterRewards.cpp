/*
 * Defines the shared Instance pointer, which starts out null.
 */
#include "Game/ChapterRewards.h"

namespace Game {

ChapterRewards* ChapterRewards::Instance = nullptr;

} // namespace Game
