// The ropes' distance culling and the visibility pass, which look only at what their grids name near
// the runner and the cameras, against the plain walk over every rope and renderer: a short ride past
// a hundred ropes with a camera that follows, turns away and jumps back must give the same halves
// drawn, the same halves switched on and off and the same seen renderers in every frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TrackPieceFixture.h"
#include "engine/content/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/VisibilitySystem.h"
#include "game/ride/Pipe.h"
#include "game/ride/Rope.h"
#include "game/ride/RopeCuller.h"
#include "support/RuntimeTest.h"

namespace {

using engine::GameObject;

class RopeCullingTest : public test::TrackPieceTest {
protected:
    // One ride; the frame-by-frame state of every rope, as text.
    std::string Ride(bool exhaustive) {
        engine::VisibilitySystem& visibility = Rt().Service<engine::VisibilitySystem>();
        RopeCuller& culler = Rt().Service<RopeCuller>();
        visibility.SetExhaustive(exhaustive);
        culler.SetExhaustive(exhaustive);
        std::vector<Rope*> ropes;
        for (int i = 0; i < 100; ++i) {
            GameObject* o = engine::Instantiate(
                "Prefab/Rope/rope", engine::Placement::At(glm::vec3(0.0f, 0.0f, 3.0f * static_cast<float>(i)),
                                                          glm::quat(1, 0, 0, 0)));
            Rope* rope = o ? o->GetComponent<Rope>() : nullptr;
            if (!rope) return "no rope";
            rope->SetHSV();  // the watched object on, as the pipe does
            ropes.push_back(rope);
        }
        Peaple& runner = Runner({0.0f, 0.0f, -150.0f});
        GameObject& eye = Make("camera");
        engine::Camera& camera = eye.AddComponent<engine::Camera>();
        camera.SetFarClip(120.0f);
        std::string log;
        for (int frame = 0; frame < 240; ++frame) {
            // Rides forward; turns away for a while; jumps back once; a rope is passed now and then.
            glm::vec3 at = runner.GetTransform().Position() + glm::vec3(0.0f, 0.0f, 2.5f);
            if (frame == 160) at.z -= 120.0f;
            runner.GetTransform().SetPosition(at);
            eye.GetTransform().SetPosition(at + glm::vec3(0.0f, 6.0f, -10.0f));
            eye.GetTransform().SetLocalEulerAngles(
                {15.0f, frame >= 100 && frame < 130 ? 150.0f : 0.0f, 0.0f});
            if (frame % 37 == 5) Enter(*ropes[static_cast<std::size_t>(frame) % ropes.size()]);
            Frames(1);
            log += "\n" + std::to_string(frame) + ":";
            for (const Rope* rope : ropes) {
                log += rope->leftSMR->Enabled() ? 'd' : '-';
                log += rope->leftSMR->Owner().ActiveSelf() ? 'a' : '-';
                log += rope->leftSMR->IsVisible() ? 's' : '-';
                log += rope->visible->GetComponent<engine::Renderer>()->IsVisible() ? 'v' : '-';
            }
        }
        return log;
    }
};

TEST_F(RopeCullingTest, TheGridsGiveWhatThePlainWalkGivesInEveryFrame) {
    Hud();
    Delays();
    const std::string plain = Ride(true);
    Restart(DefaultConfig());
    Hud();
    Delays();
    const std::string indexed = Ride(false);
    EXPECT_EQ(indexed, plain);
    // The ride saw every state: drawn and not, on and off, seen and not.
    for (const char* state : {"d", "a", "s", "v"})
        EXPECT_NE(plain.find(state), std::string::npos) << state;
    EXPECT_NE(plain.find("-a-v"), std::string::npos);
    EXPECT_NE(plain.find("dasv"), std::string::npos);
}

}  // namespace
