// The members of Api that read the scene, the cameras or the tween manager.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/util/Api.h"
#include "support/RuntimeTest.h"

namespace {

// Compares axis by axis, so a failure names the coordinate, and each axis may be off by the
// tolerance on its own.
void ExpectNearVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ApiSceneTest : public test::RuntimeTest {
protected:
    // The camera is left unturned and looks along +z, which the expected values below rely on.
    // Tests of the case without a main camera simply do not call this.
    engine::Camera& MakeMainCamera(glm::vec3 position = {0, 0, 0}) {
        engine::GameObject& o = Make("Main Camera");
        o.GetTransform().SetPosition(position);
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetMain(true);
        return camera;
    }
};

// ---- ValueToValue ---------------------------------------------------------------------------------

TEST_F(ApiSceneTest, ValueToValueRunsLinearlyFromStartToEndAndCompletesOnce) {
    std::vector<float> values;
    int completions = 0;
    Api::ValueToValue(
        2.0f, 8.0f, 1.0f, 0.0f, [&](float v) { values.push_back(v); }, [&] { ++completions; });
    // Each frame is 1/60 s, so a run of 6 units over one second moves 0.1 per frame: 2.1 after the
    // first and 5 after the thirtieth.
    Frames(30);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_NEAR(values.front(), 2.1f, 1e-4f);  // no delay: the first frame already moves it
    EXPECT_NEAR(values.back(), 5.0f, 1e-4f);   // halfway in time is halfway in value
    EXPECT_EQ(completions, 0);
    // Only 30 of these 40 frames belong to the tween. The other ten show that neither callback is
    // called again after the end, and the last value is exactly 8, not merely close to it.
    Frames(40);
    EXPECT_EQ(values.size(), 60u);
    EXPECT_EQ(values.back(), 8.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(ApiSceneTest, ValueToValueFollowsRealTimeUnlessToldOtherwise) {
    struct Case {
        const char* name;
        bool isIndependentUpdate;
        float timeScale;
        float expected;  // after half a second of real time, from 0 to 1 over 1 s
    };
    // Thirty frames are half a second of real time. In game time at scale 0.5 they count as a
    // quarter of a second, hence 0.25, and at scale 0 as nothing.
    const Case cases[] = {
        {"default, paused game", true, 0.0f, 0.5f},
        {"default, slow game", true, 0.5f, 0.5f},
        {"game time, paused", false, 0.0f, 0.0f},
        {"game time, slow", false, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World().SetTimeScale(c.timeScale);
        float value = 0.0f;
        engine::TweenHandle tween = Api::ValueToValue(
            0.0f, 1.0f, 1.0f, 0.0f, [&](float v) { value = v; }, {}, engine::Ease::Linear,
            c.isIndependentUpdate);
        Frames(30);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // The callback holds a reference to this iteration's value, so the one-second tween must
        // not outlive the iteration.
        tween.Kill();
    }
}

TEST_F(ApiSceneTest, ValueToValueDefaultsToRealTime) {
    World().SetTimeScale(0.0f);
    float value = 0.0f;
    // Leaves out every argument after the callback, so the default itself is tested and not an
    // explicit true. In game time the value would stay at 0 in a paused world.
    Api::ValueToValue(0.0f, 1.0f, 1.0f, 0.0f, [&](float v) { value = v; });
    Frames(60);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(ApiSceneTest, ValueToValueWaitsOnlyForAPositiveDelay) {
    struct Case {
        float delayTime;
        int framesBeforeFirstUpdate;
    };
    // Half a second is 30 frames, so 29 pass without an update and the next two must bring one.
    // Zero and negative delays are checked for an update within the first two frames.
    const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.5f, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delayTime));
        int updates = 0;
        engine::TweenHandle tween =
            Api::ValueToValue(0.0f, 1.0f, 1.0f, c.delayTime, [&](float) { ++updates; });
        Frames(c.framesBeforeFirstUpdate);
        EXPECT_EQ(updates, 0);
        Frames(2);
        EXPECT_GT(updates, 0);
        // Stops the tween before the counter its callback refers to goes out of scope.
        tween.Kill();
    }
}

TEST_F(ApiSceneTest, ValueToValueRunsWithoutCallbacks) {
    engine::TweenHandle tween = Api::ValueToValue(0.0f, 1.0f, 1.0f);
    // One second is 60 frames: the tween still runs after 59 and is over with the sixtieth, even
    // though it has nobody to tell.
    Frames(59);
    EXPECT_TRUE(tween.IsRunning());
    Frames(1);
    EXPECT_FALSE(tween.IsRunning());
}

TEST_F(ApiSceneTest, ValueToValueAttachesOnlyANonEmptyId) {
    auto& tweens = engine::TweenManager::Current();
    engine::TweenHandle plain = Api::ValueToValue(0.0f, 1.0f, 1.0f);
    engine::TweenHandle fever =
        Api::ValueToValue(1.0f, 0.0f, 5.0f, 0.0f, {}, {}, engine::Ease::Linear, true, "fever");
    EXPECT_TRUE(tweens.IsRunning("fever"));
    // Kill returns how many tweens it stopped. If a tween without an id were registered under the
    // empty one, this call would stop the plain tween and the last check would fail.
    EXPECT_EQ(tweens.Kill(""), 0);
    EXPECT_EQ(tweens.Kill("fever"), 1);
    EXPECT_FALSE(fever.IsRunning());
    EXPECT_TRUE(plain.IsRunning());
}

TEST_F(ApiSceneTest, ValueToValueLoopsWithoutEndOnlyWhenAsked) {
    std::vector<float> values;
    int completions = 0;
    engine::TweenHandle loop = Api::ValueToValue(
        0.0f, 1.0f, 0.5f, 0.0f, [&](float v) { values.push_back(v); }, [&] { ++completions; },
        engine::Ease::Linear, true, "", true);
    // One loop is 30 frames, so 75 frames end halfway through the third, at 0.5. The completion
    // callback stays silent at both loop ends passed on the way.
    Frames(75);  // two and a half loops
    EXPECT_TRUE(loop.IsRunning());
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(values.back(), 0.5f, 1e-3f);  // each loop starts again from `from`
}

TEST_F(ApiSceneTest, IntegerValueToValueHandsOutRoundedSteps) {
    World().SetTimeScale(0.0f);  // real time by default in this form too
    std::vector<int> values;
    int completions = 0;
    // The integer arguments and the int callback pick the whole-number form.
    Api::ValueToValue(
        0, 10, 1.0f, 0.0f, [&](int v) { values.push_back(v); }, [&] { ++completions; });
    Frames(30);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 5);
    Frames(30);
    EXPECT_EQ(values.back(), 10);
    EXPECT_EQ(completions, 1);
    // Steps may repeat, since there are more frames than whole numbers from 0 to 10, but they must
    // not go back.
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i - 1], values[i]);
}

