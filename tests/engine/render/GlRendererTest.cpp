/*
 * Draws small scenes through the OpenGL renderer and checks the resulting pixels, together with
 * the renderer's counters for frames, draw calls, held meshes and program links. A test sets up
 * sky, camera and objects, steps the runtime with Frames and then reads the picture back with
 * Shot, so a change to the scene shows only after another frame. PixelAt finds the picture pixel
 * of a world point through the camera. Lit colours are checked with loose limits, flat ones with a
 * tolerance of a few steps.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GlScene.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Primitives.h"
#include "engine/render/Trail.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace {

using engine::Image;
using engine::ModelShape;

class GlRendererTest : public test::GlScene {
protected:
    // Giving both ends of the sky's gradient one colour makes the background the same everywhere,
    // so a pixel that misses every object has one known value.
    void OneSky(glm::vec3 color) {
        renderer->Settings().skyZenith = color;
        renderer->Settings().skyHorizon = color;
    }
};

TEST_F(GlRendererTest, ThePictureHasTheScreensSizeTheSkyOnTopAndTheBoxWhereItStands) {
    const glm::vec3 sky(0.2f, 0.4f, 0.8f);
    OneSky(sky);
    engine::Camera& camera = MakeCamera();
    // Scaled by 2, the unit cube reaches 1 to each side of its centre, so the face towards the
    // camera lies at z = 10 - 1 = 9, the depth probed below.
    MakeShape("box", ModelShape::Box, {0, 0, 10}, {1, 0, 0, 1}, glm::vec3(2.0f));
    Frames(3);
    const Image shot = Shot();
    ASSERT_EQ(shot.size, kScreen);
    // One probe near the top edge and one near the bottom left corner, both clear of the box; the
    // sky becomes (51, 102, 204).
    EXPECT_PRED3(Near, shot.Pixel(270, 5), Rgb(sky), 2);
    EXPECT_PRED3(Near, shot.Pixel(5, 950), Rgb(sky), 2);
    const glm::ivec4 box = PixelAt(shot, camera, {0, 0, 9});
    EXPECT_GT(box.x, 150) << "lit red face";
    EXPECT_LT(box.y, 30);
    EXPECT_LT(box.z, 30);
    EXPECT_EQ(renderer->FramesDrawn(), 3u);
}

TEST_F(GlRendererTest, ThingsAppearWhereTheCameraSaysLeftRightUpAndDown) {
    OneSky({0, 0, 0});
    engine::Camera& camera = MakeCamera({0, 2, -5}, {10, 20, 0});
    // The places are built from the camera's own axes, so the expected left, right, up and down
    // stay true although the camera is raised and turned.
    const glm::vec3 forward = camera.GetTransform().Forward();
    const glm::vec3 right = camera.GetTransform().Right();
    const glm::vec3 up = camera.GetTransform().Up();
    const glm::vec3 center = camera.GetTransform().Position() + forward * 20.0f;
    const glm::vec3 places[] = {center - right * 4.0f, center + right * 4.0f, center + up * 5.0f,
                                center - up * 5.0f};
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 4; ++i)
        MakeShape("s" + std::to_string(i), ModelShape::Sphere, places[i], colors[i]);
    Frames(2);
    const Image shot = Shot();
    for (int i = 0; i < 4; ++i) {
        const glm::ivec4 p = PixelAt(shot, camera, places[i]);
        const glm::vec3 s = camera.WorldToScreen(places[i]);
        for (int c = 0; c < 3; ++c) {
            if (colors[i][c] > 0.5f) {
                EXPECT_GT(p[c], 80) << "thing " << i << " at screen " << s.x << ", " << s.y;
            } else {
                EXPECT_LT(p[c], 20) << "thing " << i << " at screen " << s.x << ", " << s.y;
            }
        }
    }
    // Screen x grows to the right: the left sphere is left of the right one.
    EXPECT_LT(camera.WorldToScreen(places[0]).x, camera.WorldToScreen(places[1]).x);
}

TEST_F(GlRendererTest, FarThingsMeltIntoTheHorizonAndTheSkyDarkensUpwards) {
    const glm::vec3 zenith(0.1f, 0.2f, 0.7f);
    const glm::vec3 horizon(0.9f, 0.9f, 1.0f);
    renderer->Settings().skyZenith = zenith;
    renderer->Settings().skyHorizon = horizon;
    engine::Camera& camera = MakeCamera();
    camera.SetFieldOfView(90.0f);
    MakeShape("near", ModelShape::Box, {-2, 0, 10}, {0, 0, 0, 1});
    // The front face is at 300 - 40 / 2 = 280. The box is black, so finding the horizon's colour
    // there within 3 steps shows that distance has replaced its own colour.
    MakeShape("far", ModelShape::Box, {60, 0, 300}, {0, 0, 0, 1}, glm::vec3(40.0f));
    Frames(1);
    const Image shot = Shot();
    EXPECT_PRED3(Near, PixelAt(shot, camera, {-2, 0, 9.4f}), glm::ivec4(0, 0, 0, 255), 20);
    EXPECT_PRED3(Near, PixelAt(shot, camera, {60, 0, 280}), Rgb(horizon), 3);
    // Straight ahead is the horizon; the top edge (45 degrees up) is most of the way to the zenith.
    const glm::ivec4 top = shot.Pixel(270, 0);
    const glm::ivec4 middle = shot.Pixel(270, 479);
    EXPECT_PRED3(Near, middle, Rgb(horizon), 3);
    // Red is about 230 at the horizon and 26 at the zenith, so a drop of more than 100 needs a
    // real gradient. Blue falls towards the zenith's value and must not pass it.
    EXPECT_LT(top.x, middle.x - 100);
    EXPECT_GE(top.z, Rgb(zenith).z - 3);
}

TEST_F(GlRendererTest, DisabledAndInactiveThingsAreNotDrawn) {
    const glm::vec3 sky(0.5f, 0.5f, 0.5f);
    OneSky(sky);
    engine::Camera& camera = MakeCamera();
    // Two separate switches hide a thing: the first box has only its renderer disabled, the second
    // has its whole object made inactive. The probes lie where the front faces would be and must
    // find plain sky.
    MakeShape("off", ModelShape::Box, {-2, 0, 10}, {1, 0, 0, 1}).SetEnabled(false);
    MakeShape("asleep", ModelShape::Box, {2, 0, 10}, {1, 0, 0, 1}).Owner().SetActive(false);
    Frames(1);
    const Image shot = Shot();
    EXPECT_PRED3(Near, PixelAt(shot, camera, {-2, 0, 9.5f}), Rgb(sky), 2);
    EXPECT_PRED3(Near, PixelAt(shot, camera, {2, 0, 9.5f}), Rgb(sky), 2);
}

TEST_F(GlRendererTest, ThousandsOfRopesSharingAShapeAreAFewDrawCalls) {
    engine::Camera& camera = MakeCamera({0, 3, -5}, {15, 0, 0});
    for (int i = 0; i < 2000; ++i) {
        // Integer division pairs the halves: i = 8 and i = 9 both give z = 4 * 0.5 = 2, at x =
        // -0.6 and 0.6. The last pair stands at z = 499.5.
        const float z = static_cast<float>(i / 2) * 0.5f;
        MakeShape("half" + std::to_string(i), ModelShape::Box, {i % 2 == 0 ? -0.6f : 0.6f, 0, z},
                  {1, 0.8f, 0, 1}, {1.0f, 0.2f, 0.3f});
    }
    Frames(2);
    EXPECT_LE(renderer->LastDrawCalls(), 3);  // sky and one instanced batch
    EXPECT_EQ(renderer->LastDrawList().Opaque().front().instances.size(), 2000u);
    // The top of the half with i = 8: it is 0.2 high and centred at y = 0, so its upper face is at
    // 0.1.
    const glm::ivec4 rope = PixelAt(Shot(), camera, {-0.6f, 0.1f, 2.0f});
    EXPECT_GT(rope.x, 120);
    EXPECT_GT(rope.y, 90);
    EXPECT_LT(rope.z, 60);
}

TEST_F(GlRendererTest, SpritesAreFlatColourTrailsAndParticlesShow) {
    const glm::vec3 sky(0, 0, 0);
    OneSky(sky);
    engine::Camera& camera = MakeCamera();
    MakeSprite("door", {-2, 1, 10}, {1.5f, 2.5f}, {0, 1, 0, 1});
    engine::GameObject& runner = Make("runner");
    engine::Trail& trail = runner.AddComponent<engine::Trail>();
    trail.SetWidth(0.6f);
    trail.SetTime(10.0f);
    trail.SetColor({1, 0, 1, 1});
    // A frame is stepped after every move, so the trail sees each position in turn and stretches
    // from x = 1 to x = 4; the probe at 2.5 is its middle.
    for (int i = 0; i <= 10; ++i) {
        runner.GetTransform().SetPosition({1.0f + 0.3f * i, -1.0f, 8.0f});
        Frames(1);
    }
    engine::GameObject& sparks = Make("sparks");
    sparks.GetTransform().SetPosition({0, -3, 10});
    auto& emitter = sparks.AddComponent<engine::ParticleEmitter>();
    emitter.SetSpeed(0.0f);  // all at the emitter: one bright spot
    emitter.SetSize(1.0f);
    emitter.SetColor({1, 1, 1, 1});
    emitter.Emit(200);
    Frames(1);
    const Image shot = Shot();
    EXPECT_PRED3(Near, PixelAt(shot, camera, {-2, 1, 10}), glm::ivec4(0, 255, 0, 255), 2);
    const glm::ivec4 ribbon = PixelAt(shot, camera, {2.5f, -1.0f, 8.0f});
    EXPECT_GT(ribbon.x, 100);
    EXPECT_LT(ribbon.y, 30);
    EXPECT_GT(ribbon.z, 100);
    EXPECT_GT(PixelAt(shot, camera, {0, -3, 10}).x, 200);
}

TEST_F(GlRendererTest, ASpriteShowsItsImageTintedAndAMissingOneIsPlainColour) {
    engine::Image checks;
    checks.size = {2, 1};
    checks.rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red on the left, blue on the right
    std::filesystem::create_directories(assets.Path() / "Sprites");
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(checks, assets.Path() / "Sprites/flag.png", &error)) << error;
    OneSky({0, 0, 0});
    engine::Camera& camera = MakeCamera();
    // A white tint leaves the image's colours as they are. The sprite spans x = -2.5 to -0.5, so
    // the probes at -2.3 and -0.7 keep well away from the seam at -1.5.
    MakeSprite("flag", {-1.5f, 0, 10}, {2, 2}, glm::vec4(1.0f)).SetSprite("Sprites/flag");
    MakeSprite("tinted", {1.5f, 0, 10}, {2, 2}, {0, 1, 0, 1}).SetSprite("Sprites/missing");
    Frames(1);
    const Image shot = Shot();
    EXPECT_PRED3(Near, PixelAt(shot, camera, {-2.3f, 0, 10}), glm::ivec4(255, 0, 0, 255), 2);
    EXPECT_PRED3(Near, PixelAt(shot, camera, {-0.7f, 0, 10}), glm::ivec4(0, 0, 255, 255), 2);
    EXPECT_PRED3(Near, PixelAt(shot, camera, {1.5f, 0, 10}), glm::ivec4(0, 255, 0, 255), 2);
}

TEST_F(GlRendererTest, MeshesUploadOnChangeAndGoWithTheirHolder) {
    OneSky({0, 0, 0});
    engine::Camera& camera = MakeCamera();
    engine::GameObject& piece = Make("piece");
    piece.GetTransform().SetPosition({0, 0, 10});
    piece.GetTransform().SetLocalScale(glm::vec3(3.0f));
    auto& holder = piece.AddComponent<engine::MeshHolder>();
    holder.SetMesh(engine::MakePrimitive(ModelShape::Sphere));
    piece.AddComponent<engine::ModelRenderer>().SetSharedMaterial(
        std::make_shared<engine::Material>("white", glm::vec4(1.0f)));
    Frames(1);
    EXPECT_EQ(renderer->MeshesHeld(), 1u);
    // A corner of the box the sphere becomes lies outside the sphere.
    const glm::vec3 corner(1.3f, 1.3f, 8.5f);
    // The cube has sides of 3, so this point lies on its front face at z = 10 - 1.5 = 8.5, but
    // about 2.4 from the centre, beyond the sphere's surface.
    EXPECT_LT(PixelAt(Shot(), camera, corner).x, 10);
    holder.SetMesh(engine::MakePrimitive(ModelShape::Box));
    Frames(1);
    EXPECT_GT(PixelAt(Shot(), camera, corner).x, 60);
    World().Destroy(piece);
    Frames(1);
    EXPECT_LT(PixelAt(Shot(), camera, {0, 0, 8.5f}).x, 10);
    Frames(60);  // the next sweep lets the dead mesh go
    EXPECT_EQ(renderer->MeshesHeld(), 0u);
}

// A dark panel in the middle of the screen with a white label on it.
class Panel : public engine::OverlayPass {
public:
    // Overlay coordinates start at the bottom left and y grows upwards, the reverse of picture
    // rows. Later calls paint over earlier ones, so the panel has to come before its text.
    void Paint(engine::OverlayPainter& painter) override {
        const glm::vec2 mid = painter.ScreenSize() * 0.5f;
        engine::OverlayQuad quad;
        quad.center = mid;
        quad.size = {400, 160};
        quad.color = {0.1f, 0.1f, 0.1f, 1};
        painter.Quad(quad);
        engine::OverlayText text;
        text.text = "PERFECT x3";
        text.position = mid;
        text.size = 48.0f;
        text.bold = true;
        painter.Text(text);
        measured = painter.MeasureText(text.text, text.size, true);
        engine::OverlayQuad badge;
        // The badge covers x = 20 to 100, so a clip that ends at x = 60 cuts it in half.
        badge.center = {60, 60};
        badge.size = {80, 80};
        badge.image = "UI/badge";
        painter.PushClip({0, 0}, {60, 200});  // only the badge's left half
        painter.Quad(badge);
        painter.PopClip();
    }
    glm::vec2 measured{0.0f};
};

TEST_F(GlRendererTest, TheInterfaceDrawsPanelsTextAndClippedImagesOverTheScene) {
    engine::Image red;
    red.size = {2, 2};
    red.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::filesystem::create_directories(assets.Path() / "UI");
    std::string error;
    ASSERT_TRUE(engine::Screenshot::WritePng(red, assets.Path() / "UI/badge.png", &error)) << error;
    OneSky({0.5f, 0.5f, 0.5f});
    MakeCamera();
    Panel panel;
    renderer->AddOverlay(panel);
    Frames(1);
    // The panel is a local of this test while the renderer belongs to the fixture, so it has to be
    // taken off before it goes out of scope.
    renderer->RemoveOverlay(panel);
    const Image shot = Shot();
    // Screen pixels are picture pixels here (540 x 960); rows count from the top.
    EXPECT_PRED3(Near, shot.Pixel(270 - 190, 480 - 70), glm::ivec4(26, 26, 26, 255), 2);
    int bright = 0;
    for (int y = 480 - 24; y < 480 + 24; ++y) {
        for (int x = 270 - 150; x < 270 + 150; ++x)
            bright += shot.Pixel(x, y).x > 200 ? 1 : 0;
    }
    EXPECT_GT(bright, 500) << "the label's glyphs";
    EXPECT_GT(panel.measured.x, 150.0f);
    EXPECT_GT(panel.measured.y, 30.0f);
    // The badge's centre at y = 60 is row 959 - 60 = 899. Column 40 is inside the clip; column 80
    // is still inside the badge but past x = 60, so the sky's grey stays.
    EXPECT_PRED3(Near, shot.Pixel(40, 959 - 60), glm::ivec4(255, 0, 0, 255), 2);
    EXPECT_PRED3(Near, shot.Pixel(80, 959 - 60), glm::ivec4(128, 128, 128, 255), 2) << "clipped away";
}

// Every program is built (and drawn once) when the renderer is made: a first frame that shows each
// kind of thing links nothing more.
TEST_F(GlRendererTest, EveryProgramIsReadyBeforeTheFirstFrame) {
    const int linked = renderer->ProgramLinks();
    EXPECT_EQ(linked, 6) << "models, plain models, sky, trails, particles and the interface";
    MakeCamera();
    MakeShape("box", ModelShape::Box, {0, 0, 10}, {1, 0, 0, 1});
    MakeSprite("glass", {-2, 1, 10}, {1.5f, 2.5f}, {0, 1, 0, 0.5f});
    engine::GameObject& runner = Make("runner");
    runner.AddComponent<engine::Trail>().SetTime(10.0f);
    engine::GameObject& sparks = Make("sparks");
    sparks.GetTransform().SetPosition({0, -3, 10});
    sparks.AddComponent<engine::ParticleEmitter>().Emit(20);
    Panel panel;
    renderer->AddOverlay(panel);
    for (int i = 0; i < 3; ++i) {
        runner.GetTransform().SetPosition({1.0f + 0.3f * i, -1.0f, 8.0f});
        Frames(1);
    }
    renderer->RemoveOverlay(panel);
    EXPECT_EQ(renderer->ProgramLinks(), linked);
    // Guards the check above: an unchanged link count would mean little if the objects had never
    // been drawn.
    EXPECT_GE(renderer->LastDrawCalls(), 6);
}

TEST_F(GlRendererTest, CanvasesAreDrawnOverTheSceneWithoutBeingAdded) {
    OneSky({0.5f, 0.5f, 0.5f});
    MakeCamera();
    MakeShape("box", ModelShape::Box, {0, 0, 10}, {1, 0, 0, 1}, glm::vec3(4.0f));
    engine::GameObject& root = Make("Canvas");
    root.AddComponent<engine::Canvas>();  // 1080 units wide on a 540-pixel screen: half a pixel each
    engine::GameObject& bar = Make("bar", &root);
    auto& rect = bar.AddComponent<engine::UiRect>();
    rect.SetSize({800, 200});
    rect.SetAnchoredPosition({0, 700});
    bar.AddComponent<engine::UiImage>().SetColor({0, 0, 0.6f, 1});
    auto& label = bar.AddComponent<engine::Label>();
    label.SetText("LEVEL 12");
    label.SetFontSize(120.0f);
    Frames(2);
    const Image shot = Shot();
    // The bar: 400 x 100 pixels, centred 350 pixels above the middle.
    EXPECT_PRED3(Near, shot.Pixel(270 - 190, 480 - 350 - 40), glm::ivec4(0, 0, 153, 255), 2);
    int bright = 0;
    for (int y = 480 - 350 - 30; y < 480 - 350 + 30; ++y) {
        for (int x = 270 - 150; x < 270 + 150; ++x)
            bright += shot.Pixel(x, y).x > 200 ? 1 : 0;
    }
    EXPECT_GT(bright, 300) << "the label's glyphs";
    // The grey sky has red at 128, so a value above 150 here has to come from the lit box.
    EXPECT_GT(shot.Pixel(270, 480).x, 150) << "the scene underneath";
}

TEST_F(GlRendererTest, ScreenshotsAreWrittenAtTheFrameAskedFor) {
    OneSky({0.2f, 0.6f, 0.3f});
    MakeCamera();
    const std::filesystem::path file = assets.Path() / "frame4.png";
    renderer->CaptureAt(4, file);
    renderer->SetDrawing(false);  // the frame asked for is drawn all the same
    Frames(4);
    // Four frames leave the capture pending and the fifth completes it. With drawing off the
    // others are skipped, so the counter stands at 1.
    EXPECT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Pending);
    Frames(1);
    ASSERT_EQ(renderer->Capture(), engine::RenderBackend::CaptureState::Written)
        << renderer->CaptureMessage();
    EXPECT_EQ(renderer->FramesDrawn(), 1u);
    Image png;
    std::string error;
    ASSERT_TRUE(engine::Screenshot::ReadPng(file, png, &error)) << error;
    EXPECT_EQ(png.size, kScreen);
    EXPECT_PRED3(Near, png.Pixel(10, 10), Rgb({0.2f, 0.6f, 0.3f}), 2);

    // Screenshot::Write saves the picture at once instead of waiting for a frame number, so
    // drawing is turned back on and a frame stepped first.
    renderer->SetDrawing(true);
    Frames(1);
    const std::filesystem::path now = assets.Path() / "now.png";
    ASSERT_TRUE(engine::Screenshot::Write(now, &error)) << error;
    ASSERT_TRUE(engine::Screenshot::ReadPng(now, png, &error)) << error;
    EXPECT_EQ(png.size, kScreen);
}

class LetterboxTest : public test::GlScene {
protected:
    // SetUp opens the window with this size, so it has to be set in the constructor; a test body
    // would run too late.
    LetterboxTest() { windowSize = {720, 960}; }
};

TEST_F(LetterboxTest, APictureOfAnotherShapeKeepsItsShapeWithBarsBeside) {
    renderer->Settings().skyZenith = renderer->Settings().skyHorizon = {1, 1, 1};
    MakeCamera();
    EXPECT_EQ(renderer->Target().drawableSize, glm::ivec2(720, 960));
    // The picture keeps its 540 x 960, and the 720 - 540 = 180 spare columns are split into bars
    // of 90 on each side.
    EXPECT_EQ(renderer->Target().picture, glm::ivec4(90, 0, 540, 960));
    Frames(1);
    EXPECT_EQ(Shot().size, kScreen);
    Image whole;
    std::string error;
    // Shot covers only the picture, so the whole window is read to reach the bars, whose middle
    // columns are 45 and 675.
    ASSERT_TRUE(engine::Screenshot::Read({0, 0, 720, 960}, whole, &error)) << error;
    EXPECT_PRED3(Near, whole.Pixel(45, 480), glm::ivec4(0, 0, 0, 255), 0);
    EXPECT_PRED3(Near, whole.Pixel(360, 480), glm::ivec4(255, 255, 255, 255), 1);
    EXPECT_PRED3(Near, whole.Pixel(675, 480), glm::ivec4(0, 0, 0, 255), 0);
}

}  // namespace
