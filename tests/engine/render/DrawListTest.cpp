/*
 * Checks what a frame would draw, without a graphics device. Each test places objects in a scene,
 * runs frames and reads the draw list that the null renderer kept from its last drawn frame:
 * opaque batches, blended batches, ribbons and particles. Other tests cover shape names in
 * content, overlay painting and screenshot requests. The renderer is built on the fixture's
 * runtime, so a test that restarts the runtime must drop the renderer first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderScene.h"
#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Primitives.h"
#include "engine/render/Trail.h"

namespace {

using engine::DrawBatch;
using engine::Geometry;
using engine::ModelShape;

class DrawListTest : public test::RenderScene {
protected:
    // Describes the last drawn frame, so a test has to run a frame before reading it.
    const engine::DrawList& Drawn() { return renderer->LastDrawList(); }
    std::unique_ptr<engine::NullRenderer> renderer = std::make_unique<engine::NullRenderer>(Rt(), true);
};

// The frame still counts as drawn; its list is simply empty and has no view.
TEST_F(DrawListTest, WithoutACameraThereIsNothingToDraw) {
    MakeShape("box", ModelShape::Box, {0, 0, 10}, glm::vec4(1.0f));
    Frames(1);
    EXPECT_FALSE(Drawn().HasView());
    EXPECT_EQ(Drawn().InstanceCount(), 0u);
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
}

// A hundred boxes share one batch although each has its own place, as colour and transform belong
// to the instance. Instances keep the order of creation: number 8 sits at 8 * 0.05 = 0.4.
TEST_F(DrawListTest, ThingsSharingAShapeAreOneBatchWithEachOnesColourAndPlace) {
    MakeCamera();
    for (int i = 0; i < 100; ++i) {
        auto& r = MakeShape("rope" + std::to_string(i), ModelShape::Box, {0.05f * i, 0, 20}, {1, 0.5f, 0, 1});
        r.SetColor({0.5f, 1, 1, 1});
    }
    MakeShape("gem", ModelShape::Diamond, {0, 1, 20}, {0, 0, 1, 1});
    Frames(1);
    ASSERT_TRUE(Drawn().HasView());
    ASSERT_EQ(Drawn().Opaque().size(), 2u);
    const DrawBatch& ropes = Drawn().Opaque()[0];
    EXPECT_EQ(ropes.geometry, Geometry::Box);
    ASSERT_EQ(ropes.instances.size(), 100u);
    EXPECT_EQ(ropes.instances[0].color, glm::vec4(0.5f, 0.5f, 0, 1));  // material colour times tint
    EXPECT_FLOAT_EQ(ropes.instances[8].model[3].x, 0.4f);
    EXPECT_TRUE(ropes.lit);
    EXPECT_FALSE(ropes.twoSided);
    EXPECT_EQ(Drawn().Opaque()[1].geometry, Geometry::Diamond);
    EXPECT_TRUE(Drawn().Blended().empty());
}

// Four of the five boxes each have one reason to be left out. The one with zero alpha must vanish
// completely and not end up among the blended things.
TEST_F(DrawListTest, DisabledInactiveUnseenAndInvisibleThingsAreLeftOut) {
    MakeCamera();
    MakeShape("shown", ModelShape::Box, {0, 0, 10}, glm::vec4(1.0f));
    MakeShape("disabled", ModelShape::Box, {0, 0, 10}, glm::vec4(1.0f)).SetEnabled(false);
    MakeShape("inactive", ModelShape::Box, {0, 0, 10}, glm::vec4(1.0f)).Owner().SetActive(false);
    MakeShape("behind", ModelShape::Box, {0, 0, -10}, glm::vec4(1.0f));
    MakeShape("clear", ModelShape::Box, {0, 0, 10}, {1, 1, 1, 0});
    Frames(1);
    EXPECT_EQ(Drawn().InstanceCount(), 1u);
}

// Two spheres made separately are two meshes, so they are not merged even though they look alike.
TEST_F(DrawListTest, EachMeshIsItsOwnBatchAndAnObjectWithoutOneDrawsNothing) {
    MakeCamera();
    for (const char* name : {"pieceA", "pieceB"}) {
        engine::GameObject& o = Make(name);
        o.GetTransform().SetPosition({0, 0, 10});
        o.AddComponent<engine::MeshHolder>().SetMesh(engine::MakePrimitive(ModelShape::Sphere));
        o.AddComponent<engine::ModelRenderer>();
    }
    // The radius gives this object a size, so that a missing mesh, and not empty bounds, is what
    // keeps it out.
    Make("bare").AddComponent<engine::ModelRenderer>().SetBoundsRadius(1.0f);
    Frames(1);
    ASSERT_EQ(Drawn().Opaque().size(), 2u);
    for (const DrawBatch& b : Drawn().Opaque()) {
        EXPECT_EQ(b.geometry, Geometry::Mesh);
        EXPECT_NE(b.mesh.get(), nullptr);
        EXPECT_EQ(b.instances.size(), 1u);
    }
    EXPECT_NE(Drawn().Opaque()[0].mesh.get(), Drawn().Opaque()[1].mesh.get());
}

// Depths 30, 15 and 5 give three batches in that order. The second far door is created after the
// glass but still joins the first, since sorting puts the two side by side. Alpha 0.5 is what
// moves the sphere from the opaque to the blended list.
TEST_F(DrawListTest, SpritesAndSeeThroughThingsAreBlendedFarToNear) {
    MakeCamera();
    MakeSprite("near door", {0, 0, 5}, {2, 3}, {1, 0, 0, 1});
    MakeSprite("far door", {0, 0, 30}, {2, 3}, {0, 1, 0, 1});
    MakeShape("glass", ModelShape::Sphere, {0, 0, 15}, {1, 1, 1, 0.5f});
    MakeSprite("far door 2", {1, 0, 30}, {2, 3}, {0, 1, 0, 1});
    Frames(1);
    EXPECT_TRUE(Drawn().Opaque().empty());
    const auto& blended = Drawn().Blended();
    ASSERT_EQ(blended.size(), 3u);
    EXPECT_EQ(blended[0].geometry, Geometry::Quad);  // both far doors, merged
    EXPECT_EQ(blended[0].instances.size(), 2u);
    EXPECT_FALSE(blended[0].lit);
    EXPECT_TRUE(blended[0].twoSided);
    EXPECT_EQ(blended[1].geometry, Geometry::Sphere);
    EXPECT_TRUE(blended[1].lit);
    EXPECT_EQ(blended[2].instances[0].color, glm::vec4(1, 0, 0, 1));
    // The quad is scaled to the sprite's size in the object's plane.
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(blended[2].instances[0].model[0])), 2.0f);
    // The first two columns of the matrix are the quad's side vectors, so their lengths are its
    // width and height.
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(blended[2].instances[0].model[1])), 3.0f);
}

// The sprite's own turn of 90 degrees must have no effect once it faces the camera. The quad's
// front looks along -z, so after the model transform that direction has to point against the
// camera's forward.
TEST_F(DrawListTest, ACameraFacingSpriteTurnsWithTheCamera) {
    engine::Camera& camera = MakeCamera({0, 0, 0}, {0, 30, 0});
    engine::SpriteQuadRenderer& sprite = MakeSprite("door", {0, 0, 0}, {1, 1}, glm::vec4(1.0f));
    sprite.GetTransform().SetPosition(camera.GetTransform().Forward() * 10.0f);
    sprite.GetTransform().SetLocalEulerAngles({0, 90, 0});
    sprite.SetFacesCamera(true);
    Frames(1);
    ASSERT_EQ(Drawn().Blended().size(), 1u);
    const glm::mat4& model = Drawn().Blended()[0].instances[0].model;
    const glm::vec3 normal = glm::normalize(glm::vec3(model * glm::vec4(0, 0, -1, 0)));
    EXPECT_NEAR(glm::dot(normal, -camera.GetTransform().Forward()), 1.0f, 1e-5f);
}

// Each pair of neighbouring points is joined by two triangles, six vertices, so n points give 6 *
// (n - 1). The vertices run from the oldest point to the newest, which is why the front must be
// fainter than the back.
TEST_F(DrawListTest, ATrailIsARibbonFadingToItsOldestPoint) {
    MakeCamera({0, 5, -10}, {20, 0, 0});
    engine::GameObject& runner = Make("runner");
    engine::Trail& trail = runner.AddComponent<engine::Trail>();
    trail.SetTime(1.0f);
    trail.SetWidth(0.5f);
    trail.SetColor({1, 0.5f, 0, 1});
    for (int i = 0; i < 10; ++i) {
        runner.GetTransform().SetPosition({0, 0, 0.5f * i});
        Frames(1);
    }
    const auto& ribbon = Drawn().Ribbons();
    ASSERT_FALSE(ribbon.empty());
    EXPECT_EQ(ribbon.size() % 6, 0u);
    EXPECT_EQ(ribbon.size(), 6u * (trail.Points().size() - 1));
    const float oldest = ribbon.front().color.w;
    const float newest = ribbon.back().color.w;
    EXPECT_LT(oldest, newest);
    // The first two vertices are the two edges of the ribbon at one point.
    EXPECT_NEAR(glm::distance(ribbon[0].position, ribbon[1].position), 0.5f, 1e-4f);  // the width across
}

// Compares two runs position by position, without tolerance, so the spread of the particles has to
// be repeatable and not depend on what ran before.
TEST_F(DrawListTest, ParticlesFlyOutAndFadeTheSameWayEveryRun) {
    // Each run on a fresh runtime, as two runs of the game would be.
    auto run = [this] {
        // Dropped while the runtime it was built on still exists; Restart replaces that runtime,
        // and the scene has to be made anew.
        renderer.reset();
        Restart(DefaultConfig());
        renderer = std::make_unique<engine::NullRenderer>(Rt(), true);
        MakeCamera();
        engine::GameObject& o = Make("sparks");
        o.GetTransform().SetPosition({0, 0, 10});
        engine::ParticleEmitter& e = o.AddComponent<engine::ParticleEmitter>();
        e.SetRate(60.0f);
        e.SetLifetime(1.0f);
        e.SetSpeed(2.0f);
        e.Emit(5);
        Frames(20);
        // The lambda returns by value, so the first run's particles are copied out before the
        // second run destroys their renderer.
        return Drawn().Particles();
    };
    const std::vector<engine::ParticleQuad> first = run();
    // The burst gives five, and a rate of sixty a second adds about one for each of the twenty
    // frames.
    ASSERT_GT(first.size(), 20u);
    for (const engine::ParticleQuad& p : first) {
        // At speed 2 for at most one second, a particle gets no further than 2 units from the
        // emitter; the small extra allows for rounding.
        EXPECT_LE(glm::distance(p.position, glm::vec3(0, 0, 10)), 2.0f * 1.0f + 1e-3f);
        EXPECT_LE(p.color.w, 1.0f);
        EXPECT_GT(p.size, 0.0f);
    }
    const std::vector<engine::ParticleQuad> second = run();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, second[i].position) << i;
    // Particles born together still fly apart.
    EXPECT_GT(glm::distance(first.front().position, first[1].position), 1e-3f);
}

// An unknown shape does not stop the object from being created: it is logged, and the renderer
// keeps the Mesh shape.
TEST_F(DrawListTest, ContentNamesThePrimitiveAndAnUnknownNameIsReported) {
    test::TempDir assets;
    assets.Write("Prefab/gem.json",
                 R"({ "name": "gem", "components": [ { "type": "ModelRenderer", "shape": "diamond" } ] })");
    assets.Write("Prefab/odd.json",
                 R"({ "name": "odd", "components": [ { "type": "ModelRenderer", "shape": "teapot" } ] })");
    // Goes before the restart. No new one is made, because this test reads components and draws
    // nothing.
    renderer.reset();
    engine::RuntimeConfig config = DefaultConfig();
    config.assetsRoot = assets.Path();
    Restart(config);
    // Must exist before the prefabs are instantiated, or it would miss the message.
    engine::LogRecorder log;
    engine::GameObject* gem = engine::Instantiate("Prefab/gem");
    engine::GameObject* odd = engine::Instantiate("Prefab/odd");
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(gem->GetComponent<engine::ModelRenderer>()->Shape(), ModelShape::Diamond);
    EXPECT_EQ(odd->GetComponent<engine::ModelRenderer>()->Shape(), ModelShape::Mesh);
    EXPECT_TRUE(log.Contains("unknown shape \"teapot\""));
    // A primitive's bounds are its own, not a point.
    EXPECT_NEAR(gem->GetComponent<engine::ModelRenderer>()->WorldBounds().radius,
                engine::PrimitiveRadius(ModelShape::Diamond), 1e-6f);
}

// Paints a rectangle and a label each frame.
class Badge : public engine::OverlayPass {
public:
    void Paint(engine::OverlayPainter& painter) override {
        engine::OverlayQuad quad;
        quad.center = painter.ScreenSize() * 0.5f;
        quad.size = {100, 50};
        quad.image = "UI/badge";
        painter.Quad(quad);
        engine::OverlayText text;
        text.text = "x2";
        painter.Text(text);
    }
};

// With drawing off, the overlay is not painted at all. With it on, the record holds one frame's
// calls in the order they were made.
TEST_F(DrawListTest, TheNullRendererRecordsTheInterfaceAndSkipsFramesNobodySees) {
    Badge badge;
    renderer->AddOverlay(badge);
    renderer->SetDrawing(false);
    Frames(3);
    EXPECT_EQ(renderer->FramesDrawn(), 0u);
    EXPECT_TRUE(renderer->LastPainted().empty());
    renderer->SetDrawing(true);
    Frames(1);
    ASSERT_EQ(renderer->LastPainted().size(), 2u);
    EXPECT_EQ(renderer->LastPainted()[0].kind, engine::NullRenderer::Painted::Kind::Quad);
    // For a quad, the text field holds the image name.
    EXPECT_EQ(renderer->LastPainted()[0].text, "UI/badge");
    EXPECT_EQ(renderer->LastPainted()[0].quad.center, glm::vec2(540, 960));
    EXPECT_EQ(renderer->LastPainted()[1].text, "x2");
    // The badge is local to this test while the renderer belongs to the fixture, so it must be
    // taken off before it goes out of scope.
    renderer->RemoveOverlay(badge);
    Frames(1);
    EXPECT_TRUE(renderer->LastPainted().empty());
}

// Frames count from 0, so the request for frame 2 is still pending after two frames and is settled
// by the third. That frame is drawn for the request, and only then is the failure reported.
TEST_F(DrawListTest, ScreenshotsOfARunWithoutPicturesFailWithTheReason) {
    renderer->SetDrawing(false);
    renderer->CaptureAt(2, "/nonexistent/shot.png");
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Pending);
    Frames(2);
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Pending);
    Frames(1);  // frame 2: drawn even with drawing off, for the screenshot
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Failed);
    EXPECT_NE(renderer->CaptureMessage().find("no OpenGL renderer"), std::string::npos)
        << renderer->CaptureMessage();
    // Frame 1 has already run, so this request fails at once, without waiting for another frame.
    renderer->CaptureAt(1, "late.png");
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Failed);
    EXPECT_NE(renderer->CaptureMessage().find("already past"), std::string::npos);
}

}  // namespace
