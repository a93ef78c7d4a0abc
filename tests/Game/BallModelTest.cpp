/*
 * Checks what sparks and their level-ups cost and when a merge level counts as unlocked,
 * unlockable or mergable. The fixture supplies the run, upgrades, skills, remote events and
 * chapter factors; a test changes them and then asks the shared BallModel entries. Expected prices
 * come from two small formulas here or from the direct computations in BallPriceCache. Comparing
 * remembered prices with those direct ones shows that a stale answer cannot slip through after an
 * input changes.
 */
#include "Game/BallModel.h"

#include "Game/BallPriceCache.h"
#include "Game/FormulaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using Game::BallModel;
using Game::BallPriceCache;

// Both are floats widened to double. The decimal 1.11 differs by about 1.4e-8, an error that grows
// with the exponent and would exceed the few units in the last place EXPECT_DOUBLE_EQ tolerates.
constexpr double CostBase = 1.1100000143051147;
constexpr double LevelUpBase = 1.2999999523162842;

// The price of one level-0 spark when the run counts `summed` level-0 sparks.
double LevelZeroTerm(double baseFactor, int summed) {
    // The exponent is one less than the summed amount: one spark gives 30 times the factor, two
    // give 33.3, and zero sparks give the exponent -1.
    return baseFactor * 30.0 * std::pow(CostBase, summed - 1);
}

class BallModelTest : public GameTests::FormulaFixture {};

TEST_F(BallModelTest, EntriesAreMadeOnceForMergeLevelsZeroToFive) {
    for (int level = 0; level < BallModel::NumberOfBalls; ++level) {
        EXPECT_EQ(BallModel::Get(level).Level, level);
        // The same address on a second call means callers may keep a reference to an entry.
        EXPECT_EQ(&BallModel::Get(level), &BallModel::Get(level));
    }
    EXPECT_THROW(BallModel::Get(-1), std::out_of_range);
    EXPECT_THROW(BallModel::Get(6), std::out_of_range);
}

// While only merge level 0 is unlocked, the first four sparks have fixed multiples of the base factor.
TEST_F(BallModelTest, FirstSparksCostFixedMultiplesOfTheBaseFactor) {
    Upgrades.NewBallCosts = 0.5;
    ChangeSkillEffects(0, [](auto& effects) { effects.CostsNewBall = 0.9; });
    RemoteEvents.NewBallCostsFactor = 2.0;
    Chapters.AddBallPriceFactor = 0.1;
    // The four factors multiply to 0.09, so one spark in the run prices the next at 0.9 and four
    // price it at 2.7. With five the power formula takes over, and an empty run uses that formula
    // too, not a fixed multiple.
    const double base = 0.5 * 0.9 * 2.0 * 0.1;
    const struct {
        int Sparks;
        double Price;
    } cases[] = {{1, base * 10},
                 {2, base * 15},
                 {3, base * 22},
                 {4, base * 30},
                 {5, base * 30 * std::pow(CostBase, 4)},
                 {0, base * 30 / CostBase}};
    for (const auto& c : cases) {
        SetRun({c.Sparks}, 0);
        EXPECT_DOUBLE_EQ(BallModel::Get(0).GetCostsForNextBall(), c.Price) << c.Sparks << " sparks";
    }
}

TEST_F(BallModelTest, FirstSparkPricesEndOnceMergeLevelOneIsUnlocked) {
    // With the same two sparks but level 1 unlocked, the price is 30 x 1.11 = 33.3 instead of the
    // fixed 15.
    SetRun({2}, 1);
    EXPECT_DOUBLE_EQ(BallModel::Get(0).GetCostsForNextBall(), LevelZeroTerm(1.0, 2));
}

