/*
 * Rides an object along a spline and checks its distance, its placement and the notice of arrival.
 * Each frame the follower adds speed times the step to its position, clamps it to the spline's
 * length, and places and turns the object from the spline's frame there. The cases count on a
 * fixed step of 1/60 second, so frames and speed give exact distances. Being stopped, disabled or
 * without a spline suspends that step, and the later cases check what each of these leaves
 * untouched.
 */
#include "engine/spline/PathFollower.h"

#include <gtest/gtest.h>

#include <string>

#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;
using engine::PathFollower;
using engine::Spline;

// The tolerance holds for each axis on its own, and 0 demands an exact match.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathFollowerTest : public test::RuntimeTest {
protected:
    // A straight pipe of length 10 along +x from (0, 1, 0).
    Spline& Pipe() {
        Spline& s = Make("pipe").AddComponent<Spline>();
        s.SetPoints({{0, 1, 0}, {5, 1, 0}, {10, 1, 0}});
        return s;
    }
    PathFollower& Rider(Spline& spline, float speed) {
        PathFollower& f = Make("rider").AddComponent<PathFollower>();
        f.SetSpline(spline);
        f.SetSpeed(speed);
        return f;
    }
};

TEST_F(PathFollowerTest, MovesSpeedTimesStepEachFramePlacesAndFacesAlong) {
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 6.0f);
    const engine::Transform& t = f.GetTransform();
    // The counts add up, so the checks come after 1, 10 and 30 frames, at 0.1, 1 and 3 units. The
    // expected value uses the world's total frame count, which works because the rider exists
    // before the first frame.
    for (int frames : {1, 9, 20}) {
        Frames(frames);
        float expected = 6.0f * static_cast<float>(t.Owner().GetWorld().GetTime().frameCount) / 60.0f;
        SCOPED_TRACE(frames);
        EXPECT_NEAR(f.Position(), expected, 1e-4f);
        ExpectNear(t.Position(), {expected, 1, 0}, 1e-4f);
        ExpectNear(t.Forward(), {1, 0, 0}, 1e-5f);
        ExpectNear(t.Up(), {0, 1, 0}, 1e-5f);
    }
}

TEST_F(PathFollowerTest, FacesAlongACurveWithTheSplinesUp) {
    Spline& s = Make("bend").AddComponent<Spline>();
    s.SetPoints({{0, 0, 0}, {4, 1, 6}, {0, 2, 12}, {-6, 0, 15}});
    // Turning and rolling the spline moves its up away from the world's, so a follower that
    // assumed world up would fail here.
    s.GetTransform().SetLocalEulerAngles({0, 60, 15});
    PathFollower& f = Rider(s, 8.0f);
    for (int i = 0; i < 4; ++i) {
        // Fifteen frames at 8 units per second are 2 units, so the four checks reach 8 and stay
        // short of the end.
        Frames(15);
        engine::SplineFrame frame = s.FrameAtDistance(f.Position());
        ExpectNear(f.GetTransform().Position(), frame.position, 1e-4f);
        ExpectNear(f.GetTransform().Forward(), frame.direction, 1e-4f);
        ExpectNear(f.GetTransform().Up(), frame.up, 1e-4f);
    }
}

TEST_F(PathFollowerTest, StopsAtTheEndAndTellsOnceUntilItArrivesAgain) {
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 60.0f);
    int reached = 0;
    float positionWhenTold = -1.0f;
    glm::vec3 placedWhenTold(0.0f);
    // The callback copies position and placement as they are when it runs, which proves that the
    // object is already at the end when listeners hear of it.
    f.ReachedEnd().Subscribe([&] {
        ++reached;
        positionWhenTold = f.Position();
        placedWhenTold = f.GetTransform().Position();
    });
    Frames(9);
    EXPECT_EQ(reached, 0);
    Frames(1);  // 60 units/s for 10 frames: exactly the 10 units of the pipe
    EXPECT_EQ(reached, 1);
    EXPECT_FLOAT_EQ(positionWhenTold, 10.0f);
    ExpectNear(placedWhenTold, {10, 1, 0}, 1e-4f);
    // The speed still pushes forwards, but resting against the end is not a new arrival.
    Frames(30);
    EXPECT_EQ(reached, 1);
    EXPECT_FLOAT_EQ(f.Position(), 10.0f);
    ExpectNear(f.GetTransform().Position(), {10, 1, 0}, 1e-4f);

    // Back a little, then on to the end again: a second arrival.
    f.SetSpeed(-30.0f);
    // Four frames at -30 go back 2 units, from 10 to 8.
    Frames(4);
    EXPECT_NEAR(f.Position(), 8.0f, 1e-4f);
    f.SetSpeed(30.0f);
    // The 2 units back take four frames, so the other six also check that the notice comes once.
    Frames(10);
    EXPECT_EQ(reached, 2);
}

TEST_F(PathFollowerTest, PlacedExactlyAtTheEndArrivesOnItsNextStep) {
    // A jump that lands exactly on the end of a pipe ends the ride there.
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 0.0f);
    int reached = 0;
    f.ReachedEnd().Subscribe([&] { ++reached; });
    // Setting the position raises nothing by itself; the next step does, and it does so even at
    // speed 0.
    f.SetPosition(10.0f);
    EXPECT_EQ(reached, 0);
    Frames(1);
    EXPECT_EQ(reached, 1);
    Frames(5);
    EXPECT_EQ(reached, 1);
    // The position was 10 before and is 10 again after the clamp, so it is the call and not a
    // changed value that allows another arrival.
    f.SetPosition(25.0f);  // clamped to the end, and set anew
    EXPECT_FLOAT_EQ(f.Position(), 10.0f);
    Frames(1);
    EXPECT_EQ(reached, 2);
}

