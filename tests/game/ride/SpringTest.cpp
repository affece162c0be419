/*
 * Sends a runner riding one spline into a spring and follows the flight to its landing. The runner
 * switches from ski to fly on entry and returns to ski after the spring's time, placed at the
 * point of the landing track closest to the target. Tracks are straight lines along z, so the
 * expected distance along the track can be read straight off the target's z.
 */
#include "game/ride/Spring.h"

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "engine/spline/PathFollower.h"

namespace {

using engine::GameObject;
using engine::Spline;

class SpringTest : public test::TrackPieceTest {
protected:
    Spline& Track(glm::vec3 from, glm::vec3 to) {
        Spline& s = Make("track").AddComponent<Spline>();
        // The midpoint is halfway between the ends, which keeps the spline straight.
        s.SetPoints({from, (from + to) * 0.5f, to});
        return s;
    }
    /// A started runner riding `on` from its start.
    Peaple& Rider(Spline& on) {
        Peaple& runner = Runner();
        runner.Owner().AddComponent<engine::PathFollower>();
        runner.SetSpline(&on);
        runner.StartGame();
        return runner;
    }
    Spring& MakeSpring(glm::vec3 target) {
        GameObject& o = Make("spring");
        Spring& spring = o.AddComponent<Spring>();
        GameObject& t = Make("target", &o);
        t.GetTransform().SetPosition(target);
        spring.Target = &t;
        return spring;
    }
};

TEST_F(SpringTest, LaunchesTheRunnerOntoTheTrackPointNearestItsTarget) {
    Spline& own = Track({0, 0, 0}, {0, 0, 20});
    Spline& other = Track({6, 0, 0}, {6, 0, 60});
    Peaple& runner = Rider(own);
    Spring& spring = MakeSpring({5, 2, 30});
    spring.spline = &other;
    spring.time = 1.0f;
    Frames(1);

    Enter(spring);
    EXPECT_TRUE(spring.IsTrigger);
    EXPECT_EQ(runner.state, Peaple::State::fly);
    // The flight takes 60 frames; the extra one lets the landing complete before the state is
    // checked.
    Frames(FramesFor(1.0f) + 1);
    EXPECT_EQ(runner.state, Peaple::State::ski);
    ASSERT_TRUE(runner.Controller);
    EXPECT_EQ(runner.Controller->GetSpline(), &other);
    // The target (5, 2, 30) is closest to (6, 0, 30) on the other track, 30 units from its start.
    // The runner's own track is only 20 long.
    EXPECT_NEAR(runner.Controller->Position(), 30.0f, 0.5f);
}

TEST_F(SpringTest, WithoutASplineItLandsOnTheTrackBeingRidden) {
    Spline& own = Track({0, 0, 0}, {0, 0, 40});
    Peaple& runner = Rider(own);
    Spring& spring = MakeSpring({1, 0, 25});
    spring.time = 0.5f;
    Frames(1);
    Enter(spring);
    Frames(FramesFor(0.5f) + 1);
    EXPECT_EQ(runner.Controller->GetSpline(), &own);
    EXPECT_NEAR(runner.Controller->Position(), 25.0f, 0.5f);
}

TEST_F(SpringTest, FiresOnce) {
    Spline& own = Track({0, 0, 0}, {0, 0, 40});
    Rider(own);
    Spring& spring = MakeSpring({0, 0, 25});
    Frames(1);
    Enter(spring);
    Enter(spring);
    EXPECT_EQ(TraceCount("launch"), 1);
}

}  // namespace
