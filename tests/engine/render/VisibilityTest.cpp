/*
 * Checks when renderers count as seen by a camera and which hooks fire when that changes. Probes
 * on the objects write their hooks into one event list shared by the whole process; a test moves
 * cameras or objects, runs frames, then takes the list and compares it in order. Taking empties
 * the list, so each expectation covers only what happened since the last take. Further tests
 * switch renderers from inside a hook, place bounds at the edge of the view, and compare
 * ViewVolume with the camera's own sphere test.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/VisibilitySystem.h"
#include "support/RuntimeTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Hands over the events so far and leaves the shared list empty, so a call whose result is ignored
// simply discards what came before.
std::vector<std::string> TakeEvents() {
    return std::exchange(Events(), {});
}

// Writes "object:visible" / "object:invisible"; may act on the hook, as a rope hides its halves.
class VisibilityProbe : public engine::Component {
public:
    // Left empty by default; a test sets it to change other objects while the visibility pass is
    // still running.
    std::function<void(bool)> then;

protected:
    void OnEnteredView() override { Note(true); }
    void OnLeftView() override { Note(false); }

private:
    void Note(bool visible) {
        // Noted before the action runs, so an event caused by the action comes after the one that
        // triggered it, which the ordered expectations rely on.
        Events().push_back(Owner().Name() + (visible ? ":visible" : ":invisible"));
        if (then) then(visible);
    }
};

class VisibilityTest : public test::RuntimeTest {
protected:
    // The list outlives a fixture, so it is cleared on both ends. This destructor runs before the
    // one of RuntimeTest; anything noted during the base's teardown is dropped by the next
    // constructor.
    VisibilityTest() { TakeEvents(); }
    ~VisibilityTest() override { TakeEvents(); }

    // Does not make the camera the main one: the tests here count on every enabled camera being
    // considered.
    engine::Camera& MakeCamera(std::string name, glm::vec3 position, glm::vec3 euler) {
        engine::GameObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalEulerAngles(euler);
        return o.AddComponent<engine::Camera>();
    }
    // A renderer with a fixed bounding radius of 0.5 and a probe beside it. The parent, if given,
    // makes it a child whose active state the parent's hook can switch.
    engine::ModelRenderer& MakeRope(std::string name, glm::vec3 position,
                                    engine::GameObject* parent = nullptr) {
        engine::GameObject& o = Make(std::move(name), parent);
        o.GetTransform().SetPosition(position);
        o.AddComponent<VisibilityProbe>();
        auto& r = o.AddComponent<engine::ModelRenderer>();
        r.SetBoundsRadius(0.5f);
        return r;
    }
    // Sets the yaw outright rather than adding to it, so Turn(camera, 0) restores the first view
    // after any other turn.
    static void Turn(engine::Camera& camera, float yaw) {
        camera.GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    }
};

// Each step runs three frames but expects a single event: the hooks report a change, not the state
// of each frame.
TEST_F(VisibilityTest, HooksFireOncePerChangeAsTheCameraTurnsAwayAndBack) {
    engine::Camera& camera = MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    engine::ModelRenderer& rope = MakeRope("rope", {0, 0, 10});
    Frames(3);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible"));
    EXPECT_TRUE(rope.IsVisible());

    Turn(camera, 180.0f);
    Frames(3);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible"));
    EXPECT_FALSE(rope.IsVisible());

    Turn(camera, 0.0f);
    Frames(3);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible"));
}

TEST_F(VisibilityTest, InvisibleOnlyOnceEveryCameraHasLostIt) {
    engine::Camera& front = MakeCamera("front", {0, 0, 0}, {0, 0, 0});
    // Stands on the far side and looks back along -z, so both cameras have the rope at z = 10 in
    // view from opposite ends.
    engine::Camera& back = MakeCamera("back", {0, 0, 20}, {0, 180, 0});
    MakeRope("rope", {0, 0, 10});
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible"));
    Turn(front, 180.0f);
    Frames(2);
    // The front camera has lost the rope but the back one still sees it, and losing one of two
    // views is no change.
    EXPECT_THAT(TakeEvents(), IsEmpty());
    back.SetEnabled(false);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible"));
    // The front camera is still turned away, so this one alone brings the rope back.
    back.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible"));
}

TEST_F(VisibilityTest, ADisabledOrInactiveRendererIsNotVisible) {
    MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    engine::ModelRenderer& rope = MakeRope("rope", {0, 0, 10});
    engine::ModelRenderer& off = MakeRope("off", {0, 0, 12});
    // Switched off before the first frame, so it yields no event at all, not even an invisible
    // one.
    off.SetEnabled(false);
    Frames(2);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible"));

    rope.SetEnabled(false);
    Frames(2);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible"));
    rope.SetEnabled(true);
    off.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible", "off:visible"));

    // The hook still reaches a probe whose object has just become inactive. The other renderer
    // stays in view and stays silent.
    rope.Owner().SetActive(false);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible"));
}

TEST_F(VisibilityTest, WithoutACameraNothingIsVisible) {
    engine::Camera& camera = MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    MakeRope("rope", {0, 0, 10});
    Frames(1);
    TakeEvents();
    // With the last camera gone the rope gets its leaving hook once; the second frame adds
    // nothing.
    World().Destroy(camera.Owner());
    Frames(2);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible"));
}

// A rope whose root hides its halves when it leaves the view: the halves, later in the list, follow in
// the same pass.
TEST_F(VisibilityTest, AHookThatHidesLaterRenderersTakesEffectInTheSamePass) {
    engine::Camera& camera = MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    engine::ModelRenderer& root = MakeRope("rope", {0, 0, 10});
    MakeRope("left", {-0.3f, 0, 10}, &root.Owner());
    MakeRope("right", {0.3f, 0, 10}, &root.Owner());
    // The first visible event activates halves that are active already, which must not give them a
    // second event.
    root.Owner().GetComponent<VisibilityProbe>()->then = [&root](bool visible) {
        for (const auto& half : root.Owner().Children())
            half->SetActive(visible);
    };
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible", "left:visible", "right:visible"));
    // The halves are out of this view as well, but each may report only once, although both the
    // hook and the turn take them out of sight.
    Turn(camera, 90.0f);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:invisible", "left:invisible", "right:invisible"));
    Turn(camera, 0.0f);
    // The halves start this pass inactive and are woken by the root's hook, so they are seen only
    // because they come after it in the walk.
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("rope:visible", "left:visible", "right:visible"));
}

// Renderers a hook switches on are tested in the same pass only where the walk has not been yet: one
// made before the hook's renderer waits for the next pass, and one out of every view stays unseen.
TEST_F(VisibilityTest, AHookSwitchingRenderersOnReachesThoseLaterInTheSamePass) {
    // The ropes are walked in the order they are made here, so moving one of these lines changes
    // which pass first sees it.
    MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    engine::ModelRenderer& before = MakeRope("before", {0, 0, 8});
    engine::ModelRenderer& trigger = MakeRope("trigger", {0, 0, 10});
    engine::ModelRenderer& after = MakeRope("after", {0, 0, 12});
    engine::ModelRenderer& twice = MakeRope("twice", {0, 0, 14});
    engine::ModelRenderer& blink = MakeRope("blink", {0, 0, 16});
    // Far behind the camera: being switched on makes it a candidate, not visible.
    engine::ModelRenderer& behind = MakeRope("behind", {0, 0, -500});
    engine::ModelRenderer& inactive = MakeRope("inactive", {0, 0, 18});
    for (engine::ModelRenderer* r : {&before, &after, &twice, &blink, &behind})
        r->SetEnabled(false);
    inactive.Owner().SetActive(false);
    // Leaves three kinds of outcome: switched on for good, switched off and on again (twice), and
    // on but off again before the walk gets there (blink).
    trigger.Owner().GetComponent<VisibilityProbe>()->then = [&](bool visible) {
        if (!visible) return;
        for (engine::ModelRenderer* r : {&before, &after, &twice, &behind})
            r->SetEnabled(true);
        twice.SetEnabled(false);
        twice.SetEnabled(true);
        blink.SetEnabled(true);
        blink.SetEnabled(false);
        inactive.Owner().SetActive(true);
    };
    Frames(1);
    // An off and on within the hook counts as one entry, and only the final state matters: blink
    // ended disabled and is missing. The walk had already passed "before", which therefore follows
    // in the next frame.
    EXPECT_THAT(TakeEvents(),
                ElementsAre("trigger:visible", "after:visible", "twice:visible", "inactive:visible"));
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("before:visible"));
    Frames(2);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_FALSE(behind.IsVisible());
    EXPECT_FALSE(blink.IsVisible());
}

TEST_F(VisibilityTest, BoundsComeFromTheRadiusTheMeshOrTheSpriteAndGrowWithScale) {
    // The camera sees a strip along +z; each object's origin is off to the side, 3 units out of view.
    MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    // At depth 10 the view reaches 10 * tan(30) = 5.77 up from its axis; the portrait shape, 1080
    // / 1920 = 0.5625, leaves 3.25 to each side. An origin at edge + 3 is thus at about x = 6.25.
    const float edge = 10.0f * std::tan(glm::radians(30.0f)) * (1080.0f / 1920.0f);
    const glm::vec3 outside(0.0f, 0.0f, 10.0f);

    engine::GameObject& model = Make("model");
    model.GetTransform().SetPosition(outside + glm::vec3(edge + 3.0f, 0, 0));
    engine::Mesh mesh;
    // The middle of the two points is x = -3 and the radius 0.5, so the bounds are centred right
    // on the edge although the origin is outside.
    mesh.positions = {{-3.5f, 0, 0}, {-2.5f, 0, 0}};  // reaches back into the view
    model.AddComponent<engine::MeshHolder>().SetMesh(mesh);
    model.AddComponent<VisibilityProbe>();
    auto& modelRenderer = model.AddComponent<engine::ModelRenderer>();

    engine::GameObject& sprite = Make("sprite");
    sprite.GetTransform().SetPosition(outside - glm::vec3(edge + 3.0f, 0, 0));
    sprite.AddComponent<VisibilityProbe>();
    auto& spriteRenderer = sprite.AddComponent<engine::SpriteQuadRenderer>();

    engine::ModelRenderer& scaled = MakeRope("scaled", outside + glm::vec3(edge + 3.0f, 0, 0));

    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("model:visible"));
    EXPECT_NEAR(modelRenderer.WorldBounds().radius, 0.5f, 1e-5f);

    spriteRenderer.SetSize({8.0f, 1.0f});  // half its width reaches 4 units
    // The radius becomes 0.5 * 8 = 4. Bounds are a sphere that follows the largest scale, so
    // stretching y alone also widens it along x, far enough to touch the view.
    scaled.Owner().GetTransform().SetLocalScale({1.0f, 8.0f, 1.0f});
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("sprite:visible", "scaled:visible"));
    EXPECT_NEAR(scaled.WorldBounds().radius, 4.0f, 1e-5f);

    // A mesh change moves the bounds with it.
    mesh.positions = {{3.0f, 0, 0}};
    // The single point puts the centre at edge + 3 + 3 with no extent, well out of view.
    model.GetComponent<engine::MeshHolder>()->SetMesh(mesh);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("model:invisible"));
}

// A renderer that rests keeps the bounds it was placed with only while nothing of them changes: a radius
// set anew counts from the next pass, with its transform untouched.
TEST_F(VisibilityTest, ARestingRendererWhoseRadiusIsSetAnewIsSeenByTheNewRadius) {
    MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    const float edge = 10.0f * std::tan(glm::radians(30.0f)) * (1080.0f / 1920.0f);
    MakeRope("near", {0, 0, 10});  // in view, in the same cell of the grid
    engine::ModelRenderer& side = MakeRope("side", {edge + 3.0f, 0, 10});
    Frames(40);  // long past the frames after which a still renderer rests
    EXPECT_THAT(TakeEvents(), ElementsAre("near:visible"));

    // The centre is 3 units beyond the edge, so a radius of 4 reaches the view and 0.5 does not.
    side.SetBoundsRadius(4.0f);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("side:visible"));
    side.SetBoundsRadius(0.5f);
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("side:invisible"));
}

// Destroying a visible renderer only takes it off the system's list; no invisible event is sent.
// One made afterwards must still be picked up.
TEST_F(VisibilityTest, ADestroyedRendererLeavesWithoutAHook) {
    MakeCamera("camera", {0, 0, 0}, {0, 0, 0});
    engine::ModelRenderer& rope = MakeRope("rope", {0, 0, 10});
    MakeRope("other", {0, 0, 11});
    Frames(1);
    TakeEvents();
    auto& system = Rt().Service<engine::VisibilitySystem>();
    EXPECT_EQ(system.RendererCount(), 2u);
    World().Destroy(rope.Owner());
    Frames(2);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_EQ(system.RendererCount(), 1u);
    MakeRope("late", {0, 0, 12});
    Frames(1);
    EXPECT_THAT(TakeEvents(), ElementsAre("late:visible"));
}

// Compares the two tests on a grid of 21 * 13 * 21 centres with three radii, 17199 spheres per
// projection. The camera is turned about all three axes, so no side of its view lines up with the
// grid, and the grid extends past the far clip of 60.
TEST_F(VisibilityTest, ViewVolumeAgreesWithTheCamera) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        engine::Camera& camera = MakeCamera("camera", {2, 5, -4}, {15, 30, 5});
        camera.SetOrthographic(ortho);
        camera.SetFarClip(60.0f);
        const engine::ViewVolume view(camera);
        int seen = 0;
        int total = 0;
        for (float x = -40; x <= 40; x += 4.0f) {
            for (float y = -30; y <= 30; y += 5.0f) {
                for (float z = -20; z <= 80; z += 5.0f) {
                    for (float radius : {0.0f, 1.5f, 6.0f}) {
                        glm::vec3 c(x, y, z);
                        bool expected = camera.SeesSphere(c, radius);
                        ASSERT_EQ(view.Touches(c, radius), expected)
                            << x << " " << y << " " << z << " r " << radius;
                        seen += expected ? 1 : 0;
                        ++total;
                    }
                }
            }
        }
        // Both counts guard the comparison: two tests that agree by always saying yes, or always
        // no, would otherwise pass.
        EXPECT_GT(seen, 0);
        EXPECT_LT(seen, total);
        World().Destroy(camera.Owner());
        Frames(1);
    }
}

}  // namespace
