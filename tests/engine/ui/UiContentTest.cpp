/*
 * Loads a scene and an interface template from JSON and checks that the fields reach the
 * components and that the layout lands on the right pixels. The fixture restarts the runtime on a
 * temporary assets folder and gathers content errors in a list. The test writes its files there,
 * opens the scene, instantiates the template under the scene's canvas, and reads the components
 * back. The files have to be written before the calls that load them by name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/Runtime.h"
#include "engine/content/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"

namespace {

using test::Near;

class UiContentTest : public test::RuntimeTest {
protected:
    UiContentTest() {
        engine::RuntimeConfig config = DefaultConfig();
        config.assetsRoot = assets.Path();
        Restart(config);
        // Set after Restart, so the sink sits on the content of the runtime the test goes on to
        // use.
        Rt().GetContent().SetErrorSink([this](std::string_view m) { problems.emplace_back(m); });
    }

    test::TempDir assets;
    std::vector<std::string> problems;
};

TEST_F(UiContentTest, ASceneCanvasAndAnInterfaceTemplateLoadWithTheirFields) {
    assets.Write("Scene.json", R"({ "objects": [
        { "name": "UICamera", "position": [0, 0, -10],
          "components": [ { "type": "Camera", "orthographic": true, "orthographicSize": 960 } ] },
        { "name": "Canvas", "components": [
          { "type": "Canvas", "camera": "UICamera", "match": 1, "planeDistance": 50, "sortOrder": 2 } ] }
    ] })");
    // The panel's anchors span its whole parent and its size adds nothing, so it covers the canvas
    // exactly and its children's anchors are in effect anchors on the canvas. The odd position of
    // "level" is there to be overruled by its rect.
    assets.Write("UI/Panel.json", R"({ "name": "Panel",
        "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } ],
        "children": [
          { "name": "level", "position": [999, 999, 0], "components": [
              { "type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                "anchoredPosition": [0, -40], "size": [600, 120] },
              { "type": "Label", "text": "Level 1", "fontSize": 72, "alignment": 1, "color": [1, 1, 0] },
              { "type": "Outline", "color": [0, 0, 0, 1], "distance": [2, -2] } ] },
          { "name": "click", "components": [
              { "type": "UiRect", "size": [300, 300] },
              { "type": "UiImage", "sprite": "start", "raycastTarget": false },
              { "type": "Button", "interactable": false } ] },
          { "name": "switch", "components": [ { "type": "UiRect" }, { "type": "UiImage" },
              { "type": "Toggle", "isOn": true } ] },
          { "name": "feverMask", "components": [ { "type": "UiRect" }, { "type": "ClipMask" } ] },
          { "name": "Confetti", "components": [
              { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [270, 480] },
              { "type": "ParticleEmitter", "burst": 30 } ] }
        ] })");
    ASSERT_TRUE(Rt().OpenSceneNow("Scene"));
    engine::GameObject* canvasObject = World().FindActive("Canvas");
    ASSERT_NE(canvasObject, nullptr);
    engine::Canvas* canvas = canvasObject->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The scene names the camera's object; the canvas must have resolved that name to the Camera
    // component on it.
    EXPECT_EQ(canvas->DrawCamera(), World().FindActive("UICamera")->GetComponent<engine::Camera>());
    EXPECT_EQ(canvas->Match(), engine::CanvasMatch::Height);
    EXPECT_EQ(canvas->PlaneDistance(), 50.0f);
    EXPECT_EQ(canvas->SortOrder(), 2);

    engine::GameObject* panel = engine::Instantiate("UI/Panel", engine::Placement::Under(canvasObject));
    ASSERT_NE(panel, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();

    engine::GameObject& level = *panel->FindChild("level");
    const auto& label = *level.GetComponent<engine::Label>();
    EXPECT_EQ(label.Text(), "Level 1");
    EXPECT_EQ(label.FontSize(), 72.0f);
    EXPECT_EQ(label.Alignment(), engine::LabelAlign::Top);
    // The file gives three colour numbers; the missing alpha reads as 1.
    EXPECT_EQ(label.Color(), glm::vec4(1, 1, 0, 1));
    // No raycastTarget is given here, and a label then defaults to false, whereas the image on
    // "switch" below defaults to true.
    EXPECT_FALSE(label.RaycastTarget());
    const auto& outline = *level.GetComponent<engine::Outline>();
    EXPECT_EQ(outline.distance, glm::vec2(2, -2));
    EXPECT_EQ(outline.color, glm::vec4(0, 0, 0, 1));
    // The rect places the label, whatever the node's own position said: 40 units under the top edge
    // of a 1080 x 1920 screen seen through an orthographic camera.
    engine::ScreenRect onScreen = engine::ScreenRectOf(*level.GetComponent<engine::UiRect>());
    // An orthographic size of 960 is half the view's height, so 1920 units cover 1920 pixels at
    // one unit a pixel. The top-centre anchor is (540, 1920); 40 down puts the top edge at 1880,
    // the height of 120 puts the bottom at 1760, and half the width either side of 540 gives 240
    // and 840.
    EXPECT_TRUE(Near(onScreen.max, {840, 1880}, 0.05f));
    EXPECT_TRUE(Near(onScreen.min, {240, 1760}, 0.05f));

    engine::GameObject& click = *panel->FindChild("click");
    EXPECT_EQ(click.GetComponent<engine::UiImage>()->Sprite(), "start");
    EXPECT_FALSE(click.GetComponent<engine::UiImage>()->RaycastTarget());
    EXPECT_FALSE(click.GetComponent<engine::Button>()->Interactable());
    EXPECT_TRUE(panel->FindChild("switch")->GetComponent<engine::UiImage>()->RaycastTarget());
    EXPECT_TRUE(panel->FindChild("switch")->GetComponent<engine::Toggle>()->IsOn());
    EXPECT_TRUE(panel->FindChild("feverMask")->GetComponent<engine::ClipMask>()->Clips());

    // A particle emitter on the canvas is placed by its rect like any other interface object.
    engine::GameObject& confetti = *panel->FindChild("Confetti");
    EXPECT_TRUE(
        Near(engine::RectLocalToScreen(*confetti.GetComponent<engine::UiRect>(), {0, 0}), {270, 480}, 0.05f));
    // No frame is stepped after Instantiate, so the burst must already be out when it returns.
    EXPECT_EQ(confetti.GetComponent<engine::ParticleEmitter>()->ParticleCount(), 30);
}

}  // namespace
