#pragma once

#include <string>
#include <string_view>

namespace Game {

class Reward;

// The chapter operations that chapter rewards call: booking the reward and its texts. The chapter controller
// implements them; while Instance is null a chapter reward books nothing and keeps its catalogue texts.
class ChapterRewards {
public:
    virtual ~ChapterRewards() = default;

    static ChapterRewards* Instance;

    virtual void AddChapterReward(const Reward& reward, bool apply) = 0;
    virtual std::string GetTitle(std::string_view kind, double value) = 0;
    virtual std::string GetDescription(std::string_view kind, double value) = 0;
};

} // namespace Game
