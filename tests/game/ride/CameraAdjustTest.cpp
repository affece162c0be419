/*
 * Checks how the field of view is fitted to the screen. The height is scaled to a width of 1080,
 * rounded, and divided by 1920; where that comes out below 1, as on wide screens, the factor stays
 * 1. So 1440x3200 gives 2400 / 1920 = 1.25 and turns 60 degrees into 75.
 */
#include "game/ride/CameraAdjust.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "support/RuntimeTest.h"

namespace {

class CameraAdjustTest : public test::RuntimeTest {};

TEST_F(CameraAdjustTest, TallPortraitScreensWidenTheFieldOfViewOnce) {
    struct Case {
        int width, height;
        float factor;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f},     {720, 1280, 1.0f},
        {1080, 2340, 1.21875f}, {1440, 3200, 1.25f},
        {1920, 1080, 1.0f},     {2340, 1080, 1.0f},
        {1080, 1080, 1.0f},     {1125, 2436, 2339.0f / 1920.0f},  // 1080 / 1125 * 2436 = 2338.56
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::RuntimeConfig config = DefaultConfig();
        config.screenSize = {c.width, c.height};
        Restart(config);
        auto& camera = Make("Main Camera").AddComponent<engine::Camera>();
        camera.SetFieldOfView(60.0f);
        camera.Owner().AddComponent<CameraAdjust>();
        Make("no camera").AddComponent<CameraAdjust>();  // left alone
        Frames(1);
        EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f * c.factor);
        EXPECT_FLOAT_EQ(CameraAdjust::Factor(static_cast<float>(c.width), static_cast<float>(c.height)),
                        c.factor);
        // Once a run: a later change of the screen does not adjust again.
        Rt().SetScreenSize({1080, 3000});
        // A second adjustment would use 3000 / 1920 = 1.5625 and change the angle again.
        Frames(1);
        EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f * c.factor);
    }
}

// Both halves are exact in a float, so these are true ties. Rounding halves up would give 2341 for
// the first, and cutting off the fraction would give 2341 for the second; only rounding to even
// passes both.
TEST_F(CameraAdjustTest, HalvesRoundToTheEvenNeighbour) {
    // 1080 / 1080 * h = h: a height of 2340.5 rounds down to 2340, 2341.5 up to 2342.
    EXPECT_FLOAT_EQ(CameraAdjust::Factor(1080.0f, 2340.5f), 2340.0f / 1920.0f);
    EXPECT_FLOAT_EQ(CameraAdjust::Factor(1080.0f, 2341.5f), 2342.0f / 1920.0f);
}

}  // namespace