TEST_F(PathFollowerTest, StoppedFollowerNeitherMovesNorPlaces) {
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 10.0f);
    f.SetPosition(2.0f);
    f.SetRunning(false);
    // Something else carries the object meanwhile (a jump's flight).
    f.GetTransform().SetPosition({3, 7, 3});
    int reached = 0;
    f.ReachedEnd().Subscribe([&] { ++reached; });
    // While stopped this only stores the distance. The object keeps the place it was given by
    // hand, which the zero tolerance below checks exactly.
    f.SetPosition(9.9f);
    Frames(30);
    EXPECT_FLOAT_EQ(f.Position(), 9.9f);
    ExpectNear(f.GetTransform().Position(), {3, 7, 3}, 0.0f);
    EXPECT_EQ(reached, 0);

    f.SetRunning(true);
    // One step is 10/60, about 0.17 units, more than the 0.1 left from 9.9, so this frame reaches
    // the end and is clamped to it.
    Frames(1);
    EXPECT_EQ(reached, 1);
    ExpectNear(f.GetTransform().Position(), {10, 1, 0}, 1e-4f);
}

TEST_F(PathFollowerTest, SettingThePositionPlacesAtOnceOnlyWhileRunning) {
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 0.0f);
    f.SetPosition(4.0f);
    ExpectNear(f.GetTransform().Position(), {4, 1, 0}, 1e-4f);
    f.SetRunning(false);
    f.SetPosition(6.0f);
    ExpectNear(f.GetTransform().Position(), {4, 1, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(f.Position(), 6.0f);
    // Percent follows the stored distance, 6 of 10, although the object still stands at 4.
    EXPECT_FLOAT_EQ(f.Percent(), 0.6f);
}

TEST_F(PathFollowerTest, ChangingTheSplineKeepsTheObjectUntilTheNextStep) {
    // The runner changes pipe before a jump and must take off from where it is.
    Spline& first = Pipe();
    Spline& second = Make("other").AddComponent<Spline>();
    second.SetPoints({{0, 5, 0}, {0, 5, 20}});
    PathFollower& f = Rider(first, 0.0f);
    f.SetPosition(7.0f);
    // The distance is carried over, not the share: 7 units stay 7 on the 20-unit spline, where
    // keeping the percent would give 14.
    f.SetSpline(second);
    ExpectNear(f.GetTransform().Position(), {7, 1, 0}, 1e-4f);
    Frames(1);
    ExpectNear(f.GetTransform().Position(), {0, 5, 7}, 1e-4f);
}

TEST_F(PathFollowerTest, DisabledComponentOrGoneSplineDoesNothing) {
    Spline& pipe = Pipe();
    PathFollower& f = Rider(pipe, 10.0f);
    f.SetEnabled(false);
    Frames(10);
    EXPECT_FLOAT_EQ(f.Position(), 0.0f);
    f.SetEnabled(true);
    // Six frames at 10 units per second make exactly 1 unit, so the ten disabled frames are not
    // caught up.
    Frames(6);
    EXPECT_NEAR(f.Position(), 1.0f, 1e-4f);

    World().Destroy(pipe.Owner());
    Frames(1);  // the pipe goes at the end of this frame
    // Read after the pipe has gone, so that the last step taken on it is not mistaken for movement
    // without it.
    glm::vec3 at = f.GetTransform().Position();
    Frames(5);
    // The follower reports a null spline once its owner is gone, so a caller must check before
    // using it.
    EXPECT_EQ(f.GetSpline(), nullptr);
    ExpectNear(f.GetTransform().Position(), at, 0.0f);
}

TEST_F(PathFollowerTest, ContentFieldsSetTheSplineSpeedPositionAndRunning) {
    test::TempDir dir;
    dir.Write("Prefab/train.json", R"({
        "name": "train",
        "children": [
            {"name": "track", "position": [0, 0, 5],
             "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 10], [0, 0, 20]]}]},
            {"name": "car",
             "components": [{"type": "PathFollower", "spline": "track", "speed": 0, "position": 4}]},
            {"name": "parked",
             "components": [{"type": "PathFollower", "spline": "track", "speed": 5, "running": false}]}
        ]})");
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = dir.Path();
    Restart(config);
    GameObject* train = engine::Instantiate("Prefab/train");
    ASSERT_NE(train, nullptr);
    auto* car = train->FindChild("car")->GetComponent<PathFollower>();
    auto* parked = train->FindChild("parked")->GetComponent<PathFollower>();
    ASSERT_NE(car, nullptr);
    // The name resolves to the sibling's own component, so edits of that track reach the car.
    ASSERT_EQ(car->GetSpline(), train->FindChild("track")->GetComponent<Spline>());
    Frames(3);
    // A follower at speed 0 stands still, on its track.
    ExpectNear(car->GetTransform().Position(), {0, 0, 9}, 1e-4f);
    EXPECT_FALSE(parked->IsRunning());
    EXPECT_FLOAT_EQ(parked->Position(), 0.0f);
    // Never having run, it was never placed: it stays at its own origin although the track begins
    // at z 5.
    ExpectNear(parked->GetTransform().Position(), {0, 0, 0}, 0.0f);
}

}  // namespace
