/*
 * Drives the physics through the runtime a frame at a time and checks what comes out: poses and
 * velocities, trigger reports, ray hits, object counts and fields read from a template. A test
 * builds objects with the fixture's helpers, changes a transform, a body or a component, lets
 * Frames run, and then reads the results. Trigger reports travel from the physics step to the
 * EnterLog on each object concerned, and the tests read them back through Entered. Most behaviours
 * with several variants are tables: a case struct holds the inputs and often a function that
 * builds the scene, and one test body runs for each row. Teleports, sweeps and overlaps depend on
 * where an object stood a frame before, so the frames run between two placements are part of a
 * test's meaning.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/RuntimeTest.h"

namespace {

using engine::Body;
using engine::BoxCollider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RayHit;
using engine::SphereCollider;

// Length of one frame as the tests reckon it, for turning a distance moved in a frame into a speed
// and back: at kRunnerSpeed a frame covers 22 / 60, about 0.367 units.
constexpr float kFrame = 1.0f / 60.0f;
// The runner's top speed: 22 world units a second.
constexpr float kRunnerSpeed = 22.0f;

// Keeps the names of the objects this object's trigger-entered hook heard about, in order.
class EnterLog final : public engine::Component {
public:
    // Repeats are kept, so the size counts how often an overlap began: going in, out and in again
    // leaves the same name twice.
    std::vector<std::string> entered;
    // Optional extra action, empty unless a test sets it. It runs after the name is stored, so the
    // entry is there even when the action destroys the other object.
    std::function<void(GameObject&)> onEnter;

protected:
    void OnTriggerEntered(GameObject& other) override {
        entered.push_back(other.Name());
        if (onEnter) onEnter(other);
    }
};

// Test names from the cases' own names.
struct CaseName {
    // Works for any case struct with a `name` member that converts to std::string. GoogleTest
    // accepts only letters, digits and underscores here, and the names must differ within one
    // table.
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& c) const {
        return c.param.name;
    }
};

// Gives the expected list the same type as EnterLog::entered, so that EXPECT_EQ compares order and
// count as well as the names.
std::vector<std::string> Names(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

// Shared fixture. Its helpers are public because the builder lambdas in the tables get a
// PhysicsTest& and call them from outside the class. The suites with parameters derive from it and
// from WithParamInterface, which adds GetParam and nothing else to the scene helpers.
class PhysicsTest : public test::RuntimeTest {
public:
    using RuntimeTest::Make;  // for the scene builders of the tables

    // Without a Body added later the object counts as static. The position is set in world space
    // after the parent is attached, and an EnterLog goes on as well, so Entered works on whatever
    // this returns.
    GameObject& Box(std::string name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                    GameObject* parent = nullptr) {
        GameObject& o = Make(std::move(name), parent);
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        o.AddComponent<EnterLog>();
        return o;
    }
    /// A box with a kinematic body, as the runner is.
    GameObject& Runner(std::string name, glm::vec3 position, glm::vec3 size = glm::vec3(0.5f),
                       bool trigger = false) {
        GameObject& o = Box(std::move(name), position, size, trigger);
        // No frame runs between adding the body and making it kinematic, so gravity gets no step
        // in which to pull it down.
        o.AddComponent<Body>().SetKinematic(true);
        return o;
    }
    // The object must carry an EnterLog, since the pointer is used unchecked: Box and Runner add
    // one, plain Make does not. The result is a reference to the live list, not a snapshot.
    static std::vector<std::string>& Entered(GameObject& o) { return o.GetComponent<EnterLog>()->entered; }
    static PhysicsWorld& Physics() { return PhysicsWorld::Current(); }
    static void Place(GameObject& o, glm::vec3 position) { o.GetTransform().SetPosition(position); }
    /// Moves o along z from `from` to `to` by `step` a frame, one frame per step.
    void Walk(GameObject& o, float from, float to, float step) {
        // Rounded, not cut off, because 3 / 0.1 in floats may land just under 30 and would lose a
        // step. If step does not divide the distance, the real step is the distance over n; if
        // from equals to, n is 0 and no frame runs.
        int n = static_cast<int>(std::round(std::abs(to - from) / step));
        for (int i = 1; i <= n; ++i) {
            // Computed from i each time instead of adding step up, so no error gathers and the
            // last placement is `to`. Counting starts at 1, so `from` itself is not placed: the
            // object should already be there. x and y are set to 0 whatever they were before.
            Place(o, {0, 0, from + (to - from) * static_cast<float>(i) / static_cast<float>(n)});
            Frames(1);
        }
    }
};

// --- bodies ----------------------------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndWritesItsPoseBack) {
    // x and z start away from zero so that a pose written back without them would show.
    GameObject& board = Box("board", {2, 0, 3}, glm::vec3(1));
    Body& body = board.AddComponent<Body>();

    Frames(60);

    // One step per frame of 1/60 s: 4.9 units after a second, give or take the integration's step.
    glm::vec3 p = board.GetTransform().Position();
    // Adding gravity up in 60 steps shifts the fall from the exact half g by about g / 120, near
    // 0.08, which the tolerance leaves room for.
    EXPECT_NEAR(p.y, -0.5f * engine::kGravity, 0.15f);
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    // One step adds g / 60, about 0.16, so this tolerance is tight enough to show a single step
    // too many or too few.
    EXPECT_NEAR(body.LinearVelocity().y, -engine::kGravity, 0.05f);
}

TEST_F(PhysicsTest, StepsByTheScaledDelta) {
    GameObject& board = Box("board", {0, 0, 0}, glm::vec3(1));
    board.AddComponent<Body>();

    World().SetTimeScale(0.0f);
    Frames(30);
    // Compared exactly: a delta of zero must not move the body at all. The next part also relies
    // on no speed having been gathered here, since it expects a fall from rest.
    EXPECT_EQ(board.GetTransform().Position().y, 0.0f);
    World().SetTimeScale(0.5f);
    Frames(120);  // one second of game time
    EXPECT_NEAR(board.GetTransform().Position().y, -0.5f * engine::kGravity, 0.15f);
}

TEST_F(PhysicsTest, VelocitySetIsReadBackAndMovesTheBody) {
    GameObject& board = Box("board", {0, 0, 0}, glm::vec3(1));
    Body& body = board.AddComponent<Body>();
    body.SetGravityEnabled(false);

    body.SetLinearVelocity({3, 0, -1});
    // Read before any frame has run, so the value set must be visible at once and not only after a
    // step.
    EXPECT_EQ(body.LinearVelocity(), glm::vec3(3, 0, -1));
    Frames(30);

    glm::vec3 p = board.GetTransform().Position();
    // 30 frames are half a second: 3 * 0.5 = 1.5 along x and -1 * 0.5 = -0.5 along z.
    EXPECT_NEAR(p.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, -0.5f, 1e-3f);
    EXPECT_NEAR(body.LinearVelocity().x, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndReportsItsMotion) {
    GameObject& runner = Runner("runner", {0, 0, 0});
    Body& body = *runner.GetComponent<Body>();
    Frames(10);
    EXPECT_EQ(runner.GetTransform().Position(), glm::vec3(0));  // no gravity on a kinematic body

    Place(runner, {0, 0, 0.2f});
    Frames(1);
    // The speed comes from the change of the transform over the frame: 0.2 units in 1/60 s is 12 a
    // second.
    EXPECT_NEAR(body.LinearVelocity().z, 0.2f / kFrame, 0.01f);
    EXPECT_EQ(runner.GetTransform().Position(), glm::vec3(0, 0, 0.2f));  // not written over
}

// The game adds a body to a falling object at run time, with or without its collider already there.
enum class AddOrder { ColliderThenBody, BodyThenCollider, BodyThenColliderLater };

class PhysicsAddOrder : public PhysicsTest, public ::testing::WithParamInterface<AddOrder> {};

TEST_P(PhysicsAddOrder, BodyAndColliderAddedInEitherOrderFallTogether) {
    GameObject& board = Make("board");
    Place(board, {0, 10, 0});
    // Height 0.2 puts the top face 0.1 above the centre, which the ray cast at the end counts on.
    auto addCollider = [&] { board.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1}); };
    if (GetParam() == AddOrder::ColliderThenBody) {
        addCollider();
        Frames(5);  // static meanwhile
        // A collider with no body hangs where it was put, so gravity must not have touched it
        // before the body arrives.
        ASSERT_EQ(board.GetTransform().Position(), glm::vec3(0, 10, 0));
    }
    Body& body = board.AddComponent<Body>();
    // In two of the orders the collider comes after this, so the velocity has to survive the shape
    // being added.
    body.SetLinearVelocity({2, 0, 0});
    int frames = 60;
    if (GetParam() == AddOrder::BodyThenCollider) addCollider();
    if (GetParam() == AddOrder::BodyThenColliderLater) {
        Frames(30);  // falling with no shape; the collider must not stop it
        addCollider();
        // 30 frames have already run, so each order falls for 60 in total and the same expected
        // pose serves them all.
        frames = 30;
    }

    Frames(frames);

    glm::vec3 p = board.GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f, 0.01f);
    EXPECT_NEAR(p.y, 10.0f - 0.5f * engine::kGravity, 0.15f);
    // The collider went with the body: found where the body is, not where it started.
    std::optional<RayHit> here = Physics().RayCast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f);
    // The ray starts 5 above the body and reaches 5 below it, so a collider that moved along must
    // be hit on its top face.
    ASSERT_TRUE(here.has_value());
    EXPECT_EQ(here->object, &board);
    EXPECT_NEAR(here->point.y, p.y + 0.1f, 1e-3f);
    // Runs down x = 0 from y = 20 to y = 5, through the starting point at y = 10. The body is now
    // near x = 2 and spans about 1.5 to 2.5, so a hit here would mean a shape left behind.
    EXPECT_FALSE(Physics().RayCast({0, 20, 0}, {0, -1, 0}, 15.0f).has_value());
    // Body and collider on one object count as one entry, whichever was added first.
    EXPECT_EQ(Physics().ObjectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Orders, PhysicsAddOrder,
                         ::testing::Values(AddOrder::ColliderThenBody, AddOrder::BodyThenCollider,
                                           AddOrder::BodyThenColliderLater),
                         [](const auto& c) -> std::string {
                             switch (c.param) {
                                 case AddOrder::ColliderThenBody:
                                     return "ColliderThenBody";
                                 case AddOrder::BodyThenCollider:
                                     return "BodyThenCollider";
                                 case AddOrder::BodyThenColliderLater:
                                     return "BodyThenColliderLater";
                             }
                             // The switch names each enumerator, so the listed orders do not get
                             // here; it gives the function a value on this path too.
                             return "";
                         });

// A dynamic body passes through a trigger (hearing it once) and lands on a solid floor.
struct FloorCase {
    const char* name;
    bool trigger;
};

class PhysicsFloor : public PhysicsTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(PhysicsFloor, TriggersNeverHoldABodyUpSolidsDo) {
    // The floor's top face is at -1 + 0.1 = -0.9. The board starts with its underside at 0.5, so
    // it drops 1.4 before they touch.
    GameObject& floor = Box("floor", {0, -1, 0}, {10, 0.2f, 10}, GetParam().trigger);
    GameObject& board = Box("board", {0, 1, 0}, glm::vec3(1));
    board.AddComponent<Body>();

    Frames(120);

    float y = board.GetTransform().Position().y;
    if (GetParam().trigger) {
        // Two seconds of free fall are about 19.6 units, far past this limit, so a board held up
        // even for a while by the trigger would be likely to show.
        EXPECT_LT(y, -3.0f);
        EXPECT_EQ(Entered(floor), Names({"board"}));
        EXPECT_EQ(Entered(board), Names({"floor"}));
    } else {
        EXPECT_NEAR(y, -1.0f + 0.1f + 0.5f, 0.05f);  // resting on top
        // Resting contact between two solids is not a trigger report, on either side.
        EXPECT_TRUE(Entered(floor).empty());
        EXPECT_TRUE(Entered(board).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Floors, PhysicsFloor,
                         ::testing::Values(FloorCase{"Trigger", true}, FloorCase{"Solid", false}),
                         CaseName());

// --- trigger volumes -------------------------------------------------------------------------------

// Two objects, one of them moved by code along z towards the other at the origin.
struct Meeting {
    // Kept apart from the trigger because the two can differ: in one case a parent is moved and
    // its child carries the volume. That parent has no EnterLog, so only the other two members are
    // asked for reports.
    GameObject* moved;
    GameObject* trigger;  // the object with the trigger volume
    GameObject* other;    // the object whose collider enters it
};

struct EnterCase {
    const char* name;
    // Builds the scene inside the running test. The objects belong to that test's world, so the
    // table can hold only the recipe and not the objects.
    std::function<Meeting(PhysicsTest&)> build;
};

class PhysicsTriggerEnter : public PhysicsTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(PhysicsTriggerEnter, FiresOnBothObjectsOncePerOverlapBegin) {
    Meeting m = GetParam().build(*this);
    // Placed before the first frame on purpose: the cart case is built with its trigger on top of
    // the runner, and a frame run there would already report an overlap.
    Place(*m.moved, {0, 0, -3});
    Frames(2);
    ASSERT_TRUE(Entered(*m.trigger).empty());

    Walk(*m.moved, -3, 0, 0.1f);
    Frames(5);  // staying inside is no new overlap
    EXPECT_EQ(Entered(*m.trigger), std::vector<std::string>{m.other->Name()});
    EXPECT_EQ(Entered(*m.other), std::vector<std::string>{m.trigger->Name()});

    // Leaving ends the overlap, so coming back is a new one and each side hears it a second time.
    Walk(*m.moved, 0, -3, 0.1f);
    Walk(*m.moved, -3, 0, 0.1f);
    EXPECT_EQ(Entered(*m.trigger).size(), 2u);
    EXPECT_EQ(Entered(*m.other).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Movers, PhysicsTriggerEnter,
    ::testing::Values(EnterCase{"RunnerIntoStaticTrigger",
                                [](PhysicsTest& f) {
                                    GameObject& rope = f.Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
                                    GameObject& runner = f.Runner("runner", {0, 0, -3});
                                    return Meeting{&runner, &rope, &runner};
                                }},
                      EnterCase{"StaticTriggerOntoStandingRunner",
                                [](PhysicsTest& f) {
                                    // Here the body stands still and the static trigger is moved
                                    // by its transform; the overlap must be found from that side
                                    // as well.
                                    GameObject& runner = f.Runner("runner", {0, 0, 0});
                                    GameObject& train = f.Box("train", {0, 0, -3}, {1, 1, 1}, true);
                                    return Meeting{&train, &train, &runner};
                                }},
                      EnterCase{"TriggerUnderAMovingParent",
                                [](PhysicsTest& f) {
                                    GameObject& runner = f.Runner("runner", {0, 0, 0});
                                    GameObject& cart = f.Make("cart");
                                    GameObject& rope = f.Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true, &cart);
                                    // Offset from the cart, so the volume has to follow its
                                    // parent's motion. It spans y from -0.5 to 1.5 and still meets
                                    // the runner, which reaches from -0.25 to 0.25.
                                    rope.GetTransform().SetLocalPosition({0, 0.5f, 0});
                                    return Meeting{&cart, &rope, &runner};
                                }},
                      EnterCase{
                          "RunnersTriggerIntoStaticSolid",
                          [](PhysicsTest& f) {
                              GameObject& wall = f.Box("wall", {0, 0, 0}, {2, 2, 0.2f});
                              // The roles are swapped: the body carries the trigger and the static
                              // wall is the solid that enters it.
                              GameObject& runner = f.Runner("runner", {0, 0, -3}, glm::vec3(0.5f), true);
                              return Meeting{&runner, &runner, &wall};
                          }},
                      EnterCase{"KinematicTriggerOntoStandingRunner",
                                [](PhysicsTest& f) {
                                    GameObject& runner = f.Runner("runner", {0, 0, 0});
                                    GameObject& gear = f.Runner("gear", {0, 0, -3}, glm::vec3(1), true);
                                    return Meeting{&gear, &gear, &runner};
                                }}),
    CaseName());

// Pairs that must never be tested: the moved object crosses the other and nobody hears anything.
struct SilentCase {
    const char* name;
    std::function<std::pair<GameObject*, GameObject*>(PhysicsTest&)> build;  // moved, standing
};

class PhysicsTriggerSilent : public PhysicsTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(PhysicsTriggerSilent, NeverFiresForTheseKinds) {
    auto [moved, standing] = GetParam().build(*this);
    // Goes right through in steps of 0.1, half the rope's thickness, so the pair does overlap on
    // some frames and silence cannot come from stepping over it.
    Walk(*moved, -3, 3, 0.1f);
    EXPECT_TRUE(Entered(*moved).empty());
    EXPECT_TRUE(Entered(*standing).empty());
}

// Each pair here either has no body on either side or has triggers on both. The pairs that do
// report, in the table above, have at least one body and exactly one trigger.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsTriggerSilent,
    ::testing::Values(
        SilentCase{"StaticSolidThroughStaticTrigger",
                   [](PhysicsTest& f) {
                       GameObject& rope = f.Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
                       GameObject& crate = f.Box("crate", {0, 0, -3}, glm::vec3(1));
                       return std::pair{&crate, &rope};
                   }},
        SilentCase{"StaticTriggerThroughStaticTrigger",
                   [](PhysicsTest& f) {
                       GameObject& rope = f.Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
                       GameObject& train = f.Box("train", {0, 0, -3}, glm::vec3(1), true);
                       return std::pair{&train, &rope};
                   }},
        SilentCase{"BodysTriggerThroughStaticTrigger",
                   [](PhysicsTest& f) {
                       GameObject& rope = f.Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
                       GameObject& runner = f.Runner("runner", {0, 0, -3}, glm::vec3(0.5f), true);
                       return std::pair{&runner, &rope};
                   }},
        SilentCase{"BodysTriggerThroughBodysTrigger",
                   [](PhysicsTest& f) {
                       GameObject& gear = f.Runner("gear", {0, 0, 0}, glm::vec3(1), true);
                       GameObject& runner = f.Runner("runner", {0, 0, -3}, glm::vec3(0.5f), true);
                       return std::pair{&runner, &gear};
                   }}),
    CaseName());

// A thin rope crossed at the runner's top speed is inside neither the frame before nor the frame after.
struct ThinCase {
    const char* name;
    bool sphere;
    bool dynamic;
};

class PhysicsThinTrigger : public PhysicsTest, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(PhysicsThinTrigger, CrossedInOneFrameStillFires) {
    const ThinCase& c = GetParam();
    GameObject& rope = Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);  // z from -0.1 to 0.1
    GameObject& runner = Make("runner");
    // Make adds no log, and Entered is read on the runner below.
    runner.AddComponent<EnterLog>();
    if (c.sphere) {
        // A radius of 0.05 reaches as far along z as the box of size 0.1, so the same positions
        // serve both shapes.
        runner.AddComponent<SphereCollider>().SetRadius(0.05f);
    } else {
        runner.AddComponent<BoxCollider>().SetSize(glm::vec3(0.1f));
    }
    const float before = -0.2f;                          // front at -0.15
    const float after = before + kRunnerSpeed * kFrame;  // back at 0.117
    // These two checks guard the setup: the runner must be clear of the rope on both frames. With
    // a lower speed or a thicker rope a plain overlap test would pass, and the crossing would no
    // longer be tested.
    ASSERT_LT(before + 0.05f, -0.1f);
    ASSERT_GT(after - 0.05f, 0.1f);
    Place(runner, {0, 0, before});
    Body& body = runner.AddComponent<Body>();
    if (c.dynamic) {
        body.SetGravityEnabled(false);
        // This frame gives physics the pose the crossing starts from; without it the runner would
        // have no earlier position to sweep from.
        Frames(1);  // in physics at `before`, not moving yet
        ASSERT_TRUE(Entered(rope).empty());
        body.SetLinearVelocity({0, 0, kRunnerSpeed});
        Frames(1);
        // Confirms that the whole crossing took place in this one step and that the trigger did
        // not slow the body.
        ASSERT_NEAR(runner.GetTransform().Position().z, after, 1e-3f);
    } else {
        body.SetKinematic(true);
        Frames(1);
        ASSERT_TRUE(Entered(rope).empty());
        // A kinematic body is moved by its transform, so the path has to be worked out from the
        // two poses and not from a velocity that was set.
        Place(runner, {0, 0, after});
        Frames(1);
    }
    EXPECT_EQ(Entered(rope), Names({"runner"}));
    EXPECT_EQ(Entered(runner), Names({"rope"}));
}

INSTANTIATE_TEST_SUITE_P(Movers, PhysicsThinTrigger,
                         ::testing::Values(ThinCase{"KinematicBox", false, false},
                                           ThinCase{"KinematicSphere", true, false},
                                           ThinCase{"DynamicBox", false, true},
                                           ThinCase{"DynamicSphere", true, true}),
                         CaseName());

TEST_F(PhysicsTest, PuttingABodyFarAwayCrossesNothing) {
    GameObject& rope = Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
    // The jump below is 40 units in one frame, or 2400 a second against the runner's 22, and is
    // taken as a change of place. Nothing between the two ends may be reported.
    GameObject& runner = Runner("runner", {0, 0, -20});
    Frames(1);
    Place(runner, {0, 0, 20});  // back to a start, say: not a motion
    Frames(1);
    EXPECT_TRUE(Entered(rope).empty());
}

// --- taking part -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, InactiveAndDisabledObjectsTakeNoPartUntilBack) {
    GameObject& rope = Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
    GameObject& gear = Box("gear", {0, 0, 3}, {2, 2, 0.2f}, true);
    GameObject& runner = Runner("runner", {0, 0, -3});
    // Two ways of taking no part are tried: the rope's whole object is inactive, while on the gear
    // only the collider is disabled.
    rope.SetActive(false);
    gear.GetComponent<BoxCollider>()->SetEnabled(false);

    Walk(runner, -3, 0, 0.1f);
    EXPECT_TRUE(Entered(rope).empty());
    rope.SetActive(true);  // back while the runner is inside: an overlap begins
    Frames(1);
    EXPECT_EQ(Entered(rope), Names({"runner"}));

    Walk(runner, 0, 3, 0.1f);
    // The walk ends inside the gear, whose collider is still disabled, so only the rope has been
    // heard so far.
    EXPECT_EQ(Entered(runner), Names({"rope"}));
    gear.GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Entered(gear), Names({"runner"}));

    runner.GetComponent<BoxCollider>()->SetEnabled(false);  // the body alone has no shape
    // Passes the rope, comes back and stops inside it; with a shape that would add new entries to
    // its log.
    Walk(runner, 3, -3, 0.1f);
    Walk(runner, -3, 0, 0.1f);
    EXPECT_EQ(Entered(rope).size(), 1u);
}

TEST_F(PhysicsTest, DestroyedObjectsLeavePhysics) {
    GameObject& rope = Box("rope", {0, 0, 0}, {2, 2, 0.2f}, true);
    GameObject& runner = Runner("runner", {0, 0, -3});
    Frames(1);
    ASSERT_EQ(Physics().ObjectCount(), 2u);

    World().Destroy(rope);
    // The count is checked after a frame has run, which gives the destruction time to reach
    // physics.
    Frames(1);
    EXPECT_EQ(Physics().ObjectCount(), 1u);
    // The ray runs from z = -2 to 3. The runner stands at -3, behind its start, so the only thing
    // it could hit is a rope left over.
    EXPECT_FALSE(Physics().RayCast({0, 0, -2}, {0, 0, 1}, 5.0f).has_value());
    Walk(runner, -3, 0, 0.1f);
    EXPECT_TRUE(Entered(runner).empty());
}

TEST_F(PhysicsTest, AnObjectDestroyedByAHookTakesNoPartInTheRestOfTheStep) {
    // Two ropes crossed in one step; the first one hit destroys the runner.
    GameObject& first = Box("first", {0, 0, 0}, {2, 2, 0.1f}, true);
    // Spans z from 0.15 to 0.25, clear of the first rope, which ends at 0.05. The runner's jump
    // from -0.5 to 0.5 crosses both, the first one earlier.
    GameObject& second = Box("second", {0, 0, 0.2f}, {2, 2, 0.1f}, true);
    GameObject& runner = Runner("runner", {0, 0, -0.5f}, glm::vec3(0.1f));
    first.GetComponent<EnterLog>()->onEnter = [this](GameObject& other) { World().Destroy(other); };
    Frames(1);

    Place(runner, {0, 0, 0.5f});
    Frames(1);

    EXPECT_EQ(Entered(first), Names({"runner"}));
    // The second crossing belongs to the same step, but the runner was destroyed by the first
    // report, so nothing may be told about it any more.
    EXPECT_TRUE(Entered(second).empty());
    // Only the two ropes are left, already at the end of the frame in which the hook ran.
    EXPECT_EQ(Physics().ObjectCount(), 2u);
}

// --- ray casts -------------------------------------------------------------------------------------

struct RayCase {
    const char* name;
    float maxDistance;
    // Bit mask with one bit for each layer, bit n standing for layer n; 0 matches nothing.
    std::uint32_t layers;
    bool nearIsTrigger;
    engine::TriggerHits triggers;
    const char* expected;  // nullptr: no hit
    // Not read when no hit is expected.
    float distance;
};

class PhysicsRayCast : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRayCast, FindsTheNearestColliderWithinReach) {
    const RayCase& c = GetParam();
    GameObject& near = Box("near", {0, 0, 5}, glm::vec3(1), c.nearIsTrigger);
    near.SetLayer(3);
    Box("far", {0, 0, 10}, glm::vec3(1));
    // Lies on the same line but against the ray's direction, so it must not be found.
    Box("behind", {0, 0, -5}, glm::vec3(1));
    Frames(1);

    // Any length of direction will do.
    std::optional<RayHit> hit = Physics().RayCast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.layers, c.triggers);

    // Has to return here: below, `expected` is compared with a std::string, which needs a real
    // string and not a null pointer.
    if (!c.expected) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), c.expected);
    // In world units although the direction has length 2: the near box's face is at 5 - 0.5 = 4.5,
    // and the far one's at 9.5.
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along +z, so the point's z equals the distance.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

constexpr float kEndless = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kNotLayer3 = ~(1u << 3);

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayCast,
    ::testing::Values(
        RayCase{"Endless", kEndless, engine::kAllLayers, false, engine::TriggerHits::Include, "near", 4.5f},
        RayCase{"JustReaches", 4.6f, engine::kAllLayers, false, engine::TriggerHits::Include, "near", 4.5f},
        RayCase{"StopsShort", 4.4f, engine::kAllLayers, false, engine::TriggerHits::Include, nullptr, 0},
        RayCase{"LayerLeftOut", kEndless, kNotLayer3, false, engine::TriggerHits::Include, "far", 9.5f},
        RayCase{"TriggerSeen", kEndless, engine::kAllLayers, true, engine::TriggerHits::Include, "near",
                4.5f},
        RayCase{"TriggerIgnored", kEndless, engine::kAllLayers, true, engine::TriggerHits::Ignore, "far",
                9.5f},
        RayCase{"NoLayers", kEndless, 0u, false, engine::TriggerHits::Include, nullptr, 0}),
    CaseName());

TEST_F(PhysicsTest, RayCastRefusesADirectionOfNoLength) {
    // The box lies ahead of the ray's start, yet a zero direction points nowhere and cannot be
    // normalised; the answer is no hit.
    Box("box", {0, 0, 0}, glm::vec3(1));
    EXPECT_FALSE(Physics().RayCast({0, 0, -5}, {0, 0, 0}).has_value());
}

// Shapes sit at their centre offset, turned and scaled with their object.
struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> shape;
    glm::vec3 euler;
    glm::vec3 scale;
    float nearSide;  // z where a ray along +z from far away meets the shape
};

class PhysicsShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsShapes, ShapeFollowsCentreRotationAndScale) {
    const ShapeCase& c = GetParam();
    GameObject& o = Make("thing");
    o.GetTransform().SetLocalEulerAngles(c.euler);
    o.GetTransform().SetLocalScale(c.scale);
    c.shape(o);

    // No frame runs between building the shape and casting, so the query itself has to see the new
    // collider with its rotation and scale.
    std::optional<RayHit> hit = Physics().RayCast({0, 0, -50}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, c.nearSide, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapes,
    ::testing::Values(ShapeCase{"BoxCentreScaled",
                                [](GameObject& o) {
                                    auto& b = o.AddComponent<BoxCollider>();
                                    // The offset is scaled with the object: 2 * 2 = 4, less the
                                    // half size of 1, gives 3.
                                    b.SetCenter({0, 0, 2});
                                },
                                {0, 0, 0},
                                glm::vec3(2),
                                3.0f},  // centre at 4, half size 1
                      ShapeCase{"BoxCentreTurned",
                                [](GameObject& o) {
                                    auto& b = o.AddComponent<BoxCollider>();
                                    // After the quarter turn the size of 1 lies along the ray, so
                                    // the face is at 3 - 0.5 = 2.5. Without the turn the box would
                                    // sit at x = -3 and the ray would miss it.
                                    b.SetSize({1, 1, 4});
                                    b.SetCenter({-3, 0, 0});
                                },
                                {0, 90, 0},
                                glm::vec3(1),
                                2.5f},  // local -x is world +z; the long side lies across
                      ShapeCase{"SphereTakesTheLargestScale",
                                [](GameObject& o) { o.AddComponent<SphereCollider>().SetRadius(0.5f); },
                                {0, 0, 0},
                                {1, 3, 2},
                                -1.5f}),
    CaseName());

// --- content ---------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TemplatesDeclareEveryField) {
    test::TempDir assets;
    assets.Write("Thing.json", R"({
        "name": "thing",
        "components": [
            {"type": "Body", "mass": 2.5, "gravity": false, "kinematic": true},
            {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "trigger": true},
            {"type": "SphereCollider", "radius": 0.25, "center": [0, 0, 1]}
        ]})");
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = assets.Path();
    // Starts the runtime again with the temporary folder as its assets root, which must happen
    // before Instantiate looks for the template. The folder object lives until the test ends.
    Restart(config);

    GameObject* thing = engine::Instantiate("Thing");
    ASSERT_NE(thing, nullptr);
    const Body& body = *thing->GetComponent<Body>();
    EXPECT_EQ(body.Mass(), 2.5f);
    EXPECT_FALSE(body.GravityEnabled());
    EXPECT_TRUE(body.IsKinematic());
    const BoxCollider& box = *thing->GetComponent<BoxCollider>();
    EXPECT_EQ(box.Size(), glm::vec3(1, 2, 3));
    EXPECT_EQ(box.Center(), glm::vec3(0, 1, 0));
    EXPECT_TRUE(box.IsTrigger());
    const SphereCollider& sphere = *thing->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere.Radius(), 0.25f);
    EXPECT_EQ(sphere.Center(), glm::vec3(0, 0, 1));
    // The template leaves this field out for the sphere, so the default is checked here, next to
    // the box that sets it.
    EXPECT_FALSE(sphere.IsTrigger());
    // A body and two colliders on one object are still a single entry.
    EXPECT_EQ(Physics().ObjectCount(), 1u);
}

}  // namespace

// --- what rests ------------------------------------------------------------------------------------

// Resting things are found by what moves, whichever side of the pair moves and whatever kind it is;
// two that rest keep the overlap they had (no second report).
TEST_F(PhysicsTest, RestingTriggersAndBodiesAreFoundByWhatMoves) {
    // A rope: a kinematic body carrying only its trigger, never moved.
    GameObject& rope = Box("rope", {0, 0, 5}, {3, 2, 0.2f}, true);
    // Kinematic and not placed again after this, so it is at rest when the runner reaches it.
    rope.AddComponent<Body>().SetKinematic(true);
    // A door: a static trigger moved onto a resting runner.
    GameObject& door = Box("door", {10, 0, 0}, {1, 1, 1}, true);
    GameObject& runner = Runner("runner", {0, 0, 0});
    GameObject& parked = Runner("parked", {20, 0, 0});
    Frames(2);

    Walk(runner, 0, 8, 0.25f);  // through the rope
    // One jump of 10 units. The overlap is at the place where the door lands, so it must be found
    // although the parked runner does not move.
    Place(door, {20, 0, 0});    // onto the parked runner
    Frames(10);                 // everything rests now: nothing more is reported

    EXPECT_EQ(Entered(rope), (std::vector<std::string>{"runner"}));
    EXPECT_EQ(Entered(runner), (std::vector<std::string>{"rope"}));
    EXPECT_EQ(Entered(door), (std::vector<std::string>{"parked"}));
    EXPECT_EQ(Entered(parked), (std::vector<std::string>{"door"}));
}

TEST_F(PhysicsTest, KinematicBodyThatStopsReportsNoVelocityAndMovesAgainLater) {
    GameObject& rope = Box("rope", {0, 0, 0}, {1, 1, 0.2f}, true);
    Body& body = rope.AddComponent<Body>();
    body.SetKinematic(true);
    Frames(3);
    EXPECT_EQ(body.LinearVelocity(), glm::vec3(0.0f));

    Place(rope, {0, 0.5f, 0});
    Frames(1);
    // 0.5 * 60 = 30.
    EXPECT_NEAR(body.LinearVelocity().y, 30.0f, 1e-2f);  // half a unit in 1/60 s
    Frames(3);
    // Once the transform stops changing, the speed must drop to exactly zero and not keep the
    // value from the last motion.
    EXPECT_EQ(body.LinearVelocity(), glm::vec3(0.0f));

    GameObject& runner = Runner("runner", {0, 0.5f, -2});
    Frames(1);
    // Walk sets y to 0, so the runner spans y from -0.25 to 0.25 and meets the lower part of the
    // rope, which now reaches from 0 to 1. The rope has been at rest for several frames and must
    // still be found.
    Walk(runner, -2, 2, 0.25f);
    EXPECT_EQ(Entered(rope), (std::vector<std::string>{"runner"}));
}