// The run's sparks count in level-0 units from the highest unlocked level down; sparks of a level
// above it do not count.
TEST_F(BallModelTest, PriceGrowsWithTheSummedUpSparkAmount) {
    // Each merge level weighs ten times the one below: {3, 2, 1} gives 3 + 20 + 100 = 123, or 23
    // when level 2 is still locked. The two largest amounts overflow the power, so the expected
    // value needs the cap at 1e308.
    const struct {
        std::vector<int> Sparks;
        int Highest;
        int Summed;
    } cases[] = {{{3, 2, 1}, 2, 123},
                 {{3, 2, 1}, 1, 23},
                 {{0, 0, 1}, 2, 100},
                 {{9, 9, 9}, 2, 999},
                 {{0, 0, 0, 0, 0, 1}, 5, 100000},
                 {{9, 9, 9, 9, 9}, 4, 99999}};
    for (const auto& c : cases) {
        SetRun(c.Sparks, c.Highest);
        EXPECT_EQ(State().SummedUpBallAmount(), c.Summed);
        const double expected = std::min(LevelZeroTerm(1.0, c.Summed), 1e308);
        EXPECT_DOUBLE_EQ(BallModel::Get(0).GetCostsForNextBall(), expected) << c.Summed;
    }
}

// A spark of merge level 2 costs what the next 100 level-0 sparks would cost one by one.
TEST_F(BallModelTest, HigherSparkCostsTheSumOfItsLevelZeroSparks) {
    // The run starts at 7 + 3 x 10 = 37 level-0 units. The loop therefore adds the prices for 37
    // up to 136 units, in the same order as the purchases would happen.
    SetRun({7, 3}, 2);
    const double direct = BallModel::Get(2).GetCostsForNextBall();
    double oneByOne = 0.0;
    for (int bought = 0; bought < 100; ++bought) {
        SetRun({7 + bought, 3}, 2);
        oneByOne += BallModel::Get(0).GetCostsForNextBall();
    }
    EXPECT_DOUBLE_EQ(direct, oneByOne);
}

TEST_F(BallModelTest, PriceAboveTheLimitIsCappedWithAWarning) {
    // One term alone passes 1e308.
    SetRun({7000}, 1);
    EXPECT_EQ(BallModel::Get(0).GetCostsForNextBall(), 1e308);
    EXPECT_TRUE(Logged("Cost capped"));

    // Every term of a level-1 spark stays below 1e308 but the ten of them add up past it.
    Log.clear();
    // The highest exponent whose term still fits under 1e308. Starting the run at lastBelow - 8
    // units makes the ten terms use the exponents lastBelow - 9 to lastBelow, so no single term
    // trips the cap and only their sum does.
    const int lastBelow = static_cast<int>(std::floor(std::log(1e308 / 30.0) / std::log(CostBase)));
    SetRun({lastBelow - 9 + 1}, 1);
    ASSERT_LE(LevelZeroTerm(1.0, lastBelow + 1), 1e308);
    EXPECT_EQ(BallModel::Get(1).GetCostsForNextBall(), 1e308);
    EXPECT_TRUE(Logged("Cost capped"));

    // The log is cleared again because the last check needs to see that an ordinary price leaves
    // no warning.
    Log.clear();
    SetRun({10}, 1);
    EXPECT_LT(BallModel::Get(1).GetCostsForNextBall(), 1e308);
    EXPECT_FALSE(Logged("Cost capped"));
}

// Views ask again after every money change; each input of the price must still reach the answer.
TEST_F(BallModelTest, RememberedPriceFollowsEveryInput) {
    SetRun({5, 4, 3, 2}, 3);
    const BallModel& model = BallModel::Get(3);
    double previous = model.GetCostsForNextBall();
    // Two checks are needed: equality with the direct computation catches a stale price, and the
    // difference from the previous price proves that the change really affected this level.
    const auto expectNewPrice = [&](const char* change) {
        const double price = model.GetCostsForNextBall();
        EXPECT_EQ(price, BallPriceCache::ComputeNextBallCost(3, model.CurrentNextBallInputs())) << change;
        EXPECT_NE(price, previous) << change;
        previous = price;
    };
    // Money is no input of the spark price, so the remembered value must stay the same to the bit.
    State().Money += 1000.0;
    EXPECT_EQ(model.GetCostsForNextBall(), previous);
    State().CurrentBalls[0] += 1;
    expectNewPrice("spark bought");
    State().CurrentBalls = {0, 0, 0, 3, 0, 0};
    expectNewPrice("sparks merged");
    Upgrades.NewBallCosts = 0.5;
    expectNewPrice("upgrade");
    // Entry 0 of the skill effects also changes the price of a level-3 spark, unlike level-ups,
    // whose test sets the entry of the level being priced.
    ChangeSkillEffects(0, [](auto& effects) { effects.CostsNewBall = 0.75; });
    expectNewPrice("skill");
    RemoteEvents.NewBallCostsFactor = 3.0;
    expectNewPrice("remote event");
    Chapters.AddBallPriceFactor = 0.01;
    expectNewPrice("chapter");
    Game::Run::Switch(std::make_shared<Game::GameState>(State()));
    SetRun({1}, 0);
    expectNewPrice("game state replaced");
}

