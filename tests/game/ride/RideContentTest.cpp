// The ride's content as shipped: the runner template, its animations and the game scene's camera rig
// and colour materials.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/spline/PathFollower.h"
#include "game/ride/CameraAdjust.h"
#include "game/ride/CameraManager.h"
#include "game/ride/ChaseCamera.h"
#include "game/ride/MaterialManager.h"
#include "game/ride/Peaple.h"
#include "support/RuntimeTest.h"

namespace {

class RideContentTest : public test::RuntimeTest {};

TEST_F(RideContentTest, TheRunnerTemplateHasEveryPartTheRideUses) {
    engine::GameObject* made = engine::Instantiate("Prefab/People/people");
    ASSERT_NE(made, nullptr);
    Peaple* runner = made->GetComponent<Peaple>();
    ASSERT_NE(runner, nullptr);
    // No frame has run yet, so the static reference must be set while the template is being
    // instantiated.
    EXPECT_EQ(Peaple::peaple.Get(), runner);
    EXPECT_TRUE(runner->peopleSMR);
    EXPECT_TRUE(runner->people);
    EXPECT_TRUE(runner->skate);
    ASSERT_TRUE(runner->cameraTarget);
    ASSERT_TRUE(runner->trail);
    EXPECT_FALSE(runner->trail->IsEmitting()) << "no trail before fever";
    EXPECT_FLOAT_EQ(runner->speed, 10.0f);
    // The camera target stands behind and above the rider, looking ahead and down the pipe.
    const engine::Transform& eye = runner->cameraTarget->GetTransform();
    EXPECT_LT(eye.LocalPosition().z, 0.0f);
    EXPECT_GT(eye.LocalPosition().y, 1.0f);
    // With a unit forward vector, z above 0.8 keeps the view within about 37 degrees of +z, and
    // the negative y below asks for a downward tilt.
    EXPECT_GT(eye.Forward().z, 0.8f);
    EXPECT_LT(eye.Forward().y, 0.0f);

    auto* follower = made->GetComponent<engine::PathFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->Speed(), 0.0f) << "the runner waits at the start until the player's go";
    auto* body = made->GetComponent<engine::Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    auto* box = made->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsTrigger());
}

TEST_F(RideContentTest, EveryRunnerStateHasItsAnimation) {
    engine::GameObject* made = engine::Instantiate("Prefab/People/people");
    ASSERT_NE(made, nullptr);
    Peaple& runner = *made->GetComponent<Peaple>();
    ASSERT_TRUE(runner.animator);
    // The index is the numeric value of Peaple::State, so this order must follow the enum: 0 is
    // ski and 4 is fly.
    const char* names[] = {"ski", "jump", "fall", "whirl", "fly"};
    Frames(1);
    EXPECT_EQ(runner.animator->CurrentState(), "ski");
    // Ski comes last because the animator already starts in it. Reached from fly, the check proves
    // a real change back; placed first, it would pass even if SetAction did nothing.
    for (int value : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(names[value]);
        runner.SetAction(static_cast<Peaple::State>(value));
        Frames(1);
        EXPECT_EQ(runner.animator->CurrentState(), names[value]);
    }
}

TEST_F(RideContentTest, TheGameSceneHasTheCameraRigAndTheColourMaterials) {
    ASSERT_TRUE(Rt().OpenSceneNow("Game/Scenes/GameScene"));
    Frames(1);
    ASSERT_TRUE(MaterialManager::Inst);
    const auto& list = MaterialManager::Inst->list;
    ASSERT_EQ(list.size(), 5u);
    // Colours are compared as text built from red, green and blue. Alpha is left out, so two
    // materials that differ only in alpha would count as one and fail the check for five.
    std::set<std::string> distinct;
    for (const auto& material : list) {
        ASSERT_TRUE(material);
        const glm::vec4 c = material->Color();
        distinct.insert(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
    }
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_TRUE(MaterialManager::GetHSVMaterial());

    ASSERT_TRUE(CameraManager::Inst);
    CameraManager& manager = *CameraManager::Inst;
    EXPECT_TRUE(manager.chase);
    EXPECT_FLOAT_EQ(manager.chase->smoothTime, 0.5f);
    ASSERT_TRUE(manager.wind);
    EXPECT_FALSE(manager.wind->ActiveSelf());
    engine::Camera* main = engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->Owner().GetComponent<CameraAdjust>(), nullptr);
    // The main camera may sit on the manager's own object or anywhere below it. Either way it
    // moves with the rig.
    EXPECT_TRUE(main->Owner().IsDescendantOf(manager.Owner()) || &main->Owner() == &manager.Owner());
}

}  // namespace
