/*
 * Checks the runner's ride from start to end: taps that become jumps, spring launches, whirls,
 * speed bonuses, colours, fever and the ways a ride can finish. Ride builds the map and the
 * runner, PlaceRunner sets its distance along the pipe, and Tap and Frames move time on by
 * sixtieths of a second. A flight stops the path follower and moves the runner along an arc; the
 * landing puts it on a spline and starts the follower again. Results are read from the runner's
 * fields and from trace events such as jump, land and death. SetUp has to run before Ride, and
 * again after a Restart.
 */
#include "game/ride/Peaple.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RideTest.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/spline/PathFollower.h"
#include "engine/tween/TweenManager.h"
#include "game/ride/CameraManager.h"
#include "game/ride/ChaseCamera.h"
#include "game/ui/LevelUI.h"

namespace {

using Color = MaterialManager::ColorType;
using State = Peaple::State;
using test::StraightPipe;

constexpr float kEps = 1e-3f;
// 0.8 s at 60 frames a second. Tap runs a frame of its own, which is the first of the flight, so a
// landing comes kFlightFrames - 1 frames after Tap returns.
constexpr int kFlightFrames = 48;  // 0.8 s

// Right row along +z at x = 0; left row 3 to the left.
const StraightPipe kRight{{0, 0, 0}, {0, 0, 50}};
// 3 apart is within the map's reach, so a tap from one row can cross to the other.
const StraightPipe kLeft{{-3, 0, 0}, {-3, 0, 50}};

class PeapleTest : public test::RideTest {
protected:
    // Tests that loop over cases call this by hand after Restart, since gtest runs it only once
    // per test. The materials, the result screen's needs and the rig are there before a runner is
    // made.
    void SetUp() override {
        MakeMaterials();
        MakeResultScreenSupport();
        rig = &MakeCameraRig();
    }
    // Not owned here. Each SetUp points it at the rig just made.
    engine::GameObject* rig = nullptr;

    /// A fever countdown under way, under the id the HUD gives its own.
    static void FeverCountdown() {
        engine::TweenDef def;
        def.id = "fever";
        // The callback does nothing: the tests only ask whether a tween with this id is still
        // running.
        engine::TweenManager::Current().Value(
            0.0f, 1.0f, [](float) {}, 5.0f, std::move(def));
    }
    static bool FeverCountingDown() { return engine::TweenManager::Current().IsRunning("fever"); }
};

TEST_F(PeapleTest, TapJumpsToTheOtherRowLandingTwoFurtherAfterEightTenthsOfASecond) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    Tap();
    EXPECT_EQ(runner.state, State::jump);
    // The row flag changes at take-off, not at the landing, so during the flight it already names
    // the row ahead.
    EXPECT_FALSE(runner.IsRight);
    EXPECT_FALSE(runner.Controller->IsRunning());
    float top = RunnerPosition().y;
    // Tap was frame 1, so the loop runs frames 2 to 47 and leaves the landing to frame 48.
    for (int frame = 2; frame < kFlightFrames; ++frame) {
        Frames(1);
        top = std::max(top, RunnerPosition().y);
    }
    EXPECT_EQ(runner.state, State::jump) << "still in the air one frame before 0.8 s";
    Frames(1);
    EXPECT_EQ(runner.state, State::ski);
    // Landed at (-3, 0, 12); the follower then moved on by one frame at the ride speed.
    const float step = 10.0f / 60.0f;
    EXPECT_NEAR(RunnerPosition().x, -3.0f, kEps);
    EXPECT_NEAR(RunnerPosition().z, 12.0f + step, kEps);
    EXPECT_EQ(runner.Controller->GetSpline(), &LeftSpline(0));
    EXPECT_NEAR(runner.Controller->Position(), 12.0f + step, kEps);
    EXPECT_TRUE(runner.Controller->IsRunning());
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 10.0f);
    // The arc's control point is 10 up, so the flight tops out 5 above the pipes.
    EXPECT_NEAR(top, 5.0f, 0.05f);
    EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across"}));
    EXPECT_EQ(TraceValues("land", "row"), (std::vector<std::string>{"left"}));
    EXPECT_EQ(TraceValues("land", "pipe"), (std::vector<std::string>{"0"}));
}