// Sum of the level-up terms C x (1.3f + L / 100)^(u + i) for i below count.
double LevelUpSum(double costFactor, int level, int bought, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += costFactor * std::pow(LevelUpBase + level * 0.01, bought + i);
    }
    return sum;
}

TEST_F(BallModelTest, LevelUpPriceSumsTheNextLevelUps) {
    int count = -1;
    // The out parameter returns the asked count even when it is zero or negative; such counts cost
    // nothing.
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(1, false, count), 200.0);
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(0, false, count), 0.0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(-2, false, count), 0.0);
    EXPECT_EQ(count, -2);
    State().BallUpgrades[2] = 5;
    Upgrades.LevelUpCosts = 0.5;
    ChangeSkillEffects(2, [](auto& effects) { effects.CostsLevelUp = 0.8; });
    RemoteEvents.BallLevelUpCostsFactor = 2.0;
    Chapters.LevelUpBallPriceFactor = 0.1;
    const double price = BallModel::Get(2).GetLevelUpCosts(3, false, count);
    // The factors reduce 20000 to 1600. Three level-ups after five bought ones then use base 1.32
    // with the exponents 5, 6 and 7.
    EXPECT_DOUBLE_EQ(price, LevelUpSum(200.0 * 100.0 * 0.5 * 0.8 * 2.0 * 0.1, 2, 5, 3));
    EXPECT_EQ(count, 3);
}

// Maximum mode prices as many of 1000 level-ups as the money covers.
TEST_F(BallModelTest, MaximumModeCountsTheLevelUpsTheMoneyCovers) {
    // Seven level-ups cost about 3517 and eight about 4772. Money equal to the sum for seven buys
    // seven, and so does the midpoint. When not even one is affordable, the price of one is shown
    // with count 0.
    const double seven = LevelUpSum(200.0, 0, 0, 7);
    const double eight = LevelUpSum(200.0, 0, 0, 8);
    const struct {
        double Money;
        double Price;
        int Count;
    } cases[] = {
        {seven, seven, 7}, {(seven + eight) / 2, seven, 7},
        {0.0, 200.0, 0},   {199.0, 200.0, 0},
        {200.0, 200.0, 1}, {1e300, LevelUpSum(200.0, 0, 0, 1000), 1000},
    };
    for (const auto& c : cases) {
        State().Money = c.Money;
        int count = -1;
        EXPECT_DOUBLE_EQ(BallModel::Get(0).GetLevelUpCosts(1, true, count), c.Price) << c.Money;
        EXPECT_EQ(count, c.Count) << c.Money;
    }
}

TEST_F(BallModelTest, LevelUpTermAboveTheLimitCapsThePriceAndKeepsTheAskedCount) {
    // 200 x 1.3^2700 is far beyond 1e308, so the very first term reaches the cap.
    State().BallUpgrades[0] = 2700;
    State().Money = 1e308;
    int count = -1;
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(5, false, count), 1e308);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(1, true, count), 1e308);
    EXPECT_EQ(count, 1);
}

