/*
 * Drives a speed zone through a fake trigger entry and steps time at 60 frames a second to see the
 * boost arrive and come off. The boost is added to the runner's AddSpeed, and the zone also shows
 * a shared wind object; a delayed action undoes both two seconds later. The fixture must therefore
 * create the delayed-action object and the camera rig before a zone is entered.
 */
#include "game/ride/SpeedChange.h"

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "game/ride/CameraManager.h"

namespace {

class SpeedChangeTest : public test::TrackPieceTest {
protected:
    void SetUp() override {
        Delays();
        engine::GameObject& rig = Make("CameraRig");
        engine::GameObject& wind = Make("wind", &rig);
        // Hidden from the start, so that WindShown can only turn true through a zone.
        wind.SetActive(false);
        rig.AddComponent<CameraManager>().wind = &wind;
        m_wind = &wind;
    }
    SpeedChange& Zone() { return Make("zone").AddComponent<SpeedChange>(); }
    bool WindShown() const { return m_wind->ActiveSelf(); }

private:
    engine::GameObject* m_wind = nullptr;
};

TEST_F(SpeedChangeTest, BoostsHalfTheBaseSpeedForTwoSeconds) {
    Peaple& runner = Runner();
    runner.speed = 20.0f;
    SpeedChange& zone = Zone();
    Enter(zone);
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 30.0f);
    EXPECT_TRUE(WindShown());
    EXPECT_FLOAT_EQ(LastEvent("boost")["amount"].get<float>(), 10.0f);
    // 1.95 s is 117 frames and the next 0.1 s is 6 more, so the two checks sit on either side of
    // the removal at frame 120.
    Frames(FramesFor(1.95f));
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 30.0f);
    Frames(FramesFor(0.1f));
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 20.0f);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f);
    EXPECT_FALSE(WindShown());
}

TEST_F(SpeedChangeTest, FiresOnce) {
    Peaple& runner = Runner();
    SpeedChange& zone = Zone();
    Enter(zone);
    Enter(zone);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 5.0f);
    EXPECT_EQ(TraceCount("boost"), 1);
}

TEST_F(SpeedChangeTest, OverlappingZonesEachRemoveTheirOwnBoostAndTheFirstEndHidesTheWind) {
    Peaple& runner = Runner();
    SpeedChange& first = Zone();
    SpeedChange& second = Zone();
    second.SpeedChangePer = 1.0f;
    Enter(first);
    Frames(FramesFor(1.0f));
    Enter(second);
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 10.0f + 5.0f + 10.0f);

    // Frame 123 is past the first end (120) but not the second (180). The wind is not counted per
    // zone, so it goes out while the second boost still applies.
    Frames(FramesFor(1.05f));  // the first zone's end
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 10.0f + 10.0f);
    EXPECT_FALSE(WindShown());
    Frames(FramesFor(1.0f));  // the second's
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f);
}

TEST_F(SpeedChangeTest, AZoneDuringFeverAddsOnTopAndBothComeOffSeparately) {
    Peaple& runner = Runner();
    const float fever = runner.speed / 5.0f;
    // SetAddSpeed adds to the current value instead of replacing it: 10 + 2 here, 17 with the
    // zone, then 15 once the same 2 is subtracted.
    runner.SetAddSpeed(fever);
    Enter(Zone());
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 10.0f + 2.0f + 5.0f);
    Frames(FramesFor(1.0f));
    runner.SetAddSpeed(-fever);  // fever over first
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 15.0f);
    Frames(FramesFor(1.1f));
    EXPECT_FLOAT_EQ(runner.GetSpeed(), 10.0f);
}

TEST_F(SpeedChangeTest, ARemovalDueAfterTheRideLeavesTheNextRunnerAlone) {
    Peaple& first = Runner();
    Enter(Zone());
    Frames(FramesFor(1.0f));
    // The ride is over and the map rebuilt: the old runner is gone, a new one rides.
    World().Destroy(first.Owner());
    Frames(1);
    Peaple& next = Runner();
    ASSERT_EQ(Peaple::peaple, &next);
    SpeedChange& later = Zone();
    Frames(FramesFor(0.5f));
    Enter(later);             // the new ride's own boost, with the wind
    // The old removal falls due at frame 120 and this reaches 127. If it acted on whichever runner
    // is current, it would cancel the new 5 and hide the new wind.
    Frames(FramesFor(0.6f));  // past the old boost's end
    EXPECT_FLOAT_EQ(next.AddSpeed, 5.0f);
    EXPECT_TRUE(WindShown());
    Frames(FramesFor(2.0f));
    EXPECT_FLOAT_EQ(next.AddSpeed, 0.0f);
}

TEST_F(SpeedChangeTest, ARemovalDueAfterTheRideStillReachesTheDeadRunner) {
    Peaple& runner = Runner();
    Enter(Zone());
    runner.HitDead();
    Frames(FramesFor(2.1f));
    EXPECT_FLOAT_EQ(runner.AddSpeed, 0.0f);
}

}  // namespace