TEST_F(PeapleTest, TapsChooseBetweenAcrossAlongAndNothing) {
    struct Case {
        const char* name;
        std::vector<StraightPipe> left;
        float fromEnd;  // the runner's distance before the end of its 20-long pipe
        const char* kind;
        float landZ;  // where the flight ends
        bool isRight;
    };
    // The order of choice is across, then along, then nothing. From 10 the flight would land at
    // 12: a left pipe ending at 12.05 still holds that point, one ending at 11.95 does not, so the
    // runner stays on its own row. Near the end of the 20 long pipe, 18 + 2 = 20 just fits, while
    // 18.5 + 2 = 20.5 is past the end and the tap does nothing.
    const Case cases[] = {
        {"other row in reach", {{{-3, 0, 0}, {-3, 0, 30}}}, 10.0f, "across", 12.0f, false},
        {"other pipe ends just past the landing",
         {{{-3, 0, 0}, {-3, 0, 12.05f}}},
         10.0f,
         "across",
         12.0f,
         false},
        {"landing just past the other pipe's end",
         {{{-3, 0, 0}, {-3, 0, 11.95f}}},
         10.0f,
         "along",
         12.0f,
         true},
        {"other row out of reach", {{{-6, 0, 0}, {-6, 0, 30}}}, 10.0f, "along", 12.0f, true},
        {"no other row, 2.0 before the end: lands on the end", {}, 2.0f, "along", 20.0f, true},
        {"no other row, 1.5 before the end: nothing", {}, 1.5f, "none", 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(DefaultConfig());
        // Restart leaves the case without materials and camera rig, so they are made again before
        // Ride.
        SetUp();
        Peaple& runner = Ride({{{0, 0, 0}, {0, 0, 20}}}, c.left);
        const float length = RightSpline(0).Length();
        // Measured from the spline's own length, so that the boundary cases are exact.
        const float at = c.fromEnd == 10.0f ? 10.0f : length - c.fromEnd;
        PlaceRunner(at);
        Tap();
        EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{c.kind}));
        const bool jumped = std::string(c.kind) != "none";
        EXPECT_EQ(runner.state, jumped ? State::jump : State::ski);
        EXPECT_EQ(runner.IsRight, c.isRight);
        if (!jumped) {
            EXPECT_TRUE(runner.Controller->IsRunning());
            // The frame inside Tap already moved the follower on: 18.5 + 10 / 60 is about 18.67.
            EXPECT_NEAR(runner.Controller->Position(), at + 10.0f / 60.0f, kEps) << "rides on";
            continue;
        }
        Frames(kFlightFrames - 1);
        engine::Spline& landed = c.isRight ? RightSpline(0) : LeftSpline(0);
        EXPECT_EQ(runner.Controller->GetSpline(), &landed);
        // Landed, then rode on one frame (up to the pipe's end).
        EXPECT_NEAR(runner.Controller->Position(), std::min(c.landZ + 10.0f / 60.0f, landed.Length()), kEps);
    }
}

TEST_F(PeapleTest, LandingOnTheEndOfThePipeEndsTheRide) {
    Peaple& runner = Ride({{{0, 0, 0}, {0, 0, 20}}});
    PlaceRunner(RightSpline(0).Length() - 2.0f);
    Tap();
    // With the frame inside Tap this makes 49, one more than the flight takes, so the end of the
    // pipe has been noticed by then.
    Frames(kFlightFrames + 1);
    EXPECT_TRUE(runner.IsDead);
    EXPECT_EQ(TraceValues("death", "cause"), (std::vector<std::string>{"end"}));
}

