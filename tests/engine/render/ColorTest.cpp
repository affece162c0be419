/*
 * Checks colour conversion between HSV and RGB in both directions, the wrapping of hues and the
 * scaling of bytes. Hue runs from 0 to 1 for a full turn.
 */
#include <gtest/gtest.h>

#include "engine/render/Color.h"

namespace {

struct HsvCase {
    const char* name;
    glm::vec3 hsv;
    glm::vec3 rgb;
};

// The muted orange by hand: the largest channel is the value, 0.8, the smallest 0.8 * (1 - 0.5) =
// 0.4, and a hue of 1/12 lies halfway between red and yellow, so green is 0.6. Grey has no hue of
// its own and must come back as 0.
const HsvCase kCases[] = {
    {"red", {0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
    {"green", {1.0f / 3.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
    {"blue", {2.0f / 3.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
    {"grey", {0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cyan, the middle hue", {0.5f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}},
    {"a muted orange", {1.0f / 12.0f, 0.5f, 0.8f}, {0.8f, 0.6f, 0.4f}},
    {"a fever rope colour", {0.75f, 0.86f, 0.9f}, {0.513f, 0.126f, 0.9f}},
};

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Color, HsvAndRgbConvertBothWays) {
    for (const HsvCase& c : kCases) {
        SCOPED_TRACE(c.name);
        glm::vec4 rgba = engine::HsvToRgb(c.hsv.x, c.hsv.y, c.hsv.z);
        ExpectNear(glm::vec3(rgba), c.rgb);
        EXPECT_EQ(rgba.w, 1.0f);
        ExpectNear(engine::RgbToHsv(c.rgb), c.hsv);
    }
}

// Just below 1 the colour must stay close to red.
TEST(Color, HueOneIsRedAndHuesWrap) {
    ExpectNear(glm::vec3(engine::HsvToRgb(1.0f, 1.0f, 1.0f)), {1, 0, 0});
    ExpectNear(glm::vec3(engine::HsvToRgb(0.999999f, 1.0f, 1.0f)), {1, 0, 0});
    ExpectNear(glm::vec3(engine::HsvToRgb(1.5f, 1.0f, 1.0f)), glm::vec3(engine::HsvToRgb(0.5f, 1.0f, 1.0f)));
    EXPECT_EQ(engine::HsvToRgb(0.2f, 0.5f, 0.5f, 0.25f).w, 0.25f);
}

TEST(Color, BytesBecomeFractions) {
    glm::vec4 c = engine::ColorFromBytes(255, 0, 51, 242);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_FLOAT_EQ(c.z, 0.2f);
    EXPECT_FLOAT_EQ(c.w, 242.0f / 255.0f);
}

}  // namespace