// ---- Pointer ----------------------------------------------------------------------------------------

TEST_F(ApiSceneTest, PointerOverABoxGivesItsNearFaceJustInFront) {
    MakeMainCamera();
    engine::GameObject& box = Make("box");
    box.GetTransform().SetPosition({0, 0, 10});
    box.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});

    Rt().GetInput().PointerMove({540, 960});  // the screen's centre, straight along the camera's view
    // The box reaches from z 9 to z 11, so the ray meets it at 9 and the result is pulled 0.01
    // towards the camera, to 8.99.
    ExpectNearVec(Api::GetMousePosition(), {0, 0, 8.99f});

    Rt().GetInput().PointerMove({1000, 960});  // beside the box
    EXPECT_EQ(Api::GetMousePosition(), glm::vec3(0, 0, 0));
}

TEST_F(ApiSceneTest, PointerOverNothingGivesTheZeroVector) {
    Rt().GetInput().PointerMove({540, 960});
    EXPECT_EQ(Api::GetMousePosition(), glm::vec3(0, 0, 0));  // no camera
    MakeMainCamera();
    EXPECT_EQ(Api::GetMousePosition(), glm::vec3(0, 0, 0));  // an empty scene
}

// ---- Interface conversions --------------------------------------------------------------------------

TEST_F(ApiSceneTest, WorldPointLandsInTheElementsLocalSpace) {
    MakeMainCamera();
    // A canvas drawn onto the screen: its world units are pixels, so an element at the screen's
    // centre with scale 2 sees the centre as its origin and halves distances.
    engine::GameObject& counter = Make("target");
    counter.GetTransform().SetPosition({540, 960, 0});
    counter.GetTransform().SetLocalScale({2, 2, 1});
    // A point on the camera's axis projects to the screen's centre, which is the element's own
    // origin.
    EXPECT_EQ(Api::GetUGUIPosByWorldPos(nullptr, counter.GetTransform(), {0, 0, 10}), glm::vec2(0, 0));
    // The expected value starts from the camera's own projection, so the test holds for any field
    // of view. Moving to local space then subtracts the element's position and divides by its
    // scale of 2.
    const glm::vec3 screen = engine::Camera::Main()->WorldToScreen({1, 1, 10});
    const glm::vec2 local = Api::GetUGUIPosByWorldPos(nullptr, counter.GetTransform(), {1, 1, 10});
    EXPECT_NEAR(local.x, (screen.x - 540.0f) / 2.0f, 1e-2f);
    EXPECT_NEAR(local.y, (screen.y - 960.0f) / 2.0f, 1e-2f);
}