TEST_F(PeapleTest, ASecondTapInFlightIsIgnored) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    Tap();
    Frames(10);
    Tap();  // 12 frames into the flight
    EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across", "none"}));
    // Tap, 10 frames and a second Tap make 12, and the 36 left complete the first flight. Had the
    // second tap begun a new flight, the runner would still be in the air here.
    Frames(kFlightFrames - 12);
    EXPECT_EQ(runner.state, State::ski);
    EXPECT_FALSE(runner.IsRight);
    EXPECT_NEAR(RunnerPosition().x, -3.0f, kEps);
    EXPECT_NEAR(RunnerPosition().z, 12.0f + 10.0f / 60.0f, kEps);
}

TEST_F(PeapleTest, ATapWhileWhirlingJumpsAndOneOnASpringFlightIsIgnored) {
    for (State before : {State::whirl, State::fly}) {
        SCOPED_TRACE(static_cast<int>(before));
        Restart(DefaultConfig());
        SetUp();
        Peaple& runner = Ride({kRight}, {kLeft});
        PlaceRunner(10.0f);
        if (before == State::whirl) {
            runner.SetAction(State::whirl);
        } else {
            engine::GameObject& target = Make("target");
            target.GetTransform().SetPosition({0, 0, 30});
            // A flight of 2 s, or 120 frames. No landing spline is given, so the runner comes down
            // on the pipe it left, at the target's z of 30.
            runner.Fly(target, 10.0f, 2.0f, nullptr);
        }
        Frames(5);
        ASSERT_EQ(runner.state, before);
        const glm::vec3 at = RunnerPosition();
        Tap();
        if (before == State::whirl) {
            EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across"}));
            EXPECT_EQ(runner.state, State::jump);
            EXPECT_FALSE(runner.IsRight);
            continue;
        }
        // The launch keeps its own arc: no jump takes it over, and it lands where it was going.
        EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"none"}));
        EXPECT_EQ(runner.state, State::fly);
        EXPECT_TRUE(runner.IsRight);
        EXPECT_LT(glm::distance(RunnerPosition(), at), 1.0f) << "no leap to another path";
        // 5 frames and the one inside Tap have gone, so 114 more bring the launch to its 120th
        // frame.
        Frames(120 - 6);
        EXPECT_EQ(runner.state, State::ski);
        EXPECT_NEAR(RunnerPosition().x, 0.0f, kEps);
        EXPECT_NEAR(RunnerPosition().z, 30.0f + 10.0f / 60.0f, kEps);
    }
}

TEST_F(PeapleTest, AJumpBegunInAWhirlLandsByItsOwnFlight) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    runner.SetAction(State::whirl);
    EXPECT_EQ(runner.animator->GetInt("type"), 3);
    Frames(20);
    Tap();  // frame 21 of the whirl
    EXPECT_EQ(runner.state, State::jump);
    // 20 + 1 + 30 = 51 frames since the whirl began, which is when an undisturbed whirl ends (see
    // the last lines of this test). The jump has had only 31 of its 48 frames, so an end of the
    // whirl that ignored the jump would show here as ski.
    Frames(30);  // 0.85 s after the whirl began, the flight still going
    EXPECT_EQ(runner.state, State::jump) << "the whirl's end does not land a runner in mid-air";
    // The animator's type was 3 in the whirl and is 1 for the jump; it has to stay so past the
    // moment the whirl would have ended.
    EXPECT_EQ(runner.animator->GetInt("type"), 1);
    Tap();
    EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across", "none"}));
    // The ignored tap used a frame too, so this ends on frame 49, one past the landing. That is
    // why z is not compared.
    Frames(kFlightFrames - 31);
    EXPECT_EQ(runner.state, State::ski);
    EXPECT_NEAR(RunnerPosition().x, -3.0f, kEps);
    EXPECT_TRUE(runner.Controller->IsRunning());

    // A whirl nothing interrupts still ends on time.
    runner.SetAction(State::whirl);
    Frames(50);
    EXPECT_EQ(runner.state, State::whirl);
    Frames(1);
    EXPECT_EQ(runner.state, State::ski);
}

