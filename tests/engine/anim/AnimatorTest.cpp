/*
 * Drives the Animator through a real runtime on small JSON assets written to a temporary folder,
 * then reads back the poses of the child nodes. The fixture writes a runner controller, a rope
 * controller and a prefab, and starts a runtime on that folder. Tests then set a parameter or name
 * a state, step a fixed number of frames and compare positions or angles with values worked out
 * from the keys. Frames last 1/60 s, so Frames(30) is half a second, and many counts are written 1
 * + n because the frame that enters a state shows its time 0.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "support/RuntimeTest.h"

namespace {

using engine::Animator;

// Compares component by component with an absolute tolerance, so the default suits positions of a
// few units. Checks on angles in degrees pass a wider 1e-3.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A runner-like controller: "type" picks the state. ski loops the body along x (1 unit a second, a
// clip of its own file), jump lifts it once (2 units in 0.5 s, inline), fall is reached only from
// jump, whirl turns the board a whole turn a second. A rope-like controller opens its halves once.
class AnimatorTest : public test::RuntimeTest {
protected:
    AnimatorTest() {
        // No length is given, so the clip ends at its last key, 1 s, and wraps there.
        assets.Write("Anim/ski.json", R"({ "kind": "AnimationClip", "loop": true, "tracks": [
            { "path": "Body", "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] },
                                                                 { "time": 1, "value": [1, 0, 0] } ] } ] })");
        // With type at 0 the runner rests in ski. The track for Body/Missing names a child the
        // prefab lacks: the jump must still play and report nothing. Its value is a single number,
        // which a scale key accepts and a position key does not. Only the transition to fall has a
        // "from"; the others apply from whichever state is current.
        assets.Write("Anim/People.json", R"({ "kind": "AnimatorController", "parameters": { "type": 0 },
            "states": [
              { "name": "ski", "clip": "Anim/ski" },
              { "name": "jump", "clip": { "tracks": [
                  { "path": "Body", "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] },
                                                                       { "time": 0.5, "value": [0, 2, 0] } ] },
                  { "path": "Body/Missing", "property": "scale", "keys": [ { "time": 0, "value": 3 } ] } ] } },
              { "name": "fall" },
              { "name": "whirl", "clip": { "loop": true, "tracks": [
                  { "path": "Skate", "property": "rotation", "keys": [ { "time": 0, "value": [0, 0, 0] },
                                                                        { "time": 1, "value": [0, 360, 0] } ] } ] } } ],
            "transitions": [
              { "to": "ski", "parameter": "type", "equals": 0 },
              { "to": "jump", "parameter": "type", "equals": 1 },
              { "from": "jump", "to": "fall", "parameter": "type", "equals": 2 },
              { "to": "whirl", "parameter": "type", "equals": 3 } ] })");
        // Without parameters or transitions, this controller changes state only through PlayState.
        // The clip's length of 1 s outlasts its last key at 0.5 s, so the two ends can be told
        // apart, and speed 2 runs the clip at twice the frame time.
        assets.Write("Anim/Rope.json", R"({ "kind": "AnimatorController", "states": [
              { "name": "idle" },
              { "name": "open", "speed": 2, "clip": { "length": 1, "tracks": [
                  { "path": "left", "property": "rotation", "keys": [ { "time": 0, "value": [0, 0, 0] },
                                                                       { "time": 0.5, "value": [0, -80, 0] } ] },
                  { "path": "right", "property": "rotation", "keys": [ { "time": 0, "value": [0, 0, 0] },
                                                                        { "time": 0.5, "value": [0, 80, 0] } ] } ] } } ] })");
        // The clips' track paths are relative to the object that holds the Animator, so these
        // child names must match them.
        assets.Write("Prefab/people.json", R"({ "name": "people",
            "components": [ { "type": "Animator", "controller": "Anim/People" } ],
            "children": [ { "name": "Body" }, { "name": "Skate" } ] })");
        UseAssets();
    }

    /// A fresh runtime on the test's assets folder, collecting content problems.
    void UseAssets() {
        // Call this after writing the files a test needs. The sink belongs to the new runtime's
        // content and has to be set again after each Restart, and clearing the list keeps reports
        // of an earlier runtime out of the next check.
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        Restart(config);
        errors.clear();
        Rt().GetContent().SetErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }

    // Uses EXPECT because ASSERT returns without a value and so compiles only in functions
    // returning void.
    engine::GameObject& MakeRunner() {
        engine::GameObject* people = engine::Instantiate("Prefab/people");
        EXPECT_NE(people, nullptr);
        return *people;
    }
    // Reads the local position, which is what a position track writes, so where the runner itself
    // stands doesn't matter.
    static glm::vec3 BodyAt(const engine::GameObject& people) {
        return people.FindChild("Body")->GetTransform().LocalPosition();
    }

    test::TempDir assets;
    std::vector<std::string> errors;
};

TEST_F(AnimatorTest, TheParameterPicksTheStateAndItsClipMovesAChildOverTime) {
    engine::GameObject& people = MakeRunner();
    Animator& animator = *people.GetComponent<Animator>();
    // A controller that failed to load would leave every later check without meaning, so the test
    // stops here.
    ASSERT_NE(animator.Controller(), nullptr);
    EXPECT_EQ(animator.GetInt("type"), 0);
    EXPECT_EQ(animator.CurrentState(), "ski");
    Frames(1 + 30);  // a state shows its first pose in the frame it is entered
    ExpectNear(BodyAt(people), {0.5f, 0, 0});

    animator.SetInt("type", 1);
    EXPECT_EQ(animator.CurrentState(), "ski");  // the transitions see it at the next step
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "jump");
    ExpectNear(BodyAt(people), {0, 0, 0});
    // 15 frames are 0.25 s, half way to the key at 0.5 s, so the height is half of 2.
    Frames(15);
    ExpectNear(BodyAt(people), {0, 1, 0});
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AnimatorTest, TransitionsHonourTheirStartingState) {
    engine::GameObject& people = MakeRunner();
    Animator& animator = *people.GetComponent<Animator>();
    // The runner is in ski, and no transition for 2 starts there, so the value has no effect
    // however many frames pass.
    animator.SetInt("type", 2);  // fall is reached only from jump
    Frames(3);
    EXPECT_EQ(animator.CurrentState(), "ski");
    // The runner has to be in jump before type becomes 2, hence the frames between the two calls.
    animator.SetInt("type", 1);
    Frames(3);
    animator.SetInt("type", 2);
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "fall");
    // The transition to whirl has no starting state, so it also leads out of fall, a state with no
    // clip.
    animator.SetInt("type", 3);
    Frames(1 + 15);
    EXPECT_EQ(animator.CurrentState(), "whirl");
    // A quarter of a whole turn about y: the board faces +x.
    ExpectNear(people.FindChild("Skate")->GetTransform().Forward(), {1, 0, 0});
}

TEST_F(AnimatorTest, AClipPlayedOnceHoldsItsLastPoseAndALoopWraps) {
    engine::GameObject& people = MakeRunner();
    Animator& animator = *people.GetComponent<Animator>();
    Frames(1 + 75);  // 1.25 s into a 1 s loop
    ExpectNear(BodyAt(people), {0.25f, 0, 0});
    // A looping state is never done, even after it has passed its end.
    EXPECT_FALSE(animator.IsStateDone());

    animator.SetInt("type", 1);
    Frames(1 + 60);  // well past the jump's 0.5 s
    ExpectNear(BodyAt(people), {0, 2, 0});
    EXPECT_TRUE(animator.IsStateDone());
    // State time stops at the clip's end instead of counting on. The jump gives no length, so its
    // end is the last key, 0.5 s.
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    // Once it holds, the animator leaves the node to whatever else moves it.
    people.FindChild("Body")->GetTransform().SetLocalPosition({5, 5, 5});
    // Had the animator gone on writing the held pose, these frames would put the body back at (0,
    // 2, 0).
    Frames(5);
    ExpectNear(BodyAt(people), {5, 5, 5});
}

TEST_F(AnimatorTest, ANamedStatePlaysDirectlyAndAgainFromItsStart) {
    engine::GameObject& rope = Make("rope");
    // The halves are named after the clip's track paths, left and right, and must be children of
    // the object with the Animator.
    engine::GameObject& left = Make("left", &rope);
    engine::GameObject& right = Make("right", &rope);
    Animator& animator = rope.AddComponent<Animator>();
    animator.SetController("Anim/Rope");
    Frames(10);
    // Rope names no default state, so the first one in the list is current.
    EXPECT_EQ(animator.CurrentState(), "idle");
    ExpectNear(left.GetTransform().LocalEulerAngles(), {0, 0, 0});

    ASSERT_TRUE(animator.PlayState("open"));
    Frames(1 + 6);  // 0.1 s at the state's double speed: 0.2 s into the clip
    // 0.2 s of the 0.5 s between the keys is 0.4 of the way, and 0.4 * 80 = 32 degrees. The left
    // half turns to -32, which is read back as 360 - 32 = 328.
    ExpectNear(left.GetTransform().LocalEulerAngles(), {0, 360 - 32, 0}, 1e-3f);
    ExpectNear(right.GetTransform().LocalEulerAngles(), {0, 32, 0}, 1e-3f);
    Frames(60);
    ExpectNear(right.GetTransform().LocalEulerAngles(), {0, 80, 0}, 1e-3f);
    EXPECT_FLOAT_EQ(animator.StateTime(), 1.0f);  // the clip's given length, past its last key

    // Playing the state that is already current must rewind it, so the right half is back at 0
    // instead of holding 80.
    animator.PlayState("open");
    Frames(1);
    ExpectNear(right.GetTransform().LocalEulerAngles(), {0, 0, 0}, 1e-3f);

    // The recorder has to exist before the call whose message it should catch. An unknown name
    // returns false and leaves the current state alone.
    engine::LogRecorder log;
    EXPECT_FALSE(animator.PlayState("close"));
    EXPECT_EQ(animator.CurrentState(), "open");
    EXPECT_TRUE(log.Contains("no state named \"close\""));
}

// Time stands still while the object is inactive: 30 frames before and 15 after give 0.5 + 0.25 =
// 0.75. Had the 30 inactive frames counted, the 1 s loop would have wrapped to 0.25. No extra
// first frame is added after waking, as the state is resumed and not entered again.
TEST_F(AnimatorTest, AnInactiveAnimatorWaitsWhereItWas) {
    engine::GameObject& people = MakeRunner();
    Frames(1 + 30);
    people.SetActive(false);
    Frames(30);
    people.SetActive(true);
    Frames(15);
    ExpectNear(BodyAt(people), {0.75f, 0, 0});
}

// Comparing pointers shows that both runners use one loaded controller. The speed is changed on
// the live object, not in the prefab, so a copy with speed 2 must have been taken from the object
// as it stands.
TEST_F(AnimatorTest, AnimatorsShareOneControllerAndCopiesKeepIt) {
    engine::GameObject& a = MakeRunner();
    engine::GameObject& b = MakeRunner();
    EXPECT_EQ(a.GetComponent<Animator>()->Controller(), b.GetComponent<Animator>()->Controller());
    a.GetComponent<Animator>()->SetSpeed(2.0f);
    engine::GameObject* copy = Rt().GetContent().Clone(World(), a, nullptr);
    ASSERT_NE(copy, nullptr);
    Animator& copied = *copy->GetComponent<Animator>();
    EXPECT_EQ(copied.ControllerPath(), "Anim/People");
    EXPECT_EQ(copied.Controller(), a.GetComponent<Animator>()->Controller());
    EXPECT_EQ(copied.Speed(), 2.0f);
}

struct BadAsset {
    const char* text;
    const char* message;  // the one problem reported
};

// Each case becomes Bad.json under a fresh runtime, and its message must turn up among the
// reports. Messages give the file, then the path to the faulty value with list positions counted
// from 0, so /keys/1/time is the second key's time.
TEST_F(AnimatorTest, AMalformedControllerOrClipIsReportedWithFileAndPlace) {
    const BadAsset cases[] = {
        {R"({ "kind": "AnimationClip" })",
         "Bad.json: /kind: expected \"AnimatorController\", got \"AnimationClip\""},
        {R"({ "kind": "AnimatorController", "states": [] })",
         "Bad.json: /states: expected a list of one or more states"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a" }, { "name": "a" } ] })",
         "Bad.json: /states/1/name: expected a state name used by no other state"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a" } ], "defaultState": "b" })",
         "Bad.json: /defaultState: expected the name of one of the states"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a" } ],
              "transitions": [ { "to": "b", "parameter": "type", "equals": 1 } ], "parameters": { "type": 0 } })",
         "Bad.json: /transitions/0/to: expected the name of one of the states, got \"b\""},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a" } ],
              "transitions": [ { "to": "a", "parameter": "typ", "equals": 1 } ], "parameters": { "type": 0 } })",
         "Bad.json: /transitions/0/parameter: expected the name of one of the parameters"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a", "clip": "Anim/none" } ] })",
         "Bad.json: /states/0/clip: expected a clip resource that loads"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a", "clip": { "tracks": [
              { "property": "colour", "keys": [ { "time": 0, "value": [0, 0, 0] } ] } ] } } ] })",
         "Bad.json: /states/0/clip/tracks/0/property: expected \"position\", \"rotation\" or \"scale\""},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a", "clip": { "tracks": [
              { "property": "position", "keys": [ { "time": 1, "value": [0, 0, 0] },
                                                  { "time": 0.5, "value": [1, 0, 0] } ] } ] } } ] })",
         "Bad.json: /states/0/clip/tracks/0/keys/1/time: expected a number of seconds, not before the key "
         "above"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a", "clip": { "tracks": [
              { "property": "position", "keys": [ { "time": 0, "value": 2 } ] } ] } } ] })",
         "Bad.json: /states/0/clip/tracks/0/keys/0/value: expected three numbers [x, y, z], got 2"},
        {R"({ "kind": "AnimatorController", "states": [ { "name": "a", "loop": true } ] })",
         "Bad.json: /states/0/loop: expected one of name, clip, speed"},
    };
    for (const BadAsset& c : cases) {
        SCOPED_TRACE(c.text);
        assets.Write("Bad.json", c.text);
        // Also empties the error list, on which the count of exactly one at the end of the loop
        // relies.
        UseAssets();  // assets are loaded once per runtime
        Animator& animator = Make("thing").AddComponent<Animator>();
        animator.SetController("Bad");
        EXPECT_EQ(animator.Controller(), nullptr);
        // A refused controller leaves the animator with none and an empty state name, and the
        // frame after this steps it in that condition.
        EXPECT_EQ(animator.CurrentState(), "");
        Frames(1);
        std::string all;
        for (const std::string& e : errors)
            all += e + "\n";
        // Searches for the message as a part of a report, so text around it doesn't matter. On
        // failure the whole list is printed.
        bool found = false;
        for (const std::string& e : errors)
            found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << all;
        // The animator at the same path again does not report twice.
        Make("other").AddComponent<Animator>().SetController("Bad");
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& e) { return e.find(c.message) != std::string::npos; }),
                  1);
    }
}

}  // namespace
