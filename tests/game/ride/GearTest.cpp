/*
 * Checks the two spinning parts: `Gear`, which kills the runner on the first touch, and
 * `RotateGear`, which waits for its delay and is harmless. Both turn their `body` by -360 degrees
 * in 1.5 seconds, that is 240 degrees a second about the local x axis.
 */
#include "game/ride/Gear.h"

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "engine/core/Transform.h"
#include "game/ride/RotateGear.h"

namespace {

using engine::Transform;

class GearTest : public test::TrackPieceTest {
protected:
    engine::GameObject& Part(engine::GameObject& parent) {
        engine::GameObject& part = Make("body", &parent);
        part.GetTransform().SetLocalEulerAngles(kStart);
        return part;
    }
    Gear& MakeGear() {
        engine::GameObject& o = Make("gear");
        Gear& gear = o.AddComponent<Gear>();
        gear.body = &Part(o);
        return gear;
    }
    // The delay is set after the component is added and still has to count, so it must not be read
    // while the component is being added.
    RotateGear& MakeRotateGear(float delay) {
        engine::GameObject& o = Make("decor");
        RotateGear& gear = o.AddComponent<RotateGear>();
        gear.body = &Part(o);
        gear.DelayTime = delay;
        return gear;
    }
    /// True when the part is turned `turned` degrees about its local x from the start pose.
    static bool TurnedBy(const engine::GameObject& part, float turned) {
        glm::quat expected = Transform::FromEuler(kStart + glm::vec3(turned, 0, 0));
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // allows an error of about half a degree.
        return std::abs(glm::dot(part.GetTransform().LocalRotation(), expected)) > 1.0f - 1e-5f;
    }
    static constexpr glm::vec3 kStart{0.0f, 30.0f, 0.0f};
};

TEST_F(GearTest, TurnsOnceEveryOneAndAHalfSecondsTheNegativeWay) {
    Gear& gear = MakeGear();
    // Half a turn looks the same either way round, so this check cannot tell the direction. The
    // next one can: after one second the part is at -240 degrees, and +240 is a different pose.
    Frames(FramesFor(0.75f));  // half a turn
    EXPECT_TRUE(TurnedBy(*gear.body, -180.0f));
    Frames(FramesFor(0.25f));
    EXPECT_TRUE(TurnedBy(*gear.body, -240.0f));
    EXPECT_FALSE(TurnedBy(*gear.body, 240.0f));
    Frames(FramesFor(1.5f));  // a whole turn later, the same pose
    EXPECT_TRUE(TurnedBy(*gear.body, -240.0f));
}

TEST_F(GearTest, KillsOnceAndKeepsSpinningAfterwards) {
    Peaple& runner = Runner();
    Gear& gear = MakeGear();
    Frames(1);
    Enter(gear);
    EXPECT_TRUE(gear.IsTrigger);
    EXPECT_TRUE(runner.IsDead);
    Enter(gear);
    EXPECT_EQ(TraceCount("death"), 1);

    // One frame has already run before the touch, so it is taken off to land on exactly 0.75
    // seconds of spin.
    Frames(FramesFor(0.75f) - 1);
    EXPECT_TRUE(TurnedBy(*gear.body, -180.0f));
    Frames(FramesFor(0.25f));
    EXPECT_TRUE(TurnedBy(*gear.body, -240.0f));
}

TEST_F(GearTest, RotateGearStandsStillForItsDelayThenTurnsOncePerOneAndAHalfSeconds) {
    RotateGear& gear = MakeRotateGear(2.0f);
    Frames(FramesFor(1.0f));
    EXPECT_TRUE(TurnedBy(*gear.body, 0.0f));
    // The delay ends here, after two seconds in all, with the part still in its start pose. The
    // turn is timed from this moment: 0.75 seconds later it is at -180.
    Frames(FramesFor(1.0f));
    EXPECT_TRUE(TurnedBy(*gear.body, 0.0f));
    Frames(FramesFor(0.75f));
    EXPECT_TRUE(TurnedBy(*gear.body, -180.0f));
    Frames(FramesFor(0.25f));
    EXPECT_TRUE(TurnedBy(*gear.body, -240.0f));
    Frames(FramesFor(1.5f));
    EXPECT_TRUE(TurnedBy(*gear.body, -240.0f));
}

TEST_F(GearTest, RotateGearHarmsNothing) {
    Peaple& runner = Runner();
    RotateGear& gear = MakeRotateGear(0.0f);
    Frames(1);
    Enter(gear);
    EXPECT_FALSE(runner.IsDead);
}

}  // namespace
