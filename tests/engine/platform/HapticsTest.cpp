/*
 * Checks that each vibrate call leaves one trace event stamped with the current frame, 2 after
 * three frames counted from 0, and that a call without a runtime returns quietly.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/platform/Haptics.h"
#include "support/RuntimeTest.h"

namespace {

class HapticsTest : public test::RuntimeTest {};

TEST_F(HapticsTest, EveryVibrationIsTracedWhetherOrNotADeviceRumbles) {
    Frames(3);
    engine::Vibrate();
    engine::Vibrate();
    EXPECT_EQ(Rt().GetTrace().Count("vibrate"), 2);
    EXPECT_EQ(Rt().GetTrace().Events().back()["frame"], 2);
}

TEST(Haptics, VibratingWithoutARuntimeDoesNothing) {
    ASSERT_FALSE(engine::Runtime::HasCurrent());
    engine::Vibrate();
}

}  // namespace
