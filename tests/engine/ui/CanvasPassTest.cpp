/*
 * Checks what the canvas pass hands to a recording renderer for small interface trees. The fixture
 * creates a canvas and connects the pass to a NullRenderer; a test then adds elements, steps a
 * frame and compares LastPainted() with the expected entries, in painting order. Reading comes
 * after Frames, since the list describes the frame last painted. Expected positions are screen
 * pixels with y growing upwards, and an element directly on the canvas is offset from the screen's
 * centre, (540, 960).
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPass.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "support/RuntimeTest.h"

namespace {

using Kind = engine::NullRenderer::Painted::Kind;

// A canvas straight onto the 1080 x 1920 screen (one canvas unit a pixel), painted by a recording
// backend.
class CanvasPassTest : public test::RuntimeTest {
protected:
    CanvasPassTest() {
        engine::GameObject& o = Make("Canvas");
        canvas = &o.AddComponent<engine::Canvas>();
        engine::AddCanvasPass(renderer, Rt());
    }
    // Anchors and pivot keep their defaults, so position runs from the parent's centre to the
    // element's centre. For example, (100, 0) under a panel centred on (540, 1260) gives (640,
    // 1260).
    engine::GameObject& Element(std::string name, engine::GameObject& parent, glm::vec2 position,
                                glm::vec2 size) {
        engine::GameObject& o = Make(std::move(name), &parent);
        auto& rect = o.AddComponent<engine::UiRect>();
        rect.SetAnchoredPosition(position);
        rect.SetSize(size);
        return o;
    }
    engine::UiImage& Image(std::string name, engine::GameObject& parent, glm::vec2 position, glm::vec2 size,
                           glm::vec4 color) {
        auto& image = Element(std::move(name), parent, position, size).AddComponent<engine::UiImage>();
        image.SetColor(color);
        return image;
    }
    std::vector<Kind> Kinds() const {
        std::vector<Kind> out;
        for (const auto& p : renderer.LastPainted())
            out.push_back(p.kind);
        return out;
    }

    engine::Canvas* canvas = nullptr;
    engine::NullRenderer renderer{Rt(), true};
};

TEST_F(CanvasPassTest, ImagesArePaintedParentFirstAtTheirPlaceOnTheScreen) {
    engine::UiImage& panel = Image("panel", canvas->Owner(), {0, 300}, {400, 200}, {1, 0, 0, 1});
    panel.SetSprite("UI/panel");
    Image("badge", panel.Owner(), {100, 0}, {50, 50}, {0, 1, 0, 1});
    Image("hidden", panel.Owner(), {0, 0}, {50, 50}, {0, 0, 1, 1}).Owner().SetActive(false);
    Image("clear", panel.Owner(), {0, 0}, {50, 50}, {0, 0, 1, 0});
    Image("later", canvas->Owner(), {0, 0}, {10, 10}, {1, 1, 1, 1});
    Frames(1);
    const auto& painted = renderer.LastPainted();
    // Five images are made but three are painted: the inactive one and the one with zero alpha
    // leave no entry. The badge comes before "later" because a subtree is finished before the next
    // sibling starts.
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(painted[0].text, "UI/panel");
    EXPECT_EQ(painted[0].quad.center, glm::vec2(540, 960 + 300));
    EXPECT_EQ(painted[0].quad.size, glm::vec2(400, 200));
    EXPECT_EQ(painted[0].quad.color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(painted[1].quad.center, glm::vec2(640, 1260));
    EXPECT_EQ(painted[2].quad.center, glm::vec2(540, 960));
}

TEST_F(CanvasPassTest, AMovedOrTurnedElementIsPaintedWhereItIsThisFrame) {
    engine::UiImage& arrow = Image("arrow", canvas->Owner(), {0, 0}, {100, 20}, glm::vec4(1));
    Frames(1);
    arrow.GetTransform().SetLocalPosition({50, 0, 0});  // as a tween would, after the frame's first sync
    arrow.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // The next frame's hooks move it again before drawing.
    Frames(1);
    const auto& quad = renderer.LastPainted().at(0).quad;
    // The local x of 50 counts from the canvas origin at the screen's centre, so 540 + 50 = 590.
    // The turn is reported apart from the size, which therefore stays 100 wide instead of becoming
    // the 20 of the turned outline.
    EXPECT_NEAR(quad.center.x, 590.0f, 1e-3f);
    EXPECT_NEAR(quad.rotation, 90.0f, 1e-3f);
    EXPECT_NEAR(quad.size.x, 100.0f, 1e-3f);
}

TEST_F(CanvasPassTest, LabelsAreLinesAlignedInTheirRectangleWithTheOutlineBeneath) {
    engine::GameObject& box = Element("score", canvas->Owner(), {0, 0}, {600, 200});
    auto& label = box.AddComponent<engine::Label>();
    label.SetText("COMBO\nx3");
    label.SetFontSize(50.0f);
    label.SetFont("DejaVuSans-Bold");
    label.SetAlignment(engine::LabelAlign::TopLeft);
    label.SetColor({1, 1, 0, 1});
    auto& outline = box.AddComponent<engine::Outline>();
    outline.distance = {2, -2};
    Frames(1);
    const auto& painted = renderer.LastPainted();
    ASSERT_EQ(painted.size(), 10u);  // two lines, each four outline copies and the text
    // Each line's four outline copies are recorded just before its own text, which puts the texts
    // at indexes 4 and 9.
    EXPECT_EQ(painted[4].text, "COMBO");
    EXPECT_EQ(painted[9].text, "x3");
    const auto& first = painted[4].label;
    EXPECT_EQ(first.align, engine::TextAlign::Left);
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.size, 50.0f);
    EXPECT_EQ(first.color, glm::vec4(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(first.position.x, 540.0f - 300.0f);
    EXPECT_FLOAT_EQ(first.position.y, 960.0f + 100.0f - 30.0f);  // half a line below the top
    EXPECT_FLOAT_EQ(painted[9].label.position.y, 960.0f + 100.0f - 90.0f);
    EXPECT_EQ(painted[0].label.color, outline.color);
    EXPECT_FLOAT_EQ(painted[0].label.position.x, first.position.x + 2.0f);
}

TEST_F(CanvasPassTest, AMaskClipsItsSubtreeAndHigherCanvasesComeLater) {
    engine::GameObject& window = Element("window", canvas->Owner(), {0, 0}, {200, 100});
    window.AddComponent<engine::ClipMask>();
    Image("content", window, {0, 0}, {400, 400}, glm::vec4(1));
    engine::GameObject& top = Make("Top");
    top.AddComponent<engine::Canvas>().SetSortOrder(5);
    Image("popup", top, {0, 0}, {10, 10}, glm::vec4(1));
    // Made after the popup's canvas but drawn below it.
    Image("backdrop", canvas->Owner(), {0, 0}, {10, 10}, glm::vec4(1));
    Frames(1);
    // The window has no image of its own, so the clip opens directly onto its content, and it
    // closes before anything outside the window is painted.
    EXPECT_EQ(Kinds(),
              (std::vector<Kind>{Kind::PushClip, Kind::Quad, Kind::PopClip, Kind::Quad, Kind::Quad}));
    const auto& painted = renderer.LastPainted();
    // The clip is the window's rectangle: 200 x 100 around (540, 960) spans (440, 910) to (640,
    // 1010). The content keeps its full 400 x 400 quad, so cutting it down is left to the clip
    // entries.
    EXPECT_EQ(painted[0].clipMin, glm::vec2(440, 910));
    EXPECT_EQ(painted[0].clipMax, glm::vec2(640, 1010));
    EXPECT_EQ(painted[1].quad.size, glm::vec2(400, 400));
}

}  // namespace
