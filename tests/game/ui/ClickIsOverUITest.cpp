// The test whether the current touch lies over an interface element.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/ClickIsOverUI.h"

namespace {

class ClickIsOverUITest : public test::UiTest {};

TEST_F(ClickIsOverUITest, OnlyAFingerDownOverAnElementCounts) {
    engine::Canvas& canvas = MakeCanvas();
    engine::UiImage& panel = MakeImage("panel", canvas.Owner(), {540, 960}, {600, 600});
    // The panel covers 240 to 840 across and 660 to 1260 up, so 300, 300 from its corner is 540,
    // 960 on the canvas, and one press lies over both images.
    engine::UiImage& badge = MakeImage("badge", panel.Owner(), {300, 300}, {100, 100});  // panel's centre
    // Covers 440 to 640 across and 100 to 300 up, below the panel's lower edge at 660, so a press
    // at 540, 200 meets nothing else.
    MakeImage("art", canvas.Owner(), {540, 200}, {200, 200}).SetRaycastTarget(false);
    Frames(1);

    Press({540, 960});
    EXPECT_TRUE(ClickIsOverUI::IsPointerOverUIObject());
    ASSERT_EQ(ClickIsOverUI::results.size(), 2u) << "every hit is collected";
    EXPECT_EQ(ClickIsOverUI::results[0].visual.Get(), &badge) << "topmost first";
    EXPECT_EQ(ClickIsOverUI::results[1].visual.Get(), &panel);

    Release({540, 960});
    EXPECT_FALSE(ClickIsOverUI::IsPointerOverUIObject()) << "no finger, though the pointer is still over";
    // Moves the pointer without a press, so there is a position over the panel but no touch.
    Rt().GetInput().PointerMove({540, 960});  // a mouse hovering over the panel
    Frames(1);
    EXPECT_FALSE(ClickIsOverUI::IsPointerOverUIObject());

    QuickTap({540, 960});
    EXPECT_TRUE(ClickIsOverUI::IsPointerOverUIObject()) << "a tap down and up in one frame is a touch";

    Press({540, 200});
    EXPECT_FALSE(ClickIsOverUI::IsPointerOverUIObject()) << "over an element that catches no pointer";
    EXPECT_TRUE(ClickIsOverUI::results.empty()) << "the list is emptied by each cast";
    Release({540, 200});
    // Outside the panel and the art, though still on the canvas.
    Press({100, 1800});
    EXPECT_FALSE(ClickIsOverUI::IsPointerOverUIObject()) << "over nothing";
    Release({100, 1800});
}

TEST_F(ClickIsOverUITest, WithoutAnyCanvasAFingerIsOverNothing) {
    // A finger really is down, so the false answer comes from the absence of an interface and not
    // of a touch.
    Press({540, 960});
    EXPECT_FALSE(ClickIsOverUI::IsPointerOverUIObject());
    EXPECT_EQ(Rt().FindService<engine::UiSystem>(), nullptr) << "asking makes no interface pass";
}

}  // namespace
