#include <cstdint>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Trail.h"
#include "support/AllocationCounter.h"
#include "support/RuntimeTest.h"

namespace {

// A runner moving one unit along z each frame, with a trail that keeps 0.5 s (30 frames) of points.
class TrailTest : public test::RuntimeTest {
protected:
    TrailTest() : runner(Make("runner")), trail(runner.AddComponent<engine::Trail>()) {}

    void Ride(int frames) {
        for (int i = 0; i < frames; ++i) {
            glm::vec3 p = runner.GetTransform().Position();
            runner.GetTransform().SetPosition(p + glm::vec3(0, 0, 1));
            Frames(1);
        }
    }
    int Strands() const {
        int n = 0;
        for (const auto& p : trail.Points())
            n += p.startsStrand ? 1 : 0;
        return n;
    }

    engine::GameObject& runner;
    engine::Trail& trail;
};

TEST_F(TrailTest, EmittingAddsPointsThatAgeOut) {
    Ride(10);
    EXPECT_EQ(trail.Points().size(), 10u);
    EXPECT_EQ(trail.Points().back().position, runner.GetTransform().Position());
    Ride(60);
    // Only the last half second is kept, give or take the frame on the boundary.
    EXPECT_NEAR(static_cast<double>(trail.Points().size()), 30.0, 1.0);
    EXPECT_EQ(Strands(), 1);
}

TEST_F(TrailTest, SwitchedOffItStopsAddingAndSwitchedOnItStartsANewStrand) {
    Ride(10);
    trail.SetEmitting(false);
    EXPECT_FALSE(trail.IsEmitting());
    Ride(10);
    EXPECT_EQ(trail.Points().size(), 10u);  // nothing new, nothing old enough to go yet
    Ride(25);
    EXPECT_TRUE(trail.Points().empty());

    Ride(5);
    trail.SetEmitting(true);
    Ride(5);
    EXPECT_EQ(trail.Points().size(), 5u);
    EXPECT_EQ(Strands(), 1);
    trail.SetEmitting(false);
    trail.SetEmitting(true);
    Ride(3);
    EXPECT_EQ(Strands(), 2);  // not joined across the gap
}

TEST_F(TrailTest, AStillObjectAddsNoPointsAndADisabledTrailForgetsItsPoints) {
    Ride(5);
    Frames(10);
    EXPECT_EQ(trail.Points().size(), 5u);
    trail.SetEnabled(false);
    EXPECT_TRUE(trail.Points().empty());
    Ride(5);
    EXPECT_TRUE(trail.Points().empty());
    trail.SetEnabled(true);
    Ride(2);
    EXPECT_EQ(trail.Points().size(), 2u);
}

TEST_F(TrailTest, ALongerTimeSetAfterCreationIsHeldForSoARidingTrailAllocatesNothing) {
    trail.SetTime(3.0f);  // 180 frames of points, six times the room held at creation
    Ride(2);              // the frame's own lists settle
    std::uint64_t allocations = 0;
    {
        test::AllocationCounter counter;
        Ride(240);
        allocations = counter.Count();
    }
    EXPECT_GT(trail.Points().size(), 170u);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