TEST_F(PeapleTest, ABoostRunningOutAfterADeathLeavesTheDeadRunnerStill) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    runner.SetAddSpeed(5.0f);
    Frames(5);
    runner.HitDead();
    ASSERT_FLOAT_EQ(runner.Controller->Speed(), 0.0f);
    // Takes back the bonus given before the hit, as a boost does when it runs out. Working the
    // speed out afresh as 10 + 0 would set the dead runner moving again.
    runner.SetAddSpeed(-5.0f);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f) << "the sum is still kept";
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 0.0f);
    const float at = runner.Controller->Position();
    Frames(30);
    EXPECT_FLOAT_EQ(runner.Controller->Position(), at) << "the dead runner's body does not ride on";
}

TEST_F(PeapleTest, SpeedBonusesApplyAtOnceOnTheGroundAndInTheAir) {
    Peaple& runner = Ride({kRight}, {kLeft});
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 10.0f);
    runner.SetAddSpeed(3.0f);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 13.0f);
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 13.0f);
    runner.SetAddSpeed(-3.0f);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 10.0f);

    PlaceRunner(10.0f);
    Tap();
    // Take-off sets the follower's speed to 0. A bonus given in the air writes 10 + 3 = 13 over
    // it, but the runner does not move by it until the landing starts the follower.
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 0.0f);
    runner.SetAddSpeed(3.0f);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 13.0f);
    EXPECT_FALSE(runner.Controller->IsRunning()) << "the speed is set, the follower still waits";
    Frames(kFlightFrames - 1);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 13.0f);
    runner.SetAddSpeed(-3.0f);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 10.0f);
}

TEST_F(PeapleTest, BeforeTheStartTapsAreIgnoredAndTheTemplateSpeedHolds) {
    // The last argument keeps the ride from starting, so the runner waits at the start of its
    // pipe.
    Peaple& runner = Ride({kRight}, {kLeft}, false);
    const glm::vec3 start = RunnerPosition();
    Tap();
    Frames(30);
    EXPECT_FALSE(runner.IsStart);
    EXPECT_EQ(TraceCount("tap"), 0);
    EXPECT_EQ(TraceCount("jump"), 0);
    EXPECT_EQ(RunnerPosition(), start);
    runner.StartGame();
    EXPECT_EQ(TraceCount("ride_start"), 1);
    Frames(60);
    // 60 frames are one second, so at a speed of 10 the runner has covered 10.
    EXPECT_NEAR(RunnerPosition().z, 10.0f, kEps);
}

TEST_F(PeapleTest, EveryPressSeenWhileStartedIsTracedWithItsPosition) {
    Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    Tap(100.0f, 1820.0f);
    const auto& events = Rt().GetTrace().Events();
    auto tap = std::find_if(events.begin(), events.end(), [](const auto& e) { return e["event"] == "tap"; });
    ASSERT_NE(tap, events.end());
    // Taps files count from the top-left; the engine's screen from the bottom-left.
    EXPECT_FLOAT_EQ((*tap)["x"].get<float>(), 100.0f);
    // The tap was given 1820 from the top and is traced as 1920 - 1820 = 100 from the bottom, on a
    // screen 1920 high.
    EXPECT_FLOAT_EQ((*tap)["y"].get<float>(), 100.0f);
}

