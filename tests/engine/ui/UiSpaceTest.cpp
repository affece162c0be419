#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSpace.h"

namespace {

using test::Near;

using UiSpaceTest = test::UiTest;

enum class View { Screen, Orthographic, Perspective };

struct SpaceCase {
    const char* what;
    View view;
    glm::ivec2 screen;
};

// The same layout must land on the same pixels however the canvas is shown, and every conversion must
// come back to where it started, also on an element that is scaled and turned.
TEST_F(UiSpaceTest, ScreenAndRectLocalPointsRoundTrip) {
    const std::vector<SpaceCase> cases = {
        {"screen, reference size", View::Screen, {1080, 1920}},
        {"screen, smaller phone", View::Screen, {720, 1280}},
        {"orthographic camera", View::Orthographic, {1080, 1920}},
        {"orthographic camera, taller phone", View::Orthographic, {1080, 2340}},
        {"perspective camera", View::Perspective, {720, 1280}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rt().SetScreenSize(c.screen);
        engine::Camera* camera = nullptr;
        if (c.view != View::Screen) {
            camera = &MakeUiCamera({7, -2, -30}, 4.0f);
            camera->SetOrthographic(c.view == View::Orthographic);
        }
        engine::Canvas& canvas = MakeCanvas(camera);
        const float s = canvas.ScaleFactor();
        engine::UiRect& panel =
            MakeRect("panel", canvas.Owner(), {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 100});
        engine::UiRect& icon = MakeBox("icon", panel.Owner(), {150, 50}, {40, 40});
        icon.GetTransform().SetLocalScale(glm::vec3(2.0f));
        icon.GetTransform().SetLocalEulerAngles({0, 0, 30});

        // The panel's pivot (its bottom-left corner) sits 100 x 200 canvas units from the screen's.
        EXPECT_TRUE(Near(RectLocalToScreen(panel, {0, 0}), glm::vec2(100, 200) * s, 1e-2f));
        EXPECT_TRUE(Near(RectLocalToScreen(panel, {300, 100}), glm::vec2(400, 300) * s, 1e-2f));

        for (glm::vec2 local : {glm::vec2(0, 0), glm::vec2(12.5f, -7), glm::vec2(-20, 20)}) {
            glm::vec2 onScreen = RectLocalToScreen(icon, local);
            std::optional<glm::vec2> back = ScreenToRectLocal(icon, onScreen);
            ASSERT_TRUE(back.has_value());
            EXPECT_TRUE(Near(*back, local, 1e-2f));
        }
        // From the screen into the panel and back, and the icon's centre as the panel sees it.
        std::optional<glm::vec2> inPanel = ScreenToRectLocal(panel, glm::vec2(250, 250) * s);
        ASSERT_TRUE(inPanel.has_value());
        EXPECT_TRUE(Near(*inPanel, {150, 50}, 1e-2f));
        EXPECT_TRUE(Near(RectLocalToScreen(panel, *inPanel), glm::vec2(250, 250) * s, 1e-2f));
        std::optional<glm::vec2> iconCentre = ScreenToRectLocal(panel, RectLocalToScreen(icon, {0, 0}));
        ASSERT_TRUE(iconCentre.has_value());
        EXPECT_TRUE(Near(*iconCentre, {150, 50}, 1e-2f));

        World().Clear();
    }
}

TEST_F(UiSpaceTest, NoPointWhereTheLineOfSightMissesThePlane) {
    engine::Camera& camera = MakeUiCamera({0, 0, -30}, 4.0f);
    engine::Canvas& canvas = MakeCanvas(&camera);
    engine::UiRect& card = MakeBox("card", canvas.Owner(), {540, 960}, {100, 100});

    card.GetTransform().SetLocalEulerAngles({0, 90, 0});  // edge-on to the camera
    EXPECT_FALSE(ScreenToRectLocal(card, {540, 960}).has_value());

    card.GetTransform().SetLocalEulerAngles({0, 0, 0});
    card.GetTransform().SetPosition({0, 0, -40});  // behind the camera
    EXPECT_FALSE(ScreenToRectLocal(card, {540, 960}).has_value());
}

}  // namespace
