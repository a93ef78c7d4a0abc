/*
 * Builds a level from a seed: TryBuild seeds the shared generator, lays out points, turns them
 * into polygons, spreads the hit points and may mark a gift. The order of these steps decides
 * which random values each one gets, so moving or adding a draw changes the level a seed produces.
 * GetData repeats attempts with new seeds and then falls back to a plainer layout, while
 * BuildScope restores the generator afterwards. Building can also record the level in the current
 * game state, which later gift decisions read.
 */
#include "Model/LevelGeneration/LevelModel.h"

#include "Game/Balancing.h"
#include "Game/Collectibles/LevelTheme.h"
#include "Game/GameState.h"
#include "Game/PlayerProgressController.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Library/NumericCasts.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Model/LevelGeneration/LevelGenerationContext.h"
#include "Model/LevelGeneration/RandomPointGenerator.h"
#include "Platform/Geometry/Polygon.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

namespace Model::LevelGeneration {

// Failed attempts of the running build. It is shared static state, so two GetData calls must not
// run at the same time.
int LevelModel::_circuitBreaker = 0;

namespace {

using Game::Collectibles::LevelTheme;
using Game::Voronoi::FieldCalculator;
using Game::Voronoi::LevelTriangulationType;
using Platform::SharedRandom;
using Platform::Vec2;

// Indexed by level - 1, so level 1 has 6 hit points and level 10 has 200.
constexpr std::array<double, 10> FirstLevelTotals{6, 12, 18, 30, 42, 54, 76, 88, 100, 200};
// Keeps totals finite: the power in GetTotalHitpoints can overflow to infinity at high levels.
constexpr double MaxHitpoints = 1e308;
// The radius within which the weighted spreads give an obstacle more than the minimum weight.
constexpr float SpreadRadius = 2.52f;

// Puts the shared generator's state and the retry counter back however the build ends.
class BuildScope {
public:
    // The state is taken before TryBuild reseeds the generator; otherwise draws made after a build
    // would continue the level's sequence.
    explicit BuildScope(int& circuitBreaker) : _state(SharedRandom::GetState()), _circuitBreaker(circuitBreaker) {}
    ~BuildScope() {
        SharedRandom::SetState(_state);
        _circuitBreaker = 0;
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    SharedRandom::State _state;
    int& _circuitBreaker;
};

// Special levels have a fixed count. Level 25 starts from 5 + 10 = 15 in concentric circles and
// from 2 + 7 = 9 otherwise; a factor of 1.5 turns that 9 into 13, as the fraction is cut off.
int ObstacleCount(int level, const LevelTheme& theme) {
    int n = 41;
    if (!LevelModel::IsSpecial(level)) {
        const int c = theme.PointDistributionType() == LevelPointDistributionType::ConcentricCircles
                          ? level % 10 + std::min(level / 10 + 8, 54)
                          : level / 10 + 7;
        n = Library::SaturatingCast<int>(theme.NumObstaclesFactor() * static_cast<float>(c));
    }
    // One obstacle is the empty start cell and the share divides by N - 1: fewer than 2 would leave nothing to
    // break (or infinite hit points).
    return std::max(n, 2);
}

// Touches only the first n obstacles, so blockers, which are stored behind them, take no share.
// The polygons must already be assigned, since two of the spreads measure them.
void SpreadHitpoints(LevelModel& model, const LevelTheme& theme, int n, double share, double total, int level) {
    auto& obstacles = model.ObstacleModels;
    const auto regular = static_cast<std::size_t>(n);
    // Replaces the equal shares by weighted ones that still add up to the total, apart from
    // rounding: weights 1 and 3 split 100 into 25 and 75.
    auto shareOut = [&](auto weightOf) {
        std::vector<float> weights(regular);
        float sum = 0.0f;
        for (std::size_t i = 0; i < regular; ++i) {
            weights[i] = weightOf(obstacles[i]);
            sum += weights[i];
        }
        for (std::size_t i = 0; i < regular; ++i) {
            obstacles[i].Hitpoints = total * static_cast<double>(weights[i] / sum);
        }
    };
    switch (theme.HitpointsDistributionType()) {
    case LevelHitpointsDistributionType::Default:
        for (int i = 1; i < n; i += 2) {
            // Both values are drawn before the test below, so each step uses the same draws
            // whether or not hit points move.
            const float r = SharedRandom::Range(theme.RandomHitpointSpreadMin(), theme.RandomHitpointSpreadMax());
            const int j = SharedRandom::Range(1, n);
            const double amount = share * static_cast<double>(r);
            auto& from = obstacles[static_cast<std::size_t>(j)];
            // The giver must keep something, so a transfer that would empty it is dropped. With a
            // share of 10 and r = 0.3, 3 points move and the pair ends at 7 and 13. Drawing i
            // itself changes nothing.
            if (from.Hitpoints > amount) {
                from.Hitpoints -= amount;
                obstacles[static_cast<std::size_t>(i)].Hitpoints += amount;
            }
        }
        break;
    case LevelHitpointsDistributionType::Circular:
        shareOut([](const ObstacleModel& o) {
            const Vec2 c = Platform::Polygon::VertexMean(o.Polygons);
            // The weight falls with distance from the origin: 1 at the centre, 0.5 at 1.26, and
            // 0.1 from about 2.27 outward, so far obstacles still get hit points.
            return std::clamp(1.0f - std::sqrt(c.x * c.x + c.y * c.y) / SpreadRadius, 0.1f, 1.0f);
        });
        break;
    case LevelHitpointsDistributionType::ObstacleArea:
        shareOut([](const ObstacleModel& o) { return FieldCalculator::CalculateArea(o.Polygons); });
        break;
    case LevelHitpointsDistributionType::DistanceToLine: {
        // The line through the origin turns by 18 degrees a level and so repeats every 10 levels.
        // At level 5 it is the x axis, and the distance below becomes |y|.
        const float theta = static_cast<float>(level) * 18.0f * std::numbers::pi_v<float> / 180.0f;
        const Vec2 direction{-std::sin(theta), std::cos(theta)};
        shareOut([&](const ObstacleModel& o) {
            // The direction has length 1, so this cross product is directly the distance from the
            // line.
            const float d = std::fabs(direction.x * o.Vector.y - direction.y * o.Vector.x);
            return std::clamp(1.0f - d / SpreadRadius, 0.1f, 1.0f);
        });
        break;
    }
    }
}

// Whether the running state is an event run whose configuration suppresses gift obstacles.
bool GiftsSuppressed(const Game::GameState& state) {
    if (!state.IsEvent()) {
        return false;
    }
    const Model::EventGameStates::EventState* eventState = state.EventState();
    const Model::EventGameStates::EventConfiguration* config = eventState != nullptr ? eventState->Config() : nullptr;
    // Without an event state or a configuration gifts stay allowed.
    return config != nullptr && config->SuppressGiftObstacles;
}

// One attempt with seed s. Nothing when the polygon builder asks for another seed.
std::optional<LevelModel> TryBuild(int32_t s, int level, const LevelTheme& theme, bool clearStart) {
    // From here on the draws follow from s alone, which is what lets the same seed repeat a
    // layout.
    SharedRandom::InitState(static_cast<uint32_t>(s));
    LevelGenerationContext context{level, ObstacleCount(level, theme), LevelModel::IsSpecial(level), {}};
    const std::vector<Vec2> points = clearStart ? RandomPointGenerator::GetPointsWithClearStart(context.NumObstacles)
                                                : RandomPointGenerator::GetRandomPoints(theme, context);
    // Read only after the layout, which may change NumObstacles in the context or return fewer
    // points than asked for.
    const int n = std::min(context.NumObstacles, static_cast<int>(points.size()));
    if (n < 2) {
        return std::nullopt;
    }
    const double total = LevelModel::GetTotalHitpoints(level);
    // One of the n obstacles is the empty start cell, hence n - 1: level 5 has a total of 42, so 7
    // obstacles give 7 each.
    const double share = total / static_cast<double>(n - 1);

    LevelModel model;
    model.ObstacleModels.reserve(points.size());
    for (int i = 0; i < n; ++i) {
        ObstacleModel obstacle;
        obstacle.Vector = points[static_cast<std::size_t>(i)];
        obstacle.Hitpoints = share;
        obstacle.GradientValue = SharedRandom::Value();
        model.ObstacleModels.push_back(std::move(obstacle));
    }
    // The layout leaves its blockers either as a plain point list or inside the LotsaSquares
    // parameter; with another alternative the pointer stays null and none are added.
    const std::vector<Vec2>* blockers = std::get_if<std::vector<Vec2>>(&context.PointDistributionParameter);
    if (const auto* lotsa = std::get_if<PointDistributionParameterLotsaSquares>(&context.PointDistributionParameter)) {
        blockers = &lotsa->ObstacleBlockers;
    }
    // Blockers go behind the regular obstacles, so the indices 0 to n - 1 used for the spread and
    // the gift keep meaning regular ones.
    if (blockers != nullptr) {
        for (const Vec2& point : *blockers) {
            ObstacleModel blocker;
            blocker.Vector = point;
            blocker.IsBlocker = true;
            model.ObstacleModels.push_back(std::move(blocker));
        }
    }
    model.Seed = s;

    FieldCalculator& calculator = FieldCalculator::Instance();
    int firstSiteIndex = 0;
    std::optional<std::vector<FieldCalculator::Polygon>> polygons;
    // The fallback layout ignores the theme's triangulation, since that may be what made the
    // earlier attempts fail.
    switch (clearStart ? LevelTriangulationType::Voronoi : theme.TriangulationType()) {
    case LevelTriangulationType::ExperimentOne:
        polygons = calculator.BuildFieldExperimentOne(firstSiteIndex, model);
        break;
    case LevelTriangulationType::RectangularSubdivisions:
        polygons = calculator.BuildFieldRectangularSubdivisions(firstSiteIndex, model, &context);
        break;
    case LevelTriangulationType::TriangularSubdivisions:
        polygons = calculator.BuildFieldTriangularSubdivisions(firstSiteIndex, model, &context);
        break;
    case LevelTriangulationType::Voronoi:
    default:
        polygons = calculator.BuildFieldVoronoi(firstSiteIndex, model, &context);
        break;
    }
    // One polygon per obstacle, or the obstacles and the field would disagree about what exists.
    if (!polygons || polygons->size() != model.ObstacleModels.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < polygons->size(); ++i) {
        model.ObstacleModels[i].Polygons = (*polygons)[i];
    }

    // Without a spread all regular obstacles hold the equal share, which is then also the maximum.
    double maxHitpoints = share;
    if (theme.RandomHitpointSpreadMin() > 0.0f && theme.RandomHitpointSpreadMax() > 0.0f) {
        SpreadHitpoints(model, theme, n, share, total, level);
        for (int i = 0; i < n; ++i) {
            maxHitpoints = std::max(maxHitpoints, model.ObstacleModels[static_cast<std::size_t>(i)].Hitpoints);
        }
    }

    const std::shared_ptr<Game::GameState>& state = Game::GameState::Instance;
    bool hasGift = false;
    if (state != nullptr && state->LastGiftObstacleLevel == level && !GiftsSuppressed(*state)) {
        // A rebuild of the level that got a gift: the build that placed it drew one value in the cadence test
        // before the index, so draw it too and the index lands on the same obstacle.
        SharedRandom::Value();
        hasGift = true;
    } else {
        // This test may draw a value, so it must stay behind the spread and before the index is
        // picked.
        hasGift = LevelModel::ShouldHaveGiftObstacle(level);
    }
    if (hasGift) {
        const int giftIndex = LevelModel::PickGiftIndex(n, firstSiteIndex);
        // Both -1 (no candidate) and 0 mean no gift, and then the level is not recorded.
        if (giftIndex > 0) {
            model.ObstacleModels[static_cast<std::size_t>(giftIndex)].IsGift = true;
            if (state != nullptr) {
                // Recording the level makes a rebuild take the branch above and restarts the
                // distance that ShouldHaveGiftObstacle measures.
                state->LastGiftObstacleLevel = level;
            }
        }
    }

    model.FirstSiteIndex = firstSiteIndex;
    model.FirstSitePosition = model.ObstacleModels[static_cast<std::size_t>(firstSiteIndex)].Vector;
    model.ObstaclePolygons = std::move(*polygons);
    model.TotalHitpoints = total;
    model.ObstacleMaxHitpoints = maxHitpoints;
    return model;
}

} // namespace

LevelModel LevelModel::GetData(int32_t mainSeed, int level, const LevelTheme& theme) {
    const BuildScope scope(_circuitBreaker);
    // A main seed of 0 asks for a seed from the clock, so such levels differ between calls at
    // different timestamps.
    if (mainSeed == 0) {
        mainSeed = Library::WrappingAdd(Library::LowBits32(Service::TimeController::Instance().GetTimestamp()), 17);
    }
    // A retry's main seed is the failed seed plus 1. Only this first call reads the clock, so a retry whose seed
    // wraps to 0 still repeats.
    int32_t attemptMainSeed = mainSeed;
    for (;;) {
        // With main seed 100 and level 5 the attempts use 105, 111 and 117, because the level is
        // added again to each failed seed plus 1.
        const int32_t s = Library::WrappingAdd(attemptMainSeed, level);
        if (std::optional<LevelModel> model = TryBuild(s, level, theme, false)) {
            _circuitBreaker = 0;
            return std::move(*model);
        }
        Platform::Log::Warning("RandomPointGeneration failed, retrying with different seed.");
        // Tested before counting up, so a counter starting at 0 allows MaxAttempts builds in
        // total.
        if (_circuitBreaker >= MaxAttempts - 1) {
            break;
        }
        ++_circuitBreaker;
        attemptMainSeed = Library::WrappingAdd(s, 1);
    }
    Platform::Log::Warning("Level " + std::to_string(level) + " of theme \"" + theme.Title() + "\" failed " +
                           std::to_string(MaxAttempts) +
                           " times; laying it out as plain Voronoi cells around a cleared start.");
    // The fallback starts again from the original main seed and steps by 1: 105, 106, 107 in the
    // same example.
    const int32_t first = Library::WrappingAdd(mainSeed, level);
    for (int k = 0; k < MaxAttempts; ++k) {
        if (std::optional<LevelModel> model = TryBuild(Library::WrappingAdd(first, k), level, theme, true)) {
            return std::move(*model);
        }
    }
    throw std::runtime_error("bork!");
}

int LevelModel::PickGiftIndex(int n, int firstSiteIndex) {
    // A start cell at 0 or outside the regular range needs no gap, as the draw begins at 1 anyway.
    if (firstSiteIndex <= 0 || firstSiteIndex >= n) {
        return n > 1 ? SharedRandom::Range(1, n) : -1;
    }
    // With two obstacles and the start at 1, only index 0 is left, and that one is never picked.
    if (n <= 2) {
        return -1;
    }
    // Draws from a range one shorter and steps over the start cell, so a single draw is enough:
    // with n = 5 and the start at 2, the values 1, 2 and 3 become 1, 3 and 4.
    const int index = SharedRandom::Range(1, n - 1);
    return index >= firstSiteIndex ? index + 1 : index;
}

// Level 10 comes from the table and therefore gets no special factor; the formula covers the
// levels outside 1 to 10.
double LevelModel::GetTotalHitpoints(int level) {
    if (level >= 1 && level <= 10) {
        return FirstLevelTotals[static_cast<std::size_t>(level - 1)];
    }
    const Game::Balancing& balancing = Game::Balancing::Instance();
    double raw =
        std::pow(balancing.LevelCurve.GetHpBase(level), level - 1) * static_cast<double>(balancing.LevelTotalHpFactor);
    if (IsSpecial(level)) {
        raw *= static_cast<double>(balancing.LevelTotalHpSpecialFactor);
    }
    return std::min(std::nearbyint(raw), MaxHitpoints);
}

bool LevelModel::ShouldHaveGiftObstacle(int level) {
    const std::shared_ptr<Game::GameState>& state = Game::GameState::Instance;
    if (state == nullptr || GiftsSuppressed(*state)) {
        return false;
    }
    // Levels too far below the player's best get no gift: with a best level of 100 the threshold
    // is 70.
    if (0.2f * static_cast<float>(state->MaxLevelReached) + 50.0f > static_cast<float>(level)) {
        return false;
    }
    const int d = level - state->LastGiftObstacleLevel;
    // The player's progress indicator, not the circle constant.
    const double pi = Game::PlayerProgressController::Instance().CalculateProgressIndicator();
    struct Row {
        int MaxDistance;
        double MinIndicator;
    };
    static constexpr Row Rows[] = {
        {24, 1.25},
        {11, 1.0},
        {8, static_cast<double>(0.8f)},
        {6, static_cast<double>(0.6f)},
        {3, 0.5},
        {2, static_cast<double>(0.35f)},
        {1, static_cast<double>(0.2f)},
    };
    // The higher the indicator, the longer the wait between gifts. At 0.7 the row with distance 6
    // is the widest that applies, so the last gift must be at least 7 levels back; above 1.25 it
    // must be 25.
    for (const Row& row : Rows) {
        if (d <= row.MaxDistance && pi > row.MinIndicator) {
            return false;
        }
    }
    const float v = SharedRandom::Value();
    // An indicator of 0.7 needs a draw of at least 0.3, and one of 0.6 or less needs about 0.4.
    return v >= std::min(static_cast<float>(1.0 - pi), 0.4f);
}

} // namespace Model::LevelGeneration
