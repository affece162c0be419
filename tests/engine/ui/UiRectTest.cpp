#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"

namespace {

using engine::CanvasMatch;
using test::Near;

using UiRectTest = test::UiTest;

struct PlacementCase {
    const char* what;
    glm::vec2 parentPivot;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, size;
    glm::vec2 wantLocal;  // pivot's place in the parent's local space
    glm::vec2 wantSize;
    glm::vec2 wantMin;  // own rectangle's bottom-left corner in its own space
};

TEST_F(UiRectTest, PlacementFollowsAnchorsPivotAndParent) {
    // The parent is 400 x 200, with its origin at the centre of a 1080 x 1920 canvas (scale 1).
    const std::vector<PlacementCase> cases = {
        {"centred on the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {0, 0},
         {100, 50},
         {-50, -25}},
        {"bottom-left corner",
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {-190, -80},
         {100, 50},
         {0, 0}},
        {"top-right corner, pivot top-right",
         {0.5f, 0.5f},
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {190, 80},
         {100, 50},
         {-100, -50}},
        {"stretched with a margin",
         {0.5f, 0.5f},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {0, 0},
         {380, 160},
         {-190, -80}},
        {"bar across the top",
         {0.5f, 0.5f},
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {0, 100},
         {400, 30},
         {-200, -30}},
        {"part-stretched, pivot bottom-left",
         {0.5f, 0.5f},
         {0.25f, 0},
         {0.75f, 0.5f},
         {0, 0},
         {5, 5},
         {0, 0},
         {-95, -95},
         {200, 100},
         {0, 0}},
        {"parent pivot at its bottom-left",
         {0, 0},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {200, 100},
         {100, 50},
         {-50, -25}},
    };
    engine::Canvas& canvas = MakeCanvas();
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::UiRect& parent =
            MakeRect("parent", canvas.Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, c.parentPivot, {0, 0}, {400, 200});
        engine::UiRect& rect =
            MakeRect("rect", parent.Owner(), c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.size);

        EXPECT_TRUE(Near(glm::vec2(rect.GetTransform().LocalPosition()), c.wantLocal, 1e-4f));
        EXPECT_TRUE(Near(rect.RectSize(), c.wantSize, 1e-4f));
        EXPECT_TRUE(Near(rect.Rect().min, c.wantMin, 1e-4f));
        // Scale 1, canvas origin at the screen's centre: world units are screen pixels.
        EXPECT_TRUE(
            Near(glm::vec2(rect.GetTransform().Position()), glm::vec2(540, 960) + c.wantLocal, 1e-3f));
        World().Destroy(parent.Owner());
        Frames(1);
    }
}

struct ScreenCase {
    glm::ivec2 screen;
    CanvasMatch match;
    float wantScale;
    glm::vec2 wantSize;
};

TEST_F(UiRectTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    const std::vector<ScreenCase> cases = {
        {{1080, 1920}, CanvasMatch::Width, 1.0f, {1080, 1920}},
        {{720, 1280}, CanvasMatch::Width, 720.0f / 1080.0f, {1080, 1920}},
        {{1080, 2340}, CanvasMatch::Width, 1.0f, {1080, 2340}},
        {{1536, 2048}, CanvasMatch::Width, 1536.0f / 1080.0f, {1080, 1440}},
        {{1080, 2340}, CanvasMatch::Height, 2340.0f / 1920.0f, {1080.0f * 1920.0f / 2340.0f, 1920}},
    };
    engine::Canvas& canvas = MakeCanvas();
    // A 100 x 100 badge in the top-right corner and a full-width bar along the bottom.
    engine::UiRect& badge = MakeRect("badge", canvas.Owner(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    engine::UiRect& bar = MakeRect("bar", canvas.Owner(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        canvas.SetMatch(c.match);
        Rt().SetScreenSize(c.screen);
        Frames(1);  // the interface pass picks the new screen up by itself

        EXPECT_NEAR(canvas.ScaleFactor(), c.wantScale, 1e-5f);
        EXPECT_TRUE(Near(canvas.Size(), c.wantSize, 1e-2f));
        glm::vec2 screen(c.screen);
        engine::ScreenRect badgeOnScreen = ScreenRectOf(badge);
        EXPECT_TRUE(Near(badgeOnScreen.max, screen, 1e-2f));
        EXPECT_TRUE(Near(badgeOnScreen.min, screen - glm::vec2(100.0f * c.wantScale), 1e-2f));
        engine::ScreenRect barOnScreen = ScreenRectOf(bar);
        EXPECT_TRUE(Near(barOnScreen.min, {0, 0}, 1e-2f));
        EXPECT_TRUE(Near(barOnScreen.max, {screen.x, 80.0f * c.wantScale}, 1e-2f));
    }
}

TEST_F(UiRectTest, TransformFollowsTheRectAtOnce) {
    engine::Canvas& canvas = MakeCanvas();
    engine::UiRect& panel = MakeBox("panel", canvas.Owner(), {540, 960}, {400, 400});
    engine::UiRect& corner = MakeRect("corner", panel.Owner(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    engine::Transform& t = corner.GetTransform();
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {740, 1160}, 1e-3f));

    panel.SetAnchoredPosition({300, 500});
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {500, 700}, 1e-3f)) << "children move with their parent";
    panel.SetSize({200, 100});
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {400, 550}, 1e-3f)) << "anchors follow the parent's size";
    corner.SetPivot({0, 0});
    EXPECT_TRUE(Near(ScreenRectOf(corner).min, {400, 550}, 1e-3f));
}