TEST_F(PeapleTest, RunningOffThePipeEndsTheRideAndTheBoardAndBodyFlyOn) {
    Peaple& runner = Ride({{{0, 0, 0}, {0, 0, 20}}});
    PlaceRunner(RightSpline(0).Length() - 1.0f);
    runner.SetAddSpeed(2.0f);
    FeverCountdown();
    // At 12 a second the last unit takes about 5 frames; 30 is only a bound against looping for
    // ever. The loop stops on the frame of the death, so the frame counts below run from that
    // moment.
    for (int i = 0; i < 30 && !runner.IsDead; ++i)
        Frames(1);
    ASSERT_TRUE(runner.IsDead);
    EXPECT_EQ(runner.state, State::fall);
    EXPECT_FALSE(FeverCountingDown()) << "the fever stops where it stands";
    EXPECT_EQ(TraceValues("death", "cause"), (std::vector<std::string>{"end"}));
    EXPECT_EQ(TraceValues("death", "row"), (std::vector<std::string>{"right"}));
    EXPECT_EQ(TraceValues("death", "pipe"), (std::vector<std::string>{"0"}));

    auto* boardBody = runner.skate->GetComponent<engine::Body>();
    ASSERT_NE(boardBody, nullptr);
    auto* boardBox = runner.skate->GetComponent<engine::BoxCollider>();
    ASSERT_NE(boardBox, nullptr);
    EXPECT_NEAR(boardBox->Size().z, 1.2f, kEps) << "the box fits the board";
    EXPECT_NEAR(boardBox->Size().y, 0.08f, kEps);
    const glm::vec3 shot = boardBody->LinearVelocity();
    EXPECT_NEAR(shot.z, 12.0f, kEps) << "forward at speed + AddSpeed";
    EXPECT_NEAR(shot.x, 0.0f, kEps);

    // The camera lets go and the wind is hidden.
    auto* chase = rig->GetComponent<ChaseCamera>();
    EXPECT_FALSE(chase->moveTarget);
    EXPECT_FALSE(chase->rollTarget);

    const glm::vec3 bodyStart = runner.people->GetTransform().Position();
    const glm::vec3 boardStart = runner.skate->GetTransform().Position();
    // The body first slides 2 forward in 60 frames at a constant height. It gets its physics body
    // only when the slide ends, so one frame earlier there must be none.
    Frames(59);
    EXPECT_EQ(runner.people->GetComponent<engine::Body>(), nullptr) << "still sliding";
    Frames(1);
    const glm::vec3 slid = runner.people->GetTransform().Position() - bodyStart;
    EXPECT_NEAR(slid.z, 2.0f, kEps);
    EXPECT_NEAR(slid.y, 0.0f, kEps);
    EXPECT_NE(runner.people->GetComponent<engine::Body>(), nullptr);
    EXPECT_GT(runner.skate->GetTransform().Position().z, boardStart.z + 5.0f);
    Frames(30);
    EXPECT_LT(runner.people->GetTransform().Position().y, bodyStart.y - 0.5f) << "the body falls";
    EXPECT_LT(runner.skate->GetTransform().Position().y, boardStart.y) << "the board falls";

    // The result screen, in its fail form, two seconds after the end.
    EXPECT_EQ(TraceCount("result_screen"), 0);
    // 59 + 1 + 30 + 29 = 119 frames since the death. The next one completes the two seconds.
    Frames(29);
    EXPECT_EQ(TraceCount("result_screen"), 0);
    Frames(1);
    EXPECT_EQ(TraceValues("result_screen", "win"), (std::vector<std::string>{"false"}));
}

