/*
 * Checks a pool that makes some elements ahead, hands them out and takes them back, with a limit
 * on how many are active. A counting factory numbers what it makes, which lets the tests tell
 * reuse from creation. Get(false) respects the limit and returns null beyond it, while Get(true)
 * goes past it.
 */
#include "Game/ComponentPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Element {
    int serial;
};

// Counts what the factory makes, numbering the elements.
struct CountingFactory {
    int made = 0;
    std::shared_ptr<Element> operator()() { return std::make_shared<Element>(Element{made++}); }
};

TEST(ComponentPoolTest, SizesAndForceAsTheFieldUsesThem) {
    struct Case {
        int initialSize;
        int maxSize;
    };
    // Obstacles, fragments, gift particles and hit sparkles of the field.
    const Case cases[] = {{30, 60}, {50, 100}, {1, 1000}, {5, 15}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialSize << " / " << c.maxSize);
        // The lambda holds the factory by shared pointer, so the test reads the same counter even
        // if the pool copies the callable.
        auto factory = std::make_shared<CountingFactory>();
        Game::ComponentPool<Element> pool([factory] { return (*factory)(); }, c.initialSize, c.maxSize);
        EXPECT_EQ(pool.CurrentlyActiveObjects(), 0);
        EXPECT_EQ(factory->made, c.initialSize);

        std::vector<std::shared_ptr<Element>> out;
        for (int i = 0; i < c.maxSize; ++i) {
            out.push_back(pool.Get(false));
            ASSERT_NE(out.back(), nullptr);
        }
        EXPECT_EQ(pool.CurrentlyActiveObjects(), c.maxSize);
        // The idle elements were used up before any new one was made.
        EXPECT_EQ(factory->made, std::max(c.initialSize, c.maxSize));

        EXPECT_EQ(pool.Get(false), nullptr);
        EXPECT_EQ(pool.CurrentlyActiveObjects(), c.maxSize);
        // A forced element counts as active like the others, so {0, 3} ends at 4.
        EXPECT_NE(pool.Get(true), nullptr);
        EXPECT_EQ(pool.CurrentlyActiveObjects(), c.maxSize + 1);
    }
}

TEST(ComponentPoolTest, LastReturnedIsHandedOutFirst) {
    CountingFactory factory;
    // std::ref keeps the pool working on this factory; a copy would leave made at 0 here.
    Game::ComponentPool<Element> pool(std::ref(factory), 3, 10);
    auto first = pool.Get(false);
    auto second = pool.Get(false);
    pool.Return(first);
    pool.Return(second);
    EXPECT_EQ(pool.Get(false), second);
    EXPECT_EQ(pool.Get(false), first);
    // The count is still the initial 3, so both later elements came from the returned ones.
    EXPECT_EQ(factory.made, 3);
}

TEST(ComponentPoolTest, ReturningARefusedGetOpensNoSlot) {
    CountingFactory factory;
    Game::ComponentPool<Element> pool(std::ref(factory), 1, 1);
    auto only = pool.Get(false);
    auto refused = pool.Get(false);
    ASSERT_EQ(refused, nullptr);
    // A caller may pass back the null it was given. If that lowered the active count to 0, the
    // next Get would exceed the limit of 1 while the only element is still out.
    pool.Return(refused);
    EXPECT_EQ(pool.CurrentlyActiveObjects(), 1);
    EXPECT_EQ(pool.Get(false), nullptr);
    pool.Return(only);
    EXPECT_EQ(pool.Get(false), only);
}

} // namespace