TEST_F(UiRectTest, MovesOfTheTransformByOthersStandAndAreTakenIntoTheRect) {
    engine::Canvas& canvas = MakeCanvas();
    engine::UiRect& panel = MakeBox("panel", canvas.Owner(), {540, 960}, {400, 400});
    engine::UiRect& diamond = MakeBox("diamond", panel.Owner(), {0, 0}, {60, 60});
    engine::GameObject& object = diamond.Owner();

    // A tween of world position and one of scale, as the diamond flight makes them.
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    engine::TweenManager::Current().Move(object, {900, 1700, 0}, 0.5f, def);
    engine::TweenManager::Current().Scale(object, glm::vec3(0.7f), 0.5f, def);
    Frames(15);
    glm::vec3 halfway = object.GetTransform().Position();
    EXPECT_NEAR(halfway.x, 340.0f + (900.0f - 340.0f) * 0.5f, 1.0f) << "the rect did not pull it back";
    Frames(20);
    EXPECT_TRUE(Near(glm::vec2(object.GetTransform().Position()), {900, 1700}, 1e-3f));
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 0.7f, 1e-5f);
    EXPECT_TRUE(Near(diamond.AnchoredPosition(), {900 - 340, 1700 - 760}, 1e-3f))
        << "the rect reads where the tween left it";

    // A parent that changes afterwards carries the moved child along, from where it now is.
    panel.SetAnchoredPosition({640, 960});
    EXPECT_TRUE(Near(glm::vec2(object.GetTransform().Position()), {1000, 1700}, 1e-3f));
    // And the rect's own setters move it again.
    diamond.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(Near(glm::vec2(object.GetTransform().Position()), {440, 760}, 1e-3f));
}

// A size changed high in a tree reaches every rect below it, through stretched parents, and a plain
// object in between counts as a parent of no size; the frame's sync leaves them where they went.
TEST_F(UiRectTest, ASizeChangeReachesTheWholeTreeBelow) {
    engine::Canvas& canvas = MakeCanvas();  // 1080 x 1920
    engine::UiRect& frame =
        MakeRect("frame", canvas.Owner(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -120});
    engine::UiRect& top = MakeRect("top", frame.Owner(), {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::GameObject& plain = Make("plain", &top.Owner());
    engine::UiRect& loose = MakeRect("loose", plain, {1, 1}, {1, 1}, {0, 0}, {7, 9}, {10, 10});
    engine::UiRect& corner = MakeRect("corner", top.Owner(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {20, 20});
    auto local = [](const engine::UiRect& rect) { return glm::vec2(rect.GetTransform().LocalPosition()); };
    EXPECT_TRUE(Near(top.RectSize(), {1000, 900}, 1e-4f));
    EXPECT_TRUE(Near(local(top), {0, 450}, 1e-4f));
    EXPECT_TRUE(Near(local(corner), {500, -450}, 1e-4f));
    EXPECT_TRUE(Near(local(loose), {7, 9}, 1e-4f));

    frame.SetSize({-280, -520});  // 800 x 1400
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "at once" : "after a frame");
        EXPECT_TRUE(Near(top.RectSize(), {800, 700}, 1e-4f));
        EXPECT_TRUE(Near(local(top), {0, 350}, 1e-4f));
        EXPECT_TRUE(Near(local(corner), {400, -350}, 1e-4f));
        EXPECT_TRUE(Near(local(loose), {7, 9}, 1e-4f));
        Frames(1);
    }
}

TEST_F(UiRectTest, RebuildLayoutPlacesAMovedSubtreeAtOnce) {
    engine::Canvas& canvas = MakeCanvas();
    engine::UiRect& left = MakeBox("left", canvas.Owner(), {270, 960}, {540, 1920});
    engine::UiRect& right = MakeBox("right", canvas.Owner(), {810, 960}, {540, 960});
    engine::UiRect& card = MakeRect("card", left.Owner(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    engine::UiRect& icon = MakeRect("icon", card.Owner(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    EXPECT_TRUE(Near(ScreenRectOf(icon).min, {10, 1830}, 1e-3f));

    // Moved keeping its local placement: laid out against the new, shorter parent, it hangs from that
    // parent's top edge.
    card.Owner().SetParent(&right.Owner(), false);
    engine::RebuildLayout(card);
    EXPECT_TRUE(Near(ScreenRectOf(icon).min, {550, 1350}, 1e-3f));

    // Moved keeping its world placement: that placement stands, and the rect takes it in.
    card.Owner().SetParent(&left.Owner(), true);
    engine::RebuildLayout(card);
    EXPECT_TRUE(Near(ScreenRectOf(icon).min, {550, 1350}, 1e-3f));
    EXPECT_TRUE(Near(card.AnchoredPosition(), {540, -480}, 1e-3f));
}

TEST_F(UiRectTest, ACanvasSeenThroughACameraFillsItsView) {
    engine::Camera& camera = MakeUiCamera({3, 4, -50}, 5.0f);
    engine::Canvas& canvas = MakeCanvas(&camera);
    const engine::Transform& t = canvas.GetTransform();
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {3, 4}, 1e-4f));
    EXPECT_NEAR(t.Position().z, -50.0f + canvas.PlaneDistance(), 1e-4f);
    EXPECT_NEAR(t.LocalScale().x, 10.0f / 1920.0f, 1e-7f) << "the canvas's height is the view's";

    // Following the camera when it moves, at the next frame.
    camera.GetTransform().SetPosition({0, 0, -50});
    Frames(1);
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {0, 0}, 1e-4f));

    // A camera switched off leaves the canvas on the screen.
    camera.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(canvas.DrawCamera(), nullptr);
    EXPECT_TRUE(Near(glm::vec2(t.Position()), {540, 960}, 1e-4f));
}

}  // namespace
