/*
 * Opens scenes through the runtime, at once with OpenSceneNow or at the end of a frame with
 * OpenScene, and checks which objects live on. The fixture writes two good scenes and a broken
 * one. Most tests open the first scene at once and then look objects up by name in the world.
 * Requests made with OpenScene need a frame to run before their result or their error can be seen.
 * Hook order comes from the recorder's shared list, which Take empties.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentFixture.h"

namespace {

using engine::GameObject;
using test::HookRecorder;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Scenes : public test::ContentTest {
protected:
    // Only One has references. Broken gives a text where the layer must be a whole number, which
    // makes loading it fail.
    Scenes() {
        assets.Write("Scenes/One.json", R"({ "objects": [
            { "name": "Level", "components": [ { "type": "TestRecorder" } ], "children": [ { "name": "Spawn" } ] },
            { "name": "Camera", "components": [ { "type": "TestProbe", "target": "Level/Spawn", "peer": "Camera" } ] }
        ] })");
        assets.Write("Scenes/Two.json", R"({ "objects": [
            { "name": "Level2", "components": [ { "type": "TestRecorder" } ] } ] })");
        assets.Write("Scenes/Broken.json", R"({ "objects": [ { "name": "Level3", "layer": "top" } ] })");
    }
};

TEST_F(Scenes, AScenesReferencesStartFromItsTopLevelObjects) {
    ASSERT_TRUE(Rt().OpenSceneNow("Scenes/One")) << AllErrors();
    GameObject* level = World().FindActive("Level");
    GameObject* camera = World().FindActive("Camera");
    ASSERT_TRUE(level && camera);
    // A scene has no single root, so its paths begin with the name of a top-level object.
    EXPECT_EQ(camera->GetComponent<Probe>()->target, level->FindChild("Spawn"));
    EXPECT_EQ(camera->GetComponent<Probe>()->peer, camera->GetComponent<Probe>());
    // Opening at once sets the objects up without running a frame, so there is no first-frame hook
    // yet. Camera has no recorder and leaves no entry.
    EXPECT_THAT(HookRecorder::Take(), ElementsAre("Level:created", "Level:enabled"));
}

TEST_F(Scenes, OpeningASceneReplacesAllButPersistentObjectsAtTheEndOfTheFrame) {
    ASSERT_TRUE(Rt().OpenSceneNow("Scenes/One")) << AllErrors();
    GameObject& keeper = Make("Keeper");
    HookRecorder& keeperHooks = keeper.AddComponent<HookRecorder>();
    Probe& state = keeper.AddComponent<Probe>();
    state.count = 5;
    state.target = keeper;
    World().MarkPersistent(keeper);
    // The reference compares equal to null once its object is destroyed, which a plain pointer
    // could not show.
    engine::Ref<GameObject> level = World().FindActive("Level");
    int keeperFrames = 0;
    keeperHooks.Then("update", [&] { ++keeperFrames; });
    // This frame gets the first-frame hooks out of the way, and the Take after it drops them from
    // the expected list below.
    Frames(1);
    HookRecorder::Take();

    // This is just a request. The old scene still runs the whole next frame, and the switch comes
    // after its late hooks.
    Rt().OpenScene("Scenes/Two");
    EXPECT_NE(level, nullptr);  // not before the end of the frame
    Frames(1);
    // The old level is gone before the new one is set up. Keeper has no disabled or destroyed
    // entry, and Level2 has no update because it arrived after this frame's updates.
    EXPECT_THAT(HookRecorder::Take(),
                ElementsAre("Level:update", "Keeper:update", "Level:late", "Keeper:late", "Level:disabled",
                            "Level:destroyed", "Level2:created", "Level2:enabled"));
    EXPECT_EQ(level, nullptr);
    EXPECT_EQ(World().FindActive("Camera"), nullptr);
    ASSERT_NE(World().FindActive("Level2"), nullptr);
    EXPECT_EQ(World().FindActive("Keeper"), &keeper);
    EXPECT_EQ(state.count, 5);
    EXPECT_EQ(state.target, &keeper);
    Frames(1);
    // One frame before the request, one with the switch and one after it: the keeper missed none.
    EXPECT_EQ(keeperFrames, 3);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(Scenes, ASceneThatFailsToLoadKeepsTheOldOne) {
    ASSERT_TRUE(Rt().OpenSceneNow("Scenes/One")) << AllErrors();
    struct Case {
        const char* path;
        const char* message;
    };
    // The three ways to fail are bad content, an absent file and a path that climbs out of the
    // assets folder.
    for (Case c :
         {Case{"Scenes/Broken", "Scenes/Broken.json: /objects/0/layer: expected a whole number"},
          Case{"Scenes/Absent", "Scenes/Absent.json: missing resource"}, Case{"../Scenes/One", "refused"}}) {
        SCOPED_TRACE(c.path);
        errors.clear();
        Rt().OpenScene(c.path);
        // The request is handled at the end of the frame, so no error is expected before this.
        Frames(1);
        EXPECT_EQ(CountErrorsWith({c.message}), 1) << AllErrors();
        // The count above finds the right message, and this one makes sure that no other came with
        // it.
        EXPECT_EQ(errors.size(), 1u) << AllErrors();
        // The cases share one runtime, so the scene opened at the start has to survive all three
        // failures in a row.
        EXPECT_NE(World().FindActive("Level"), nullptr);
        EXPECT_NE(World().FindActive("Camera"), nullptr);
    }
}

TEST_F(Scenes, ATemplateIncludedInASceneResolvesItsOwnReferences) {
    assets.Write("Prefab/Gate.json", R"({ "name": "Gate",
        "components": [ { "type": "TestProbe", "target": "Bar" } ], "children": [ { "name": "Bar" } ] })");
    assets.Write("Scenes/Gates.json", R"({ "objects": [
        { "template": "Prefab/Gate", "name": "West" },
        { "name": "Watcher", "components": [ { "type": "TestProbe", "target": "West/Bar" } ] } ] })");
    ASSERT_TRUE(Rt().OpenSceneNow("Scenes/Gates")) << AllErrors();
    GameObject* west = World().FindActive("West");
    ASSERT_NE(west, nullptr);
    // The gate's own path starts at the gate and is just Bar, while the watcher's starts at the
    // scene and is West/Bar. Both lead to the same object.
    EXPECT_EQ(west->GetComponent<Probe>()->target, west->FindChild("Bar"));
    EXPECT_EQ(World().FindActive("Watcher")->GetComponent<Probe>()->target, west->FindChild("Bar"));
}

}  // namespace
