/*
 * Checks the camera's conversions between world and screen, its visibility tests and the choice of
 * the main camera. The screen positions rest on a 1080 x 1920 screen with its origin at the bottom
 * left, so the centre is (540, 960).
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/RuntimeTest.h"

namespace {

class CameraTest : public test::RuntimeTest {
protected:
    // Marks each camera as main, so tests with several cameras have several candidates.
    engine::Camera& MakeCamera(glm::vec3 position, glm::vec3 euler, bool ortho = false) {
        engine::GameObject& o = Make("cam");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalEulerAngles(euler);
        auto& cam = o.AddComponent<engine::Camera>();
        cam.SetOrthographic(ortho);
        cam.SetMain(true);
        return cam;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A yaw of 90 degrees turns forward from +z to +x. The point ten units ahead lands on the centre
// with its distance, 10, as z, in both projections.
TEST_F(CameraTest, ScreenCentreLooksAlongForward) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        engine::Camera& cam = MakeCamera({1, 2, 3}, {0, 90, 0}, ortho);  // looks along +x
        ExpectNear(cam.WorldToScreen({11, 2, 3}), {540, 960, 10});
        engine::Ray ray = cam.RayThroughScreen({540, 960});
        ExpectNear(ray.direction, {1, 0, 0});
        World().Destroy(cam.Owner());
        Frames(1);
    }
}

// The z of the screen position carries the depth, without which the way back would have no single
// answer.
TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
    engine::Camera& cam = MakeCamera({0, 5, -10}, {20, 10, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {3, 1, 4}, {-2, 6, 20}};
    for (glm::vec3 p : points) {
        glm::vec3 s = cam.WorldToScreen(p);
        ExpectNear(cam.ScreenToWorld(s), p);
    }
    // Up on the screen is up in the world for an upright camera.
    engine::Camera& upright = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_GT(upright.WorldToScreen({0, 1, 10}).y, 960.0f);
    EXPECT_GT(upright.WorldToScreen({1, 0, 10}).x, 540.0f);
}

TEST_F(CameraTest, SeesOnlyWhatIsInsideTheViewVolume) {
    engine::Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(cam.Sees({0, 0, 10}));
    EXPECT_FALSE(cam.Sees({0, 0, -10}));                // behind
    EXPECT_FALSE(cam.Sees({0, 0, 2000}));               // past the far plane
    EXPECT_FALSE(cam.Sees({100, 0, 10}));               // off to the side
    // The centre is about 100.5 units from the camera, so a radius of 200 encloses the camera
    // itself.
    EXPECT_TRUE(cam.SeesSphere({100, 0, 10}, 200.0f));  // but a big sphere there reaches in
}

// Both cameras are marked, and the earlier one wins until its object is inactive. With no camera
// the answer is null.
TEST_F(CameraTest, MainIsTheFirstActiveMarkedCamera) {
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    engine::Camera& a = MakeCamera({0, 0, 0}, {0, 0, 0});
    engine::Camera& b = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(engine::Camera::Main(), &a);
    a.Owner().SetActive(false);
    EXPECT_EQ(engine::Camera::Main(), &b);
}

}  // namespace
