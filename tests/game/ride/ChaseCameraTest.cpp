/*
 * Drives the camera rig through `CameraManager`'s static calls and checks where `ChaseCamera` puts
 * it. The manager hands over three separate targets, to look at, to move to and to copy the turn
 * from, and each may be null. The move is a damped glide whose velocity is kept between frames,
 * while the turn is taken over at once. Frames last 1/60 s, which the expected distances rely on.
 */
#include "game/ride/ChaseCamera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/spline/PathFollower.h"
#include "engine/spline/Spline.h"
#include "game/ride/CameraManager.h"
#include "support/RuntimeTest.h"

namespace {

constexpr float kEps = 1e-4f;

class ChaseCameraTest : public test::RuntimeTest {
protected:
    // The chase camera is added before the manager, which looks for it on its own object and has
    // it before any frame runs. The wind object is handed over by hand and starts hidden.
    void SetUp() override {
        rig = &Make("CameraRig");
        chase = &rig->AddComponent<ChaseCamera>();
        wind = &Make("wind", rig);
        wind->SetActive(false);
        manager = &rig->AddComponent<CameraManager>();
        manager->wind = wind;
    }
    glm::vec3 At() const { return rig->GetTransform().Position(); }

    engine::GameObject* rig = nullptr;
    engine::GameObject* wind = nullptr;
    ChaseCamera* chase = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(ChaseCameraTest, TheManagerFindsItsChaseCameraAndSetsTheTargetsInOrder) {
    EXPECT_EQ(CameraManager::Inst.Get(), manager);
    EXPECT_EQ(manager->chase.Get(), chase);
    engine::GameObject& a = Make("a");
    engine::GameObject& b = Make("b");
    engine::GameObject& c = Make("c");
    // Three different objects, so that two swapped arguments would show.
    CameraManager::SetTarget(&a, &b, &c);
    EXPECT_EQ(chase->lookAtTarget.Get(), &a);
    EXPECT_EQ(chase->moveTarget.Get(), &b);
    EXPECT_EQ(chase->rollTarget.Get(), &c);
}

TEST_F(ChaseCameraTest, TheGlideIsCriticallyDampedWithHalfASecondOfSmoothing) {
    engine::GameObject& target = Make("target");
    target.GetTransform().SetPosition({0, 0, 10});
    CameraManager::SetTarget(nullptr, &target, nullptr);
    float last = 10.0f;
    // 30 frames are half a second, so w t reaches 4 * 0.5 = 2 at the end, and about 4.06 of the 10
    // units are left. The gap must shrink in every frame and stay positive, which a springy or
    // overshooting glide would fail.
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        const float gap = 10.0f - At().z;
        EXPECT_LT(gap, last) << "frame " << frame;
        EXPECT_GT(gap, 0.0f) << "never overshoots";
        last = gap;
    }
    // A critically damped spring closes all but (1 + w t) e^(-w t) of the gap, w = 2 / 0.5.
    EXPECT_NEAR(last / 10.0f, 3.0f * std::exp(-2.0f), 0.01f);
    EXPECT_GT(glm::length(chase->velocity), 0.0f);
    // Five seconds in all: w t is 20 and what is left of the gap is far below the tolerance.
    Frames(270);
    EXPECT_NEAR(At().z, 10.0f, 0.01f);
    EXPECT_NEAR(At().x, 0.0f, kEps);
}

TEST_F(ChaseCameraTest, TheVelocityCarriesOverToANewTarget) {
    engine::GameObject& first = Make("first");
    first.GetTransform().SetPosition({0, 0, 10});
    // This target stays at the origin while the camera is on its way to z = 10. If `SetTarget`
    // cleared the velocity, the next step would already lead back.
    engine::GameObject& second = Make("second");
    CameraManager::SetTarget(nullptr, &first, nullptr);
    Frames(15);
    const glm::vec3 before = At();
    CameraManager::SetTarget(nullptr, &second, nullptr);  // behind the camera
    Frames(1);
    EXPECT_GT(At().z, before.z) << "still moving the old way for a moment";
}

TEST_F(ChaseCameraTest, TheRollTargetTurnsTheCameraAtOnceWithoutAMoveTarget) {
    rig->GetTransform().SetPosition({1, 2, 3});
    engine::GameObject& roll = Make("roll");
    // The far position is a trap: only the rotation may be copied, so the camera has to stay at
    // (1, 2, 3).
    roll.GetTransform().SetPosition({50, 50, 50});
    roll.GetTransform().SetLocalEulerAngles({20, 90, 5});
    CameraManager::SetTarget(nullptr, nullptr, &roll);
    Frames(1);
    EXPECT_EQ(At(), glm::vec3(1, 2, 3));
    const glm::vec3 f = rig->GetTransform().Forward();
    const glm::vec3 expected = roll.GetTransform().Forward();
    EXPECT_NEAR(f.x, expected.x, kEps);
    EXPECT_NEAR(f.y, expected.y, kEps);
    EXPECT_NEAR(f.z, expected.z, kEps);
    // The forward vector alone would not notice a missing roll of 5 degrees about it; the up
    // vector does.
    EXPECT_NEAR(glm::dot(rig->GetTransform().Up(), roll.GetTransform().Up()), 1.0f, kEps);
}

TEST_F(ChaseCameraTest, TheCameraMovesAfterTheFramesFollowersAndUpdates) {
    // A target carried along a spline: the camera, with almost no smoothing, is on it in the same frame.
    engine::GameObject& track = Make("track");
    auto& spline = track.AddComponent<engine::Spline>();
    spline.SetPoints({{0, 0, 0}, {0, 0, 100}});
    engine::GameObject& target = Make("target");
    auto& follower = target.AddComponent<engine::PathFollower>();
    follower.SetSpline(&spline);
    follower.SetSpeed(30.0f);
    // Without smoothing, any distance left comes from the order of the updates. Ten frames at 30
    // units a second carry the target to z = 5; a camera that moved before the follower would be
    // one frame behind, at 4.5.
    chase->smoothTime = 0.0f;
    CameraManager::SetTarget(nullptr, &target, &target);
    Frames(10);
    EXPECT_NEAR(At().z, target.GetTransform().Position().z, 1e-3f);
    EXPECT_NEAR(At().z, 5.0f, 1e-3f);
}

TEST_F(ChaseCameraTest, ClearStopsTheCameraWhereItIsAndHidesTheWind) {
    engine::GameObject& target = Make("target");
    target.GetTransform().SetPosition({0, 0, 10});
    CameraManager::SetWindVisible(true);
    EXPECT_TRUE(wind->ActiveSelf());
    CameraManager::SetTarget(&target, &target, &target);
    // Ten frames leave the camera in mid-glide with some velocity, so the test also shows that
    // `Clear` lets none of it carry the camera on.
    Frames(10);
    CameraManager::Clear();
    EXPECT_FALSE(wind->ActiveSelf());
    EXPECT_FALSE(chase->lookAtTarget);
    EXPECT_FALSE(chase->moveTarget);
    EXPECT_FALSE(chase->rollTarget);
    const glm::vec3 stopped = At();
    const glm::quat turned = rig->GetTransform().Rotation();
    target.GetTransform().SetPosition({0, 0, 50});
    target.GetTransform().SetLocalEulerAngles({0, 45, 0});
    Frames(30);
    EXPECT_EQ(At(), stopped);
    EXPECT_EQ(rig->GetTransform().Rotation(), turned);
}

TEST_F(ChaseCameraTest, ADestroyedTargetLeavesTheCameraWhereItIs) {
    engine::GameObject& target = Make("target");
    target.GetTransform().SetPosition({0, 0, 10});
    CameraManager::SetTarget(nullptr, &target, &target);
    Frames(10);
    World().Destroy(target);
    // The position is taken after the frame in which the target goes away, so a last move within
    // that frame is allowed. From then on the targets read as none.
    Frames(1);
    const glm::vec3 stopped = At();
    Frames(10);
    EXPECT_EQ(At(), stopped);
}

TEST_F(ChaseCameraTest, WithoutALiveManagerTheEntryPointsDoNothing) {
    engine::GameObject& target = Make("target");
    World().Destroy(*rig);
    Frames(1);
    EXPECT_FALSE(CameraManager::Inst);
    // Nothing is expected of these calls but that they return: `Inst` reads as none once the rig
    // is destroyed, and each call has to cope with that.
    CameraManager::SetTarget(&target, &target, &target);
    CameraManager::SetWindVisible(true);
    CameraManager::Clear();
}

}  // namespace
