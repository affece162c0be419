/*
 * Places a train on a straight track and a runner at a chosen distance, then steps frames to see
 * when the train starts, how it rolls and how it stops. Coming within range sets IsMoving, gives
 * the path follower its speed, shows the smoke and starts the wheel tween; Stop undoes all of
 * these but IsMoving. Entering the train's trigger kills the runner even while the train still
 * waits.
 */
#include "game/ride/Train.h"

#include <gtest/gtest.h>

#include <string>

#include "TrackPieceFixture.h"
#include "engine/spline/Spline.h"
#include "engine/tween/TweenManager.h"

namespace {

using engine::GameObject;

class TrainTest : public test::TrackPieceTest {
protected:
    /// A train at the start of a straight track along +x, with two wheels and hidden smoke.
    Train& MakeTrain() {
        auto& track = Make("track").AddComponent<engine::Spline>();
        track.SetPoints({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
        GameObject& o = Make("train");
        auto& follower = o.AddComponent<engine::PathFollower>();
        follower.SetSpline(&track);
        // Zero speed keeps the train at the track's start until it begins to move by itself.
        follower.SetSpeed(0.0f);
        Train& train = o.AddComponent<Train>();
        for (const char* name : {"wheel0", "wheel1"})
            train.wheel.emplace_back(Make(name, &o));
        GameObject& smoke = Make("smoke", &o);
        smoke.SetActive(false);
        train.smoke = &smoke;
        return train;
    }
    bool WheelsSpin(const Train& train) {
        // The wheel tween is registered under the train's own transform, not under the wheels, so
        // this one id answers for them.
        return engine::TweenManager::Current().IsRunning(engine::TweenId(train.GetTransform()));
    }
};

TEST_F(TrainTest, StartsInTheFrameTheRunnerComesCloserThanStartMoveDis) {
    struct Case {
        float distance;
        bool starts;
    };
    // The runner stands off at right angles to the track, so its z is the exact distance to the
    // train. The limit is exclusive: 10 does not start it, 9.99 does.
    for (const Case c : {Case{10.0f, false}, Case{9.99f, true}, Case{0.0f, true}, Case{30.0f, false}}) {
        SCOPED_TRACE("runner " + std::to_string(c.distance) + " away");
        Restart(DefaultConfig());
        Runner({0, 0, c.distance});
        Train& train = MakeTrain();
        Frames(1);
        EXPECT_EQ(train.IsMoving, c.starts);
        EXPECT_EQ(train.smoke->ActiveSelf(), c.starts);
        EXPECT_EQ(WheelsSpin(train), c.starts);
        ASSERT_TRUE(train.Controller);
        EXPECT_FLOAT_EQ(train.Controller->Speed(), c.starts ? 10.0f : 0.0f);
        // A started train already moves in that same frame: 10 units a second for 1/60 s is about
        // 0.167.
        EXPECT_NEAR(train.Controller->Position(), c.starts ? 10.0f / 60.0f : 0.0f, 1e-4f);
    }
}

TEST_F(TrainTest, WheelsTurnOnceASecondAboutTheirZAxis) {
    Runner({0, 0, 5});
    Train& train = MakeTrain();
    Frames(FramesFor(0.25f));
    for (const auto& wheel : train.wheel) {
        glm::quat expected = engine::Transform::FromEuler({0, 0, 90});
        // A quarter second is 15 frames, or 90 degrees. The absolute value is needed because a
        // quaternion and its negative describe the same rotation.
        EXPECT_GT(std::abs(glm::dot(wheel->GetTransform().LocalRotation(), expected)), 1.0f - 1e-5f);
    }
}

TEST_F(TrainTest, AStartedTrainRollsOnWhereverTheRunnerGoes) {
    Peaple& runner = Runner({0, 0, 5});
    Train& train = MakeTrain();
    Frames(1);
    runner.GetTransform().SetPosition({0, 0, 500});
    Frames(FramesFor(1.0f));
    // One frame before the runner leaves and 60 after it: 0.167 + 10. Distance matters for
    // starting, not for keeping going.
    EXPECT_NEAR(train.Controller->Position(), 10.0f + 10.0f / 60.0f, 1e-3f);
    EXPECT_TRUE(WheelsSpin(train));
}

TEST_F(TrainTest, StopHaltsItForGood) {
    Peaple& runner = Runner({0, 0, 5});
    Train& train = MakeTrain();
    Frames(FramesFor(0.5f));
    train.Stop();
    const float where = train.Controller->Position();
    EXPECT_FALSE(WheelsSpin(train));
    EXPECT_FALSE(train.smoke->ActiveSelf());
    // IsMoving stays set after Stop, so it records that the train has started, not that it is
    // rolling now.
    EXPECT_TRUE(train.IsMoving);

    runner.GetTransform().SetPosition(train.GetTransform().Position());  // right beside it again
    Frames(FramesFor(1.0f));
    EXPECT_FLOAT_EQ(train.Controller->Position(), where);
    EXPECT_FLOAT_EQ(train.Controller->Speed(), 0.0f);
    EXPECT_FALSE(WheelsSpin(train));
    EXPECT_FALSE(train.smoke->ActiveSelf());
}

TEST_F(TrainTest, AWaitingTrainKillsOnce) {
    Peaple& runner = Runner({0, 0, 50});
    Train& train = MakeTrain();
    Frames(1);
    ASSERT_FALSE(train.IsMoving);
    // The fixture reports a plain object as the intruder, not the runner, yet the runner dies: the
    // train does not depend on who entered.
    Enter(train);
    Enter(train);
    EXPECT_TRUE(train.IsTrigger);
    EXPECT_TRUE(runner.IsDead);
    EXPECT_EQ(TraceCount("death"), 1);
}

}  // namespace