TEST_F(PeapleTest, AHitDuringAFlightLetsTheArcFinishButSkipsTheLanding) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(10.0f);
    Tap();
    Frames(10);
    runner.HitDead();
    EXPECT_EQ(runner.state, State::fall);
    EXPECT_FLOAT_EQ(runner.Controller->Speed(), 0.0f);
    EXPECT_EQ(TraceValues("death", "cause"), (std::vector<std::string>{"hit"}));
    // Directions of the runner's node: up (0, 1, 0), forward (0, 0, 1), right (1, 0, 0); speed 10.
    const glm::vec3 board = runner.skate->GetComponent<engine::Body>()->LinearVelocity();
    // The board is thrown up, back and to the left: 10 * (up - forward - right) = (-10, 10, -10).
    // The body below gets the same without the sideways part. The 10 is the ride speed and not the
    // follower's, which has stood at 0 since take-off.
    EXPECT_NEAR(board.x, -10.0f, kEps);
    EXPECT_NEAR(board.y, 10.0f, kEps);
    EXPECT_NEAR(board.z, -10.0f, kEps);
    const glm::vec3 body = runner.people->GetComponent<engine::Body>()->LinearVelocity();
    EXPECT_NEAR(body.x, 0.0f, kEps);
    EXPECT_NEAR(body.y, 10.0f, kEps);
    EXPECT_NEAR(body.z, -10.0f, kEps);

    // The hit came on frame 11 of the flight, so 48 more frames run well past the end of the arc.
    Frames(kFlightFrames);
    EXPECT_EQ(runner.state, State::fall);
    EXPECT_FALSE(runner.Controller->IsRunning());
    EXPECT_EQ(TraceCount("land"), 0);
    EXPECT_NEAR(RunnerPosition().x, -3.0f, kEps) << "the arc itself ran to its end";
    // Exactly 12, without the extra 10 / 60 of a normal landing, because the follower is not
    // started again.
    EXPECT_NEAR(RunnerPosition().z, 12.0f, kEps);
    Tap();
    EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across", "none"}));
}

TEST_F(PeapleTest, ARideEndsOnceWhateverEndsItAgain) {
    Peaple& runner = Ride({kRight});
    runner.HitDead();
    FeverCountdown();  // begun after the end: the ends that follow change nothing, so leave it be
    runner.Reach();
    runner.HitDead();
    runner.PeopleDead();
    EXPECT_TRUE(FeverCountingDown());
    // The result comes 120 frames after an end. The later ends were called in the same frame as
    // the first, so a second screen would have been traced by now too.
    Frames(121);
    EXPECT_EQ(TraceCount("death"), 1);
    EXPECT_EQ(TraceCount("result_screen"), 1);
    // A second throw would leave one more physics body in the board's tree.
    EXPECT_EQ(runner.skate->FindComponentsInTree<engine::Body>().size(), 1u);
}

TEST_F(PeapleTest, PeopleDeadOnlyMarksTheEndAndAsksForTheResult) {
    Peaple& runner = Ride({kRight});
    // Puts the runner in a state other than ski or fall, so that a change made by PeopleDead would
    // show.
    runner.SetAction(State::fly);
    FeverCountdown();
    runner.PeopleDead();
    EXPECT_TRUE(runner.IsDead);
    EXPECT_EQ(runner.state, State::fly);
    EXPECT_TRUE(FeverCountingDown());
    EXPECT_EQ(runner.skate->GetComponent<engine::Body>(), nullptr);
    // Unlike running off the pipe, this end leaves the camera following and the board in place.
    EXPECT_TRUE(rig->GetComponent<ChaseCamera>()->moveTarget);
    EXPECT_EQ(TraceValues("death", "cause"), (std::vector<std::string>{"dead"}));
    Frames(120);
    EXPECT_EQ(TraceCount("result_screen"), 1);
}