// The remembered running sums give the bits of the direct walk in every branch of it.
TEST_F(BallModelTest, RememberedLevelUpPricesMatchTheDirectWalk) {
    const struct {
        double CostFactor;
        int Bought;
        int Count;
        bool Maximum;
        double Money;
    } cases[] = {
        {200.0, 0, 1, false, 0.0},     {200.0, 40, 25, false, 0.0},   {2e5, 12, 1, true, 3e9},
        {2e5, 12, 1, true, 0.0},       {2e5, 12, 1, true, 1e307},     {1e-3, 2600, 400, false, 0.0},
        {1e-3, 2600, 1, true, 1e308},  {200.0, 100, 1, true, 1e60},   {0.0, 0, 200000, false, 0.0},
        {200.0, 0, 30000, false, 0.0}, {200.0, 2000, 1, true, 1e250}, {200.0, 2000, 1, true, INFINITY},
    };
    for (const auto& c : cases) {
        const BallPriceCache::LevelUpInputs inputs{c.CostFactor, c.Bought};
        int directCount = -1;
        const double direct = BallPriceCache::ComputeLevelUpCosts(3, inputs, c.Count, c.Maximum, c.Money, directCount);
        BallPriceCache cache;
        // The first ask starts with an empty cache and the second finds the sums left by the
        // first; both must return the same price and count as the direct walk.
        for (int ask = 0; ask < 2; ++ask) {
            int cachedCount = -1;
            const double cached = cache.LevelUpCosts(3, inputs, c.Count, c.Maximum, c.Money, cachedCount);
            // A zero factor times an overflowing power is NaN on both roads.
            EXPECT_TRUE(cached == direct || (std::isnan(cached) && std::isnan(direct)))
                << c.CostFactor << " " << c.Bought << " " << c.Count;
            EXPECT_EQ(cachedCount, directCount);
        }
    }
}

TEST_F(BallModelTest, RememberedLevelUpPriceFollowsMoneyAndLevelUps) {
    const BallModel& model = BallModel::Get(1);
    int count = 0;
    State().Money = 1e6;
    const double before = model.GetLevelUpCosts(1, true, count);
    const int countBefore = count;
    State().Money = 1e9;
    EXPECT_GT(model.GetLevelUpCosts(1, true, count), before);
    EXPECT_GT(count, countBefore);
    // Ten more level-ups move the starting exponent, so sums remembered for the old start no
    // longer apply.
    State().BallUpgrades[1] += 10;
    int direct = 0;
    EXPECT_EQ(model.GetLevelUpCosts(1, true, count),
              BallPriceCache::ComputeLevelUpCosts(1, model.CurrentLevelUpInputs(), 1, true, 1e9, direct));
    EXPECT_EQ(count, direct);
}

TEST_F(BallModelTest, UnlockAndMergeRules) {
    SetRun({10, 0}, 0);
    EXPECT_TRUE(BallModel::Get(0).IsUnlocked());
    EXPECT_FALSE(BallModel::Get(0).IsMergable());
    EXPECT_FALSE(BallModel::Get(0).IsUnlockable());
    EXPECT_FALSE(BallModel::Get(1).IsUnlocked());
    EXPECT_TRUE(BallModel::Get(1).IsUnlockable());
    // Ten level-0 sparks make level 1 mergable before it is unlocked; below, nine are not enough.
    EXPECT_TRUE(BallModel::Get(1).IsMergable());

    SetRun({9, 10}, 1);
    EXPECT_TRUE(BallModel::Get(1).IsUnlocked());
    EXPECT_FALSE(BallModel::Get(1).IsUnlockable());
    EXPECT_FALSE(BallModel::Get(1).IsMergable());
    EXPECT_TRUE(BallModel::Get(2).IsUnlockable());
    EXPECT_TRUE(BallModel::Get(2).IsMergable());

    SetRun({10, 10, 0}, 2);
    // Ten level-0 sparks no longer make level 1 mergable once level 2 is the highest, and ten
    // level-1 sparks do not make level 3 unlockable.
    EXPECT_FALSE(BallModel::Get(1).IsMergable());
    EXPECT_FALSE(BallModel::Get(3).IsUnlockable());
}

TEST_F(BallModelTest, WithoutARunningGameNothingIsUnlockedOrAffordable) {
    Game::Run::Switch(nullptr);
    EXPECT_TRUE(BallModel::Get(0).IsUnlocked());
    EXPECT_FALSE(BallModel::Get(1).IsUnlocked());
    EXPECT_FALSE(BallModel::Get(1).IsUnlockable());
    EXPECT_FALSE(BallModel::Get(1).IsMergable());
    int count = -1;
    // Without a run both prices are the 1e308 limit and the count is 0, while level 0 still
    // reports as unlocked.
    EXPECT_EQ(BallModel::Get(0).GetCostsForNextBall(), 1e308);
    EXPECT_EQ(BallModel::Get(0).GetLevelUpCosts(1, true, count), 1e308);
    EXPECT_EQ(count, 0);
}

} // namespace