TEST_F(ApiSceneTest, ThroughAnInterfaceCameraTheElementsPlaneIsMetAlongTheViewLine) {
    engine::Camera& main = MakeMainCamera();
    engine::GameObject& panel = Make("panel");
    // The panel's plane is z = 5, half as far from the camera as the target point, so the sideways
    // offset of 2 halves to 1.
    panel.GetTransform().SetPosition({0, 0, 5});
    // Seen through the same camera, (2, 0, 10) lies on the line through (1, 0, 5).
    const glm::vec2 local = Api::GetUGUIPosByWorldPos(&main, panel.GetTransform(), {2, 0, 10});
    EXPECT_NEAR(local.x, 1.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);

    // A plane behind the camera, or one the view runs along, holds no point.
    panel.GetTransform().SetPosition({0, 0, -5});
    EXPECT_EQ(Api::GetUGUIPosByWorldPos(&main, panel.GetTransform(), {2, 0, 10}), glm::vec2(0, 0));
    panel.GetTransform().SetPosition({0, 0, 5});
    // A quarter turn about y lays the z axis into the panel's plane. The view line to (0, 0, 10)
    // runs along that axis, so it has no single crossing point.
    panel.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(Api::GetUGUIPosByWorldPos(&main, panel.GetTransform(), {0, 0, 10}), glm::vec2(0, 0));
}

TEST_F(ApiSceneTest, InterfacePointMapsOneUnitInFrontOfTheMainCamera) {
    MakeMainCamera({0, 0, -10});
    // With no interface camera the point is read as screen pixels. The screen's centre maps to the
    // main camera's axis, one unit ahead of z -10.
    ExpectNearVec(Api::GetWorldPosByUGUI(nullptr, {540, 960, 0}), {0, 0, -9});
    engine::GameObject& uiCameraObject = Make("UICamera");
    uiCameraObject.GetTransform().SetPosition({100, 0, 0});
    auto& ui = uiCameraObject.AddComponent<engine::Camera>();
    // The point lies on the interface camera's own axis, so it appears at the screen's centre and
    // gives the same world point as before. Its depth of 7 does not carry over.
    ExpectNearVec(Api::GetWorldPosByUGUI(&ui, {100, 0, 7}), {0, 0, -9});
}

TEST_F(ApiSceneTest, ConversionsWithoutAMainCameraGiveTheZeroVector) {
    engine::GameObject& panel = Make("panel");
    EXPECT_EQ(Api::GetUGUIPosByWorldPos(nullptr, panel.GetTransform(), {1, 2, 3}), glm::vec2(0, 0));
    EXPECT_EQ(Api::GetWorldPosByUGUI(nullptr, {1, 2, 3}), glm::vec3(0, 0, 0));
    // Nothing is asserted here; the call only has to return for a plain object in a scene without
    // a camera.
    Api::UIRefresh(panel.GetTransform());
}

// ---- Placement forms ------------------------------------------------------------------------------

TEST_F(ApiSceneTest, DirectionQueriesReadThePlacementsWorldPositionAndAxes) {
    // A rider facing +x at (10, 0, 0) through its parent: its right points to -z.
    engine::GameObject& parent = Make("row");
    // Only the parent is moved, so the rider's local position stays zero and a query that read it
    // would measure from the wrong place.
    parent.GetTransform().SetPosition({10, 0, 0});
    engine::GameObject& rider = Make("rider", &parent);
    rider.GetTransform().SetLocalEulerAngles({0, 90, 0});
    const engine::Transform& o = rider.GetTransform();

    struct Case {
        glm::vec3 target;
        Api::Direction vertical;
        Api::Direction horizontal;
        float sideways;
    };
    // From (10, 0, 0), the target (15, 0, -3) is 5 ahead along +x and 3 along the rider's right,
    // which is -z. In this table a positive sideways distance goes with Direction::Left and a
    // negative one with Direction::Right.
    const Case cases[] = {
        {{15, 0, -3}, Api::Direction::Up, Api::Direction::Left, 3.0f},
        {{5, 0, 2}, Api::Direction::Down, Api::Direction::Right, -2.0f},
        {{12, 4, -1}, Api::Direction::Up, Api::Direction::Left, 1.0f},  // height does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y << ", " << c.target.z);
        EXPECT_EQ(Api::GetVerticalDirection(o, c.target), c.vertical);
        EXPECT_EQ(Api::GetHorizontalDirection(o, c.target), c.horizontal);
        EXPECT_NEAR(Api::GetHorizontalDis(o, c.target), c.sideways, 1e-3f);
    }
}

TEST_F(ApiSceneTest, InspectorRotationShowsLocalAnglesToTwoDecimals) {
    struct Case {
        glm::vec3 set;
        glm::vec3 shown;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{0, -90, 0}, {0, 270, 0}},            // the engine reads angles out in [0, 360)
        {{12.345678f, 0, 0}, {12.35f, 0, 0}},  // rounded as the text form shows it
        {{-0.001f, 0, 0}, {0, 0, 0}},          // 359.999 shows as 360.00, which is 0
    };
    engine::GameObject& parent = Make("turned");
    // With the parent turned by 45 degrees, world angles would differ from the expected ones, for
    // example 65 instead of 20 about y if the other two were zero.
    parent.GetTransform().SetLocalEulerAngles({0, 45, 0});  // only the local rotation counts
    engine::GameObject& o = Make("o", &parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << ", " << c.set.y << ", " << c.set.z);
        o.GetTransform().SetLocalEulerAngles(c.set);
        const glm::vec3 shown = Api::GetInspectorRotationValueMethod(o.GetTransform());
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(shown[i], c.shown[i]) << "axis " << i;
    }
}

}  // namespace
