/*
 * Checks the life of objects in the world: when destruction takes effect, what a scene change
 * keeps, what lookups see and which components a frame visits. The tests attach recorders that
 * append a line such as "a:update" to one shared log for each hook, run whole frames, and then
 * take the log, which also empties it, to compare the order. Destruction is a request: the object
 * is marked at once, while its last hooks and its removal come at the end of the frame. So a test
 * has to run a frame, or clear the world, before it checks that something is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using test::HookRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WorldTest : public test::RuntimeTest {
protected:
    // The log is shared between tests, so lines left by an earlier one are thrown away first.
    WorldTest() { HookRecorder::Take(); }
    HookRecorder& Recorded(const std::string& name, GameObject* parent = nullptr) {
        return Make(name, parent).AddComponent<HookRecorder>();
    }
    int RootCount() { return static_cast<int>(World().Roots().size()); }
};

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrame) {
    HookRecorder& a = Recorded("a");
    GameObject& b = Make("b");
    b.AddComponent<HookRecorder>();
    Ref<GameObject> bRef = b;
    bool seenDuringFrame = false;
    a.Then("update", [&] {
        // The count is already 2 during the updates of the second frame, so the first frame passes
        // without destroying anything.
        if (World().GetTime().frameCount != 2) return;
        World().Destroy(b);
        // Noted inside the hook, because after the frame there is nothing left to look at: the
        // reference still resolves, b is marked, and both objects are still top-level.
        seenDuringFrame = bRef.Get() == &b && b.IsDestroying() && RootCount() == 2;
    });
    Frames(1);
    // Drops the lines from creation and from the first frame, so the exact list below covers just
    // the frame of the destruction.
    HookRecorder::Take();

    Frames(1);
    EXPECT_TRUE(seenDuringFrame);
    // b's own hooks stop at once: it asked for no late update and goes at the end of the frame.
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:update", "a:late", "b:disabled", "b:destroyed"));
    EXPECT_EQ(bRef, nullptr);
    EXPECT_EQ(RootCount(), 1);
    EXPECT_EQ(World().FindActive("b"), nullptr);
}

TEST_F(WorldTest, ADestroyingObjectIsNoLongerFoundButStillExists) {
    GameObject& b = Make("b");
    HookRecorder& c = b.AddComponent<HookRecorder>();
    World().Destroy(b);
    EXPECT_TRUE(b.IsDestroying());
    EXPECT_TRUE(c.IsDestroying());
    EXPECT_FALSE(c.IsActiveAndEnabled());
    EXPECT_EQ(World().FindActive("b"), nullptr);
    // The component is marked along with its object, so a lookup skips it even through a direct
    // reference to that object.
    EXPECT_EQ(b.GetComponent<HookRecorder>(), nullptr);
    EXPECT_EQ(RootCount(), 1);
    Frames(1);
    EXPECT_EQ(RootCount(), 0);
}

TEST_F(WorldTest, ChildrenGoWithTheirParentAndEachDestroyedHookRunsOnce) {
    GameObject& parent = Make("parent");
    parent.AddComponent<HookRecorder>();
    GameObject& child = Make("child", &parent);
    child.AddComponent<HookRecorder>();
    Recorded("grandchild", &child);
    Ref<GameObject> childRef = child;
    HookRecorder::Take();

    World().Destroy(child);  // first the child alone, then its parent: still one destroyed hook each
    World().Destroy(parent);
    World().Destroy(parent);
    // The mark reaches the whole subtree during the call, before a frame runs. The path lookup
    // still finds marked children.
    EXPECT_TRUE(parent.FindPath("child/grandchild")->IsDestroying());
    Frames(1);

    // Counts are compared instead of the order, since the rule tested is that overlapping requests
    // do not repeat a hook.
    std::vector<std::string> log = HookRecorder::Take();
    for (const char* name : {"parent", "child", "grandchild"}) {
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ":destroyed"), 1) << name;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ":disabled"), 1) << name;
    }
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(RootCount(), 0);
}

TEST_F(WorldTest, DestroyAskedForInADestroyedHookIsCarriedOutInTheSameFrame) {
    HookRecorder& first = Recorded("first");
    HookRecorder& second = Recorded("second");
    Recorded("third");
    first.Then("destroyed", [&] { World().Destroy(second.Owner()); });
    // third is looked up only when second's hook runs, so it must still be alive and findable at
    // that point. Each hook adds one more object to the work of the same frame end.
    second.Then("destroyed", [&] { World().Destroy(*World().FindActive("third")); });
    HookRecorder::Take();

    Frames(1);
    HookRecorder::Take();

    World().Destroy(first.Owner());
    Frames(1);
    EXPECT_EQ(RootCount(), 0);
    std::vector<std::string> log = HookRecorder::Take();
    // second and third are still live while the frame updates, so their update and late lines
    // would otherwise be mixed into the order of the teardown.
    std::erase_if(
        log, [](const std::string& line) { return line.ends_with(":update") || line.ends_with(":late"); });
    EXPECT_THAT(log, ElementsAre("first:disabled", "first:destroyed", "second:disabled", "second:destroyed",
                                 "third:disabled", "third:destroyed"));
}

TEST_F(WorldTest, AChildMovedOutOfATreeBeingDestroyedStillGoes) {
    HookRecorder& parent = Recorded("parent");
    GameObject& child = Make("child", &parent.Owner());
    child.AddComponent<HookRecorder>();
    Ref<GameObject> childRef = child;
    // A parent that hands its child over to the scene as it goes, too late: the child was doomed with it.
    parent.Then("disabled", [&] { child.SetParent(nullptr); });
    HookRecorder::Take();

    World().Destroy(parent.Owner());
    Frames(1);
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(RootCount(), 0);
    std::vector<std::string> log = HookRecorder::Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:destroyed"), 1) << ::testing::PrintToString(log);
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObjectAndSiblingsRunning) {
    GameObject& a = Make("a");
    HookRecorder& doomed = a.AddComponent<HookRecorder>();
    // A second component of the same type shows that lookup and removal go by the instance, not by
    // the type.
    HookRecorder& kept = a.AddComponent<HookRecorder>();
    Ref<HookRecorder> doomedRef = doomed;
    Frames(1);
    HookRecorder::Take();

    World().Destroy(doomed);
    EXPECT_EQ(a.GetComponent<HookRecorder>(), &kept);  // the doomed one is skipped at once
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:update", "a:late", "a:disabled", "a:destroyed"));
    EXPECT_EQ(doomedRef, nullptr);
    // The component leaves the object's list at the end of the frame, while the sibling stays and
    // goes on updating.
    EXPECT_EQ(a.Components().size(), 1u);
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:update", "a:late"));
}

TEST_F(WorldTest, FindActiveSkipsInactiveObjectsAndTheirSubtrees) {
    GameObject& off = Make("off");
    off.SetActive(false);
    Make("target", &off);
    GameObject& holder = Make("holder");
    Make("target", &holder).SetActive(false);
    GameObject& deep = Make("deep", &holder);
    GameObject& wanted = Make("target", &deep);
    Make("target");  // a later top-level tree: found only after the earlier one

    EXPECT_EQ(World().FindActive("target"), &wanted);
    EXPECT_EQ(World().FindActive("off"), nullptr);
    deep.SetActive(false);
    // With deep switched off, its target is hidden too, and the one directly under holder is
    // inactive itself. That leaves the last top-level object made.
    EXPECT_EQ(World().FindActive("target"), World().Roots().back().get());
    EXPECT_EQ(World().FindActive("nobody"), nullptr);
}

TEST_F(WorldTest, ASceneChangeReplacesEverythingButPersistentObjectsAtTheEndOfTheFrame) {
    GameObject& keeper = Make("keeper");
    HookRecorder& kept = keeper.AddComponent<HookRecorder>();
    GameObject& child = Make("child", &keeper);
    World().MarkPersistent(keeper);
    GameObject& lost = Make("lost");
    lost.AddComponent<HookRecorder>();
    GameObject& movedOut = Make("moved", &lost);
    World().MarkPersistent(movedOut);  // a persistent child is lifted to the top level first
    Ref<GameObject> lostRef = lost;
    int keptTimerRuns = 0;
    // The period is one frame step, so the timer should run in about every frame and a stall
    // across the scene change would show in the count.
    kept.Repeat(0.0f, 1.0f / 60.0f, [&] { ++keptTimerRuns; });
    Frames(1);
    HookRecorder::Take();
    int runsBefore = keptTimerRuns;

    // The callback builds the new scene after the old one is gone, which is why "lost:destroyed"
    // comes before "fresh:created" below. The new object gets no update in that frame.
    World().RequestSceneChange([&] { Recorded("fresh"); });
    EXPECT_NE(lostRef, nullptr);  // nothing happens until the end of the frame
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("keeper:update", "lost:update", "keeper:late", "lost:late", "lost:disabled",
                            "lost:destroyed", "fresh:created", "fresh:enabled"));
    EXPECT_EQ(lostRef, nullptr);
    EXPECT_EQ(World().FindActive("keeper"), &keeper);
    EXPECT_EQ(keeper.FindChild("child"), &child);
    EXPECT_EQ(World().FindActive("moved"), &movedOut);
    EXPECT_TRUE(World().IsPersistent(movedOut));
    EXPECT_NE(World().FindActive("fresh"), nullptr);
    EXPECT_GT(keptTimerRuns, runsBefore);  // the survivor's timers keep running

    Frames(1);
    // The fresh object's first hook waits for its first full frame and runs before the updates.
    // The survivor keeps its place ahead of it.
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("fresh:first", "keeper:update", "fresh:update", "keeper:late", "fresh:late"));
}

TEST_F(WorldTest, ClearDestroysPersistentObjectsToo) {
    GameObject& keeper = Make("keeper");
    keeper.AddComponent<HookRecorder>();
    World().MarkPersistent(keeper);
    HookRecorder::Take();
    // Clear works at once: no frame runs between it and the checks.
    World().Clear();
    EXPECT_EQ(RootCount(), 0);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("keeper:disabled", "keeper:destroyed"));
}

TEST_F(WorldTest, TimeAdvancesByTheStepScaledForGameTimeOnly) {
    World().SetTimeScale(0.5f);
    // Sixty steps of 1/60 s make 1 s of unscaled time and, at a scale of 0.5, half a second of
    // game time.
    Frames(60);
    const engine::Time& t = World().GetTime();
    EXPECT_EQ(t.frameCount, 60u);
    EXPECT_NEAR(t.unscaledTime, 1.0, 1e-9);
    EXPECT_NEAR(t.time, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f / 60.0f);
    World().SetTimeScale(-1.0f);
    // A negative scale is held at 0, so game time can stop but cannot run backwards.
    EXPECT_EQ(World().GetTime().timeScale, 0.0f);
}

}  // namespace

namespace {
// Overrides no per-frame hook, so adding it must leave both counts unchanged.
struct Quiet : engine::Component {};
// Overrides only the update hook, and as a protected member, which must be detected just like a
// public one.
struct Ticking : engine::Component {
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};
struct Settling : engine::Component {
    int afterUpdates = 0;
    void OnAfterUpdate() override { ++afterUpdates; }  // a public override is one too
};
}  // namespace

// The frame walks only the components whose type overrides a per-frame hook; one that leaves (is
// destroyed) is gone from the walk at the end of the frame.
TEST_F(WorldTest, PerFrameWalksHoldOnlyComponentsThatOverrideTheHook) {
    // Counts are compared with a starting value, so hooked components that are already in the
    // world do not matter. The argument picks the walk: false for updates, true for after-updates.
    const std::size_t updates = World().HookedCount(false);
    const std::size_t afters = World().HookedCount(true);
    GameObject& o = World().CreateObject("o");
    o.AddComponent<Quiet>();
    Ticking& ticking = o.AddComponent<Ticking>();
    Settling& settling = o.AddComponent<Settling>();
    EXPECT_EQ(World().HookedCount(false), updates + 1);
    EXPECT_EQ(World().HookedCount(true), afters + 1);

    Frames(3);  // made before the first of them: runs in each
    EXPECT_EQ(ticking.updates, 3);
    EXPECT_EQ(settling.afterUpdates, 3);

    World().Destroy(ticking);
    Frames(1);
    // Only the update walk shrinks, since the destroyed component was never in the other one.
    EXPECT_EQ(World().HookedCount(false), updates);
    EXPECT_EQ(World().HookedCount(true), afters + 1);
}
