/*
 * Runs component hooks through real frames and compares their exact order with the expected one.
 * Recorder components add "name:hook" entries to one shared list, and Take returns the list and
 * empties it, so an expectation covers just what happened since the last Take. Callbacks attached
 * with Then let a test act in the middle of a hook, for example to add a component or destroy an
 * object. An extra Take after the setup keeps the setup's entries out of the result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "support/RuntimeTest.h"

namespace {

using test::HookRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Hooks : public test::RuntimeTest {
protected:
    // The list is shared by all recorders and outlives a test, so entries left by an earlier test
    // are dropped first.
    Hooks() { HookRecorder::Take(); }
    HookRecorder& Recorded(const std::string& name, engine::GameObject* parent = nullptr) {
        return Make(name, parent).AddComponent<HookRecorder>();
    }
};

TEST_F(Hooks, CreatedAndEnabledRunAtOnceAndTheFirstFrameHookWaitsForTheNextFrame) {
    Recorded("a");
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:created", "a:enabled"));
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:first", "a:update", "a:late"));
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:update", "a:late"));
}

TEST_F(Hooks, AComponentMadeDuringFrameNStartsInFrameNPlusOne) {
    engine::GameObject& b = Make("b");
    HookRecorder& spawner = Recorded("spawner");
    spawner.Then("update", [&] {
        // The condition limits the spawner to the second frame, since a new component in each
        // update would spoil the later lists.
        if (World().GetTime().frameCount == 2) b.AddComponent<HookRecorder>();
    });
    Frames(1);
    HookRecorder::Take();

    // The new component is created and enabled in the middle of the spawner's update but gets
    // neither an update nor a late hook in this frame.
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("spawner:update", "b:created", "b:enabled", "spawner:late"));
    Frames(1);
    // The first-frame hook runs ahead of the updates. Object b was made before the spawner, yet it
    // updates after it, because its component was added later.
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("b:first", "spawner:update", "b:update", "spawner:late", "b:late"));
}

TEST_F(Hooks, AComponentMadeInAFirstFrameHookStartsInTheNextFrame) {
    engine::GameObject& b = Make("b");
    // The component appears while first-frame hooks are running, before any update of the frame,
    // and still waits for the next frame.
    Recorded("a").Then("first", [&] { b.AddComponent<HookRecorder>(); });
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:created", "a:enabled", "a:first", "b:created",
                                                  "b:enabled", "a:update", "a:late"));
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("b:first", "a:update", "b:update", "a:late", "b:late"));
}

TEST_F(Hooks, TheFramePhasesRunInTheirFixedOrder) {
    test::PhaseRecorder phases;
    // The same recorder is added to seven phases, so its entries mark where each phase falls
    // between the component hooks.
    for (engine::Phase p :
         {engine::Phase::Input, engine::Phase::Physics, engine::Phase::Tweens, engine::Phase::Followers,
          engine::Phase::Visibility, engine::Phase::Render, engine::Phase::Destroy}) {
        World().AddSystem(p, phases);
    }
    HookRecorder& a = Recorded("a");
    HookRecorder& doomed = Recorded("doomed");
    // A wait of zero does not run at once: the timer fires after the updates and before the
    // tweens.
    a.Wait(0.0f, [] { HookRecorder::Note("a:timer"); });
    // Doomed would update after a, so once marked it gets no update and no late hook. Its disabled
    // and destroyed hooks wait until the end of the frame, just before the system of the destroy
    // phase.
    a.Then("update", [&] { World().Destroy(doomed.Owner()); });
    HookRecorder::Take();

    Frames(1);
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("input", "physics", "a:first", "doomed:first", "a:update", "a:timer", "tweens",
                            "followers", "a:late", "visibility", "render", "doomed:disabled",
                            "doomed:destroyed", "destroy"));
    // The recorder is a local variable and the world outlives it, so it has to be taken out before
    // the test returns.
    World().RemoveSystem(phases);
}

TEST_F(Hooks, AnInactiveObjectGetsItsCreatedHookAtItsFirstActivation) {
    engine::GameObject& a = Make("a");
    a.SetActive(false);
    a.AddComponent<HookRecorder>();
    Frames(3);
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());

    a.SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:created", "a:enabled"));
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:first", "a:update", "a:late"));

    a.SetActive(false);
    Frames(1);
    a.SetActive(true);
    // The second activation brings no created hook, and the frame run while the object was off
    // adds nothing between the two entries.
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:disabled", "a:enabled"));
}

TEST_F(Hooks, ActivatingAParentSetsUpItselfBeforeItsChildren) {
    engine::GameObject& root = Make("root");
    root.SetActive(false);
    Recorded("first", &root);
    engine::GameObject& second = Make("second", &root);
    Recorded("grandchild", &second);
    // Parents get their components after their children, so the expected order can come only from
    // the tree and not from the order of adding.
    second.AddComponent<HookRecorder>();
    root.AddComponent<HookRecorder>();
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());

    root.SetActive(true);
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("root:created", "root:enabled", "first:created", "first:enabled",
                            "second:created", "second:enabled", "grandchild:created", "grandchild:enabled"));
    // Switching off also goes from the parent down to its children.
    root.SetActive(false);
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("root:disabled", "first:disabled", "second:disabled", "grandchild:disabled"));
}

TEST_F(Hooks, AnObjectInactiveItselfStaysAsleepWhenItsParentIsActivated) {
    engine::GameObject& root = Make("root");
    root.SetActive(false);
    engine::GameObject& child = Make("child", &root);
    child.SetActive(false);
    child.AddComponent<HookRecorder>();

    // The child keeps its own flag, so the parent's activation does not wake it.
    root.SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());
    child.SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("child:created", "child:enabled"));
}

TEST_F(Hooks, SetEnabledRunsEnabledAndDisabledOnlyWhenTheStateChanges) {
    HookRecorder& a = Recorded("a");
    Frames(1);
    HookRecorder::Take();

    a.SetEnabled(false);
    // The repeated call changes nothing, so one disabled entry is expected and not two.
    a.SetEnabled(false);
    Frames(2);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:disabled"));
    a.SetEnabled(true);
    a.SetEnabled(true);
    Frames(1);
    // The first-frame hook ran before the component was disabled and does not come again.
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:enabled", "a:update", "a:late"));

    // On an inactive object the flag changes quietly; activation then honours it.
    a.Owner().SetActive(false);
    HookRecorder::Take();
    a.SetEnabled(false);
    // The object is active again, but its component was disabled meanwhile, so no hook runs until
    // SetEnabled turns it on.
    a.Owner().SetActive(true);
    EXPECT_THAT(HookRecorder::Take(), IsEmpty());
    a.SetEnabled(true);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:enabled"));
}

TEST_F(Hooks, ADisabledComponentGetsItsFirstFrameOnlyOnceEnabled) {
    HookRecorder& a = Recorded("a");
    // The component is disabled before any frame has run, so its first-frame hook is still owed
    // when it is enabled two frames later.
    a.SetEnabled(false);
    Frames(2);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:created", "a:enabled", "a:disabled"));
    a.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("a:enabled", "a:first", "a:update", "a:late"));
}

TEST_F(Hooks, PauseAndResumeReachActiveEnabledComponentsOnly) {
    Recorded("on");
    // One recorder is disabled and another sits on an inactive object, so both reasons for being
    // left out are covered.
    Recorded("off").SetEnabled(false);
    engine::GameObject& asleep = Make("asleep");
    asleep.SetActive(false);
    asleep.AddComponent<HookRecorder>();
    HookRecorder::Take();

    World().NotifyApplicationPaused(true);
    World().NotifyApplicationPaused(false);
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("on:paused", "on:resumed"));
}

TEST_F(Hooks, ATapsScriptPausesAndResumesInItsFrames) {
    Recorded("a");
    std::string error;
    auto script = engine::TapScript::Parse("1 pause\n3 resume\n", "taps.txt", Rt().ScreenSize(), &error);
    ASSERT_TRUE(script) << error;
    // The script is moved into the runtime, so the local one must not be used after this.
    Rt().SetTapScript(std::move(*script));
    HookRecorder::Take();

    // The pause acts as a notice here: updates and late hooks go on in the frames between paused
    // and resumed. Each notice comes ahead of the updates of its frame.
    Frames(4);
    // Script frames count from 0: its frame 1 is the second frame run.
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("a:first", "a:update", "a:late", "a:paused", "a:update", "a:late", "a:update",
                            "a:late", "a:resumed", "a:update", "a:late"));
}

}  // namespace
