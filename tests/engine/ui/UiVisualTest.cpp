/*
 * Checks two things about visuals: that an image's alpha can be tweened, and that clip masks cut
 * down the rectangle that is seen. The first test steps frames and reads the color back; the
 * second moves and resizes nested masks and reads the remaining screen rectangle, which is empty
 * when nothing is left.
 */
#include <optional>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSpace.h"

namespace {

using test::Near;

using UiVisualTest = test::UiTest;

TEST_F(UiVisualTest, AnImagesAlphaFadesThroughThePropertyTween) {
    engine::Canvas& canvas = MakeCanvas();
    engine::UiImage& flash = MakeImage("flash", canvas.Owner(), {540, 960}, {1080, 1920});
    flash.SetColor({1.0f, 0.2f, 0.2f, 0.0f});
    // With linear easing the alpha equals the share of time passed, so 0.1 / 0.25 gives the 0.4
    // expected below.
    engine::TweenDef def;
    def.ease = engine::Ease::Linear;
    def.id = "flash";
    engine::TweenHandle fade = engine::FadeAlpha(flash, 1.0f, 0.25f, def);

    Frames(6);  // 0.1 s of 0.25 s
    EXPECT_NEAR(flash.Alpha(), 0.4f, 1e-3f);
    EXPECT_EQ(flash.Color().x, 1.0f) << "only the alpha moves";
    EXPECT_TRUE(engine::TweenManager::Current().IsRunning("flash"));
    // Sixteen frames in all make about 0.267 s, past the end, so the alpha must rest on exactly 1
    // without overshooting.
    Frames(10);
    EXPECT_EQ(flash.Alpha(), 1.0f);
    EXPECT_FALSE(fade.IsRunning());

    // The tween dies with its image.
    fade = engine::FadeAlpha(flash, 0.0f, 0.25f);
    // Destroyed while the second fade has barely begun, so that fade can't have ended by running
    // out of time.
    World().Destroy(flash.Owner());
    Frames(1);
    EXPECT_FALSE(fade.IsRunning());
}

TEST_F(UiVisualTest, MasksClipTheVisibleRectangle) {
    engine::Canvas& canvas = MakeCanvas();
    // A gauge: a mask whose height shows the filling, over content of the full height.
    engine::UiRect& mask =
        MakeRect("feverMask", canvas.Owner(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 400});
    mask.Owner().AddComponent<engine::ClipMask>();
    engine::UiRect& content =
        MakeRect("feverContent", mask.Owner(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 400});

    // The mask now covers y 100..200 and the content still 100..500, so only the lowest 100 units
    // of the content show.
    mask.SetSize({50, 100});
    std::optional<engine::ScreenRect> shown = engine::VisibleScreenRect(content);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(Near(shown->min, {100, 100}, 1e-3f));
    EXPECT_TRUE(Near(shown->max, {150, 200}, 1e-3f));
    EXPECT_TRUE(engine::IsVisibleThroughMasks(content.Owner(), {125, 150}));
    EXPECT_FALSE(engine::IsVisibleThroughMasks(content.Owner(), {125, 300}));

    // Nested masks: a point has to pass them all.
    engine::UiRect& inner = MakeRect("inner", content.Owner(), {0, 0}, {0, 0}, {0, 0}, {0, 50}, {50, 400});
    inner.Owner().AddComponent<engine::ClipMask>();
    // "deep" and its mask "inner" cover y 150..550, and the outer mask ends at 200, which leaves
    // 150..200.
    engine::UiRect& deep = MakeRect("deep", inner.Owner(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 400});
    shown = engine::VisibleScreenRect(deep);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(Near(shown->min, {100, 150}, 1e-3f));
    EXPECT_TRUE(Near(shown->max, {150, 200}, 1e-3f));

    // "inner" now starts at y = 300, above the outer mask's top at 200. The overlap is empty,
    // which is reported as no rectangle and not as one of zero size.
    inner.SetAnchoredPosition({0, 200});
    EXPECT_FALSE(engine::VisibleScreenRect(deep).has_value()) << "wholly outside the outer mask";
}

}  // namespace
