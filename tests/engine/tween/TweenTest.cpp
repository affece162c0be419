/*
 * Runs tweens on a test runtime frame by frame and compares the values, positions, rotations,
 * callbacks and running counts with numbers worked out by hand. The ease curves are checked first
 * as plain functions; the tests after that drive the manager through a fixture. A typical test
 * builds a definition with small nesting helpers, starts a tween, advances a number of frames and
 * then looks at the result. The frame counts rest on a step of 1/60 s, so a tween of one second
 * ends on its 60th step. Many callbacks capture locals of the test by reference, so those locals
 * have to outlive the steps of their tweens.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "support/RuntimeTest.h"

namespace engine {
namespace {

// Allowance for values reached part of the way, where frame times add up with rounding. End values
// are mostly compared with EXPECT_EQ instead, because a tween has to land on its target exactly
// and not merely near it.
constexpr float kTolerance = 1e-4f;

// A component with no behaviour: something for a tween to belong to.
class Probe : public Component {};

// Same orientation, whichever of the two quaternions stands for it.
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    // q and -q describe the same orientation, so the dot product may come out as 1 or -1 and fabs
    // accepts both. The dot is the cosine of half the angle between the two, so the allowance of
    // 1e-5 lets through a difference of about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-5f)
        << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// --- ease curves ---

TEST(TweenEase, EndPointsAndKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const float sinQuarter = std::sqrt(0.5f);  // sin and cos of 45 degrees
    // The in-out curves are sampled at a quarter or three quarters, since a symmetric one gives
    // 0.5 at the middle whatever its power. For QuarticInOut at 0.75 the second half gives 1 - 8 *
    // 0.25^4 = 1 - 0.03125 = 0.96875; for CubicInOut at 0.25 the first half gives 4 * 0.25^3 =
    // 0.0625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::QuadraticIn, 0.5f, 0.25f},
        {Ease::QuadraticOut, 0.5f, 0.75f},
        {Ease::QuadraticInOut, 0.25f, 0.125f},
        {Ease::QuadraticInOut, 0.75f, 0.875f},
        {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f},
        {Ease::CubicInOut, 0.25f, 0.0625f},
        {Ease::QuarticIn, 0.5f, 0.0625f},
        {Ease::QuarticOut, 0.5f, 0.9375f},
        {Ease::QuarticInOut, 0.75f, 0.96875f},
        {Ease::SineIn, 0.5f, 1.0f - sinQuarter},
        {Ease::SineOut, 0.5f, sinQuarter},
        {Ease::SineInOut, 0.25f, 0.5f * (1.0f - sinQuarter)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // Both ends are compared without tolerance: a curve that gave 0.9999 at 1 would leave a
        // finished tween just short of its target.
        EXPECT_EQ(ApplyEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-6f);
        // Out of range progress is clamped, never extrapolated.
        EXPECT_EQ(ApplyEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(c.ease, 1.5f), 1.0f);
        // Never turns back: a sign slip in one half of an in-out curve shows up here.
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            float v = ApplyEase(c.ease, static_cast<float>(i) / 100.0f);
            // Equal neighbours are allowed, because a flat stretch or rounding can repeat a value;
            // only a step down fails.
            EXPECT_GE(v, last) << "at " << i;
            last = v;
        }
    }
}

// --- the manager ---

class TweenTest : public test::RuntimeTest {
protected:
    // Looks the manager up on each call rather than keeping a reference, because Restart replaces
    // the runtime in the middle of some tests and a kept reference would still point at the old
    // manager.
    TweenManager& Tweens() { return Rt().Service<TweenManager>(); }
};

// A definition with linear ease, the ease whose values most tests can state plainly.
TweenDef Linear() {
    TweenDef def;
    def.ease = Ease::Linear;
    return def;
}

// This helper and the three below take a definition by value and hand it back changed, so calls
// nest, as in Endless(WithId(train)). Settings made by the inner call survive unless the outer one
// writes the same field.
TweenDef WithId(TweenId id, TweenDef def = {}) {
    def.id = std::move(id);
    return def;
}

TweenDef Endless(TweenDef def = {}) {
    // A count of -1 means that the tween repeats until it is killed or loses its target or owner,
    // and its completion callback is not reached by running on.
    def.loops = -1;
    return def;
}

TweenDef OnUpdate(std::function<void()> fn, TweenDef def = {}) {
    def.onUpdate = std::move(fn);
    return def;
}

TweenDef OnComplete(std::function<void()> fn, TweenDef def = {}) {
    def.onComplete = std::move(fn);
    return def;
}

TEST_F(TweenTest, ValueRunsFromTheNextPhaseAndEndsExactlyThenCompletesOnce) {
    float value = -1.0f;
    int updates = 0;
    int completions = 0;
    TweenHandle handle;
    // Both flags start as true and the completion has to turn them false, so the checks below also
    // fail if the callback doesn't run.
    bool runningInCompletion = true;
    bool handleInCompletion = true;
    TweenDef def = Linear();
    def.id = "value";
    def.onUpdate = [&] { ++updates; };
    // The handle is captured by reference because it is only assigned after this definition has
    // been handed over; a copy taken here would be the empty one.
    def.onComplete = [&] {
        ++completions;
        runningInCompletion = Tweens().IsRunning("value");
        handleInCompletion = handle.IsRunning();
    };
    handle = Tweens().Value(
        2.0f, 7.3f, [&](float v) { value = v; }, 1.0f, std::move(def));
    EXPECT_EQ(value, -1.0f) << "making a tween changes nothing";
    EXPECT_TRUE(handle);
    EXPECT_TRUE(Tweens().IsRunning("value"));

    // The first phase after creation already advances the tween by a full frame: 2 + 5.3 / 60 is
    // about 2.088. A tween that used its first phase only to take its start value would still read
    // 2.
    Frames(1);
    EXPECT_NEAR(value, 2.0f + 5.3f / 60.0f, kTolerance);
    Frames(29);
    EXPECT_NEAR(value, 4.65f, kTolerance);
    // This is frame 59, the last one before the end. Together with the single frame that follows,
    // it pins the completion to step 60, neither earlier nor later.
    Frames(29);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(handle);
    Frames(1);
    EXPECT_EQ(value, 7.3f);
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(runningInCompletion) << "a finished tween is gone before its completion runs";
    EXPECT_FALSE(handleInCompletion);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(Tweens().IsRunning("value"));
    // Extra frames past the end show that neither callback is called again.
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(Tweens().RunningCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsTheDocumentedOne) {
    float value = 0.0f;
    Tweens().Value(
        0.0f, 1.0f, [&](float v) { value = v; }, 1.0f);
    Frames(30);
    EXPECT_NEAR(value, ApplyEase(kDefaultEase, 0.5f), kTolerance);
    // The check above follows the constant wherever it goes; this one fixes the number. 0.75 at
    // half time is the QuadraticOut value in the ease table, so choosing another default fails
    // here.
    EXPECT_NEAR(value, 0.75f, kTolerance);
}

TEST_F(TweenTest, IntegerValueRoundsEachStepAndEndsOnTheTarget) {
    std::vector<int> seen;
    Tweens().IntValue(
        0, 10, [&](int v) { seen.push_back(v); }, 0.1f, Linear());
    // 0.1 s is six steps. The two further frames would add entries to the list if the setter were
    // still called after the end.
    Frames(8);
    // Steps at 1/6 .. 6/6 of the way: 1.67, 3.33, 5, 6.67, 8.33, 10.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 5, 7, 8, 10}));
}

TEST_F(TweenTest, NoDurationFinishesOnTheFirstStep) {
    // NaN needs its own case because each comparison with it is false, so a plain test for seconds
    // <= 0 would let it through to the division by the duration. The tween also has to end within
    // its pass of the loop, since its callbacks refer to locals of that pass.
    for (float seconds : {0.0f, -2.0f, std::nanf("")}) {
        float value = 0.0f;
        int completions = 0;
        Tweens().Value(
            0.0f, 4.0f, [&](float v) { value = v; }, seconds, OnComplete([&] { ++completions; }));
        Frames(1);
        EXPECT_EQ(value, 4.0f) << seconds;
        EXPECT_EQ(completions, 1) << seconds;
    }
}

TEST_F(TweenTest, PlacementTweensReachTheirEndValues) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    GameObject& c = Make("c");
    a.GetTransform().SetPosition({1, 2, 3});
    c.GetTransform().SetLocalScale({2, 2, 2});
    // Half way, a stands at the mean of (1, 2, 3) and (5, 2, -1), which is (3, 2, 1). The scale of
    // c goes from 2 towards a different end on each axis, so a mix-up of axes would show: 1.25,
    // 1.5 and 2.5.
    Tweens().Move(a, {5, 2, -1}, 1.0f, Linear());
    Tweens().MoveHeight(b, 4.0f, 1.0f, Linear());
    Tweens().Scale(c, {0.5f, 1.0f, 3.0f}, 1.0f, Linear());

    Frames(30);
    ExpectNear(a.GetTransform().Position(), {3, 2, 1});
    ExpectNear(c.GetTransform().LocalScale(), {1.25f, 1.5f, 2.5f});
    // The height tween owns y only: x and z set by anything else stay.
    b.GetTransform().SetPosition({7, b.GetTransform().Position().y, -7});
    Frames(1);
    EXPECT_EQ(b.GetTransform().Position().x, 7.0f);
    EXPECT_EQ(b.GetTransform().Position().z, -7.0f);
    EXPECT_NEAR(b.GetTransform().Position().y, 4.0f * 31.0f / 60.0f, kTolerance);

    // Frame 60 in all. The height tween ends on y = 4 and still keeps the x and z that were set
    // from outside half way through.
    Frames(29);
    EXPECT_EQ(a.GetTransform().Position(), glm::vec3(5, 2, -1));
    EXPECT_EQ(b.GetTransform().Position(), glm::vec3(7, 4, -7));
    EXPECT_EQ(c.GetTransform().LocalScale(), glm::vec3(0.5f, 1.0f, 3.0f));
    EXPECT_EQ(Tweens().RunningCount(), 0);
}

// The parent is both shifted and turned by 90 degrees, so local and world coordinates differ.
// Writing the world target straight into the local position would put the child somewhere else.
TEST_F(TweenTest, MoveReachesTheWorldPositionUnderAMovedParent) {
    GameObject& parent = Make("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    GameObject& child = Make("child", &parent);
    Tweens().Move(child, {0, 1, 2}, 0.5f);
    Frames(30);
    // A tolerance is needed here, unlike for objects without a parent, because the position passes
    // through the parent's rotation and back and picks up rounding.
    ExpectNear(child.GetTransform().Position(), {0, 1, 2});
}

// A turn of 360 degrees ends in the orientation it began with. FullAngle has to go through the
// angles in between, while Shortest sees no difference between start and end and stays put. The
// end orientation alone can't tell the two apart, so each case is also checked part of the way.
TEST_F(TweenTest, FullAngleRotationTurnsTheWholeWayAndShortestDoesNot) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 delta;  // added to the start angles for the end
        RotationMode mode;
        float fraction;  // of the duration, when the rotation is checked
        glm::vec3 expectedDelta;
    };
    const Case cases[] = {
        {"board spin at the middle", {0, 30, 0}, {0, 360, 0}, RotationMode::FullAngle, 0.5f, {0, 180, 0}},
        {"board spin a quarter in", {0, 30, 0}, {0, 360, 0}, RotationMode::FullAngle, 0.25f, {0, 90, 0}},
        {"gear turns backwards about x",
         {0, 0, 0},
         {-360, 0, 0},
         RotationMode::FullAngle,
         0.25f,
         {-90, 0, 0}},
        {"wheel about z", {0, 0, 20}, {0, 0, 360}, RotationMode::FullAngle, 0.5f, {0, 0, 180}},
        {"shortest way makes no turn", {0, 30, 0}, {0, 360, 0}, RotationMode::Shortest, 0.5f, {0, 0, 0}},
        {"shortest way turns a quarter", {0, 0, 0}, {0, 90, 0}, RotationMode::Shortest, 0.5f, {0, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Make(c.name);
        object.GetTransform().SetLocalEulerAngles(c.start);
        // The end is built from the angles the transform reports, not from those that were set,
        // because one orientation can be written as different angle triples. Adding the delta to
        // the reported triple keeps the turn at exactly that delta.
        glm::vec3 start = object.GetTransform().LocalEulerAngles();
        // 1.2 s is 72 frames, so every checked fraction falls on a frame.
        Tweens().Rotate(object, start + c.delta, c.mode, 1.2f, Linear());
        // 0.25 gives frame 18 and 0.5 gives frame 36. lround guards against a product that lands
        // just below a whole number, which a plain cast would cut down by one.
        int checkAt = static_cast<int>(std::lround(72.0f * c.fraction));
        Frames(checkAt);
        ExpectSameRotation(object.GetTransform().LocalRotation(),
                           Transform::FromEuler(c.start + c.expectedDelta));
        Frames(72 - checkAt);
        ExpectSameRotation(object.GetTransform().LocalRotation(), Transform::FromEuler(c.start + c.delta));
        EXPECT_EQ(Tweens().RunningCount(), 0);
    }
}

TEST_F(TweenTest, PathMovesAtConstantSpeedAndEndsExactlyOnTheLastPoint) {
    GameObject& runner = Make("runner");
    // Segments of 2, 0, 2 and 6: uneven, with a repeated point, and a first point where the runner
    // stands (as the flight curve gives it).
    const std::vector<glm::vec3> points = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 6}};
    int completions = 0;
    Tweens().MovePath(runner, points, 0.8f, OnComplete([&] { ++completions; }, Linear()));
    // The path from the runner to the first point has no length, so the first step is where a
    // division by a segment's length would turn the position into NaN.
    Frames(1);
    glm::vec3 first = runner.GetTransform().Position();
    EXPECT_FALSE(std::isnan(first.x) || std::isnan(first.y) || std::isnan(first.z));
    // A quarter of the length 10 is 2.5: 2 along x, nothing for the repeated point, then 0.5 up y.
    // Giving each segment an equal share of the time would put the runner elsewhere.
    Frames(11);  // 12 of 48 frames: 2.5 along
    ExpectNear(runner.GetTransform().Position(), {2, 0.5f, 0});
    Frames(12);  // half the time: half of the length 10
    ExpectNear(runner.GetTransform().Position(), {2, 2, 1});
    // Frame 47 of 48, so completion must still be outstanding; the next frame brings it together
    // with the exact last point.
    Frames(23);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(runner.GetTransform().Position(), glm::vec3(2, 2, 6));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PathStartsFromWhereTheObjectStands) {
    GameObject& object = Make("object");
    object.GetTransform().SetPosition({0, 0, -4});
    // The stretch from the object to the first point is part of the path, so the length is 4 + 4 =
    // 8 and a quarter of the time covers 2, from z = -4 to -2. A path that began at its first
    // point would be at z = 1 by now.
    Tweens().MovePath(object, {{0, 0, 0}, {0, 0, 4}}, 1.0f, Linear());
    Frames(15);
    ExpectNear(object.GetTransform().Position(), {0, 0, -2});

    GameObject& still = Make("still");
    still.GetTransform().SetPosition({1, 1, 1});
    int completions = 0;
    // With no points there is nowhere to go, yet the tween still completes, so code waiting for
    // the completion isn't left hanging.
    Tweens().MovePath(still, {}, 0.1f, OnComplete([&] { ++completions; }));
    Frames(6);
    EXPECT_EQ(still.GetTransform().Position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCompleting) {
    GameObject& object = Make("object");
    int completions = 0;
    int updates = 0;
    TweenDef def = Linear();
    def.id = "combo";
    def.onUpdate = [&] { ++updates; };
    def.onComplete = [&] { ++completions; };
    TweenHandle handle = Tweens().Move(object, {6, 0, 0}, 1.0f, std::move(def));
    Frames(30);
    glm::vec3 stood = object.GetTransform().Position();
    ExpectNear(stood, {3, 0, 0});
    // Kill by id returns how many tweens it ended. The plain form leaves the object at its current
    // value, here half way to 6, and skips the completion callback.
    EXPECT_EQ(Tweens().Kill("combo"), 1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(Tweens().IsRunning("combo"));
    EXPECT_EQ(object.GetTransform().Position(), stood);
    // Enough frames to pass the original end, so a tween that was only paused or hidden from
    // lookup would move the object or raise the counters.
    Frames(60);
    EXPECT_EQ(object.GetTransform().Position(), stood);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(Tweens().Kill("combo"), 0);
}

TEST_F(TweenTest, KillCanCompleteInstead) {
    GameObject& object = Make("object");
    int completions = 0;
    TweenHandle handle = Tweens().Scale(object, {3, 3, 3}, 1.0f, OnComplete([&] { ++completions; }));
    Frames(10);
    // Completing happens inside the call: the end value is set and the callback has run before
    // Kill returns, with no frame in between. The second call finds the handle empty and must not
    // complete again.
    handle.Kill(KillMode::Complete);
    EXPECT_EQ(object.GetTransform().LocalScale(), glm::vec3(3, 3, 3));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle);
    handle.Kill(KillMode::Complete);
    Frames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ScaledTimeFollowsTheTimeScaleAndUnscaledDoesNot) {
    struct Case {
        float timeScale;
        float scaled;  // values after 30 frames of 1 s linear tweens from 0 to 1
        float unscaled;
    };
    for (const Case& c : {Case{1.0f, 0.5f, 0.5f}, Case{0.5f, 0.25f, 0.5f}, Case{0.0f, 0.0f, 0.5f}}) {
        SCOPED_TRACE(c.timeScale);
        // Starting a fresh runtime drops the tweens of the previous pass. At time scales 0.5 and 0
        // the scaled tween is unfinished when its pass ends, and its setter refers to a local that
        // no longer exists, so it must not be stepped again.
        Restart(DefaultConfig());
        World().SetTimeScale(c.timeScale);
        float scaled = 0.0f;
        float unscaled = 0.0f;
        int unscaledCompletions = 0;
        Tweens().Value(
            0.0f, 1.0f, [&](float v) { scaled = v; }, 1.0f, Linear());
        TweenDef def = OnComplete([&] { ++unscaledCompletions; }, Linear());
        def.timeBase = TimeBase::Unscaled;
        Tweens().Value(
            0.0f, 1.0f, [&](float v) { unscaled = v; }, 1.0f, std::move(def));
        // At time scale 0.5, 30 frames make 0.5 s of real time but only 0.25 s of scaled time, so
        // the two linear tweens read 0.5 and 0.25.
        Frames(30);
        EXPECT_NEAR(scaled, c.scaled, kTolerance);
        EXPECT_NEAR(unscaled, c.unscaled, kTolerance);
        Frames(30);
        EXPECT_EQ(unscaled, 1.0f);
        EXPECT_EQ(unscaledCompletions, 1);
    }
}

TEST_F(TweenTest, ScaledTweensStepBeforeUnscaledOnes) {
    std::vector<std::string> order;
    auto make = [&](std::string name, TimeBase base) {
        // The name is captured by value because the parameter is gone once make returns. The tween
        // has no setter at all, which is allowed; its update callback still runs on each step.
        TweenDef def = OnUpdate([&order, name] { order.push_back(name); });
        def.timeBase = base;
        Tweens().Value(0, 1, nullptr, 1.0f, std::move(def));
    };
    // The two time bases are created alternately, so the expected order can only come from
    // stepping by group first and by order of creation within each group.
    make("unscaled 1", TimeBase::Unscaled);
    make("scaled 1", TimeBase::Scaled);
    make("unscaled 2", TimeBase::Unscaled);
    make("scaled 2", TimeBase::Scaled);
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"scaled 1", "scaled 2", "unscaled 1", "unscaled 2"}));
}

TEST_F(TweenTest, LoopsRestartFromTheStartValue) {
    float twice = 0.0f;
    int twiceCompletions = 0;
    float endless = 0.0f;
    int endlessCompletions = 0;
    TweenDef twoLoops = OnComplete([&] { ++twiceCompletions; }, Linear());
    twoLoops.loops = 2;
    Tweens().Value(
        0.0f, 10.0f, [&](float v) { twice = v; }, 1.0f, std::move(twoLoops));
    TweenHandle forever = Tweens().Value(
        0.0f, 10.0f, [&](float v) { endless = v; }, 1.0f,
        OnComplete([&] { ++endlessCompletions; }, Endless(Linear())));
    Frames(30);
    EXPECT_NEAR(twice, 5.0f, kTolerance);
    Frames(31);  // one frame into the second loop: back near the start, not past the end
    EXPECT_NEAR(twice, 10.0f / 60.0f, kTolerance);
    EXPECT_NEAR(endless, 10.0f / 60.0f, kTolerance);
    EXPECT_EQ(twiceCompletions, 0);
    // Frame 90 is the middle of the second loop and frame 120 its end. The completion counts the
    // tween as a whole, not each loop, so it arrives once, at frame 120.
    Frames(29);
    EXPECT_NEAR(twice, 5.0f, kTolerance);
    Frames(30);
    EXPECT_EQ(twice, 10.0f);
    EXPECT_EQ(twiceCompletions, 1);

    Frames(30 + 60 * 7);  // 9.5 loops in all
    // After 570 frames the rounding of many frame times has added up, hence the wider tolerance.
    EXPECT_NEAR(endless, 5.0f, 1e-3f);
    EXPECT_EQ(endlessCompletions, 0);
    EXPECT_TRUE(forever);
}

TEST_F(TweenTest, EndlessGearTurnRestartsFromItsStartRotation) {
    GameObject& gear = Make("gear");
    gear.GetTransform().SetLocalEulerAngles({10, 0, 0});
    glm::vec3 e = gear.GetTransform().LocalEulerAngles();
    Tweens().Rotate(gear, {e.x - 360.0f, e.y, e.z}, RotationMode::FullAngle, 1.5f, Endless(Linear()));
    // A loop is 90 frames, so frame 135 is one and a half turns: 10 - 180 degrees. If each loop
    // began from the current rotation and not from the stored start, errors would build up over
    // the twelve turns that follow.
    Frames(90 + 45);  // one whole turn and half of the next
    ExpectSameRotation(gear.GetTransform().LocalRotation(), Transform::FromEuler({10 - 180, 0, 0}));
    Frames(45 + 90 * 10);
    ExpectSameRotation(gear.GetTransform().LocalRotation(), Transform::FromEuler({10, 0, 0}));
    EXPECT_EQ(Tweens().RunningCount(), 1);
}

TEST_F(TweenTest, DelayWaitsBeforeTheFirstLoopOnly) {
    float value = -1.0f;
    int completions = 0;
    TweenDef def = WithId("delayed", OnComplete([&] { ++completions; }, Linear()));
    def.delay = 0.5f;
    def.loops = 2;
    // The delay takes frames 1 to 30, so frame 60 is half way through the first loop. The loops
    // end at frames 90 and 150; a delay before the second one would still be running out at frame
    // 120, where the value has to be 0.5.
    TweenHandle handle = Tweens().Value(
        0.0f, 1.0f, [&](float v) { value = v; }, 1.0f, std::move(def));
    Frames(29);
    EXPECT_EQ(value, -1.0f) << "nothing is set while the delay runs";
    EXPECT_TRUE(Tweens().IsRunning("delayed"));
    EXPECT_TRUE(handle);
    Frames(31);
    EXPECT_NEAR(value, 0.5f, kTolerance);
    Frames(60);  // 0.5 s into the second loop: no second delay
    EXPECT_NEAR(value, 0.5f, kTolerance);
    Frames(29);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, IdsAreTextsOrObjectsAndTheEmptyTextIsNone) {
    GameObject& train = Make("train");
    GameObject& wheel = Make("wheel", &train);
    GameObject& other = Make("other");
    GameObject& diamond = Make("diamond");
    // The target and the id are independent: both tweens turn the wheel but are filed under the
    // train, once through its transform and once through the object. One kill by either form has
    // to find both.
    Tweens().Rotate(wheel, {0, 0, 360}, RotationMode::FullAngle, 1.0f, Endless(WithId(train.GetTransform())));
    Tweens().Rotate(wheel, {0, 360, 0}, RotationMode::FullAngle, 1.0f, Endless(WithId(train)));
    Tweens().MoveHeight(diamond, 1.0f, 1.0f, WithId(diamond));
    Tweens().Value(0, 1, nullptr, 5.0f, WithId("fever"));
    Tweens().Value(0, 1, nullptr, 5.0f, WithId(""));
    Tweens().Value(0, 1, nullptr, 5.0f);
    Frames(1);

    EXPECT_TRUE(Tweens().IsRunning(train));
    EXPECT_TRUE(Tweens().IsRunning(train.GetTransform())) << "a placement stands for its object";
    EXPECT_TRUE(Tweens().IsRunning("fever"));
    EXPECT_FALSE(Tweens().IsRunning("")) << "the empty text is no id";
    EXPECT_FALSE(Tweens().IsRunning(TweenId()));
    EXPECT_FALSE(Tweens().IsRunning(other));
    EXPECT_FALSE(Tweens().IsRunning("train")) << "an object's name is not its id";
    EXPECT_FALSE(Tweens().IsRunning("feve"));

    EXPECT_EQ(Tweens().Kill(""), 0);
    EXPECT_EQ(Tweens().Kill(TweenId()), 0);
    EXPECT_EQ(Tweens().Kill(other), 0);
    // Six tweens were started. The two filed under the train go, which leaves four, and ending the
    // one called fever leaves three.
    EXPECT_EQ(Tweens().Kill(train.GetTransform()), 2);
    EXPECT_FALSE(Tweens().IsRunning(train));
    EXPECT_TRUE(Tweens().IsRunning("fever"));
    EXPECT_TRUE(Tweens().IsRunning(diamond));
    EXPECT_EQ(Tweens().RunningCount(), 4);
    EXPECT_EQ(Tweens().Kill("fever"), 1);
    EXPECT_EQ(Tweens().RunningCount(), 3);
}

TEST_F(TweenTest, AnObjectIdMatchesNothingOnceItsObjectIsGone) {
    GameObject& keeper = Make("keeper");
    GameObject& target = Make("target");
    // The id is made while its object is still alive, since later there is no object left to make
    // it from.
    TweenId id(keeper);
    TweenHandle handle = Tweens().Move(target, {1, 0, 0}, 2.0f, WithId(keeper));
    World().Destroy(keeper);
    Frames(1);
    EXPECT_TRUE(handle) << "the id is not the target: the tween runs on";
    EXPECT_FALSE(Tweens().IsRunning(id));
    EXPECT_EQ(Tweens().Kill(id), 0);
    EXPECT_TRUE(handle);
}

TEST_F(TweenTest, KillTargetEndsEveryTweenOfThatObjectOnly) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tweens().Move(a, {1, 1, 1}, 1.0f);
    Tweens().Scale(a, {2, 2, 2}, 1.0f);
    // This tween moves b but carries a as its id. KillTarget goes by what a tween changes, so it
    // must pass this one over.
    TweenHandle onB = Tweens().Move(b, {1, 1, 1}, 1.0f, WithId(a));
    Frames(1);
    EXPECT_EQ(Tweens().KillTarget(a), 2);
    EXPECT_TRUE(onB) << "naming an object as id does not make it the target";
    EXPECT_EQ(Tweens().RunningCount(), 1);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTargetOrOwner) {
    GameObject& mover = Make("mover");
    GameObject& image = Make("image");
    Probe& alpha = image.AddComponent<Probe>();
    GameObject& hud = Make("hud");
    Probe& view = hud.AddComponent<Probe>();
    float alphaValue = 0.0f;
    int calls = 0;
    int callsAfterDeath = 0;
    bool dead = false;
    // Each frame adds four calls: one update each from the move and the fade, whose setter doesn't
    // count, and both setter and update from the third tween. Ten frames make 40.
    auto count = [&] {
        ++calls;
        if (dead) ++callsAfterDeath;
    };
    TweenHandle moving = Tweens().Move(mover, {9, 9, 9}, 1.0f, OnComplete(count, OnUpdate(count)));
    TweenHandle fading = Tweens().Property(
        alpha, [&] { return alphaValue; }, [&](float v) { alphaValue = v; }, 1.0f, 1.0f,
        OnComplete(count, OnUpdate(count)));
    TweenDef owned = OnComplete(count, OnUpdate(count));
    // A plain value tween has no target to depend on, so the owner ties its life to the component
    // whose state its setter uses.
    owned.owner = view;
    TweenHandle draining = Tweens().Value(
        1.0f, 0.0f, [&](float) { count(); }, 1.0f, std::move(owned));
    Frames(10);
    EXPECT_EQ(calls, 40);
    EXPECT_GT(alphaValue, 0.0f);

    World().Destroy(mover);
    // Only the component is destroyed here and its object lives on, while the next line destroys
    // the whole object that holds the owner component. Both ways have to end the tween.
    World().Destroy(alpha);
    World().Destroy(hud);
    dead = true;
    EXPECT_FALSE(moving) << "from the moment destruction is asked for";
    EXPECT_FALSE(fading);
    EXPECT_FALSE(draining);
    Frames(100);
    EXPECT_EQ(callsAfterDeath, 0);
    EXPECT_EQ(Tweens().RunningCount(), 0);
}

TEST_F(TweenTest, ATargetDestroyedByAnEarlierTweensCallbackIsNotStepped) {
    // Held as a Ref so that the callback can ask whether the object is still live; the first tween
    // runs on in later frames and must not destroy it twice.
    Ref<GameObject> victim = Make("victim");
    int victimUpdates = 0;
    Tweens().Value(0, 1, nullptr, 1.0f, OnUpdate([&] {
                       if (victim.IsLive()) World().Destroy(*victim);
                   }));
    // Made second, so it is stepped second. Its target dies earlier in the same phase, which means
    // liveness has to be checked right before each step and not once at the start of the phase.
    Tweens().Move(*victim, {1, 1, 1}, 1.0f, OnUpdate([&] { ++victimUpdates; }));
    Frames(3);
    EXPECT_EQ(victimUpdates, 0);
    EXPECT_EQ(Tweens().RunningCount(), 1);
}

TEST_F(TweenTest, StartingOnADyingObjectMakesNothing) {
    GameObject& object = Make("object");
    World().Destroy(object);
    EXPECT_FALSE(Tweens().Move(object, {1, 1, 1}, 1.0f));
    EXPECT_EQ(Tweens().RunningCount(), 0);
    // Lets the requested destruction go through, with no tween left behind that could reach for
    // the object.
    Frames(2);
}

TEST_F(TweenTest, CallbacksCanKillTheRunningTweenAndOthers) {
    int selfUpdates = 0;
    int laterUpdates = 0;
    int completions = 0;
    // Declared before the tweens because the callbacks capture them by reference and read them
    // only once a step runs, by which time both have been assigned.
    TweenHandle self;
    TweenHandle later;
    self = Tweens().Value(0, 1, nullptr, 1.0f, OnComplete([&] { ++completions; }, OnUpdate([&] {
                                                              if (++selfUpdates == 5) {
                                                                  self.Kill();
                                                                  later.Kill();
                                                              }
                                                          })));
    later = Tweens().Value(0, 1, nullptr, 1.0f,
                           OnComplete([&] { ++completions; }, OnUpdate([&] { ++laterUpdates; })));
    int setterKills = 0;
    // The kill happens inside the setter, between the two halves of a step. The manager has to
    // notice this when the setter returns and leave out the update callback for that same step.
    Tweens().Value(
        0.0f, 1.0f, [&](float) { setterKills += Tweens().Kill("setter"); }, 1.0f,
        WithId("setter", OnUpdate([&] { ADD_FAILURE() << "killed in its own setter"; })));
    Frames(60);
    EXPECT_EQ(selfUpdates, 5);
    EXPECT_EQ(laterUpdates, 4) << "killed before its fifth step in the same frame";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(setterKills, 1);
    EXPECT_EQ(Tweens().RunningCount(), 0);
}

TEST_F(TweenTest, CompletionsCanStartTheNextTweenWhichStepsFromTheNextFrame) {
    // A diamond placed at height 3 bobs between 3 and 3.5, a second each way.
    GameObject& diamond = Make("diamond");
    diamond.GetTransform().SetPosition({4, 3, 0});
    float y = 3.0f;
    bool up = true;
    int bobs = 0;
    // The function captures itself by reference to be able to pass itself on as the next
    // completion, so it has to stay in scope as long as a bob can complete.
    std::function<void()> bob = [&] {
        y += up ? 0.5f : -0.5f;
        up = !up;
        ++bobs;
        Tweens().MoveHeight(diamond, y, 1.0f, WithId(diamond, OnComplete(bob, Linear())));
    };
    // This call starts the climb to 3.5 and counts as the first bob. The completions at frames 60
    // and 120 start the second and third, so three are counted while the diamond is back at 3 and
    // about to climb again.
    bob();
    Frames(60);
    EXPECT_EQ(diamond.GetTransform().Position().y, 3.5f);
    Frames(30);
    EXPECT_NEAR(diamond.GetTransform().Position().y, 3.25f, kTolerance);
    Frames(30);
    EXPECT_EQ(diamond.GetTransform().Position().y, 3.0f);
    EXPECT_EQ(bobs, 3);

    // Completing the running bob starts the next one; the kill leaves that one alone.
    EXPECT_EQ(Tweens().Kill(diamond, KillMode::Complete), 1);
    EXPECT_EQ(diamond.GetTransform().Position().y, 3.5f);
    EXPECT_EQ(bobs, 4);
    EXPECT_TRUE(Tweens().IsRunning(diamond));
    // Picked up: the bob stops where it stands.
    Frames(15);
    float stood = diamond.GetTransform().Position().y;
    EXPECT_EQ(Tweens().Kill(diamond), 1);
    Frames(120);
    EXPECT_EQ(diamond.GetTransform().Position().y, stood);
    EXPECT_EQ(bobs, 4);
}

TEST_F(TweenTest, TweensMadeInACallbackWaitForTheNextFrame) {
    std::vector<std::uint64_t> firstSteps;
    int made = 0;
    // With no duration this tween completes in frame 1, so the 600 new ones are added while the
    // manager is still walking its tweens. If the storage moves as it grows, a reference kept
    // across the callback would no longer be valid.
    Tweens().Value(0, 1, nullptr, 0.0f, OnComplete([&] {
                       // Enough to need more storage while the walk is on.
                       for (int i = 0; i < 600; ++i) {
                           // Each tween gets a flag of its own, kept alive by its callback, so
                           // that it records only its first step.
                           auto stepped = std::make_shared<bool>(false);
                           Tweens().Value(0, 1, nullptr, 1.0f, OnUpdate([this, &firstSteps, stepped] {
                                              if (*stepped) return;
                                              *stepped = true;
                                              firstSteps.push_back(World().GetTime().frameCount);
                                          }));
                           ++made;
                       }
                   }));
    Frames(1);
    EXPECT_EQ(made, 600);
    EXPECT_TRUE(firstSteps.empty());
    Frames(1);
    ASSERT_EQ(firstSteps.size(), 600u);
    // Frame numbers only grow, so when the first and the last entry are both 2, the ones between
    // them are 2 as well.
    EXPECT_EQ(firstSteps.front(), 2u);
    EXPECT_EQ(firstSteps.back(), 2u);
}

// Starts a one-second tween in its first every-frame or after-every-frame hook and notes the frame in
// which it completes.
class Starter : public Component {
public:
    explicit Starter(bool late) : m_late(late) {}
    int completedOn = 0;

protected:
    void OnUpdate() override {
        if (!m_late) Start();
    }
    void OnAfterUpdate() override {
        if (m_late) Start();
    }

private:
    bool m_late;
    bool m_started = false;
    void Start() {
        // The hooks run every frame, but only the first call may start a tween; otherwise later
        // tweens would complete too and overwrite the recorded frame.
        if (m_started) return;
        m_started = true;
        TweenDef def;
        // Captures this without naming an owner, so the component has to stay alive until the
        // tween completes.
        def.onComplete = [this] { completedOn = static_cast<int>(GetWorld().GetTime().frameCount); };
        TweenManager::Current().Value(0, 1, nullptr, 1.0f, std::move(def));
    }
};

TEST_F(TweenTest, ATweenTakesItsFirstStepInTheNextTweensPhase) {
    Starter& early = Make("early").AddComponent<Starter>(false);
    Starter& late = Make("late").AddComponent<Starter>(true);
    Frames(62);  // both hooks first run in frame 1
    EXPECT_EQ(early.completedOn, 60) << "made before the phase: 60 steps from frame 1";
    EXPECT_EQ(late.completedOn, 61) << "made after the phase: 60 steps from frame 2";
}

TEST_F(TweenTest, EndedTweensLetGoOfTheirCallbacksByTheEndOfTheNextPhase) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    TweenHandle killed = Tweens().Value(
        0, 1, [held](float) {}, 1.0f, Endless());
    Tweens().Value(0, 1, nullptr, 0.1f, OnComplete([held] {}));
    // From here on only the callbacks own the value, so the weak pointer expires exactly when the
    // manager has let go of both of them.
    held.reset();
    Frames(1);
    killed.Kill();
    EXPECT_FALSE(watch.expired()) << "a callback may still be running when its tween ends";
    // The short tween completes in frame 6, and this runs up to frame 7, the phase after its end.
    // The killed tween ended between phases, so both ways of ending are covered.
    Frames(6);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, HandlesReadAsNoneWhenDefaultOrWhenTheRuntimeIsGone) {
    TweenHandle none;
    EXPECT_FALSE(none);
    none.Kill();
    TweenHandle handle = Tweens().Value(0, 1, nullptr, 1.0f, Endless());
    EXPECT_TRUE(handle);
    Restart(DefaultConfig());
    EXPECT_FALSE(handle);
    handle.Kill(KillMode::Complete);
    // This is the first tween of the new runtime, as the old one was of its own. A handle that
    // compared nothing but a number handed out by its manager could take the new tween for the
    // old.
    TweenHandle fresh = Tweens().Value(0, 1, nullptr, 1.0f);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(handle) << "a handle of the old runtime never names a tween of the new one";
}

}  // namespace
}  // namespace engine