TEST_F(PeapleTest, ASpringLaunchLandsOnTheNearestPointOfTheGivenSpline) {
    Peaple& runner = Ride({kRight}, {kLeft});
    PlaceRunner(5.0f);
    engine::GameObject& target = Make("target");
    // Set off the pipe on purpose: the nearest point of the left spline to (-4, 3, 25) is (-3, 0,
    // 25), and the runner must land there and not on the target itself.
    target.GetTransform().SetPosition({-4, 3, 25});
    runner.Fly(target, 10.0f, 2.0f, &LeftSpline(0));
    EXPECT_EQ(runner.state, State::fly);
    EXPECT_EQ(TraceCount("launch"), 1);
    // Fly runs no frame of its own, unlike Tap, so the 2 s flight takes 120 full frames from here.
    Frames(119);
    EXPECT_EQ(runner.state, State::fly);
    Frames(1);
    EXPECT_EQ(runner.state, State::ski);
    EXPECT_FALSE(runner.IsRight) << "the row flag follows the pipe landed on";
    EXPECT_EQ(runner.Controller->GetSpline(), &LeftSpline(0));
    EXPECT_NEAR(RunnerPosition().x, -3.0f, kEps);
    EXPECT_NEAR(RunnerPosition().z, 25.0f + 10.0f / 60.0f, kEps);
    EXPECT_EQ(TraceValues("land", "row"), (std::vector<std::string>{"left"}));
    // The next tap crosses back to the right row, as the player sees it.
    Tap();
    EXPECT_EQ(TraceValues("jump", "kind"), (std::vector<std::string>{"across"}));
    // One frame more than the flight needs, so the runner is already riding the right pipe.
    Frames(kFlightFrames);
    EXPECT_TRUE(runner.IsRight);
    EXPECT_EQ(runner.Controller->GetSpline(), &RightSpline(0));
    EXPECT_NEAR(RunnerPosition().x, 0.0f, kEps);
}

TEST_F(PeapleTest, ColoursGiveTheBodyItsMaterial) {
    struct Case {
        Color color;
        int material;  // index into the colours, -1 for none
    };
    // None clears the material, and yellow comes after it to show that a cleared body can be
    // coloured again.
    const Case cases[] = {{Color::orange, 4},
                          {Color::green, 1},
                          {static_cast<Color>(2), 2},
                          {Color::None, -1},
                          {Color::yellow, 0}};
    Peaple& runner = Ride({kRight});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.color));
        runner.SetColor(c.color);
        EXPECT_EQ(runner.color, c.color);
        EXPECT_EQ(runner.peopleSMR->SharedMaterial(), c.material < 0 ? nullptr : colours[c.material]);
    }
}

TEST_F(PeapleTest, AColourWithoutASlotIsReportedOnceAndChangesNothing) {
    Peaple& runner = Ride({kRight});
    runner.SetColor(Color::green);
    engine::LogRecorder log;
    runner.SetColor(static_cast<Color>(5));
    // A different bad value on purpose: the single warning covers both, and the runner stays
    // green.
    runner.SetColor(static_cast<Color>(-7));
    EXPECT_EQ(runner.color, Color::green);
    EXPECT_EQ(runner.peopleSMR->SharedMaterial(), colours[1]);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("people"), std::string::npos) << log.Lines()[0].text;
}

TEST_F(PeapleTest, FeverEffectSwitchesTheTrailAndTheFlag) {
    Peaple& runner = Ride({kRight});
    ASSERT_TRUE(runner.trail);
    EXPECT_FALSE(runner.trail->IsEmitting());
    runner.FeverEffect(true);
    EXPECT_TRUE(runner.IsFever);
    EXPECT_TRUE(runner.trail->Enabled());
    EXPECT_TRUE(runner.trail->IsEmitting());
    // The trail needs a moving runner to gather points. Switching the effect off empties it, so a
    // later fever does not begin with old points.
    Frames(10);
    EXPECT_FALSE(runner.trail->Points().empty());
    runner.FeverEffect(false);
    EXPECT_FALSE(runner.IsFever);
    EXPECT_FALSE(runner.trail->Enabled());
    EXPECT_TRUE(runner.trail->Points().empty());
}

TEST_F(PeapleTest, TheNewestRunnerIsTheLiveOneAndADestroyedOneIsNone) {
    Peaple& first = Ride({kRight});
    EXPECT_EQ(Peaple::peaple.Get(), &first);
    // The runner is a child of the map's object and goes with it, which empties the static handle.
    World().Destroy(Map::Inst->Owner());
    Frames(1);
    EXPECT_FALSE(Peaple::peaple);
}

}  // namespace
