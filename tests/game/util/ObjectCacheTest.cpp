/*
 * Tests a pool of game objects copied from a hidden template. Create hands out the object that has
 * waited longest, or a new copy when none waits; Recycle deactivates an object, puts it under the
 * template's parent and queues it. When the template carries an ObjectRecycle with a positive
 * time, its copies return to the pool by themselves after being shown that long. The tests follow
 * objects between the HandedOut and Waiting lists and count time in frames, 60 to the second.
 */
#include "game/util/ObjectCache.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/util/ObjectRecycle.h"
#include "support/RuntimeTest.h"

namespace {

constexpr int kDefaultRecycleFrames = 600;  // 10 s at 60 frames a second

// Compares with a tolerance because world positions are worked out through parent transforms and
// may carry rounding errors.
void ExpectNearVec(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A template "diamond" under a moved "Effects" object, as a view keeps its hidden prototype.
class ObjectCacheTest : public test::RuntimeTest {
protected:
    ObjectCacheTest() : holder(Make("Effects")), temp(Make("diamond", &holder)) {
        // The holder is moved so that local and world positions differ: the template's local {1,
        // 2, 3} is {11, 2, 3} in the world, and a copy that mixed up the two would be noticed.
        holder.GetTransform().SetPosition({10, 0, 0});
        temp.GetTransform().SetLocalPosition({1, 2, 3});
    }

    /// Gives the template an ObjectRecycle, with its default time unless one is given.
    static ObjectRecycle& SelfReturning(engine::GameObject& go, std::optional<float> recycleTime = {}) {
        auto& recycle = go.AddComponent<ObjectRecycle>();
        // Written only when a time is given, so that the component's own default stays in force
        // otherwise.
        if (recycleTime) recycle.RecycleTime = *recycleTime;
        return recycle;
    }
    bool IsWaiting(const ObjectCache& pool, const engine::GameObject* go) const {
        for (const auto& ref : pool.Waiting()) {
            if (ref == go) return true;
        }
        return false;
    }
    bool IsHandedOut(const ObjectCache& pool, const engine::GameObject* go) const {
        for (const auto& ref : pool.HandedOut()) {
            if (ref == go) return true;
        }
        return false;
    }

    // The order of these two matters: members are initialised as declared, and temp is made with
    // holder as its parent.
    engine::GameObject& holder;
    engine::GameObject& temp;
};

TEST_F(ObjectCacheTest, TemplateIsHiddenAndCopiesSitWhereItSits) {
    ObjectCache pool(&temp);
    EXPECT_FALSE(temp.ActiveSelf());
    EXPECT_FALSE(pool.IsSelfRecycle());

    engine::GameObject* a = pool.Create();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, &temp);
    EXPECT_EQ(a->Name(), "diamond");
    EXPECT_EQ(a->Parent(), &holder);
    ExpectNearVec(a->GetTransform().Position(), {11, 2, 3});
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(temp.ActiveSelf());
    EXPECT_TRUE(IsHandedOut(pool, a));
}

TEST_F(ObjectCacheTest, ReturnedObjectIsHandedOutAgainWithoutACopy) {
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    a->GetTransform().SetPosition({0, 5, 0});
    pool.Recycle(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(IsWaiting(pool, a));
    EXPECT_FALSE(IsHandedOut(pool, a));

    EXPECT_EQ(pool.Create(), a);
    EXPECT_EQ(holder.ChildCount(), 2);  // the template and the one copy
    EXPECT_TRUE(a->ActiveSelf());
    ExpectNearVec(a->GetTransform().Position(), {0, 5, 0});  // placing it is the caller's job
}

TEST_F(ObjectCacheTest, ReturnedObjectsComeBackInTheOrderReturned) {
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    engine::GameObject* b = pool.Create();
    // Two opposite orders rule out other rules: a last-in, first-out pool fails either round, and
    // one that sorts by creation fails the second. Each round ends with both objects handed out,
    // ready for the next.
    const std::vector<std::vector<engine::GameObject*>> orders = {{a, b}, {b, a}};
    for (const auto& order : orders) {
        for (engine::GameObject* go : order)
            pool.Recycle(go);
        for (engine::GameObject* go : order)
            EXPECT_EQ(pool.Create(), go);
    }
}

TEST_F(ObjectCacheTest, ASecondReturnIsIgnored) {
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    pool.Recycle(a);
    pool.Recycle(a);
    EXPECT_EQ(pool.Waiting().size(), 1u);
    EXPECT_EQ(pool.Create(), a);
    engine::GameObject* next = pool.Create();
    EXPECT_NE(next, a);  // a was queued once, so the pool had to copy again
    EXPECT_EQ(pool.HandedOut().size(), 2u);
}

TEST_F(ObjectCacheTest, ReturnPutsTheObjectBackUnderTheTemplatesParentWhereItStands) {
    ObjectCache pool(&temp);
    engine::GameObject& elsewhere = Make("elsewhere");
    elsewhere.GetTransform().SetPosition({0, 0, 50});
    engine::GameObject* a = pool.Create();
    a->SetParent(&elsewhere, false);
    // Read after the move, since the return must keep the place where the object now stands. The
    // two parents stand at different points, so keeping the local position instead would shift it.
    const glm::vec3 world = a->GetTransform().Position();

    pool.Recycle(a);
    EXPECT_EQ(a->Parent(), &holder);
    ExpectNearVec(a->GetTransform().Position(), world);
}

TEST_F(ObjectCacheTest, ObjectsOfAnotherOriginAreTakenInButTheTemplateIsNot) {
    ObjectCache pool(&temp);
    engine::GameObject& stray = Make("stray");
    pool.Recycle(&stray);
    pool.Recycle(&temp);
    pool.Recycle(nullptr);
    // Of the three returns only the stray is queued; the template and the null pointer are
    // ignored. A queued template would be handed out as if it were a copy.
    EXPECT_EQ(pool.Waiting().size(), 1u);
    EXPECT_EQ(stray.Parent(), &holder);
    EXPECT_EQ(pool.Create(), &stray);
    EXPECT_FALSE(temp.ActiveSelf());
}

TEST_F(ObjectCacheTest, CreateInactiveIsHandedOutAndItsReturnWaitsForTheShowing) {
    SelfReturning(temp);
    ObjectCache pool(&temp);
    EXPECT_TRUE(pool.IsSelfRecycle());
    engine::GameObject* a = pool.Create(false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(IsHandedOut(pool, a));

    // Twice the default wait, so a wait that had started at Create would have ended long before.
    Frames(2 * kDefaultRecycleFrames);
    EXPECT_TRUE(IsHandedOut(pool, a));  // no wait runs while it is hidden

    a->SetActive(true);
    // Checks both sides of the limit: still shown after 599 frames, returned on the 600th.
    Frames(kDefaultRecycleFrames - 1);
    EXPECT_TRUE(a->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(IsWaiting(pool, a));
    EXPECT_FALSE(IsHandedOut(pool, a));
}

TEST_F(ObjectCacheTest, CopiesReturnThemselvesOnlyWithObjectRecycleAndAPositiveTime) {
    struct Case {
        const char* name;
        bool withRecycle;
        std::optional<float> recycleTime;  // none: the default
        int framesToReturn;                // 0: never
    };
    const Case cases[] = {
        {"no ObjectRecycle", false, {}, 0},       {"default time", true, {}, kDefaultRecycleFrames},
        {"template's own time", true, 2.0f, 120}, {"zero time", true, 0.0f, 0},
        {"negative time", true, -0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& prototype = Make("effect", &holder);
        if (c.withRecycle) SelfReturning(prototype, c.recycleTime);
        ObjectCache pool(&prototype);
        engine::GameObject* a = pool.Create();
        if (c.framesToReturn == 0) {
            // For the cases that never return, 1200 frames is well past the longest wait in the
            // table.
            Frames(2 * kDefaultRecycleFrames);
            EXPECT_TRUE(a->ActiveSelf());
            EXPECT_TRUE(IsHandedOut(pool, a));
        } else {
            Frames(c.framesToReturn - 1);
            EXPECT_TRUE(a->ActiveSelf());
            Frames(1);
            EXPECT_FALSE(a->ActiveSelf());
            EXPECT_TRUE(IsWaiting(pool, a));
        }
        // Removes this case's copy and template, and the frame lets the destruction finish before
        // the next case begins.
        pool.Clear();
        World().Destroy(prototype);
        Frames(1);
    }
}

TEST_F(ObjectCacheTest, AnEarlierReturnDropsTheWaitAndTheNextShowingWaitsAFullTime) {
    SelfReturning(temp);
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    Frames(kDefaultRecycleFrames / 2);
    pool.Recycle(a);
    ASSERT_EQ(pool.Create(), a);
    // By now 300 + 599 = 899 frames have passed since the first showing, whose wait would have
    // ended at 600. The second wait has one frame left.
    Frames(kDefaultRecycleFrames - 1);  // past the first wait's end: it must not fire
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(IsHandedOut(pool, a));
    Frames(1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.Waiting().size(), 1u);
}

TEST_F(ObjectCacheTest, APoolThatGoesAwayLeavesItsCopiesWithoutAReturn) {
    SelfReturning(temp);
    // Held by pointer so that the pool can be destroyed in mid-test while its copy lives on.
    auto pool = std::make_unique<ObjectCache>(&temp);
    engine::GameObject* a = pool->Create();
    auto* recycle = a->GetComponent<ObjectRecycle>();
    ASSERT_NE(recycle, nullptr);
    EXPECT_EQ(recycle->GetCache(), pool.get());
    pool.reset();
    // The pool must clear this link as it goes, or the copy would keep a pointer to a destroyed
    // pool and could use it when its wait ends.
    EXPECT_EQ(recycle->GetCache(), nullptr);
    Frames(kDefaultRecycleFrames + 1);
    EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(ObjectCacheTest, ClearDestroysEveryPoolObjectAndForgetsTheTemplate) {
    ObjectCache pool(&temp);
    engine::Ref<engine::GameObject> out = pool.Create();
    engine::Ref<engine::GameObject> back = pool.Create();
    pool.Recycle(back.Get());

    pool.Clear();
    // With the template forgotten there is nothing to copy, so Create gives null until SetTemp
    // names a template again.
    EXPECT_EQ(pool.Create(), nullptr);
    EXPECT_TRUE(pool.HandedOut().empty());
    EXPECT_TRUE(pool.Waiting().empty());
    Frames(1);
    EXPECT_FALSE(out);
    EXPECT_FALSE(back);
    EXPECT_EQ(holder.ChildCount(), 1);  // the template stays

    pool.SetTemp(&temp);
    EXPECT_NE(pool.Create(), nullptr);
}

TEST_F(ObjectCacheTest, RecycleAllTakesEveryObjectBackOnce) {
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    engine::GameObject* b = pool.Create();
    engine::GameObject* c = pool.Create();
    // Returned first, b keeps its place at the head of the queue, and RecycleAll adds a and c
    // behind it. That gives b, a, c, and a count of three shows b was not queued again.
    pool.Recycle(b);
    pool.RecycleAll();

    EXPECT_TRUE(pool.HandedOut().empty());
    ASSERT_EQ(pool.Waiting().size(), 3u);
    for (engine::GameObject* go : {a, b, c})
        EXPECT_FALSE(go->ActiveSelf());
    for (engine::GameObject* go : {b, a, c})
        EXPECT_EQ(pool.Create(), go);
}

TEST_F(ObjectCacheTest, WithoutALiveTemplateNothingIsHandedOut) {
    ObjectCache empty;
    EXPECT_EQ(empty.Create(), nullptr);

    ObjectCache pool(&temp);
    // Leaves one object waiting, so the null below shows that a dead template stops even the reuse
    // of returned objects.
    pool.Recycle(pool.Create());
    World().Destroy(temp);
    EXPECT_EQ(pool.Create(), nullptr);  // also while it is on its way out
}

TEST_F(ObjectCacheTest, AWaitingObjectDestroyedElsewhereIsPassedOver) {
    ObjectCache pool(&temp);
    engine::GameObject* a = pool.Create();
    engine::GameObject* b = pool.Create();
    pool.Recycle(a);
    pool.Recycle(b);
    // The destroyed object is still at the head of the queue, so Create has to skip it to reach b.
    // After that the queue is empty and the next call must copy.
    World().Destroy(*a);
    EXPECT_EQ(pool.Create(), b);
    engine::GameObject* fresh = pool.Create();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    // Once the object is really gone, a return and a new Create must still work.
    Frames(1);
    pool.Recycle(fresh);
    EXPECT_EQ(pool.Create(), fresh);
}

TEST_F(ObjectCacheTest, AReactivatedTemplateStillGivesCopiesTheirReturn) {
    SelfReturning(temp, 1.0f);
    ObjectCache pool(&temp);
    temp.SetActive(true);  // someone showed the prototype
    // Create hides the template again and the copy still gets its wait: 1 s, or 60 frames.
    engine::GameObject* a = pool.Create();
    EXPECT_FALSE(temp.ActiveSelf());
    Frames(60);
    EXPECT_TRUE(IsWaiting(pool, a));
}

}  // namespace
