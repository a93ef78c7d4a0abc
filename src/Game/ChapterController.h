#pragma once

#include "Game/ChapterReward.h"
#include "Game/ChapterRewards.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class Reward;
namespace Persistence {
class MetaState;
}

// The twenty chapters of the home game and the lasting bonuses of the collected ones, folded into the five values
// that the price and offline formulas read. At every level start of the home game it points the bottom menu to a
// chapter reward that waits and, after the first ascension, announces each new chapter with a banner. It also runs
// the collection of a chapter, so that a claim goes on to its end whatever becomes of the screen that started it.
//
// Start-up: the app makes it, installs it as Instance and as ChapterRewards::Instance and lets it follow the run, so
// that a loaded or restored account brings its own bonuses; the game controller's start calls Initialize once the
// save is loaded.
class ChapterController final : public ChapterRewards {
public:
    static constexpr int NumChapters = 20;

    // The controller in effect; null until the app installs one.
    static ChapterController* Instance;

    // Instance, or a controller with no chapter collected while none exists.
    static const ChapterController& Current();

    ChapterController();
    ChapterController(const ChapterController&) = delete;
    ChapterController& operator=(const ChapterController&) = delete;
    ~ChapterController() override;

    // Every change of the run rebuilds the bonuses from the account's collected chapters, until the controller goes.
    void FollowRun();
    // Subscribes the level start (once), then rebuilds the bonuses from the collected chapters of metaState and
    // announces them.
    void Initialize(const Persistence::MetaState* metaState);

    // Books a lasting bonus that was applied; rewards of another kind are ignored. A chapter's bonus counts once:
    // one more than the collected chapters of that bonus account for (a re-offered reward of a claim that the app's
    // end broke off, already counted from the account) adds nothing.
    void AddChapterReward(const Reward& reward, bool recalculate) override;
    std::string GetTitle(std::string_view kind, double value) override;
    std::string GetDescription(std::string_view kind, double value) override;
    // Folds the booked bonuses into the five values, then announces the state and the money so prices are redrawn.
    void RecalculateChapterRewards();

    // The player followed the highlight (the chapters tab opened, or a hidden reward was collected).
    void SetHighlightSatisfied() { _isHighlighting = false; }
    bool IsHighlighting() const { return _isHighlighting; }

    // The level-start check of the home game: highlights the way to waiting rewards, announces the chapters and,
    // after the first ascension, a new chapter's banner.
    void OnLevelStarted();

    // Collects an unlocked chapter of the home game: marks it collected and keeps both its rewards in the run's
    // saved pending rewards in one step (a claim broken off by the app's end pays them at the next start), then
    // shows the ceremony of the visible reward and, after it, that of the hidden one; onVisibleCollected runs
    // between the two. Refused (false) while another claim runs, in a live event, or for a chapter that is not
    // unlocked or was collected already.
    bool CollectChapter(int chapter, std::function<void()> onVisibleCollected = nullptr);
    bool IsCollecting() const { return _isCollecting; }

    // The chapters in order.
    const std::vector<ChapterReward>& ChapterRewards() const { return _chapterRewards; }
    const ChapterReward* FindChapter(int chapter) const;

    bool IsAutoMergeUnlocked = false;
    // Seconds added to the longest offline duration.
    int64_t OfflineTimeSeconds = 0;
    // Factor on the price of the next spark.
    double AddBallPriceFactor = 1.0;
    // Factor on level-up prices.
    double LevelUpBallPriceFactor = 1.0;
    // Factor on run-upgrade prices.
    double UpgradesCostFactor = 1.0;

private:
    // The bonuses of the collected chapters, in chapter order, and the five values from them, announcing nothing.
    void Rebuild(const Persistence::MetaState* metaState);
    void Fold();
    void Show(const std::shared_ptr<Reward>& reward, std::function<void()> then);
    void EndCollecting(bool hadHiddenReward);

    std::vector<ChapterReward> _chapterRewards;
    std::vector<std::shared_ptr<Reward>> _activeChapterRewards;
    bool _isHighlighting = false;
    bool _isCollecting = false;
    bool _subscribed = false;
    bool _following = false;
    // Lets a ceremony that ends after the controller has gone find it gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace Game
