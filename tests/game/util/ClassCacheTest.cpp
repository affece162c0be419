/*
 * Tests a pool of components: Create gives a waiting item if there is one and otherwise copies the
 * prototype's object, Recycle hides an item and queues it, and Clear has the items destroy
 * themselves. The counters in PooledItem show how often the pool called its methods. A destroyed
 * object is gone only once a frame has run, so the tests run one before they look for what is
 * left.
 */
#include "game/util/ClassCache.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

// A pooled item that hides by deactivating its object and destroys its object.
class PooledItem : public engine::Component, public ClassCacheTMethod {
public:
    int hides = 0;
    int destroys = 0;

    void Destroy() override {
        ++destroys;
        GetWorld().Destroy(Owner());
    }
    void Hide() override {
        ++hides;
        Owner().SetActive(false);
    }
};

class ClassCacheTest : public test::RuntimeTest {
protected:
    // The prototype sits under a parent, so a copy without one shows that it was not placed beside
    // its prototype.
    ClassCacheTest() : prototype(Make("bullet", &Make("Weapons"))) {
        Rt().Registry().Register<PooledItem>("PooledItem");
        prototype.GetTransform().SetPosition({1, 2, 3});
        prototype.AddComponent<PooledItem>();
    }

    engine::GameObject& prototype;
    ClassCache<PooledItem> pool;
};

TEST_F(ClassCacheTest, CreateCopiesAtTheTopLevelAndHandsOutTheCopysItem) {
    PooledItem* a = pool.Create(prototype);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(&a->Owner(), &prototype);
    EXPECT_EQ(a->Owner().Parent(), nullptr);
    EXPECT_EQ(a->Owner().GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(pool.HandedOut().size(), 1u);
}

TEST_F(ClassCacheTest, ReturnedItemIsHiddenAndHandedOutAgainInTheOrderReturned) {
    PooledItem* a = pool.Create(prototype);
    PooledItem* b = pool.Create(prototype);
    pool.Recycle(b);
    pool.Recycle(a);
    EXPECT_EQ(b->hides, 1);
    EXPECT_FALSE(b->Owner().ActiveSelf());
    EXPECT_TRUE(pool.HandedOut().empty());

    // Copies land at the top level, so one more copy would raise this count.
    const std::size_t objects = World().Roots().size();
    EXPECT_EQ(pool.Create(prototype), b);
    EXPECT_EQ(pool.Create(prototype), a);
    EXPECT_EQ(World().Roots().size(), objects);  // no new copies
    EXPECT_FALSE(b->Owner().ActiveSelf());       // showing it again is the caller's job
}

TEST_F(ClassCacheTest, ASecondReturnDoesNotQueueTheItemTwice) {
    PooledItem* a = pool.Create(prototype);
    pool.Recycle(a);
    pool.Recycle(a);
    EXPECT_EQ(pool.Waiting().size(), 1u);
    EXPECT_EQ(pool.Create(prototype), a);
    // Had the item been queued twice, this call would hand it to a second user while the first
    // still holds it.
    EXPECT_NE(pool.Create(prototype), a);
}

TEST_F(ClassCacheTest, ACopyWithoutTheItemKindGivesNoneAndLeavesNothingBehind) {
    engine::GameObject& plain = Make("plain");
    const std::size_t objects = World().Roots().size();
    EXPECT_EQ(pool.Create(plain), nullptr);
    EXPECT_TRUE(pool.HandedOut().empty());
    Frames(1);
    EXPECT_EQ(World().Roots().size(), objects);
    pool.Clear();  // nothing listed, nothing to call
}

TEST_F(ClassCacheTest, ClearHasEveryItemDestroyItself) {
    // Refs, not raw pointers, because the test asks after the frame below whether the items still
    // exist.
    engine::Ref<PooledItem> out = pool.Create(prototype);
    engine::Ref<PooledItem> back = pool.Create(prototype);
    pool.Recycle(back.Get());
    pool.Clear();
    EXPECT_EQ(out->destroys, 1);
    EXPECT_EQ(back->destroys, 1);
    EXPECT_TRUE(pool.HandedOut().empty());
    EXPECT_TRUE(pool.Waiting().empty());
    Frames(1);
    EXPECT_FALSE(out);
    EXPECT_FALSE(back);
    EXPECT_NE(pool.Create(prototype), nullptr);  // an emptied pool copies afresh
}

}  // namespace
